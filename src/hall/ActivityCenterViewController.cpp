#include "hall/ActivityCenterViewController.h"

ActivityCenterViewController::ActivityCenterViewController(QWidget* parent)
    : PlaceholderScreenOf<KAVHttpViewController>("ActivityCenterViewController",
                                                 QString::fromUtf8("活动中心"), parent) {}
