#pragma once

#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

#include "core/screens/KAVMainListViewController.h"
#include "core/widgets/DialogView.h"
#include "family/FamilyLists.h"
#include "family/FamilyTradeModels.h"
#include "platform/ImageView.h"
#include "profile/KAVFamilyIsJoinInfo.h"

// One donation of the history: who gave how many of which gift, and when.
class HistoryDonateCell : public QWidget {
  Q_OBJECT
 public:
  explicit HistoryDonateCell(int width, QWidget* parent = nullptr);
  // The donation text's font (read it on the main thread).
  static QFont textFont();
  void setHistoryDonateModel(const HistoryDonateModel& entry);
  // The row's height for entry in a list width wide, without making a row.
  static int heightFor(const HistoryDonateModel& entry, int width);
  // The same with the donation font's metrics at hand (safe off the main thread).
  static int heightFor(const HistoryDonateModel& entry, const QFontMetrics& metrics, int width);
  // The heights of many rows (a long page, off the main thread). Laying out a wrapped text is
  // what costs; it is done once per text: a text that clearly fits one line, of characters that
  // keep a line as high as the words alone, is one line high without a layout, and texts that
  // differ only in their digits wrap alike where no digit is wider than another or kerns.
  class Heights {
   public:
    Heights(const QFont& font, int width);
    int operator()(const HistoryDonateModel& entry);

   private:
    // A character's advance, or -1 when a line holding it must be laid out.
    qreal plainAdvance(QChar c);
    qreal advance(QChar c);
    bool kerns(QChar a, QChar b);
    // The text with each digit a 0, or the text itself where that could change its wrapping.
    QString alike(const QString& text);
    QFontMetrics metrics_;
    QFontMetricsF exact_;
    int width_;
    int oneLine_ = -1;  // a one-line row's height; -1: every row laid out
    qreal room_ = 0;    // the label's width less the text's own words
    bool evenDigits_ = false;
    QHash<char16_t, qreal> plain_, advances_;
    QHash<quint32, bool> kerning_;
    QHash<QString, int> measured_;
  };
  QLabel* donationLabel;
  QLabel* timeLabel;
  platform::ImageView* giftImageView;
  int leftContraint = 0;  // the gift picture's x inside the label
  QString giftImageName;

 private:
  int width_;
};

// The pop-up after a donation: the donated gift's picture, or the failure picture.
class FamilyDonateAlertView : public QWidget {
  Q_OBJECT
 public:
  FamilyDonateAlertView(const QString& imageName, std::function<void()> confirm);
  platform::ImageView* donationImageView;
  QPushButton* confirmBtn;
  QString imageName;
  std::function<void()> familyDonateConfirmBlock;
};

// The family donations: a plain member gives five pieces of one of two gifts (2147); the history
// comes page by page (2148) in the server's order, pull-down from page 1, pull-up the next.
class FamilyDonateController : public KAVMainListViewController {
  Q_OBJECT
 public:
  explicit FamilyDonateController(QWidget* parent = nullptr);
  // The line of a family without donations.
  static QString emptyText() { return QString::fromUtf8("暂无捐赠记录"); }

  void setFamilyId(const QVariant& id) { familyId_ = id; }
  QVariant familyId() const { return familyId_; }
  void setIsJoinFamilyInfo(const std::optional<KAVFamilyIsJoinInfo>& info) { joinInfo_ = info; }

  QPushButton* leftDonateBtn() const { return leftDonateBtn_; }
  QPushButton* rightDonateBtn() const { return rightDonateBtn_; }
  FamilyRowTable* tableView() const { return table_; }
  const HistoryDonateList& donationArray() const { return donationArray_; }
  // The cell of row, scrolled into view first (cells exist only for rows in view).
  HistoryDonateCell* cellAt(int row) const;
  int requestType() const { return requestType_; }
  QString imageName() const { return imageName_; }
  DialogView* customAlertView() const { return dialog_; }
  FamilyDonateAlertView* alertView() const { return alertView_; }

  void donateAction(QPushButton* button);
  void getFamilyDonationData();
  void loadDataWithCurrentpage(qint64 page) override;
  void didFinishLoadingData(const std::optional<QByteArray>& data) override;
  // The history is read a row at a time from the reply's bytes.
  bool parsesLongRepliesItself() const override { return true; }

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void resizeEvent(QResizeEvent* event) override;
  void reloadDataScrollView() override;
  void pullDown() override;
  void leftButtonItemClicked() override;

 private:
  bool donationPending() const;
  void requestPage(qint64 page, bool hud);
  void showAlert();
  void layoutViews();
  // The reply read by didFinishLoadingData, without its "data"; prepared: a history page's rows
  // and heights, or a donation's beans left.
  void applyReply(int acid, const std::optional<QVariantMap>& reply, const QVariant& prepared);
  int rowHeight(int row);

  QVariant familyId_;
  std::optional<KAVFamilyIsJoinInfo> joinInfo_;
  QVariant uid_;
  HistoryDonateList donationArray_;
  std::vector<int> rowHeights_;  // -1: not measured yet
  int requestType_ = 0;
  QString imageName_;
  FamilyRowTable* table_ = nullptr;
  QWidget* buttonBar_ = nullptr;
  QPushButton* leftDonateBtn_ = nullptr;
  QPushButton* rightDonateBtn_ = nullptr;
  QPointer<DialogView> dialog_;
  QPointer<FamilyDonateAlertView> alertView_;
};
