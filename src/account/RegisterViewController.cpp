#include "account/RegisterViewController.h"

RegisterViewController::RegisterViewController(QWidget* parent)
    : PlaceholderScreenOf<KAVHttpViewController>("RegisterViewController",
                                                 QString::fromUtf8("注册"), parent) {}
