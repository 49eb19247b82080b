#include "profile/KAVUserProfileViewController.h"

KAVUserProfileViewController::KAVUserProfileViewController(QWidget* parent)
    : PlaceholderScreenOf<KAVHttpViewController>("KAVUserProfileViewController", QString::fromUtf8("个人资料"), parent) {}
