#include "room/extras/KAVNamePopView.h"

#include <QDebug>
#include <QPainter>

#include "core/model/StringCommon.h"
#include "core/widgets/ImageLevelUtil.h"
#include "platform/DeviceProfile.h"
#include "platform/ImageLoader.h"
#include "platform/Label.h"
#include "core/api/ServerConfig.h"
#include "room/extras/RoomPictures.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

const char* kPageStyle =
    "QPushButton#action { background: #f4f2f8; border: 1px solid #e0dcea; border-radius: 25px; "
    "color: #4a4560; font-size: 18px; } QPushButton#action:hover { background: #ffe9e8; } "
    "QLabel { color: #4a4560; font-size: 12px; }";

}  // namespace

// ---- first page --------------------------------------------------------------------------------

KAVPDetailFirstPageView::KAVPDetailFirstPageView(QWidget* parent) : QWidget(parent) {
  setObjectName("KAVPDetailFirstPageView");
  resize(240, 210);
  auto* title = new platform::Label(U("徽章"), this);
  title->setGeometry(11, 6, 100, 18);
  title->setStyleSheet("color: #8a8598; font-size: 12px;");
  for (int i = 0; i < kSlots; ++i) {
    auto* slot = new QPushButton(this);
    slot->setGeometry(11 + 44 * (i % 5), i < 5 ? 30 : 75, 35, 35);
    slot->setFlat(true);
    slot->setIconSize(QSize(35, 35));
    slot->setStyleSheet("border: none;");
    connect(slot, &QPushButton::clicked, this, [this, slot] {
      if (onSelect && slot->property("hasBadge").toBool())
        onSelect(1, slot->property("tag").toInt());
    });
    slots_ << slot;
  }
  auto* mountTitle = new platform::Label(U("座驾"), this);
  mountTitle->setGeometry(11, 116, 100, 18);
  mountTitle->setStyleSheet("color: #8a8598; font-size: 12px;");
  zuojiImageView = new platform::Label(this);
  zuojiImageView->setGeometry(11, 136, 120, 66);
  zuojiImageView->setAlignment(Qt::AlignCenter);
  zuojiButton = new QPushButton(this);
  zuojiButton->setGeometry(zuojiImageView->geometry());
  zuojiButton->setFlat(true);
  zuojiButton->setStyleSheet("background: transparent; border: none;");
  connect(zuojiButton, &QPushButton::clicked, this, [this] {
    if (onSelect) onSelect(2, 0);
  });
  tubuImageView = new platform::Label(this);
  tubuImageView->setGeometry(11, 140, 56, 56);
  tubuImageView->setPixmap(RoomPictures::square(platform::imageNamed("kav_card_nomount"), 56));
  jiaoImageView = new platform::Label(U("暂无座驾"), this);
  jiaoImageView->setGeometry(72, 144, 80, 20);
  jiaoImageView->setStyleSheet("color: #8a8598; font-size: 12px;");
  goShoppingBtn = new QPushButton(U("去商城"), this);
  goShoppingBtn->setGeometry(72, 170, 80, 26);
  goShoppingBtn->setStyleSheet(
      "background: #ff5955; color: white; border: none; border-radius: 13px; font-size: 12px;");
  connect(goShoppingBtn, &QPushButton::clicked, this, [this] {
    if (onSelect) onSelect(3, 0);
  });
}

QString KAVPDetailFirstPageView::badgeFolder(int frameWidth) {
  return ServerConfig::staticHost() +
         (frameWidth == 320 ? QStringLiteral("/hix/images/badge_show_mobile/png_5s_big/")
                            : QStringLiteral("/hix/images/badge_show_mobile/png_big/"));
}

void KAVPDetailFirstPageView::initInstanceWithData(const KAVPersonCardInfo& info) {
  const QStringList ids =
      StringCommon::makeBedgeIdNsstringWithVipWith(info.badgeIds, info.vipLevel, info.richLevel);
  const QString folder = badgeFolder(platform::DeviceProfile::current().screenSize.width());
  const QPixmap placeholder = RoomPictures::square(platform::imageNamed("pop_default_badge"), 35);
  for (int i = 0; i < kSlots; ++i) {
    QPushButton* slot = slots_[i];
    platform::ImageLoader::shared().cancel(slot);
    slot->setIcon(placeholder);
    const bool has = i < ids.size() && !ids[i].isEmpty();
    slot->setProperty("hasBadge", has);
    slot->setProperty("tag", has ? ids[i].toInt() : 0);
    slot->setEnabled(has);
    if (!has) continue;
    QPointer<QPushButton> target(slot);
    platform::ImageLoader::shared().load(QUrl(QStringLiteral("%1%2.png").arg(folder, ids[i])), slot,
                                         [target](const QImage& image, const QString&) {
                                           if (target && !image.isNull())
                                             target->setIcon(RoomPictures::square(image, 35));
                                         });
  }
  const bool hasMount = info.car != 0;
  tubuImageView->setVisible(!hasMount);
  jiaoImageView->setVisible(!hasMount);
  goShoppingBtn->setVisible(!hasMount);
  zuojiImageView->setVisible(hasMount);
  zuojiButton->setVisible(hasMount);
  zuojiImageView->clear();
  mountAddress_.clear();
  if (hasMount) {
    // Fetched without holding up the card; shown once it arrives.
    mountAddress_ = QStringLiteral("%1/hix/images/car_show_mobile/png/%2.png")
                        .arg(ServerConfig::staticHost())
                        .arg(info.car);
    QPointer<QLabel> target(zuojiImageView);
    platform::ImageLoader::shared().load(
        QUrl(mountAddress_), zuojiImageView, [target](const QImage& image, const QString&) {
          if (target && !image.isNull())
            target->setPixmap(QPixmap::fromImage(
                image.scaled(target->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        });
  }
}

// ---- second page -------------------------------------------------------------------------------

KAVPDetailSecondPageView::KAVPDetailSecondPageView(QWidget* parent) : QWidget(parent) {
  setObjectName("KAVPDetailSecondPageView");
  resize(240, 210);
  setStyleSheet(kPageStyle);
  // The chat button opens a private chat with the user, and says so.
  const char* captions[] = {"盖章", "送礼", "私聊", "悄悄话", "禁言", "踢人"};
  const char* glyphs[] = {"印", "礼", "聊", "悄", "禁", "踢"};
  for (int i = 0; i < 6; ++i) {
    const int tag = 101 + i;
    const int x = 15 + 80 * (i % 3), y = i < 3 ? 26 : 118;
    auto* b = new QPushButton(U(glyphs[i]), this);
    b->setObjectName("action");
    b->setGeometry(x, y, 50, 50);
    b->setProperty("tag", tag);
    connect(b, &QPushButton::clicked, this, [this, tag] { buttonClicked(tag); });
    auto* c = new platform::Label(U(captions[i]), this);
    c->setGeometry(x - 10, y + 57, 70, 19);
    c->setAlignment(Qt::AlignCenter);
    buttons_ << b;
    captions_ << c;
  }
}

QPushButton* KAVPDetailSecondPageView::buttonWithTag(int tag) const {
  return tag >= 101 && tag <= 106 ? buttons_[tag - 101] : nullptr;
}
QLabel* KAVPDetailSecondPageView::captionWithTag(int tag) const {
  return tag >= 101 && tag <= 106 ? captions_[tag - 101] : nullptr;
}

void KAVPDetailSecondPageView::hideGagAndKick() {
  for (int tag : {105, 106}) {
    buttonWithTag(tag)->hide();
    captionWithTag(tag)->hide();
  }
}

void KAVPDetailSecondPageView::hideGift() {
  buttonWithTag(102)->hide();
  captionWithTag(102)->hide();
}

void KAVPDetailSecondPageView::buttonClicked(int tag) {
  if (tag >= 101 && tag <= 106 && onButton) onButton(tag);
}

// ---- the card ----------------------------------------------------------------------------------

KAVNamePopView::KAVNamePopView(Variant variant, QWidget* parent)
    : QWidget(parent), variant_(variant) {
  setObjectName("KAVNamePopView");
  setFixedSize(kWidth, kHeight);
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet("#KAVNamePopView { background: white; border-radius: 10px; }");

  personImageView = new platform::Label(this);
  personImageView->setGeometry(20, 20, 60, 60);
  personImageView->setPixmap(RoomPictures::roundAvatar({}, 60, 0));
  nameLabel = new platform::Label(this);
  nameLabel->setTextFormat(Qt::PlainText);
  nameLabel->setGeometry(90, 22, 130, 24);
  nameLabel->setStyleSheet("color: #2b2738; font-size: 16px; font-weight: bold;");
  hostOrRichLevelImageView = new platform::Label(this);
  hostOrRichLevelImageView->setGeometry(90, 30, 40, 18);
  vipLavelLabel = new platform::Label(this);
  vipLavelLabel->setGeometry(90, 55, 30, 18);
  idLabel = new platform::Label(this);
  idLabel->setGeometry(122, 55, 100, 18);
  idLabel->setStyleSheet("color: #8a8598; font-size: 12px;");

  auto* close = new QPushButton(U("✕"), this);
  close->setObjectName("closeButton");
  close->setGeometry(kWidth - 32, 8, 24, 24);
  close->setStyleSheet("border: none; color: #8a8598; font-size: 16px;");
  connect(close, &QPushButton::clicked, this, [this] { closePopDetailView(); });
  chatButton_ = new QPushButton(U("公聊"), this);
  chatButton_->setObjectName("btnSendChat");
  chatButton_->setGeometry(kWidth - 84, 46, 64, 26);
  chatButton_->setStyleSheet(
      "background: #ff5955; color: white; border: none; border-radius: 13px; font-size: 13px;");
  connect(chatButton_, &QPushButton::clicked, this, [this] { btnSendChat(); });

  auto* clip = new QWidget(this);
  clip->setGeometry(38, 92, 240, 210);
  pages_ = new QWidget(clip);
  pages_->setGeometry(0, 0, 480, 210);
  first_ = new KAVPDetailFirstPageView(pages_);
  first_->move(0, 0);
  first_->onSelect = [this](int kind, int id) { popPersonbadgeViewOrZuojiView(kind, id); };
  second_ = new KAVPDetailSecondPageView(pages_);
  second_->move(240, 0);
  second_->onButton = [this](int tag) { secondPageSelectDefferentAction(tag); };
  if (variant_ == Variant::HiddenGag) second_->hideGagAndKick();
  if (variant_ == Variant::HonorClick) second_->hide();

  // A desktop has no swipe: the page indicator's dots and arrows turn the pages.
  prev_ = new QPushButton(U("‹"), this);
  prev_->setGeometry(8, 180, 26, 40);
  next_ = new QPushButton(U("›"), this);
  next_->setGeometry(kWidth - 34, 180, 26, 40);
  for (QPushButton* b : {prev_, next_})
    b->setStyleSheet("border: none; color: #b0abbf; font-size: 28px;");
  connect(prev_, &QPushButton::clicked, this, [this] { showPage(0); });
  connect(next_, &QPushButton::clicked, this, [this] { showPage(1); });
  for (int i = 0; i < 2; ++i) {
    auto* dot = new QPushButton(this);
    dot->setGeometry(kWidth / 2 - 14 + 20 * i, 312, 8, 8);
    connect(dot, &QPushButton::clicked, this, [this, i] { showPage(i); });
    dots_ << dot;
  }
  showPage(0);
}

void KAVNamePopView::showPage(int page) {
  if (page < 0 || page >= pageCount()) return;
  page_ = page;
  pages_->move(-240 * page, 0);
  const bool paged = pageCount() > 1;
  for (int i = 0; i < dots_.size(); ++i) {
    dots_[i]->setVisible(paged);
    dots_[i]->setStyleSheet(QStringLiteral("border: none; border-radius: 4px; background: %1;")
                                .arg(i == page ? "#ff5955" : "#d8d4e2"));
  }
  prev_->setVisible(paged && page == 1);
  next_->setVisible(paged && page == 0);
}

void KAVNamePopView::personalCardLoadData(const std::optional<KAVPersonCardInfo>& info) {
  if (!info) return;
  info_ = info;
  platform::setOneLineText(nameLabel, info->nickName);
  nameLabel->adjustSize();
  nameLabel->resize(qMin(nameLabel->width(), 150), 24);
  hostOrRichLevelImageView->move(nameLabel->x() + nameLabel->width() + 6, 26);
  hostOrRichLevelImageView->setPixmap(
      QPixmap::fromImage(ImageLevelUtil::getVipLevelImage(info->vipLevel)));
  personImageView->setPixmap(RoomPictures::roundAvatar({}, 60, 0));
  if (!info->avatar.isEmpty()) {
    QPointer<QLabel> target(personImageView);
    platform::ImageLoader::shared().load(
        QUrl(info->avatar), this, [target](const QImage& image, const QString&) {
          if (target && !image.isNull()) target->setPixmap(RoomPictures::roundAvatar(image, 60, 0));
        });
  }
  if (info->goodnum != 0) {
    const QString number = QString::number(info->goodnum);
    goodnumMark_ = number.size() > 5 ? QStringLiteral("kav_profile_beautiful_other")
                                     : QStringLiteral("kav_profile_beautiful");
    vipLavelLabel->setPixmap(RoomPictures::fitted(platform::imageNamed(goodnumMark_), 18));
    vipLavelLabel->show();
    platform::setOneLineText(idLabel, number);
    placeId(122, 122);  // right of the mark
  } else {
    goodnumMark_.clear();
    vipLavelLabel->hide();
    platform::setOneLineText(idLabel, QString::number(info->userId));
    placeId(165, nameLabel->x());
  }
  first_->initInstanceWithData(*info);
}

void KAVNamePopView::placeId(int x, int leftmost) {
  // The whole id, as wide as its text: a long one moves left (no further than leftmost) rather
  // than run under the 公聊 button, and is cut with "…" only where even that is too little.
  idLabel->ensurePolished();
  const int right = chatButton_->x() - kIdGap;
  const int wanted = idLabel->sizeHint().width();
  x = qMax(leftmost, qMin(x, right - wanted));
  idLabel->setGeometry(x, 55, qBound(0, wanted, right - x), 18);
}

void KAVNamePopView::sendTab(int index) {
  if (!tabDelegate_) return;
  std::optional<UserInfo> user;
  if (index != 1002 && index != 1003 && info_)
    user = UserInfo::make(info_->userId, info_->nickName);
  tabDelegate_->tabSelectedForUser(user, index);
}

void KAVNamePopView::closePopDetailView() {
  if (delegate_) delegate_->closeNamePOPView();
}

void KAVNamePopView::btnSendChat() { sendTab(0); }

void KAVNamePopView::secondPageSelectDefferentAction(int tag) {
  static const QMap<int, int> kIndexes = {{101, 5},  {102, 4},  {103, 1},
                                          {104, 15}, {105, 10}, {106, 11}};
  if (kIndexes.contains(tag)) sendTab(kIndexes.value(tag));
}

void KAVNamePopView::popPersonbadgeViewOrZuojiView(int kind, int badgeId) {
  switch (kind) {
    case 1:
      if (delegate_) delegate_->postBadgeIdToBadgeView(badgeId);
      break;
    case 2:
      sendTab(1002);
      break;
    case 3:
      sendTab(1003);
      break;
    default:
      break;
  }
}
