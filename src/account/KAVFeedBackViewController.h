#pragma once

#include "account/LoginDelegates.h"
#include "core/screens/KAVHttpViewController.h"
#include "core/widgets/CustomAlertView.h"

#include "core/widgets/LoadingHud.h"
class QLabel;
class QLineEdit;
class QPushButton;
class UICopyLabel;

// The device's marketing model name from its machine identifier.
struct KAVGetDeviceModelMethod {
  static QString GetCurrentDeviceModel();
  static QString modelForMachine(const QString& machine);
};

// Sends one line of feedback (action 1072) with the version, the device model and the system
// version; a logged-in user is required (the login prompt first, and the feedback goes out
// right after a login started here).
class KAVFeedBackViewController : public KAVHttpViewController,
                                  public CustomAlertViewDelegate,
                                  public LoginSuccessDelegate {
  Q_OBJECT
 public:
  explicit KAVFeedBackViewController(QWidget* parent = nullptr);

  void rightButtonItemClicked();
  void request();
  void toLogin();
  void controllerPopView();
  void alertViewClickedButtonAtIndex(int tag, int buttonIndex) override;
  void onLoginSuccessWithUidWithAmount(const QVariant&, const QVariant&) override { request(); }
  void didFinishLoadingData(const std::optional<QByteArray>& data) override;
  void didFailWithError(const QString& error) override;
  void connectionDidCancel() override;

  QLineEdit* feedbackTextfield() const { return feedbackTextfield_; }
  UICopyLabel* customerServiceLab() const { return customerServiceLab_; }
  QPushButton* sendButton() const { return sendButton_; }
  bool submittingShown() const;

 protected:
  void viewDidLoad() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void hideSubmitting();

  QLineEdit* feedbackTextfield_ = nullptr;
  QLabel* lineImageView_ = nullptr;
  QPushButton* cancelImageViewButton_ = nullptr;
  UICopyLabel* customerServiceLab_ = nullptr;
  QPushButton* sendButton_ = nullptr;
  CustomAlertView customAlertView_;
  QPointer<LoadingHud> submitting_;
};
