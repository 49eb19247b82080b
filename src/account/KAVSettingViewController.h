#pragma once

#include <QPointer>

#include "account/LoginDelegates.h"
#include "core/screens/KAVHttpViewController.h"
#include "core/widgets/CustomAlertView.h"

#include <QCheckBox>
class QLabel;
class QVBoxLayout;

// A settings row with a title and a switch (the switch carries the tag 100).
class KAVSettingLockTableViewCell : public QWidget {
  Q_OBJECT
 public:
  explicit KAVSettingLockTableViewCell(QWidget* parent = nullptr);
  QLabel* titleLabel() const { return titleLabel_; }
  QCheckBox* lockStyle() const { return lockStyle_; }

 private:
  QLabel* titleLabel_;
  QCheckBox* lockStyle_;
};

// A settings row with a title, a text at its right end and, optionally, a disclosure mark.
class KAVCheckVersionTableViewCell : public QWidget {
  Q_OBJECT
 public:
  explicit KAVCheckVersionTableViewCell(QWidget* parent = nullptr);
  QLabel* titleLabel() const { return titleLabel_; }
  QLabel* rightLabel() const { return rightLabel_; }
  void setDisclosure(bool shown) { disclosure_ = shown; }
  bool disclosure() const { return disclosure_; }

 signals:
  void tapped();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QLabel* titleLabel_;
  QLabel* rightLabel_;
  bool disclosure_ = true;
};

// The settings: the live-start reminder switch, password change, feedback, the version check,
// about and logout (while a user is logged in). Rows follow the login record each time they are
// shown.
class KAVSettingViewController : public KAVHttpViewController,
                                 public CustomAlertViewDelegate,
                                 public LoginSuccessDelegate {
  Q_OBJECT
 public:
  static constexpr int kLoginPromptTag = 1;
  static constexpr int kLogoutTag = 9999;
  static constexpr int kRequiredUpdateTag = 201;
  static constexpr int kOfferedUpdateTag = 202;

  explicit KAVSettingViewController(QWidget* parent = nullptr);

  int numberOfRowsInSection(int section) const;
  // The row's title as shown ("开播消息", "修改密码", ...).
  QString titleAt(int section, int row) const;
  void didSelectRowAtIndexPath(int section, int row);
  void reloadData();

  void alertViewClickedButtonAtIndex(int tag, int buttonIndex) override;
  void onLoginSuccessWithUidWithAmount(const QVariant&, const QVariant&) override {}
  void toLogin();
  void requestCheckNewVersion();
  void logout();
  void kaiBoSwitchClicked(bool on);
  static void initSwitch(QCheckBox* control);

  QCheckBox* kaiBoSwitch() const { return switch_; }
  QString versionString() const { return versionString_; }
  QString m_updateUrl() const { return updateUrl_; }
  // How the program opens an address (tests replace it; empty restores the real one).
  static void setOpenURLHandler(std::function<bool(const QUrl&)> handler);

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  void openUpdateUrl();

  CustomAlertView customAlertView_;
  QString versionString_;
  QString updateUrl_;
  QWidget* mTableView_ = nullptr;
  QVBoxLayout* rows_ = nullptr;
  QPointer<QCheckBox> switch_;
};
