#pragma once

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/screens/BaseViewController.h"
#include "core/screens/KAVHttpViewController.h"

// A screen of a later subsystem that does not exist yet: it says what it will be. Each such
// screen has its own class and is made through the screen factory under its real name, so the
// subsystem that builds it replaces the class's body and nothing else. Presented on its own
// (without a navigation bar to carry the close button) it shows a close button of its own.
template <typename Base>
class PlaceholderScreenOf : public Base {
 public:
  PlaceholderScreenOf(const QString& className, const QString& willBe, QWidget* parent = nullptr)
      : Base(parent), className_(className) {
    this->setObjectName(className);
    this->setTitle(willBe);
    this->setAutoFillBackground(true);
    QPalette p = this->palette();
    p.setColor(QPalette::Window, QColor(245, 245, 245));
    this->setPalette(p);
    auto* layout = new QVBoxLayout(this);
    label_ = new QLabel(QString::fromUtf8("%1\n\n%2\n（即将上线）").arg(willBe, className), this);
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    label_->setStyleSheet("QLabel { color: #555555; font-size: 16px; }");
    layout->addWidget(label_);
    close_ = new QPushButton(QString::fromUtf8("关闭"), this);
    close_->setObjectName("placeholderClose");
    close_->setGeometry(8, 8, 60, 32);
    close_->hide();
    QObject::connect(close_, &QPushButton::clicked, this,
                     [this] { this->dismissViewController(true); });
  }
  QString className() const { return className_; }
  QString text() const { return label_->text(); }
  QPushButton* closeButton() const { return close_; }

 protected:
  void showEvent(QShowEvent* event) override {
    Base::showEvent(event);
    const bool alone = this->presentingViewController() && !this->parentViewController();
    close_->setVisible(alone);
    if (alone) close_->raise();
  }

 private:
  QString className_;
  QLabel* label_ = nullptr;
  QPushButton* close_ = nullptr;
};

using PlaceholderScreen = PlaceholderScreenOf<platform::ViewController>;
