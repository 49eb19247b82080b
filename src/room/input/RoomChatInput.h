#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include "core/widgets/CustomAlertView.h"
#include "core/widgets/DialogView.h"
#include "platform/Html.h"
#include "room/input/ExtensionLabel.h"
#include "room/input/FacePanel.h"
#include "room/input/MyHornView.h"
#include "room/input/RemindView.h"

class QWidget;
struct RoomChatTarget;

// What the chat input needs of the room screen.
class RoomInputHost {
 public:
  virtual ~RoomInputHost() = default;
  // The room's root view: parent of the bars, the composer and the pop-over; toasts go there.
  virtual QWidget* roomView() = 0;
  virtual QWidget* hornPane() = 0;
  virtual QList<RoomChatTarget> listUser() const = 0;
  virtual void setListUser(const QList<RoomChatTarget>& list) = 0;
  virtual RoomChatTarget currentUserInfo() const = 0;
  virtual void setCurrentUserInfo(const RoomChatTarget& target) = 0;
  // The seed writer's whisper flag.
  virtual void setWhisper(bool on) = 0;
  virtual int currentTabIndex() const = 0;
  virtual void openTab(int tag) = 0;
  // The input bar is raised (keyboard or emotions) / lower it.
  virtual bool inputRaised() const = 0;
  virtual void lowerInput() = 0;
  virtual void setLockAlertAction(bool on) = 0;
  virtual int keyboardHeight() const = 0;
  // Hands a line to the seed writer for the current target.
  virtual void sendChatMsg(const QString& text) = 0;
  virtual void toLogin() = 0;
  // A line for the horn pane.
  virtual void appendHornLine(const QString& html) = 0;
  virtual void hideShakeFloatView() {}
};

// The room's chat input: the target list and its pop-over, private chat and whisper with their
// permission rules, sending typed lines, the emotion pickers, the site-wide horn composer and
// the fly screen with the cost reminder, the horn banner and the fly-screen layer.
class RoomChatInput : public QObject,
                      public CustomAlertViewDelegate,
                      public RemindViewDelegate,
                      public FacePanelDelegate {
  Q_OBJECT
 public:
  static constexpr double kHornCost = 4000;
  static constexpr double kFlyCost = 1600;
  static constexpr int kMaxTargets = 5;

  explicit RoomChatInput(RoomInputHost* host, QObject* parent = nullptr);
  ~RoomChatInput() override;

  // ---- targets ----
  // Adds a target (the list keeps "所有人", the host and "更多..." and at most five entries) and
  // makes it current.
  void insertUser(const RoomChatTarget& user);
  static QList<RoomChatTarget> insertedInto(QList<RoomChatTarget> list, const RoomChatTarget& user);
  // May the viewer chat privately or whisper: wealth level above 7 or VIP 2 and up.
  static bool mayAddressPrivately(quint64 richLevel, int vip);
  static bool viewerMayAddressPrivately();
  void didClickChatUserList();
  void selectTargetRow(int index);
  QWidget* popover() const;
  QSize popoverContentSize() const;
  void closePopover();
  void onPublicChatSelect();
  void onPrivateChatSelect(const RoomChatTarget& user);
  void didClickPrivateChatBtn(const RoomChatTarget& user);
  void privateBoxTapped();
  void facePanelCancelBtnClicked();
  // Whisper follows the whisper box the viewer sees.
  bool isQiaoQiaoHua() const;
  void didClickSendChatText();
  void alertViewClickedButtonAtIndex(int tag, int buttonIndex) override;

  // ---- input bar ----
  FacePanel* facePanel() const { return facePanel_; }
  void setChatSomeControls(int code) override;

  // ---- horn ----
  KAVHornFacePanel* hornFacelPanel() const { return hornFacelPanel_; }
  void ibtnSendLaba();
  void hornFaceBtnClicked();
  void hornListViewTap();
  void hornSendChatBtnClicked();
  void sendLabaPersonRequest();
  // The horn pane's first fill at entry: the latest five horn records ("`#`"-separated fields:
  // 4 sender, 5 content URL-encoded, 7 kind) of kinds 0, 1 and 3.
  void getHornListAryData(const QVariantList& records);
  static QStringList hornPaneLines(const QVariantList& records);
  // The chat line of one horn record's fields.
  static platform::Html getHornSeed(const QStringList& fields);
  // The room's keyboard handling: a keyboard of this height came up.
  void keyboardWillShow(int height);
  bool isShowSendLaba() const { return isShowSendLaba_; }
  bool isShowHornFace() const { return isShowHornFace_; }
  // Lays the composer and the horn pane out for the state they are in.
  void layoutHorn();
  // The title bar over the open horn pane; its back button closes the composer.
  QWidget* hornBar() const { return hornBar_; }

  // ---- fly screen ----
  void ibtnFlyPingClicked();
  void flyPingRequest(const QString& text);

  // ---- reminder ----
  RemindView* addRemindView(const QString& type, int num);
  void remindViewButtonsClicked(int type) override;
  DialogView* dialogView() const { return dialogView_; }
  void closeDialogView();

  // ---- banner and fly layer ----
  // A new banner for the horn over `over` (its bottom edge); hides after its scroll time.
  void showHorn(QWidget* over, const QRect& frame, const QString& senderLabel,
                const QString& content);
  void hideHorn();
  MyHornView* hornBanner() const { return hornBanner_; }
  ExtensionLabel* flyScreen() const { return flyScreen_; }
  // Makes the fly-screen layer over the video view (once).
  ExtensionLabel* makeFlyScreen(QWidget* video);
  // The room closes: timers and pending answers stop.
  void stop();
  bool requestPending() const { return hornPending_ || flyPending_; }
  // The target button shows the host's current target (its name cut to the button).
  void refreshTargetButton();

 signals:
  void hornTapped();

 private:
  void toast(const QString& text, double seconds);
  void screenToast(const QString& text);
  void showReminder(const QString& type);
  void makeHornBar(QWidget* root);

  RoomInputHost* host_;
  CustomAlertView customAlertView_;
  FacePanel* facePanel_ = nullptr;
  KAVHornFacePanel* hornFacelPanel_ = nullptr;
  QWidget* hornBar_ = nullptr;
  QPointer<QWidget> popover_;
  QPointer<DialogView> dialogView_;
  QPointer<MyHornView> hornBanner_;
  QPointer<ExtensionLabel> flyScreen_;
  quint64 hornHideTimer_ = 0;
  bool isShowSendLaba_ = false;
  bool isShowHornFace_ = false;
  bool hornPending_ = false;
  bool flyPending_ = false;
  bool stopped_ = false;
};
