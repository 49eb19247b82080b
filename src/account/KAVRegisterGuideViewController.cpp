#include "account/KAVRegisterGuideViewController.h"

KAVRegisterGuideViewController::KAVRegisterGuideViewController(QWidget* parent)
    : PlaceholderScreenOf<KAVHttpViewController>("KAVRegisterGuideViewController",
                                                 QString::fromUtf8("注册引导"), parent) {}
