/*
 * Builds the family screens' small pop-ups and bars (sign-in success, invitation, exit
 * confirmation, the exit bar and the family switcher) as widgets with fixed geometry, styled
 * through style sheets. All but the exit bar report their buttons through std::function members
 * that the owning screen sets, and a null handler makes the press do nothing; the exit bar posts a
 * notification instead. FamilyTap::onTap gives a plain widget a tap that fires on a release inside
 * it after a press on it, and the switcher's rows use it. The exit pop-up lays out its confirm
 * line again whenever the name or the line-only mode changes.
 */
#include "family/FamilyViews.h"

#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtMath>

#include "family/FamilyModels.h"
#include "family/Notifications.h"
#include "platform/DeviceProfile.h"
#include "platform/ImageLoader.h"
#include "platform/Label.h"
#include "platform/NotificationCenter.h"
#include "platform/ScrollIndicator.h"
#include "profile/KAVFamilyIsJoinInfo.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// Each label gets a fixed frame, with its colour and pixel size set in a style sheet over a
// transparent background; the parent owns it.
QLabel* label(QWidget* parent, const QString& text, const QRect& frame, int px,
              const char* colour = "#333333", Qt::Alignment align = Qt::AlignCenter) {
  auto* l = new platform::Label(text, parent);
  l->setGeometry(frame);
  l->setAlignment(align);
  l->setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: %2px; background: transparent; }")
                       .arg(colour)
                       .arg(px));
  return l;
}

// Fixed frame, the given style and a pointing-hand cursor; the parent owns the button.
QPushButton* button(QWidget* parent, const QString& text, const QRect& frame, const char* style) {
  auto* b = new QPushButton(text, parent);
  b->setGeometry(frame);
  b->setStyleSheet(style);
  b->setCursor(Qt::PointingHandCursor);
  return b;
}

// Turns a press followed by a release inside the widget into one call of fn; parented to the
// widget, it is deleted along with it.
class TapWatcher : public QObject {
 public:
  TapWatcher(QWidget* w, std::function<void()> fn) : QObject(w), fn_(std::move(fn)) {
    w->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* w = static_cast<QWidget*>(watched);
    // The press is swallowed so the widget never sees it, and pressed_ ties the later release to a
    // press made on this widget.
    if (event->type() == QEvent::MouseButtonPress) {
      pressed_ = true;
      return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && pressed_) {
      // Cleared before the call because the handler may destroy this watcher, after which no
      // member may be written.
      pressed_ = false;
      // A release that was dragged outside the widget clears the press without firing.
      if (w->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()) && fn_) {
        auto fn = fn_;  // the handler may delete the widget (and this watcher)
        fn();
      }
      return true;
    }
    // Every other event, a double click included, passes on to the widget.
    return false;
  }

 private:
  std::function<void()> fn_;
  bool pressed_ = false;
};

const char* kRedButton =
    "QPushButton { color: white; background: #d31f1e; border: none; border-radius: 4px;"
    " font-size: 13px; }";
const char* kPlainButton =
    "QPushButton { color: #d31f1e; background: white; border: none; font-size: 14px; }";

}  // namespace

namespace FamilyTap {
void onTap(QWidget* widget, std::function<void()> fn) {
  if (!widget) return;
  // The watcher is owned by the widget, so the caller keeps no reference to it.
  new TapWatcher(widget, std::move(fn));
  widget->setCursor(Qt::PointingHandCursor);
}
}  // namespace FamilyTap

KAVPopSignSuccessView::KAVPopSignSuccessView(QWidget* parent) : QWidget(parent) {
  setObjectName("KAVPopSignSuccessView");
  resize(165, 120);
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet("KAVPopSignSuccessView { background: white; border-radius: 6px; }");
  label(this, U("签到成功"), QRect(0, 16, 165, 22), 16, "#d31f1e");
  contentLabel = label(this, QString(), QRect(8, 44, 149, 24), 13);
  contentLabel->setObjectName("contentLabel");
  closeButton = button(this, U("知道了"), QRect(32, 80, 101, 28), kRedButton);
  closeButton->setObjectName("closePopViewClicked");
  // The view never hides itself; closing is left to the owner through closeSignPopView.
  connect(closeButton, &QPushButton::clicked, this, [this] {
    if (closeSignPopView) closeSignPopView();
  });
}

KAVInviteMemberView::KAVInviteMemberView(QWidget* parent) : QWidget(parent) {
  setObjectName("KAVInviteMemberView");
  const int w = platform::DeviceProfile::current().screenSize.width();
  // The bar spans the screen's width; the text takes everything up to 120 px from the right edge,
  // and the two 50 px buttons sit in that space at w-114 and w-58.
  resize(w, kHeight);
  setAttribute(Qt::WA_StyledBackground, true);
  contentLabel = label(this, QString(), QRect(10, 0, w - 130, kHeight), 13, "white",
                       Qt::AlignVCenter | Qt::AlignLeft);
  contentLabel->setWordWrap(true);
  agreeButton = button(this, U("同意"), QRect(w - 114, 15, 50, 30), kRedButton);
  agreeButton->setObjectName("agreeInviteBtnClicked");
  refuseButton = button(this, U("拒绝"), QRect(w - 58, 15, 50, 30),
                        "QPushButton { color: #d31f1e; background: white; border: none;"
                        " border-radius: 4px; font-size: 13px; }");
  refuseButton->setObjectName("refuseinviteBtnClicked");
  connect(agreeButton, &QPushButton::clicked, this, [this] {
    // The owner receives 2 for agree and 3 for refuse.
    if (agreeOrRefuseIsInvited) agreeOrRefuseIsInvited(2);
  });
  connect(refuseButton, &QPushButton::clicked, this, [this] {
    if (agreeOrRefuseIsInvited) agreeOrRefuseIsInvited(3);
  });
}

KAVExitFamilyPopAlertView::KAVExitFamilyPopAlertView(QWidget* parent) : QWidget(parent) {
  setObjectName("KAVExitFamilyPopAlertView");
  // The height ends at the bottom of the button row, with the tips and the confirm line above
  // kButtonsTop.
  resize(kWidth, kButtonsTop + kButtonHeight);
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet("KAVExitFamilyPopAlertView { background: white; border-radius: 6px; }");
  const int textWidth = kWidth - 2 * kMargin;
  // Tip n sits n × kTipHeight below the top margin and spans the width inside both margins.
  const auto tip = [&](const char* text, int line) {
    return label(this, U(text), QRect(kMargin, kMargin + line * kTipHeight, textWidth, kTipHeight),
                 11, "#666666");
  };
  exitTipOne = tip("退出后你在家族的贡献将清零，", 0);
  exitTipTwo = tip("家族徽章将被收回，", 1);
  exitTipThree = tip("家族特权随之失效，", 2);
  exitTipFour = tip("请谨慎操作。", 3);
  // Sized to their texts and centred as a pair by placeConfirmLine.
  exitTipFive = label(this, U("确定退出"), QRect(), 12, "#333333", Qt::AlignVCenter | Qt::AlignLeft);
  currentFamilyName = label(this, QString(), QRect(), 12, "#d31f1e", Qt::AlignVCenter | Qt::AlignLeft);
  currentFamilyName->setObjectName("currentFamilyName");
  // Placed once here with an empty name, which measures 1 px, so the lead text is already centred
  // before setFamilyName is called.
  placeConfirmLine();
  auto* line = new QWidget(this);
  // A 1 px divider directly above the buttons.
  line->setGeometry(0, kButtonsTop - 1, kWidth, 1);
  line->setStyleSheet("background: #e5e5e5;");
  cancelButton = button(this, U("取消"), QRect(0, kButtonsTop, kWidth / 2, kButtonHeight),
                        "QPushButton { color: #666666; background: transparent; border: none;"
                        " font-size: 14px; }");
  cancelButton->setObjectName("cancelExitFamClick");
  confirmButton = button(this, U("确定"), QRect(kWidth / 2, kButtonsTop, kWidth / 2, kButtonHeight),
                         "QPushButton { color: #d31f1e; background: transparent; border: none;"
                         " font-size: 14px; }");
  confirmButton->setObjectName("confirmExitFamClick");
  // Both buttons only call the owner's handlers; the pop-up neither closes nor leaves the family
  // by itself.
  connect(confirmButton, &QPushButton::clicked, this, [this] {
    if (requestExitFamilyAndClosePopView) requestExitFamilyAndClosePopView();
  });
  connect(cancelButton, &QPushButton::clicked, this, [this] {
    if (closePopView) closePopView();
  });
}

void KAVExitFamilyPopAlertView::setFamilyName(const QString& name) {
  // The full name is kept for measuring, because the label holds a one-line form of it in a width
  // that may be clamped.
  familyName_ = name;
  platform::setOneLineText(currentFamilyName, name);
  placeConfirmLine();
}

void KAVExitFamilyPopAlertView::showConfirmLineOnly() {
  // The tips are hidden rather than deleted, and the confirm line moves to the middle of the text
  // area.
  for (QLabel* tip : {exitTipOne, exitTipTwo, exitTipThree, exitTipFour}) tip->hide();
  lineOnly_ = true;
  placeConfirmLine();
}

void KAVExitFamilyPopAlertView::placeConfirmLine() {
  // The line under the tips, or alone in the middle of the text's place; a long name is cut
  // with "…" within the margins.
  const int y = lineOnly_ ? (kButtonsTop - 1 - kConfirmHeight) / 2
                          : kMargin + 4 * kTipHeight + kConfirmGap;
  // Measured from the texts, not the labels' hints: the name's label may still be too narrow
  // for any of the name, and a label's hint then is not its text's width.
  const auto width = [](QLabel* label, const QString& text) {
    // Polished first, so the font size from the style sheet is applied before the metrics are
    // taken.
    label->ensurePolished();
    return qCeil(QFontMetricsF(label->font()).horizontalAdvance(platform::oneLine(text))) + 1;
  };
  // Example: if the lead measures 50 px and the name 200 px, but only 150 px are left inside the
  // margins after the lead and the spacing, the name gets 150 px and the pair is centred on 50 +
  // kConfirmSpace + 150.
  const int leadW = width(exitTipFive, exitTipFive->text());
  const int nameW =
      qMin(width(currentFamilyName, familyName_), kWidth - 2 * kMargin - leadW - kConfirmSpace);
  // Centring uses the clamped width, so even a cut name keeps the pair inside the margins.
  const int x = (kWidth - (leadW + kConfirmSpace + nameW)) / 2;
  exitTipFive->setGeometry(x, y, leadW, kConfirmHeight);
  currentFamilyName->setGeometry(x + leadW + kConfirmSpace, y, nameW, kConfirmHeight);
}

KAVExitFamilyView::KAVExitFamilyView(QWidget* parent) : QWidget(parent) {
  setObjectName("KAVExitFamilyView");
  const int w = platform::DeviceProfile::current().screenSize.width();
  resize(w, kHeight);
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet("KAVExitFamilyView { background: rgba(108, 108, 108, 128); }");
  exitButton = button(this, U("退出家族"), QRect(20, 8, w - 40, 34), kRedButton);
  exitButton->setObjectName("exitFamilyBtn");
  connect(exitButton, &QPushButton::clicked, this, [] {
    // Any observer of kPopExitAlertView decides what follows; the bar holds no handler.
    platform::NotificationCenter::defaultCenter().post(FamilyNotifications::kPopExitAlertView);
  });
}

void KAVExitFamilyView::initInstance() {
  // Clears the shown flag and puts the bar's top at the screen height plus 20 less 71; on a
  // 667-high screen that is 616.
  isExitFamilyViewShow = false;
  const QSize screen = platform::DeviceProfile::current().screenSize;
  setGeometry(0, screen.height() + 20 - 71, screen.width(), height());
}

KAVChangeVipCell::KAVChangeVipCell(int width, bool withRole, QWidget* parent) : QWidget(parent) {
  setObjectName("KAVChangeVipCell");
  setFixedSize(width, KAVChangeFamilyPopView::kRowHeight);
  // With a role, the badge moves 68 px right: past the 64 px role label and a 4 px gap.
  int x = 8;
  if (withRole) {
    memberLabel = label(this, QString(), QRect(x, 0, 64, 30), 12, "#333333",
                        Qt::AlignVCenter | Qt::AlignLeft);
    x += 68;
  }
  familyBadgeImageView = new platform::ImageView(this);
  familyBadgeImageView->setGeometry(x, 5, 46, 20);
  // The badge word's label is a child of the badge image, so it lies over it at the same 46 × 20
  // size.
  badgeName = label(familyBadgeImageView, QString(), QRect(0, 0, 46, 20), 11, "white");
}

KAVChangeFamilyPopView::KAVChangeFamilyPopView(bool forHost, QWidget* parent)
    : QWidget(parent), forHost_(forHost) {
  // The host's list is the smaller one; the scroll area below the 32 px title stops 6 px short of
  // the bottom.
  const QSize size = forHost ? QSize(120, 132) : QSize(212, 183);
  resize(size);
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet("KAVChangeFamilyPopView, KAVChangeVipView, KAVEmceeChangeFamilyView"
                " { background: white; border-radius: 6px; }");
  label(this, U("切换家族"), QRect(0, 0, size.width(), 32), 14, "#d31f1e");
  closeButton = button(this, U("×"), QRect(size.width() - 30, 2, 28, 28),
                       "QPushButton { color: #999999; background: transparent; border: none;"
                       " font-size: 18px; }");
  closeButton->setObjectName("closeButtonClicked");
  connect(closeButton, &QPushButton::clicked, this, [this] { closeButtonClicked(); });
  auto* scroll = new QScrollArea(this);
  scroll->setGeometry(0, 32, size.width(), size.height() - 38);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet("QScrollArea { background: transparent; border-radius: 6px; }");
  platform::ScrollIndicator::attach(scroll);
  mTableView = scroll;
}

void KAVChangeFamilyPopView::initInstance(const QList<QVariantMap>& rows) {
  dataMAry_ = rows;
  // Only the list is cleared here; the old cell widgets belong to the old content and go with it
  // below.
  cells_.clear();
  auto* scroll = static_cast<QScrollArea*>(mTableView);
  auto* content = new QWidget();
  content->setStyleSheet("background: transparent;");
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->setSizeConstraint(QLayout::SetFixedSize);
  for (int i = 0; i < dataMAry_.size(); ++i) {
    const QVariantMap& row = dataMAry_[i];
    // Each cell is as wide as the pop-up; the host's pop-up leaves out the role column, so
    // memberLabel is null there and is skipped.
    auto* cell = new KAVChangeVipCell(width(), !forHost_);
    if (cell->memberLabel) cell->memberLabel->setText(row.value(FamilyRoles::kRole).toString());
    platform::setOneLineText(cell->badgeName,
                             FamilyRules::text(row.value(FamilyRoles::kBadgeWord)));
    cell->familyBadgeImageView->setImage(platform::imageNamedIfPresent(
        FamilyRoles::badgeImageName(row.value(FamilyRoles::kBadgeKind))));
    // The row index is captured, and selectRow checks it against the current rows before reading
    // one.
    FamilyTap::onTap(cell, [this, i] { selectRow(i); });
    cells_.append(cell);
    column->addWidget(cell);
  }
  // Taken out first, so the old content is deleted once control returns to the event loop rather
  // than at once by setWidget.
  if (QWidget* old = scroll->takeWidget()) old->deleteLater();
  scroll->setWidget(content);
  // Because of the layout's fixed-size constraint, the content becomes exactly as tall as its rows
  // together.
  content->adjustSize();
}

void KAVChangeFamilyPopView::selectRow(int index) {
  // An index outside the rows is ignored.
  if (index < 0 || index >= dataMAry_.size()) return;
  if (refreshFamilyDataAndClosePopView)
    refreshFamilyDataAndClosePopView(dataMAry_[index].value(FamilyRoles::kFamilyId), index);
}

void KAVChangeFamilyPopView::closeButtonClicked() {
  // Closing goes through the same handler as a selection, with a null id and index -1.
  if (refreshFamilyDataAndClosePopView) refreshFamilyDataAndClosePopView(QVariant(), -1);
}
