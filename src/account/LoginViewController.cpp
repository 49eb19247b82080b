#include "account/LoginViewController.h"

LoginViewController::LoginViewController(QWidget* parent)
    : PlaceholderScreenOf<KAVHttpViewController>("LoginViewController", QString::fromUtf8("登录"), parent) {}
