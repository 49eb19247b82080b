/*
 * Runs a chat room's input controls: choosing whom to talk to, sending typed lines, and buying
 * site-wide horns and fly screens. The host supplies the target list and current target, while
 * this object edits the face panel's buttons, placeholder and private box to match them. A horn or
 * fly screen is sent in one of two ways: straight away, or after a cost reminder dialog, depending
 * on flags in the user record. Each purchase is one POST guarded by a pending flag. Horn banners
 * and the fly-screen layer are created here and shown over the room's views. stop() ends timers,
 * the pop-over, the dialog and any late replies.
 */
#include "room/input/RoomChatInput.h"

#include "room/RoomLayers.h"

#include <QDebug>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include "core/api/HixProtocolHelper.h"
#include "core/api/JsonClient.h"
#include "core/api/ReplyCodes.h"
#include "core/model/GlobalData.h"
#include "core/model/HixHelper.h"
#include "core/model/StringCommon.h"
#include "core/widgets/DialogView.h"
#include "core/widgets/UserMessages.h"
#include "platform/Escape.h"
#include "platform/ImageLoader.h"
#include "platform/Label.h"
#include "platform/ListView.h"
#include "platform/MainWindow.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/Value.h"
#include "platform/ValueText.h"
#include "room/ChatroomInfo.h"
#include "room/KAVChatRoomViewController.h"
#include "room/KAVSeedHelper.h"
#include "room/NewSeedUtil.h"
#include "room/Notifications.h"
#include "room/input/ExtensionLabel.h"
#include "room/input/MyHornView.h"

namespace {

// Reads the literal as UTF-8, so the Chinese texts below reach the screen as written in the
// source.
QString U(const char* s) { return QString::fromUtf8(s); }

const char kEverybody[] = "所有人";
const char kMore[] = "更多...";
const char kFly[] = "飞屏";
const char kHorn[] = "全站喇叭";
const char kLowBalance[] = "账户余额不足,现在就去充值吧。";

// A fresh copy of the signed-in user's record on each call; bean counts read from it are as of
// that moment.
QVariantMap record() { return GlobalData::sharedInstance()->getUserInfo(); }

// The uid >= 1 guard means a room uid of 0 or below never matches, even when userId has the same
// value.
bool isViewer(qint64 userId) {
  const qint64 uid = ChatroomInfo::sharedInstance()->uid;
  return uid >= 1 && userId == uid;
}

// A row of the chat-target pop-over: the target's nickname, lit under the pointer.
class TargetCell : public platform::ListViewCell {
 public:
  TargetCell() {
    setAttribute(Qt::WA_Hover);
    name = new platform::Label(this);
    name->setTextFormat(Qt::PlainText);
    name->setStyleSheet("color: white; font-size: 13px; background: transparent;");
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  platform::Label* name;

 protected:
  void resizeEvent(QResizeEvent*) override { name->setGeometry(6, 0, width() - 12, height()); }
  // Hover enter and leave only trigger a repaint; paintEvent then decides from underMouse()
  // whether to fill the row.
  bool event(QEvent* e) override {
    if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave) update();
    return platform::ListViewCell::event(e);
  }
  void paintEvent(QPaintEvent*) override {
    if (!underMouse()) return;
    QPainter p(this);
    p.fillRect(rect(), QColor(0x3a, 0x34, 0x52));
  }
};

// The chat-target pop-over: one 30-point row per target under a 20-point margin above and below.
class TargetPopover : public QWidget, private platform::ListViewDataSource {
 public:
  // The height matches popoverContentSize(): 30 per row plus the 20-point margins above and below,
  // so 4 targets give 160.
  TargetPopover(QWidget* parent, const QList<RoomChatTarget>& targets, int width,
                std::function<void(int)> picked)
      : QWidget(parent), targets_(targets), picked_(std::move(picked)) {
    setObjectName("TargetPopover");
    setAttribute(Qt::WA_StyledBackground);
    // Opaque: the chat behind would otherwise show through its rows.
    setStyleSheet("#TargetPopover { background: rgb(20, 18, 32); border-radius: 6px; }");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 20, 0, 20);
    list_ = new platform::ListView(this);
    list_->setObjectName("targetList");
    list_->setRowHeight(30);
    list_->registerCellFactory("TargetCell", [] { return new TargetCell(); });
    list_->setDataSource(this);
    layout->addWidget(list_);
    resize(width, 30 * int(targets.size()) + 40);
    list_->reloadData();
  }
  // The list is a child that QWidget's destructor deletes after this body has run, so it is
  // detached first and cannot call back into a half-destroyed data source.
  ~TargetPopover() override { list_->setDataSource(nullptr); }

 private:
  int numberOfRows(platform::ListView*, int) override { return int(targets_.size()); }
  // Every row uses the one registered "TargetCell" factory, so the static_cast holds; value()
  // gives an empty target for an out-of-range row.
  QWidget* cellForRow(platform::ListView* view, const platform::IndexPath& path) override {
    auto* cell = static_cast<TargetCell*>(view->dequeueReusableCell("TargetCell", path));
    cell->name->setOneLineText(targets_.value(path.row).nickName);
    return cell;
  }
  void didSelectRow(platform::ListView*, const platform::IndexPath& path) override {
    picked_(path.row);
  }

  QList<RoomChatTarget> targets_;
  std::function<void(int)> picked_;
  platform::ListView* list_;
};

}  // namespace

// The panels are parented to the host's root view, which owns them from then on; customAlertView_
// reports its button taps back through alertViewClickedButtonAtIndex.
RoomChatInput::RoomChatInput(RoomInputHost* host, QObject* parent) : QObject(parent), host_(host) {
  customAlertView_.setAlertDelegate(this);
  QWidget* root = host_->roomView();

  facePanel_ = new FacePanel(root);
  facePanel_->setDelegate(this);
  facePanel_->iTextfieldChat()->setPlaceholderText(QString());
  // Each emotion pick appends its name to the end of the chat field rather than inserting it at
  // the cursor.
  facePanel_->setFacePage(new FacePage([this](const QString& name) {
    facePanel_->iTextfieldChat()->setText(facePanel_->iTextfieldChat()->text() + name);
  }));
  facePanel_->facePage()->setIsShow(false);
  facePanel_->setIsKeyBoardShow(false);
  connect(facePanel_->ibtnSendChat(), &QPushButton::clicked, this,
          [this] { didClickSendChatText(); });
  connect(facePanel_->iTextfieldChat(), &QLineEdit::returnPressed, this,
          [this] { didClickSendChatText(); });
  connect(facePanel_->ibtnFlyPing(), &QPushButton::clicked, this, [this] { ibtnFlyPingClicked(); });
  connect(facePanel_->cancelBtn(), &QPushButton::clicked, this,
          [this] { facePanelCancelBtnClicked(); });
  connect(facePanel_->btnChat(), &QPushButton::clicked, this, [this] { didClickChatUserList(); });
  // The box's own toggle is undone: the whisper check decides whether it turns.
  connect(facePanel_->btnPrivateBox(), &QPushButton::clicked, this, [this](bool checked) {
    // Clicking has already flipped the box. Setting it back leaves privateBoxTapped() as the only
    // place that turns it, and only after the permission checks pass.
    facePanel_->btnPrivateBox()->setChecked(!checked);
    privateBoxTapped();
  });
  connect(facePanel_->btnPrivate(), &QPushButton::clicked, this, [this] { privateBoxTapped(); });
  // Esc lowers the open emotions as a tap beside them does, and leaves a field with text in it
  // (keeping the text) before it leaves the room.
  const auto lower = [self = QPointer<RoomChatInput>(this)] {
    if (self) self->host_->lowerInput();
  };
  platform::MainWindow::setEscapeAction(facePanel_->facePage(), lower);
  QLineEdit* field = facePanel_->iTextfieldChat();
  // The third argument limits this action to a focused field holding text, so with an empty field
  // Esc falls through to whatever handles it next.
  platform::MainWindow::setEscapeAction(field, lower, [field] {
    return field->hasFocus() && !field->text().isEmpty();
  });

  // The horn composer waits below the screen with its own picker.
  hornFacelPanel_ = new KAVHornFacePanel(root);
  // Same append-on-pick rule as the chat picker, for the horn composer's own field.
  hornFacelPanel_->setFacePage(new FacePage([this](const QString& name) {
    hornFacelPanel_->hornTextField()->setText(
        QStringLiteral("%1%2").arg(hornFacelPanel_->hornTextField()->text(), name));
  }));
  hornFacelPanel_->facePage()->setIsShow(false);
  connect(hornFacelPanel_->hornSendChatBtn(), &QPushButton::clicked, this,
          [this] { hornSendChatBtnClicked(); });
  connect(hornFacelPanel_->hornFaceBtn(), &QPushButton::clicked, this,
          [this] { hornFaceBtnClicked(); });
  makeHornBar(root);
  layoutHorn();
}

// Starts hidden; layoutHorn() places it above the horn pane and shows it only while the composer
// is open.
void RoomChatInput::makeHornBar(QWidget* root) {
  // The open horn pane covers the room: it gets a screen's title bar, whose back button (and
  // Esc) closes the composer.
  auto* bar = new platform::NavigationBar(root);
  hornBar_ = bar;
  bar->setObjectName("hornBar");
  bar->setBackgroundColor(QColor(0xd3, 0x1f, 0x1e));
  bar->setTitleColor(Qt::white);
  auto* item = new platform::NavigationItem(bar);
  item->setTitle(U(kHorn));
  auto* back = new QPushButton;
  back->setObjectName("kav_main_back");
  back->setFixedSize(30, 30);
  back->setFlat(true);
  back->setCursor(Qt::PointingHandCursor);
  back->setIcon(QIcon(QPixmap::fromImage(platform::imageNamed("kav_main_back"))));
  back->setIconSize(QSize(30, 30));
  back->setStyleSheet("QPushButton { border: none; }");
  // The back button and Esc both call hornListViewTap(), which clears both horn flags and relays
  // out the composer, closing it.
  connect(back, &QPushButton::clicked, this, [this] { hornListViewTap(); });
  item->setLeftItem(back);
  bar->showItem(item, false);
  bar->hide();
  platform::MainWindow::setEscapeAction(bar, [self = QPointer<RoomChatInput>(this)] {
    if (self) self->hornListViewTap();
  });
}

// stop() also runs here, so pending replies, the hide timer, the pop-over and the dialog are ended
// even without an explicit stop from the room.
RoomChatInput::~RoomChatInput() { stop(); }

void RoomChatInput::toast(const QString& text, double seconds) {
  UserMessages::current().showCenterToast(text, host_->roomView(), seconds);
}

void RoomChatInput::screenToast(const QString& text) {
  UserMessages::current().showToast(text, host_->roomView());
}

// ---- targets -----------------------------------------------------------------------------------

QList<RoomChatTarget> RoomChatInput::insertedInto(QList<RoomChatTarget> list,
                                                  const RoomChatTarget& user) {
  // Adding a user already in the list (matched by userId alone) returns the list unchanged, so no
  // duplicates appear.
  for (const RoomChatTarget& t : list)
    if (t.userId == user.userId) return list;
  // Example with a full list of 5, [everybody, host, A, B, more]: A is dropped, giving [everybody,
  // host, B, user, more]. The index-based writes assume the list holds at least 4 entries in that
  // order.
  if (list.size() >= kMaxTargets) {
    // "所有人", the host and "更多..." stay; the earlier of the two chosen users leaves.
    list[2] = list[3];
    list[3] = user;
  } else {
    // Inserts before the last entry. [everybody, host, more] becomes [everybody, host, user,
    // more]; an empty list gets the user at index 0.
    list.insert(qMax<qsizetype>(0, list.size() - 1), user);
  }
  return list;
}

// The cancel button appears whenever a specific user is added and is hidden again by
// facePanelCancelBtnClicked().
void RoomChatInput::insertUser(const RoomChatTarget& user) {
  facePanel_->cancelBtn()->show();
  host_->setListUser(insertedInto(host_->listUser(), user));
  host_->setCurrentUserInfo(user);
  refreshTargetButton();
}

void RoomChatInput::refreshTargetButton() {
  // The name on one line, cut with "…" to the button's fixed width (measured in the style
  // sheet's font, which the button has once polished), its "&"s shown rather than taken for a
  // shortcut mark.
  QPushButton* button = facePanel_->btnChat();
  // Polishing applies the style sheet, so the contents rect and font measured next come from the
  // final style and not the default.
  button->ensurePolished();
  QStyleOptionButton option;
  option.initFrom(button);
  const int width =
      button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
  button->setText(platform::buttonText(
      platform::elidedLine(host_->currentUserInfo().nickName, button->font(), width)));
}

bool RoomChatInput::mayAddressPrivately(quint64 richLevel, int vip) {
  // Example: rich level 8 with VIP 0 may; rich level 7 with VIP 1 may not.
  return richLevel > 7 || vip >= 2;
}

bool RoomChatInput::viewerMayAddressPrivately() {
  const ChatroomInfo* room = ChatroomInfo::sharedInstance();
  return mayAddressPrivately(room->richLevel, room->vipLevel());
}

QSize RoomChatInput::popoverContentSize() const {
  // 14 points wider than the button, matching the 7-point left shift in didClickChatUserList so 7
  // points stick out on each side; the height uses the same 30-per-row plus 40 rule as
  // TargetPopover.
  return QSize(facePanel_->btnChat()->width() + 14, 30 * int(host_->listUser().size()) + 40);
}

void RoomChatInput::didClickChatUserList() {
  // Any open pop-over is removed first, so at most one exists at a time.
  closePopover();
  const QSize size = popoverContentSize();
  auto* pop = new TargetPopover(host_->roomView(), host_->listUser(), size.width(),
                                [this](int row) { selectTargetRow(row); });
  pop->resize(size);
  // Presented from the target button, above it (the bar lies at the bottom).
  QPushButton* button = facePanel_->btnChat();
  const QPoint at = button->mapTo(host_->roomView(), QPoint(0, 0));
  // Placed 4 points above the button and clamped to the root view's top-left corner; for a button
  // at y 500 with 5 targets (height 190), y is 306.
  pop->move(qMax(0, at.x() - 7), qMax(0, at.y() - size.height() - 4));
  pop->show();
  pop->raise();
  popover_ = pop;
  // Esc closes this pop-over through closePopover(), the same path as choosing a row.
  platform::MainWindow::setEscapeAction(pop, [self = QPointer<RoomChatInput>(this)] {
    if (self) self->closePopover();
  });
}

QWidget* RoomChatInput::popover() const { return popover_; }

void RoomChatInput::closePopover() {
  // deleteLater, because this may run from inside the pop-over's own selection callback; the
  // QPointer also becomes null if the widget dies some other way.
  if (popover_) popover_->deleteLater();
  popover_ = nullptr;
}

void RoomChatInput::selectTargetRow(int index) {
  qInfo("select index:%d", index);
  // The list is copied before the host is changed, so the picked entry stays valid. An
  // out-of-range index just closes the pop-over.
  const QList<RoomChatTarget> list = host_->listUser();
  if (index >= 0 && index < list.size()) {
    const RoomChatTarget picked = list[index];
    // A -2 entry does not become the target; it only switches the host to tab 2. Choosing -1 also
    // restores the public-chat controls.
    if (picked.userId == -2) {
      host_->openTab(2);
    } else {
      host_->setCurrentUserInfo(picked);
      refreshTargetButton();
      if (picked.userId == -1) onPublicChatSelect();
    }
  }
  closePopover();
}

void RoomChatInput::onPublicChatSelect() {
  // Public chat, to everybody or to a user: no private hint, and the fly screen may go.
  facePanel_->btnPrivateBox()->setChecked(false);
  facePanel_->iTextfieldChat()->setPlaceholderText(QString());
  facePanel_->ibtnFlyPing()->setEnabled(true);
  facePanel_->setFlyPingImage("btn_feiping_clicked");
}

void RoomChatInput::onPrivateChatSelect(const RoomChatTarget& user) {
  // The checks run in a fixed order: the login alert first, then self, then everybody (-1), then
  // the rank rule; the first one that fails stops everything else, including the tab switch.
  if (customAlertView_.showLoginAlertViewWithTag(0)) return;
  if (isViewer(user.userId)) {
    screenToast(U("不能对自己私聊"));
    return;
  }
  if (user.userId == -1) {
    toast(U("不能对所有人私聊!"), 1.5);
    return;
  }
  if (!viewerMayAddressPrivately()) {
    toast(U("衙役或VIP2以上才可以发私聊，加油升级吧!"), 1.5);
    return;
  }
  // Private chat greys out the fly-screen button; onPublicChatSelect() turns it back on.
  facePanel_->btnPrivateBox()->setChecked(true);
  facePanel_->iTextfieldChat()->setPlaceholderText(
      U("对%1说").arg(platform::isolated(user.nickName)));
  facePanel_->ibtnFlyPing()->setEnabled(false);
  facePanel_->setFlyPingImage("btn_hui_flyPing");
  insertUser(user);
  host_->openTab(1);
}

// Makes the same checks and the same changes as onPrivateChatSelect; only the wording of the texts
// differs.
void RoomChatInput::didClickPrivateChatBtn(const RoomChatTarget& user) {
  if (customAlertView_.showLoginAlertViewWithTag(0)) return;
  if (isViewer(user.userId)) {
    screenToast(U("不能对自己说悄悄话"));
    return;
  }
  if (user.userId == -1) {
    toast(U("不能对所有人悄悄的说!"), 1.5);
    return;
  }
  if (!viewerMayAddressPrivately()) {
    toast(U("衙役或VIP2以上才可以发悄悄话，加油升级吧!"), 1.5);
    return;
  }
  // A whisper: the box the viewer sees is ticked, and the box is what the seed follows.
  facePanel_->btnPrivateBox()->setChecked(true);
  facePanel_->iTextfieldChat()->setPlaceholderText(
      U("悄悄对%1说").arg(platform::isolated(user.nickName)));
  facePanel_->ibtnFlyPing()->setEnabled(false);
  facePanel_->setFlyPingImage("btn_hui_flyPing");
  insertUser(user);
  host_->openTab(1);
}

void RoomChatInput::privateBoxTapped() {
  // With "everybody" (-1) as the target the box never turns. Otherwise it flips only for viewers
  // allowed to address privately.
  if (host_->currentUserInfo().userId == -1) {
    toast(U("不能对所有人悄悄的说!"), 1.5);
  } else if (viewerMayAddressPrivately()) {
    QPushButton* box = facePanel_->btnPrivateBox();
    box->setChecked(!box->isChecked());
  } else {
    toast(U("衙役或VIP2以上才可以发悄悄话，加油升级吧!"), 1.5);
  }
}

void RoomChatInput::facePanelCancelBtnClicked() {
  // Resets the target to the everybody entry with id -1, which is the id the other methods test
  // for.
  host_->setCurrentUserInfo({-1, U(kEverybody)});
  refreshTargetButton();
  facePanel_->cancelBtn()->hide();
  host_->openTab(0);
  onPublicChatSelect();  // box, hint and fly-screen button
}

bool RoomChatInput::isQiaoQiaoHua() const { return facePanel_->btnPrivateBox()->isChecked(); }

void RoomChatInput::didClickSendChatText() {
  QLineEdit* field = facePanel_->iTextfieldChat();
  const QString text = field->text();
  // The empty check comes before the login alert, so an empty field gets only the toast, even for
  // a viewer who is not logged in.
  if (StringCommon::isEmpty(text)) {
    toast(U("聊天消息不能为空"), 1.5);
    return;
  }
  if (customAlertView_.showLoginAlertViewWithTag(0)) {
    // When the login alert is shown, the raised input is lowered and the host's alert lock is set;
    // the typed text stays in the field.
    if (host_->inputRaised()) host_->lowerInput();
    host_->setLockAlertAction(true);
    return;
  }
  if (host_->inputRaised()) host_->lowerInput();
  // A gagged viewer's line would be dropped by the server: refuse it here, on the viewer's own
  // gag, before anything is sent.
  if (ChatroomInfo::sharedInstance()->isShutup) {
    field->clear();
    toast(U("您已被禁言"), 1.5);
    return;
  }
  // The whisper flag must be set before sendChatMsg, because the host's seed writer reads it when
  // it builds the line.
  host_->setWhisper(isQiaoQiaoHua());
  host_->sendChatMsg(QStringLiteral("%1").arg(text));
  field->clear();
  // After a line to everybody sent from tab 1, the input returns to tab 0 with the public
  // controls.
  if (host_->currentUserInfo().userId == -1 && host_->currentTabIndex() == 1) {
    host_->openTab(0);
    onPublicChatSelect();
  }
}

void RoomChatInput::alertViewClickedButtonAtIndex(int tag, int buttonIndex) {
  // Tag 0 is the tag every showLoginAlertViewWithTag call here uses; only button index 1 leads to
  // login.
  if (tag == 0 && buttonIndex == 1) host_->toLogin();
}

void RoomChatInput::setChatSomeControls(int code) {
  // Any code other than 111 leaves the controls as they are.
  if (code != 111) return;
  facePanel_->ibtnSendGift()->hide();
  facePanel_->ibtnSendChat()->show();
}

// ---- horn --------------------------------------------------------------------------------------

void RoomChatInput::layoutHorn() {
  QWidget* root = host_->roomView();
  const int W = root->width(), H = root->height();
  const int kb = host_->keyboardHeight();
  QWidget* pane = host_->hornPane();
  const int composerH = hornFacelPanel_->height();
  int composerY = H + 20;
  // Closed state: the composer sits 20 points below the screen's bottom and the pane is placed
  // off-screen too. Example: with H 600 and a 260-point keyboard, the pane height is 600 + 20 -
  // 260 - 60 = 300.
  QRect paneFrame(0, H + 20, W, H + 20 - kb - 60);
  if (isShowSendLaba_) {
    // With the send field open, the composer rises by the keyboard height plus 60. In the same
    // example it lands at y 300, right under a pane that spans y 0 to 300.
    composerY -= kb + 60;
    paneFrame = QRect(0, 0, W, H + 20 - kb - 60);
  } else if (isShowHornFace_) {
    // With the emotion picker open, the composer rises by its own height plus 35. With a 250-point
    // composer it lands at y 335, and the pane gets 620 - 250 - 44 = 326.
    composerY -= composerH + 35;
    paneFrame = QRect(0, 0, W, H + 20 - composerH - 44);
  }
  hornFacelPanel_->setGeometry(0, composerY, W, composerH);
  hornFacelPanel_->raise();
  if (pane) {
    // The bar takes the top of the pane's frame.
    const bool open = isShowSendLaba_ || isShowHornFace_;
    const int barH = platform::NavigationBar::kHeight;
    hornBar_->setGeometry(paneFrame.x(), paneFrame.y(), paneFrame.width(), barH);
    // The pane starts below the bar and loses the bar's height, clamped at zero so a short frame
    // never gives a negative height.
    pane->setGeometry(paneFrame.x(), paneFrame.y() + barH, paneFrame.width(),
                      qMax(0, paneFrame.height() - barH));
    pane->setVisible(open);
    hornBar_->setVisible(open);
    if (open) {
      pane->raise();
      hornBar_->raise();
    }
    // Raised last so the composer stays above both the pane and the bar.
    hornFacelPanel_->raise();
  }
}

void RoomChatInput::ibtnSendLaba() {
  host_->hideShakeFloatView();
  isShowHornFace_ = false;
  isShowSendLaba_ = true;
  // Focus brings up the keyboard; keyboardWillShow() then lays out again with the new keyboard
  // height.
  hornFacelPanel_->hornTextField()->setFocus();
  layoutHorn();
}

void RoomChatInput::keyboardWillShow(int) {
  // While the composer is closed, keyboard changes come from the chat field and leave the horn
  // layout alone.
  if (isShowSendLaba_ || isShowHornFace_) layoutHorn();
}

void RoomChatInput::hornFaceBtnClicked() {
  isShowSendLaba_ = false;
  isShowHornFace_ = true;
  hornFacelPanel_->hornTextField()->clearFocus();
  layoutHorn();
}

void RoomChatInput::hornListViewTap() {
  isShowSendLaba_ = false;
  isShowHornFace_ = false;
  hornFacelPanel_->hornTextField()->clearFocus();
  layoutHorn();
}

void RoomChatInput::hornSendChatBtnClicked() {
  QLineEdit* field = hornFacelPanel_->hornTextField();
  // Spaces only are nothing to buy a horn for.
  if (field->text().trimmed().isEmpty()) {
    toast(U("喇叭内容为空，请重新输入文字。"), 1.5);
    return;
  }
  // When the login alert is shown, a focused field is cleared and the composer closed; an
  // unfocused field keeps its text.
  if (customAlertView_.showLoginAlertViewWithTag(0)) {
    if (field->hasFocus()) {
      field->clear();
      hornListViewTap();
    }
    return;
  }
  const QVariantMap r = record();
  const int remind = Value::intValue(r.value("hornMindViewShow"));
  // The user record's flag picks the path: 1 buys at once, 0 closes the composer and shows the
  // cost reminder, and any other value does nothing.
  if (remind == 1) {
    sendLabaPersonRequest();
  } else if (remind == 0) {
    hornListViewTap();
    showReminder(U(kHorn));
  }
}

void RoomChatInput::sendLabaPersonRequest() {
  // One purchase at a time: a second tap while the first is answered buys nothing more.
  if (hornPending_ || stopped_) return;
  const QVariantMap r = record();
  // A balance check against the local record before any request; the server still decides whether
  // the purchase succeeds.
  if (Value::doubleValue(r.value("beanNum")) < kHornCost) {
    toast(U(kLowBalance), 1.0);
    return;
  }
  const auto url = HixProtocolHelper::urlWithACID(2157);
  // With no URL the method returns before hornPending_ is set, so nothing stays blocked.
  if (!url) return;
  hornPending_ = true;
  QPointer<RoomChatInput> self(this);
  // The text is captured now; edits made while the request is in flight are not what gets sent.
  const QString content = hornFacelPanel_->hornTextField()->text();
  auto* client = new JsonClient();
  client->POST(
      *url,
      HixProtocolHelper::JSONForNewSendHornWithUidRoomIdContent(
          r.value("uid"), ChatroomInfo::sharedInstance()->roomId, content),
      [self](const QVariant& reply) {
        if (!self) return;
        // The pending flag is cleared before the stopped check, so a stopped input does not stay
        // blocked; it just ignores the answer.
        self->hornPending_ = false;
        if (self->stopped_) return;
        const QVariantMap map = reply.toMap();
        if (ReplyCodes::replyCode(map) == 200) {
          self->toast(U("发送成功"), 1.0);
          self->hornFacelPanel_->hornTextField()->clear();
          // The cost is subtracted from the balance as it is at reply time, not from the r read
          // before sending. Example: 10000 beans become 6000.
          const double beans =
              Value::doubleValue(GlobalData::sharedInstance()->getUserInfo().value("beanNum"));
          GlobalData::sharedInstance()->setUserInfoBeanNum(beans - kHornCost);
        } else {
          const QString message = Value::text(map.value("message"));
          self->toast(message, 1.0);
          qInfo().noquote() << U("-==-=-=喇叭:") << Value::describe(reply) << message;
        }
      },
      [self](const QString& error) {
        if (self) self->hornPending_ = false;
        qInfo().noquote() << "==> shake failed Error:" << error;
      });
}

platform::Html RoomChatInput::getHornSeed(const QStringList& fields) {
  // As live horns are written: the sender opens no card, the text is the sender's.
  return KAVSeedHelper::nameOnly(fields.value(4)) + U("说：") +
         HixHelper::urlDecode(fields.value(5)).value_or(QString());
}

QStringList RoomChatInput::hornPaneLines(const QVariantList& records) {
  QStringList lines;
  // Only the last five records are used: with 8 records, mid(3) keeps records 3 to 7 in their
  // original order.
  for (const QVariant& record : records.mid(qMax<qsizetype>(0, records.size() - 5))) {
    const QStringList fields = record.toString().split(QStringLiteral("`#`"));
    // Records with fewer than 8 fields, or with a kind other than 0, 1 or 3, are skipped without a
    // line.
    if (fields.size() < 8) continue;
    const int kind = Value::intValue(fields[7]);
    if (kind != 0 && kind != 1 && kind != 3) continue;
    lines << NewSeedUtil::sharedInstance()->convertToHtml(getHornSeed(fields)).markup();
  }
  return lines;
}

void RoomChatInput::getHornListAryData(const QVariantList& records) {
  for (const QString& line : hornPaneLines(records)) host_->appendHornLine(line);
}

// ---- fly screen --------------------------------------------------------------------------------

void RoomChatInput::ibtnFlyPingClicked() {
  QLineEdit* field = facePanel_->iTextfieldChat();
  // Spaces only are nothing to buy a fly screen for.
  if (field->text().trimmed().isEmpty()) {
    toast(U("飞屏内容为空，请输入文字。"), 1.5);
    return;
  }
  // Note whether the viewer was editing before the login check, so both paths below lower the
  // input the same way.
  const bool editing = field->hasFocus() || host_->inputRaised();
  if (customAlertView_.showLoginAlertViewWithTag(0)) {
    if (editing) {
      field->clearFocus();
      host_->lowerInput();
    }
    host_->setLockAlertAction(true);
    return;
  }
  if (editing) {
    field->clearFocus();
    host_->lowerInput();
  }
  const QVariantMap r = record();
  // The VIP check reads the user record, after the input has been lowered; VIP 0 or 1 gets only
  // the toast.
  if (Value::intValue(r.value("vip")) <= 1) {
    screenToast(U("VIP2以上才能发送飞屏"));
    return;
  }
  // Same flag scheme as the horn: 1 sends now, 0 shows the reminder, and other values do nothing.
  const int remind = Value::intValue(r.value("flyPingMindViewShow"));
  if (remind == 1) {
    flyPingRequest(field->text());
  } else if (remind == 0) {
    field->clearFocus();
    showReminder(U(kFly));
  }
}

void RoomChatInput::flyPingRequest(const QString& text) {
  // Also reached from the reminder's confirm button, so the text is trimmed and checked again
  // here; the trimmed text is what is sent.
  if (flyPending_ || stopped_) return;
  const QString msg = text.trimmed();
  if (msg.isEmpty()) {
    toast(U("飞屏内容为空，请输入文字。"), 1.5);
    return;
  }
  const QVariantMap r = record();
  if (Value::doubleValue(r.value("beanNum")) < kFlyCost) {
    toast(U(kLowBalance), 1.0);
    return;
  }
  const auto url = HixProtocolHelper::urlWithACID(1098);
  if (!url) return;
  flyPending_ = true;
  QPointer<RoomChatInput> self(this);
  auto* client = new JsonClient();
  client->POST(
      *url,
      HixProtocolHelper::JSONForGetFlyPingUserIdFnTidTnMsgRid(
          Value::longLongValue(r.value("uid")), r.value("nickName").toString(), 0, QString(""), msg,
          ChatroomInfo::sharedInstance()->roomId),
      [self](const QVariant& reply) {
        if (!self) return;
        self->flyPending_ = false;
        qInfo().noquote() << "flyscreen dic" << Value::describe(reply);
        if (self->stopped_) return;
        const QVariantMap map = reply.toMap();
        if (ReplyCodes::replyCode(map) == 200) {
          self->facePanel_->iTextfieldChat()->clear();
          // On success the balance is set to the server's "amount" value instead of subtracting
          // kFlyCost locally, and the inventory notification lets other views refresh.
          GlobalData::sharedInstance()->setUserInfoBeanNum(
              map.value("data").toMap().value("amount"));
          platform::NotificationCenter::defaultCenter().post(
              RoomNotifications::kNotificationInventory);
          self->screenToast(U("飞屏发送成功"));
        } else {
          self->screenToast(U("发送失败"));
        }
      },
      [self](const QString& error) {
        if (self) self->flyPending_ = false;
        qInfo().noquote() << "==> shake failed Error:" << error;
      });
}

// ---- reminder ----------------------------------------------------------------------------------

RemindView* RoomChatInput::addRemindView(const QString& type, int num) {
  auto* view = new RemindView;
  view->setDelegate(this);
  view->initInstance(type, num);
  return view;
}

void RoomChatInput::showReminder(const QString& type) {
  // Any earlier reminder dialog is closed first, so only one is shown.
  closeDialogView();
  auto* dialog = new DialogView(host_->roomView());
  RemindView* view = addRemindView(type, 0);
  dialog->setContainerView(view);
  // Enter is its 确定. Esc closes it as its 取消 does but keeps the typed text, which 取消
  // empties: a key must not drop what was typed.
  dialog->setDefaultButton(view->sureButton());
  dialog->familyShow();
  dialogView_ = dialog;
}

void RoomChatInput::closeDialogView() {
  if (dialogView_) dialogView_->close();
  dialogView_ = nullptr;
}

void RoomChatInput::remindViewButtonsClicked(int type) {
  closeDialogView();
  // Type 2 confirms a horn and type 1 a fly screen, each running its request with the current
  // field text; type 0 empties both input fields.
  if (type == 2) {
    sendLabaPersonRequest();
  } else if (type == 1) {
    flyPingRequest(facePanel_->iTextfieldChat()->text());
  } else if (type == 0) {
    facePanel_->iTextfieldChat()->clear();
    hornFacelPanel_->hornTextField()->clear();
  }
}

// ---- banner and fly layer ----------------------------------------------------------------------

namespace {
class HornClick : public MyHornViewClickDelegate {
 public:
  explicit HornClick(RoomChatInput* input) : input_(input) {}
  void myHornViewDidClick() override {
    // The QPointer means a tap on a banner that outlives this input emits nothing.
    if (input_) emit input_->hornTapped();
  }

 private:
  QPointer<RoomChatInput> input_;
};
}  // namespace

void RoomChatInput::showHorn(QWidget* over, const QRect& frame, const QString& senderLabel,
                             const QString& content) {
  platform::Scheduler& s = platform::Scheduler::current();
  // Cancels the previous banner's hide timer and schedules removal of its view before a new one
  // appears, so only the latest banner's timer can fire.
  if (hornHideTimer_) s.cancel(hornHideTimer_);
  hornHideTimer_ = 0;
  if (hornBanner_) hornBanner_->deleteLater();
  MyHornView* banner = MyHornView::instanceHornView(over);
  auto* click = new HornClick(this);
  // The delegate has no parent; it is deleted together with the banner it serves.
  connect(banner, &QObject::destroyed, [click] { delete click; });
  banner->setDelegate(click);
  banner->setGeometry(frame);
  banner->setSenderName(senderLabel);
  banner->setContent(content);
  RoomLayers::placeBanner(banner);
  banner->start();
  hornBanner_ = banner;
  // Scroll time is the text's width plus the screen width, divided by the scroll speed. Example:
  // 300 + 375 points at 75 points per second gives 9 s, scheduled as 9000 ms.
  const double seconds =
      (banner->showTextViewWidth() + MyHornView::screenWidth()) / MyHornView::kPointsPerSecond;
  hornHideTimer_ = s.after(this, qint64(std::lround(seconds * 1000)), [this] {
    // The id is cleared before hiding, so stop() or the next showHorn() do not cancel a timer that
    // has already fired.
    hornHideTimer_ = 0;
    hideHorn();
  });
}

void RoomChatInput::hideHorn() {
  // Only hides the banner; the view is deleted on the next showHorn().
  if (hornBanner_) hornBanner_->hide();
}

ExtensionLabel* RoomChatInput::makeFlyScreen(QWidget* video) {
  // Made once per live layer: later calls return the same label, and a new one is made only if the
  // QPointer has been cleared by deletion.
  if (!flyScreen_) {
    flyScreen_ = new ExtensionLabel(video);
    flyScreen_->setGeometry(video->rect());
    flyScreen_->show();
    flyScreen_->raise();
  }
  return flyScreen_;
}

void RoomChatInput::stop() {
  // Set first, so replies arriving after this point clear their pending flags but change nothing
  // else.
  stopped_ = true;
  if (flyScreen_) flyScreen_->stop();
  if (hornHideTimer_) platform::Scheduler::current().cancel(hornHideTimer_);
  hornHideTimer_ = 0;
  closePopover();
  // The room is closing (perhaps being destroyed): the dialog goes without its closing
  // animation, which would draw a view that is going away.
  if (dialogView_) {
    dialogView_->hide();
    dialogView_->deleteLater();
  }
  dialogView_ = nullptr;
}
