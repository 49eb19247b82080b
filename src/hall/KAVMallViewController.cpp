#include "hall/KAVMallViewController.h"

KAVMallViewController::KAVMallViewController(QWidget* parent)
    : PlaceholderScreenOf<BaseViewController>("KAVMallViewController", QString::fromUtf8("商城"),
                                              parent) {}
