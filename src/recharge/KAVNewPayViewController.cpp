#include "recharge/KAVNewPayViewController.h"

KAVNewPayViewController::KAVNewPayViewController(QWidget* parent)
    : PlaceholderScreenOf<KAVHttpViewController>("KAVNewPayViewController", QString::fromUtf8("充值"), parent) {}
