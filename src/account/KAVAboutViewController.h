#pragma once

#include "core/screens/BaseViewController.h"
#include "core/screens/KAVHttpViewController.h"

class QLabel;

// The about screen: the brand, the slogan, the version and two notice lines. The brand variant
// follows the client type: ours shows the wide brand image.
class KAVAboutViewController : public KAVHttpViewController {
  Q_OBJECT
 public:
  explicit KAVAboutViewController(QWidget* parent = nullptr);

  QLabel* smallLogo() const { return smallLogo_; }
  QLabel* brandLabel() const { return brandLabel_; }
  QLabel* wideBrand() const { return wideBrand_; }
  QLabel* versionLabel() const { return versionLabel_; }
  QList<QLabel*> noticeLines() const { return notices_; }

 protected:
  void viewDidLoad() override;

 private:
  QLabel* smallLogo_ = nullptr;
  QLabel* brandLabel_ = nullptr;
  QLabel* wideBrand_ = nullptr;
  QLabel* versionLabel_ = nullptr;
  QList<QLabel*> notices_;
};
