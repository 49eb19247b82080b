/*
 * Builds the seal picker for a user's card: two tabs, each a paged grid of seal icons, under a
 * label naming the target and the price. SealPanel owns the seal id lists and gives each SealPage
 * a pointer to one. A page turns cell taps into seal ids through onSelect, and the panel then
 * checks login, balance and VIP level before sending request 1099. A reply updates the bean
 * balance and closes the panel through its delegate, while a failure offers recharge. initInstance
 * must run after construction, because it fills the lists and makes the pages.
 */
#include "room/extras/SealPanel.h"

#include <QDebug>
#include <QHBoxLayout>

#include "core/api/HixProtocolHelper.h"
#include "core/model/GlobalData.h"
#include "core/widgets/UserMessages.h"
#include "platform/ImageLoader.h"
#include "platform/Label.h"
#include "platform/Value.h"
#include "room/ChatroomInfo.h"
#include "room/extras/RoomPictures.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// These are the cell size, the gaps between rows and between columns, and the grid's inset from
// its top-left corner, all in pixels.
constexpr int kCellW = 48, kCellH = 30, kRowGap = 16, kColGap = 15, kInsetX = 15, kInsetY = 5;

}  // namespace

// ---- page --------------------------------------------------------------------------------------

SealPage::SealPage(QWidget* parent) : QWidget(parent) {
  setObjectName("SealPage");
  resize(kWidth, kGridHeight + 16);
  grid_ = new QWidget(this);
  grid_->setGeometry(0, 0, kWidth, kGridHeight);
  for (int p = 0; p < kPerPage; ++p) {
    auto* cell = new QPushButton(grid_);
    // The grid flows column by column: position p sits in column p / 4, row p % 4.
    cell->setGeometry(kInsetX + (p / 4) * (kCellW + kColGap),
                      kInsetY + (p % 4) * (kCellH + kRowGap), kCellW, kCellH);
    cell->setFlat(true);
    cell->setIconSize(QSize(kCellW, kCellH));
    cell->setStyleSheet("border: none;");
    // The lambda reads page_ when the cell is tapped, so the same 16 buttons serve every page.
    connect(cell, &QPushButton::clicked, this, [this, p] { tapCell(page_, p); });
    cells_ << cell;
  }
}

int SealPage::resetRow(int position) {
  if (position < 0 || position > 15) return 0;
  // Turns the column-first layout into row-first order. Position 1 (column 0, row 1) gives index
  // 4, and position 4 (column 1, row 0) gives 1, so seals run along the rows as the eye reads
  // them.
  return (position % 4) * 4 + position / 4;
}

void SealPage::resetWithData() {
  if (!arraySeal_) return;
  // Pages are the list size divided by 16, rounded up. The 28 ordinary seals make 2 pages, the 12
  // premium ones make 1, and an empty list makes none.
  sectionNum_ = arraySeal_->isEmpty() ? 0 : int((arraySeal_->size() - 1) / kPerPage) + 1;
  // Old dots are deleted first, so a repeated call does not stack them.
  qDeleteAll(dots_);
  dots_.clear();
  for (int i = 0; i < sectionNum_; ++i) {
    auto* dot = new QPushButton(this);
    // Dots are 8 pixels wide on a 16-pixel pitch, centred on the page. With 2 pages they sit at x
    // 123 and 139, around the middle at 135.
    dot->setGeometry(kWidth / 2 - sectionNum_ * 8 + 16 * i + 4, kGridHeight + 4, 8, 8);
    connect(dot, &QPushButton::clicked, this, [this, i] { showPage(i); });
    dot->show();
    dots_ << dot;
  }
  showPage(0);
}

std::optional<qint32> SealPage::sealAt(int page, int position) const {
  // A missing list or a page out of range leaves the cell hidden.
  if (!arraySeal_ || page < 0 || page >= sectionNum_) return std::nullopt;
  const int index = page * kPerPage + resetRow(position);
  // The last page can be short. Page 1 of the ordinary tab holds indexes 16 to 27, so position 3
  // (row 3, index 28) is hidden and only three rows show.
  if (index >= arraySeal_->size()) return std::nullopt;
  return arraySeal_->at(index).id;
}

void SealPage::showPage(int page) {
  // With no pages, page 0 is still accepted, and every cell then hides.
  if (page < 0 || (sectionNum_ > 0 && page >= sectionNum_)) return;
  page_ = page;
  for (int p = 0; p < kPerPage; ++p) {
    const auto seal = sealAt(page, p);
    // A cell without a seal hides instead of showing an empty button. Icons are looked up by seal
    // id.
    cells_[p]->setVisible(seal.has_value());
    if (seal)
      cells_[p]->setIcon(RoomPictures::square(
          platform::imageNamed(QStringLiteral("hix_common_seal_%1.png").arg(*seal)), kCellW));
  }
  for (int i = 0; i < dots_.size(); ++i)
    dots_[i]->setStyleSheet(QStringLiteral("border: none; border-radius: 4px; background: %1;")
                                .arg(i == page ? "#ff5955" : "#d8d4e2"));
}

void SealPage::tapCell(int page, int position) {
  const auto seal = sealAt(page, position);
  if (seal && onSelect) onSelect(*seal);
}

// ---- panel -------------------------------------------------------------------------------------

SealPanel::SealPanel(QWidget* parent) : KAVBaseView(parent) {
  setObjectName("SealPanel");
  setFixedSize(SealPage::kWidth, 290);
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet("#SealPanel { background: white; border-radius: 8px; }");
  viewTopBar_ = new QWidget(this);
  viewTopBar_->setGeometry(0, 0, width(), 40);
  auto* tabs = new QHBoxLayout(viewTopBar_);
  tabs->setContentsMargins(10, 6, 6, 0);
  btnNormal_ = new QPushButton(U("普通章"), viewTopBar_);
  btnGreat_ = new QPushButton(U("高级章"), viewTopBar_);
  auto* close = new QPushButton(U("✕"), viewTopBar_);
  close->setObjectName("closeButton");
  close->setFixedWidth(28);
  close->setStyleSheet("border: none; color: #8a8598; font-size: 16px;");
  connect(close, &QPushButton::clicked, this, [this] {
    if (sealDelegate_) sealDelegate_->closeNewSealPOPView();
  });
  tabs->addWidget(btnNormal_);
  tabs->addWidget(btnGreat_);
  tabs->addStretch();
  tabs->addWidget(close);
  lblName_ = new platform::Label(this);
  lblName_->setGeometry(12, 44, width() - 24, 22);
  lblName_->setStyleSheet("color: #4a4560; font-size: 13px;");
  viewBottomBar_ = new QWidget(this);
  // The pages are placed here by initInstance, below the 72 pixels taken by the tabs and the
  // label.
  viewBottomBar_->setGeometry(0, 72, width(), height() - 72);
}

QString SealPanel::priceText(int tab, const QString& nickName) {
  // Only tab 1 is priced at 2000; every other tab reads 400.
  return (tab == 1 ? U("对%1盖章(2000金豆)") : U("对%1盖章(400金豆)"))
      .arg(platform::isolated(nickName));
}

QString SealPanel::labelText() const {
  // Reads the plain copy kept in the "plain" property beside the rich text, so callers get the
  // words without markup.
  return lblName_ ? lblName_->property("plain").toString() : QString();
}

namespace {
// The text with the nickname and the price digits in red.
platform::Html redMarked(int tab, const QString& nickName) {
  return platform::Html::build(R"(对<span style="color:#e8352f">%1</span>盖章(<span style="color:#e8352f">%2</span>金豆))",
                               nickName, tab == 1 ? 2000 : 400);
}
}  // namespace

void SealPanel::initInstance() {
  normal_.clear();
  great_.clear();
  // The lists are rebuilt from scratch. Ordinary ids are 4001–4008 and 4011–4030 (28 seals), and
  // premium ids are 4101–4112 (12).
  for (int id = 4001; id <= 4008; ++id) normal_.append(SealInfo{id});
  for (int id = 4011; id <= 4030; ++id) normal_.append(SealInfo{id});
  for (int id = 4101; id <= 4112; ++id) great_.append(SealInfo{id});

  const QList<QPushButton*> buttons = {btnNormal_, btnGreat_};
  for (int i = 0; i < 2; ++i) {
    buttons[i]->setCheckable(true);
    buttons[i]->setProperty("tag", i);
    buttons[i]->setStyleSheet(
        "QPushButton { border: none; color: #6a6580; padding: 4px 10px; font-size: 13px; } "
        "QPushButton:checked { color: white; background: #ff5955; border-radius: 12px; }");
    connect(buttons[i], &QPushButton::clicked, this, [this, i] { didClickButtonAction(i); });
  }
  // The label uses whatever card was set before this call, so setCardInfo should come first for
  // the name to show.
  const QString nick = cardInfo_ ? cardInfo_->nickName : QString();
  platform::setRichText(lblName_, redMarked(0, nick));
  lblName_->setProperty("plain", priceText(0, nick));
  customAlertView_.setAlertDelegate(this);
  pageNormal_ = new SealPage(viewBottomBar_);
  pageGreat_ = new SealPage(viewBottomBar_);
  pageNormal_->setArraySeal(&normal_);
  pageGreat_->setArraySeal(&great_);
  // Both pages sit at the same spot, and setButtonSelectedAtIndex shows only one of them.
  for (SealPage* p : {pageNormal_, pageGreat_}) {
    p->onSelect = [this](qint32 id) { didSealCellSelect(id); };
    p->resetWithData();
    p->move(0, 0);
  }
  setButtonSelectedAtIndex(0);
}

void SealPanel::personalCardLoadData(const std::optional<KAVPersonCardInfo>& info) {
  // This writes the ordinary-tab text with the given name but leaves cardInfo_ unchanged, so
  // sending still targets the card set by setCardInfo.
  const QString nick = info ? info->nickName : QString();
  platform::setRichText(lblName_, redMarked(0, nick));
  lblName_->setProperty("plain", priceText(0, nick));
}

void SealPanel::setButtonSelectedAtIndex(int index) {
  // Indexes other than 0 and 1 are ignored, and pages that initInstance has not made yet are
  // skipped.
  if (index < 0 || index >= 2) return;
  btnNormal_->setChecked(index == 0);
  btnGreat_->setChecked(index == 1);
  if (pageNormal_) pageNormal_->setVisible(index == 0);
  if (pageGreat_) pageGreat_->setVisible(index == 1);
  currentIndex_ = index;
}

void SealPanel::didClickButtonAction(int tag) {
  if (tag == currentIndex_) {
    setButtonSelectedAtIndex(tag);  // a checkable button unchecks itself: keep it selected
    return;
  }
  setButtonSelectedAtIndex(tag);
  const QString nick = cardInfo_ ? cardInfo_->nickName : QString();
  platform::setRichText(lblName_, redMarked(tag, nick));
  // The label follows the new tab's price; a tap on the tab already shown returned above and left
  // the text as it was.
  lblName_->setProperty("plain", priceText(tag, nick));
}

void SealPanel::didSealCellSelect(qint32 sealId) {
  qInfo().noquote() << QStringLiteral("click sealId %1").arg(sealId);
  // When the login alert is shown, the seal is not sent.
  if (customAlertView_.showLoginAlertViewWithTag(alertViewLoginTag_)) return;
  sendSeal(sealId);
}

void SealPanel::alertViewClickedButtonAtIndex(int tag, int buttonIndex) {
  // Only button 1 of the alert tagged 0 closes the panel and jumps; every other answer just
  // dismisses.
  if (buttonIndex == 1 && tag == 0 && sealDelegate_) sealDelegate_->closeNewSealPOPViewAndJump();
}

void SealPanel::refuse(const QString& text) {
  // The toast shows over the grid area, then the panel asks its delegate to close it.
  UserMessages::current().showToast(text, viewBottomBar_);
  if (sealDelegate_) sealDelegate_->closeNewSealPOPView();
}

void SealPanel::sendSeal(qint32 sealId) {
  ChatroomInfo* room = ChatroomInfo::sharedInstance();
  // The balance must cover the seal of the tab in use.
  const qint64 price = currentIndex_ == 1 ? kGreatPrice : kNormalPrice;
  if (Value::longLongValue(room->amount) < price) {
    refuse(U("账户余额不足,现在就去充值吧。"));
    return;
  }
  // This is checked after the balance, so a viewer short of 2000 beans is told about the balance
  // even below VIP 8. A premium seal needs VIP level 8 or more.
  if (currentIndex_ == 1 && room->vipLevel() <= 7) {
    refuse(U("达到VIP8以上才能盖高级章"));
    return;
  }
  if (!cardInfo_) return;  // no target: nothing to stamp
  const QByteArray body = HixProtocolHelper::JSONFORSealSendRecvIdWithRecvNameWithRoomIdWithSealId(
      cardInfo_->userId, cardInfo_->nickName, room->roomId, sealId);
  // A null body from the protocol helper means nothing is sent.
  if (body.isNull()) return;
  // 1099 is both the request's ACID and its tag, and the reply handlers below filter on that tag.
  loadDataWithACIDDataAndTag(1099, body, 1099);
}

void SealPanel::requestOkAndTag(const QVariant& reply, int tag) {
  if (tag != 1099) return;
  const QVariant amount = reply.toMap().value("data").toMap().value("amount");
  // The global bean count takes the value even when the reply has no amount. The room's copy below
  // changes only for a valid one.
  GlobalData::sharedInstance()->setUserInfoBeanNum(amount);
  // The room's balance follows, so the next check reads what the server says.
  if (amount.isValid()) ChatroomInfo::sharedInstance()->amount = amount;
  if (sealDelegate_) sealDelegate_->closeNewSealPOPView();
  // After closing, the gift store is told to refresh, so its balance shows the new amount.
  if (updateGiftDelegate_) updateGiftDelegate_->updateGiftStore();
}

void SealPanel::requestFailedTag(int tag) {
  if (tag != 1099) return;
  // The alert answers later, possibly after the panel is gone; the QPointer makes the callback do
  // nothing in that case.
  QPointer<SealPanel> self(this);
  // Every failure of 1099 is presented as a low balance with a recharge offer. Button 1 runs
  // onRecharge if one is set.
  UserMessages::current().showAlert(U("充值提示"), U("你的余额不足,是否现在充值?"),
                                    {U("取消"), U("充值")}, [self](int button) {
                                      if (self && button == 1 && self->onRecharge)
                                        self->onRecharge();
                                    });
}

void SealPanel::clear() {
  // The pages still point at these lists, so from here on sealAt finds no seal on any page.
  normal_.clear();
  great_.clear();
}
