#include "fruit/KAVFruitViewController.h"

KAVFruitViewController::KAVFruitViewController(QWidget* parent)
    : PlaceholderScreenOf<KAVHttpViewController>("KAVFruitViewController", QString::fromUtf8("水果总动员"), parent) {}
