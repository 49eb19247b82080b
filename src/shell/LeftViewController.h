/*
 * Declares the drawer's left menu screen, which reports a fixed number of rows, answers the login,
 * register, QQ login and first-pay delegates, and has handlers for the recharge, avatar, nickname,
 * refresh and recover notifications. The page navigation controllers, the fruit screen and the
 * login screen are held through QPointer, so each getter returns null once the object it names has
 * been destroyed. The card's widgets are raw pointers that start as null. Tests read the card
 * through the accessors.
 */
#pragma once

#include <QPointer>
#include <QStringList>
#include <QVariant>

#include "recharge/KAVFirstPayOrNot.h"
#include "core/screens/KAVMainListViewController.h"
#include "account/LoginViewController.h"
#include "account/RegisterViewController.h"
#include "platform/NavigationController.h"

class QLabel;
class QListWidget;
class QPushButton;
namespace platform {
class ImageView;
}  // namespace platform

// The drawer's left menu: the signed-in user's card (avatar, nickname, VIP badge, balance) or
// the login and register buttons, a recharge button, and six rows that switch the drawer's centre
// or open the fruit game and the share screen. It owns the drawer pages' navigation controllers
// and keeps the card in step with the login record and the service's user data (ACID 1075).
class LeftViewController : public KAVMainListViewController,
                           public LoginViewControllerDelegate,
                           public RegisterViewControllerDelegate,
                           public KAVQQLoginViewControllerDelegate,
                           public KAVFirstPayOrNotDelegate {
  Q_OBJECT
 public:
  // numberOfRows returns this constant rather than the size of rowTitles() or rowIcons(), so those
  // two lists and this count have to be kept in step by hand; a shorter list leaves rows without a
  // title or icon.
  static constexpr int kRowCount = 6;

  explicit LeftViewController(QWidget* parent = nullptr);
  ~LeftViewController() override;

  platform::NavigationController* navLiveHallVC() const { return navLiveHallVC_; }
  platform::NavigationController* navRankingListVC() const { return navRankingListVC_; }
  platform::NavigationController* navMallVC() const { return navMallVC_; }
  platform::NavigationController* navActivityCenterVC() const { return navActivityCenterVC_; }
  platform::NavigationController* selectedController() const { return selectedController_; }
  platform::NavigationController* navShareVC() const { return navShareVC_; }
  platform::NavigationController* navUserProfileVC() const { return navUserProfileVC_; }
  platform::NavigationController* navPayVC() const { return navPayVC_; }
  platform::ViewController* fruitVC() const { return fruitVC_; }
  LoginViewController* login() const { return login_; }
  // Stores the pointer without taking ownership; because login_ is a QPointer, login() returns
  // null after that screen is destroyed.
  void setLogin(LoginViewController* login) { login_ = login; }
  QString accountVIP() const { return accountVIP_; }
  QString accountAmount() const { return accountAmount_; }
  int lastIndexPath() const { return lastIndexPath_; }
  int requestType() const { return requestType_; }
  QStringList rowTitles() const { return array_; }
  QStringList rowIcons() const { return imgArray_; }

  // The list.
  int numberOfRows() const { return kRowCount; }
  int heightForRow() const;
  void didSelectRowAtIndexPath(int row);
  int selectedRow() const;

  // Buttons and taps.
  void loginBtnClcik();
  void registerBtnClick();
  void rechargeBtnClick();
  void userInfoTapClicked();
  // Does nothing of its own: it forwards to userInfoTapClicked, so both entry points always behave
  // the same.
  void userProfileButton() { userInfoTapClicked(); }

  // Delegate answers.
  void returnViewController() override { returnRefreshData(); }
  void returnRegisterViewController() override { returnRefreshData(); }
  void returnQQLoginViewController() override { returnRefreshData(); }
  void pushToPay() override;

  // Notifications.
  void kChongZhiShuaXin();
  void kRefreshHeaderImage();
  void kRefreshNickName();
  void refreshLeft();
  void recoverLeft();

  void returnRefreshData();
  // The record's uploaded avatar when its file can be read, else the picture at "avatarUrl".
  void showRecordAvatar(const QVariantMap& record);
  void requestUserDataWithUidFlag(const QVariant& uid, const QString& flag);
  void didFinishLoadingData(const std::optional<QByteArray>& data) override;

  // The card's parts (tests read them).
  platform::ImageView* userHead() const { return userHead_; }
  platform::ImageView* userVIP() const { return userVIP_; }
  QLabel* userNickName() const { return userNickName_; }
  QLabel* userBean() const { return userBean_; }
  QPushButton* loginBtn() const { return loginBtn_; }
  QPushButton* registerBtn() const { return registerBtn_; }
  QPushButton* rechargeBtn() const { return rechargeBtn_; }
  QListWidget* leftTabView() const { return leftTabView_; }
  QLabel* addressLab() const { return addressLab_; }
  bool showsSignedInCard() const { return signedIn_; }

  // The web site named in the footer.
  static QString siteHost();

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showCard(bool signedIn, bool includingVip);
  // keep is an optional slot of the same type as the page members, such as navPayVC_ or
  // navShareVC_, through which the caller can receive the navigation controller; with the default
  // nullptr nothing is written back.
  void presentInNavigation(platform::ViewController* screen,
                           QPointer<platform::NavigationController>* keep = nullptr);
  void presentLogin(bool withDelegate);
  void observeWhileOpen();
  void markRowSelected(int row);
  void layoutCard();
  static QString asText(const QVariant& value);

  QPointer<platform::NavigationController> navLiveHallVC_;
  QPointer<platform::NavigationController> navRankingListVC_;
  QPointer<platform::NavigationController> navMallVC_;
  QPointer<platform::NavigationController> navActivityCenterVC_;
  // Same type as the page controllers above, so it can point at one of them; being a QPointer, it
  // reads as null if that controller is destroyed.
  QPointer<platform::NavigationController> selectedController_;
  QPointer<platform::NavigationController> navShareVC_;
  QPointer<platform::NavigationController> navUserProfileVC_;
  QPointer<platform::NavigationController> navPayVC_;
  QPointer<platform::ViewController> fruitVC_;
  QPointer<LoginViewController> login_;
  QStringList array_;
  QStringList imgArray_;
  // Starts at row 0, the first of the kRowCount rows.
  int lastIndexPath_ = 0;
  int requestType_ = 0;
  QString accountVIP_;
  QString accountAmount_;
  // Held as a QVariant, so it can stay invalid, which is distinct from false, until a value is
  // stored.
  QVariant isAuthenticated_;
  // Starts false, so until it is set, showsSignedInCard() reports the signed-out card.
  bool signedIn_ = false;

  // Unlike the QPointer members above, these raw pointers are not cleared when their widgets are
  // destroyed. They stay null until the card is built, and are only valid while those widgets
  // exist.
  platform::ImageView* userHead_ = nullptr;
  platform::ImageView* userVIP_ = nullptr;
  QLabel* userNickName_ = nullptr;
  platform::ImageView* userGlobenBean_ = nullptr;
  QLabel* userBean_ = nullptr;
  QPushButton* userInfoButton_ = nullptr;
  platform::ImageView* leftBg_ = nullptr;
  QListWidget* leftTabView_ = nullptr;
  QPushButton* loginBtn_ = nullptr;
  QPushButton* registerBtn_ = nullptr;
  QPushButton* rechargeBtn_ = nullptr;
  QLabel* addressLab_ = nullptr;
};
