/*
 * Builds the share screen on top of KAVHttpViewController. viewDidLoad makes a title, a back
 * button and two coloured target boxes. resizeEvent centres the boxes, and an event filter on them
 * turns a mouse release into a share. Both shares go through the shared AppDelegate with a scene
 * number: 1 for the timeline box and 0 for the session box. Nothing happens when no delegate
 * exists. The back button dismisses the screen.
 */
#include "shell/KAVShareViewController.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/AppDelegate.h"
#include "platform/ImageLoader.h"
#include "platform/Label.h"
#include "platform/NavigationController.h"

namespace {

// One of the two share targets: an icon-like badge and its caption.
QWidget* shareTarget(const QString& caption, const QColor& colour, QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setCursor(Qt::PointingHandCursor);
  // Without WA_StyledBackground a plain QWidget would not paint the style sheet's background and
  // rounded corners.
  box->setAttribute(Qt::WA_StyledBackground);
  box->setStyleSheet(
      QString("QWidget { background: %1; border-radius: 10px; }").arg(colour.name()));
  auto* layout = new QVBoxLayout(box);
  auto* label = new platform::Label(caption, box);
  label->setAlignment(Qt::AlignCenter);
  // The caption ignores the mouse, so a click on the text still reaches the box, where the
  // screen's event filter sees the release.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  label->setStyleSheet("QLabel { color: white; font-size: 16px; background: transparent; }");
  layout->addWidget(label);
  return box;
}

}  // namespace

KAVShareViewController::KAVShareViewController(QWidget* parent) : KAVHttpViewController(parent) {
  setObjectName("KAVShareViewController");
}

KAVShareViewController::~KAVShareViewController() = default;

void KAVShareViewController::viewDidLoad() {
  KAVHttpViewController::viewDidLoad();
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(245, 245, 245));
  setPalette(p);

  // The title is white with no background of its own. It relies on the red bar colour set in
  // viewWillAppear.
  auto* titleLabel = new platform::Label(QString::fromUtf8("分享"));
  titleLabel->setFixedSize(120, 20);
  titleLabel->setAlignment(Qt::AlignCenter);
  titleLabel->setStyleSheet("QLabel { color: white; font-size: 20px; background: transparent; }");
  navigationItem()->setTitleView(titleLabel);

  auto* back = new QPushButton();
  back->setFixedSize(30, 30);
  back->setFlat(true);
  back->setIcon(QPixmap::fromImage(platform::imageNamed("kav_main_back")));
  back->setIconSize(QSize(30, 30));
  back->setStyleSheet("QPushButton { border: none; background: transparent; }");
  // The back button dismisses the screen, the same as calling leftDrawerButtonPress directly.
  connect(back, &QPushButton::clicked, this, [this] { leftDrawerButtonPress(); });
  navigationItem()->setLeftItem(back);

  vShareToTimeline_ =
      shareTarget(QString::fromUtf8("分享到朋友圈"), QColor(0x2b, 0xa2, 0x45), this);
  vShareToSession_ =
      shareTarget(QString::fromUtf8("分享给微信好友"), QColor(0x44, 0xb5, 0x49), this);
  // The boxes are plain widgets with no clicked signal, so the screen filters their events to
  // detect a tap.
  vShareToTimeline_->installEventFilter(this);
  vShareToSession_->installEventFilter(this);
}

void KAVShareViewController::resizeEvent(QResizeEvent* event) {
  KAVHttpViewController::resizeEvent(event);
  // A resize can arrive before viewDidLoad has made the boxes. Until then there is nothing to
  // place.
  if (!vShareToTimeline_) return;
  // The width is the view width less 40, capped at 300. At 375 wide the boxes are 300 wide
  // starting at x 37; at 280 wide they are 240 wide at x 20.
  const int w = qMin(width() - 40, 300);
  vShareToTimeline_->setGeometry((width() - w) / 2, 60, w, 90);
  vShareToSession_->setGeometry((width() - w) / 2, 170, w, 90);
}

void KAVShareViewController::viewWillAppear(bool animated) {
  KAVHttpViewController::viewWillAppear(animated);
  // The bar belongs to the navigation controller, not to this screen, so it is shown and coloured
  // again on every appearance.
  if (platform::NavigationController* nav = navigationController()) {
    nav->setNavigationBarHidden(false);
    nav->navigationBar()->setBackgroundColor(hexStringToColor("#d31f1e"));
  }
}

bool KAVShareViewController::eventFilter(QObject* watched, QEvent* event) {
  // Only a release on one of the two boxes is consumed. Every other event goes to the base filter
  // unchanged.
  if (event->type() == QEvent::MouseButtonRelease) {
    if (watched == vShareToTimeline_) {
      didShareToTimeLine();
      return true;
    }
    if (watched == vShareToSession_) {
      didShareToSession();
      return true;
    }
  }
  return KAVHttpViewController::eventFilter(watched, event);
}

void KAVShareViewController::leftDrawerButtonPress() { dismissViewController(true); }

void KAVShareViewController::didShareToTimeLine() {
  // Scene 1 is the timeline target and scene 0 the chat target. Both are handed to
  // AppDelegate::sendLinkContentWithScene.
  if (AppDelegate* app = AppDelegate::shared()) app->sendLinkContentWithScene(1);
}

void KAVShareViewController::didShareToSession() {
  if (AppDelegate* app = AppDelegate::shared()) app->sendLinkContentWithScene(0);
}
