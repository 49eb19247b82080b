#include "hall/KAVWebViewController.h"

KAVWebViewController::KAVWebViewController(QWidget* parent)
    : PlaceholderScreenOf<BaseViewController>("KAVWebViewController", QString::fromUtf8("网页"),
                                              parent) {}
