#pragma once

#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <map>
#include <optional>

#include "account/AutomaticLogin.h"
#include "account/LoginViewController.h"
#include "core/screens/KAVMainListViewController.h"
#include "core/widgets/CustomAlertView.h"
#include "core/widgets/DialogView.h"
#include "core/widgets/ZvFixTabedSlideView.h"
#include "platform/Scheduler.h"

#include "hall/HallTabs.h"
#include "hall/KAVNewMissonViewController.h"
#include "hall/TaskInfo.h"
#include "hall/TaskViews.h"

class DialogView;
class HallMoreMenu;
class QPushButton;

// The live hall, the screen the program opens on: four paged host lists ("全部", "人气", "新秀",
// "关注") under a fixed tab bar; in the bar the drawer button, the host search and a "more" menu
// (daily sign-in, new-user missions, settings). It runs the 200 s refresh clock of the lists,
// keeps the push that launched the program for the all tab, shows the guest bar to guests, and
// is where the guest bar's login buttons land.
class LiveHallViewController : public KAVMainListViewController,
                               public ZvFixTabedSlideViewDelegate,
                               public CustomAlertViewDelegate,
                               public KAVTaskViewDelegate,
                               public KAVDailyTaskViewDelegate,
                               public KAVFestivalTaskViewDelegate,
                               public KAVSureAlertViewDelegate,
                               public KAVGetTaskDownAlertViewDelegate,
                               public KAVNewMissonViewControllerDelegate {
  Q_OBJECT
 public:
  static constexpr qint64 kRefreshIntervalMs = 200 * 1000;

  explicit LiveHallViewController(QWidget* parent = nullptr);
  ~LiveHallViewController() override;

  // The hall on screen or last made (the task state request of the table of links reaches it).
  static LiveHallViewController* liveHall();

  // Registers the hall's own screens (its four tab pages and the search) with the screen
  // factory unless something else already did.
  static void registerHallScreens();

  AllViewController* allVC() const { return allVC_; }
  PopularityViewController* popularityVC() const { return popularityVC_; }
  NewStarViewController* starVC() const { return starVC_; }
  AttentionViewController* attentionVC() const { return attentionVC_; }
  ZvFixTabedSlideView* contentView() const { return contentView_; }
  QWidget* registerFloatView() const { return registerFloatView_; }
  QPushButton* leftButton() const { return leftButton_; }
  QPushButton* searchButton() const { return searchButton_; }
  QPushButton* moreBtn() const { return moreBtn_; }
  QStringList menuTitles() const { return array_; }
  QStringList menuImages() const { return imgArray_; }
  bool menuVisible() const;
  QWidget* menuView() const;
  platform::TimerId refreshAnchorTime() const { return refreshAnchorTime_; }
  QVariantMap launchPushPayload() const { return remoteNotificationDict_; }

  // Navigation items and the menu.
  void gotoSearch();
  void gotoMore();
  void leftDrawerButtonPress();
  void layerViewTapClicked();
  void tableViewAppear();
  void tableViewDisappear();
  void didSelectMenuRow(int row);

  void refreshAnchorVideo();
  void receivedRomoteNotification(const QVariantMap& payload);
  // Hands a stored launch push to the all tab (after the version check has been answered).
  void senderRemote();
  void initLiveHall() { hideRegisterFloatView(); }
  void showRegisterFloatView();
  void hideRegisterFloatView();

  // Login entries.
  void loadLogin();
  void loadOrdinaryLogin();
  void loadQQLogin();
  void loadWeChatLogin();

  // The login-required alert of the menu (tag 0).
  void alertViewClickedButtonAtIndex(int tag, int buttonIndex) override;
  // The older path's replies are the automatic login's; when it has been answered, or failed,
  // the hall's start requests and the tabs hear that it is over.
  void didFinishLoadingData(const std::optional<QByteArray>& data) override;
  void didFailWithError(const QString& error) override;
  AutomaticLogin* automaticLogin() const { return automaticLogin_; }
  LoginViewController* loginVC() const { return loginVC_; }

  // ---- tasks ----
  // The floating task button (nullptr once it removed itself) and its place.
  KAVTaskView* allTaskView() const { return allTaskView_; }
  static int taskViewY(bool signedIn, int screenHeight = 0);
  void addAllTaskView();
  void loginRefreshDailyTaskStateNotification();
  void requestAllTaskState();
  void requestYearFestivalTaskData();
  void requestFestivalTaskData();
  void dailyTaskStatePost();
  void showTaskView(int which) override;
  void popSureCustomAlertView(int row) override;
  void closeDailyTaskView(int code) override;
  void receiveDailyTaskRequest(int row) override;
  void closeFestivalTaskView(int code) override;
  void popFestivalAlertView(int row) override;
  void receiveFestivalTask(QPushButton* button) override;
  void closeSureAlertView() override;
  void getTaskDownAlertViewClose() override;
  void nnewUserTaskState() override;
  void pushToPay();
  DialogView* mainTaskAlerView() const { return mainTaskAlerView_; }
  DialogView* sureCustomAView() const { return sureCustomAView_; }
  DialogView* getTaskDownAView() const { return getTaskDownAView_; }
  KAVDailyTaskView* dailyTaskV() const { return dailyTaskV_; }
  KAVFestivalTaskView* festivalTaskV() const { return festivalTaskV_; }
  int freshManTaskNum() const { return freshManTaskNum_; }
  QVariantList festivalMArray() const { return festivalMArray_; }

  // ZvFixTabedSlideViewDelegate
  qint64 numberOfTabsInZvTabedSlideView(ZvFixTabedSlideView* view) override;
  platform::ViewController* zvFixTabedSlideViewControllerAt(ZvFixTabedSlideView* view,
                                                            qint64 index) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void resizeEvent(QResizeEvent* event) override;
  // The older path carries the automatic login alone, which goes on when a screen covers the
  // hall (a room entered in the first second): cancelled, it would leave the stored session
  // stale for the whole run.
  bool cancelsRequestOffScreen() const override { return false; }
  // The tab page on show appears and disappears with the hall.
  QList<platform::ViewController*> appearanceChildren() const override;

 private:
  void initTitle();
  void customNavgationRightItem();
  void initTableView();
  void initSlideViews();
  void addRegisterFloatView();
  void presentLogin(platform::ViewController* screen);
  void pushFromNib(const QString& nibName);
  QRect menuRectShown() const;
  QRect menuRectCorner(double scale) const;
  // How much wider than the phone's screen the hall stands: what the right-hand corner moves by.
  int widthPastPhone() const;
  void placeTaskView();
  void postTask(int acid, const QVariantMap& envelope, std::function<void(const QVariantMap&)> ok,
                std::function<void()> failed);
  // The hall's start requests (the task state and the year-festival flag) go out with the
  // stored session before the automatic login has answered. One refused as signed out is asked
  // again once the login has succeeded; while the login is out its message is held, and shown
  // when the login ends without success. Other refusals are told at once.
  quint64 sendingStartRequest(int acid);
  void startRequestRefused(int acid, const QVariantMap& reply, quint64 loginsAtAsk,
                           std::function<void()> askAgain);
  void automaticLoginStarted();
  void automaticLoginSucceeded();
  void automaticLoginEnded();
  // The gift catalogue check of an appearance; while the automatic login is out, once it is over.
  void checkGiftCatalogue();
  QWidget* addDailyTaskView();
  QWidget* addFestivalTaskView();
  QWidget* addGetTaskDownAlertView(const QString& text);
  void showDialog(QPointer<DialogView>& slot, QWidget* content);
  void closeDialog(QPointer<DialogView>& slot);
  // Calls f on each tab page made so far.
  void forEachTab(const std::function<void(HallListViewController*)>& f) const;

  QPointer<AllViewController> allVC_;
  QPointer<PopularityViewController> popularityVC_;
  QPointer<NewStarViewController> starVC_;
  QPointer<AttentionViewController> attentionVC_;
  ZvFixTabedSlideView* contentView_ = nullptr;
  QStringList array_;
  QStringList imgArray_;
  HallMoreMenu* tableView_ = nullptr;
  QWidget* layerView_ = nullptr;
  QPushButton* leftButton_ = nullptr;
  QPushButton* searchButton_ = nullptr;
  QPushButton* moreBtn_ = nullptr;
  platform::TimerId refreshAnchorTime_ = 0;
  QVariantMap userInfo_;
  QVariant userid_;
  QVariantMap remoteNotificationDict_;
  CustomAlertView customAlertView_;
  QPointer<QWidget> registerFloatView_;
  AutomaticLogin* automaticLogin_ = nullptr;
  // A login screen made only to run the WeChat login; never shown.
  QPointer<LoginViewController> loginVC_;

  QPointer<KAVTaskView> allTaskView_;
  std::optional<KAVAllTaskInfo> allTaskInfo_;
  KAVtaskInfo dayTaskInfo_;
  int freshManTaskNum_ = 0;
  KAVFestivalTaskInfo festivalInfo_;
  QVariantList festivalMArray_;
  QPointer<KAVDailyTaskView> dailyTaskV_;
  QPointer<KAVFestivalTaskView> festivalTaskV_;
  int sureAViewTag_ = 0;
  QPointer<DialogView> mainTaskAlerView_;
  QPointer<DialogView> sureCustomAView_;
  QPointer<DialogView> getTaskDownAView_;

  struct HeldRefusal {
    std::function<void()> askAgain;
    QString message;
  };
  std::map<int, HeldRefusal> heldRefusals_;  // by action
  std::map<int, quint64> loginsAtLastAsk_;   // by action: the logins seen when it was last sent
  quint64 automaticLogins_ = 0;              // successful automatic logins seen
  bool automaticLoginOut_ = false;
  bool giftCheckAfterLogin_ = false;  // a gift catalogue check waits for the automatic login
};
