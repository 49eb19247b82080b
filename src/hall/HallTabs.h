#pragma once

#include <QLabel>

#include <QList>
#include <QPointer>
#include <QSet>
#include <QVariantMap>
#include <optional>

#include "account/LoginViewController.h"
#include "core/screens/KAVMainListViewController.h"
#include "hall/AnchorInfo.h"
#include "hall/HallCollectionView.h"

class CollectionCell;
class KAVBannerCollectionReusableView;
class QLabel;
class QPushButton;
namespace platform {
class ImageView;
}

// Whether the grids take the three-column layout of the largest phones (a phone whose longer
// screen side is 736 points); tablets always take the two-column one.
bool hallUsesThreeColumns();
// The reuse identifier and cell kind of the current screen.
QString hallCellIdentifier();
// Registers both cell kinds with a grid.
void registerHallCells(HallCollectionView* grid);

// One tab of the live hall: a paged grid of host cards loaded through action 2075 for one tab
// number. Page 1 is loaded when the view loads, on a pull-down, on the hall's 200 s clock while
// the tab is on screen and after a zone change; further pages on a pull-up and when the last
// card comes into view, until a page comes back empty (then none until page 1 is loaded again).
// A tap on a card enters that host's room.
//
// The clock's page 1 does not throw back a viewer who scrolled down: the cards listed stay where
// they are (those of the hosts the page lists show the page's record), the page's other hosts go
// on top, and the card at the top of the view stays where it is on screen.
//
// One request per list runs at a time: a next page asked for while one runs is not sent again,
// and a first-page load supersedes a running request, whose reply is then dropped. So a reply
// never replaces a newer list, and a page is appended once.
//
// The first page goes out before the automatic login at start-up has answered, with the stored
// session; when the service no longer knows that session the ask is refused as not signed in.
// Such an ask is made again, once, when the automatic login succeeds (at once when it succeeded
// while the ask was out). Other refusals are not asked again. A refusal the login will answer
// says nothing: while the hall's automatic login is out its message is held, dropped when the
// login succeeds and shown when it ends otherwise.
class HallListViewController : public KAVMainListViewController,
                               public HallCollectionViewDataSource {
  Q_OBJECT
 public:
  HallListViewController(const QString& className, const QString& tabId, const QString& listKey,
                         QWidget* parent = nullptr);
  ~HallListViewController() override;

  QString tabId() const { return tabId_; }
  const AnchorCards& cards() const { return cards_; }
  HallCollectionView* collectionView() const { return grid_; }
  bool isRequestRunning() const { return running_; }
  int lastSelectedIndex() const { return lastSelected_; }

  // The hall's automatic login went out; it is over: answered (after the login's own handling,
  // so a success has been posted by then), failed or given up.
  void automaticLoginStarted();
  void automaticLoginEnded();

  // The first-page loader (loadDataWithAllPage and its equivalents).
  void loadFirstPage();
  // Page 1 of the refresh clock: as loadFirstPage, but taken into the list in place when the
  // reply finds the grid scrolled down.
  void loadFirstPageKeepingPlace();
  // A page came back empty: no later page is asked until page 1 is answered again.
  bool isAtEnd() const { return atEnd_; }
  void loadDataWithCurrentpage(qint64 page) override;

  // HallCollectionViewDataSource
  int numberOfItems(HallCollectionView* view) override;
  QSizeF sizeForItem(HallCollectionView* view) override;
  HallInsets insetForSection(HallCollectionView* view) override;
  QWidget* cellForItem(HallCollectionView* view, int index) override;
  void didSelectItem(HallCollectionView* view, int index) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void resizeEvent(QResizeEvent* event) override;
  void reloadDataScrollView() override;

  // Whether page loads show the loading overlay until the reply.
  virtual bool showsOverlay() const { return true; }
  // A first page's "data"."index" arrived with code 200 (the all tab reads its banner here).
  virtual void readFirstPage(const QVariantMap& index) { Q_UNUSED(index); }
  // Whether the refresh clock is followed at this appearance.
  virtual bool followsRefreshClock() const { return true; }
  void observeRefreshClock();
  // The side inset: 18 points on system versions 7.x, else 10.
  static double sideInset();
  // Lays the grid over the whole page.
  virtual void layoutPage();
  // The line shown over the grid once the service has answered the first page with no card;
  // empty: none (an empty grid, as the tab has always shown).
  virtual QString emptyText() const { return {}; }

 public:
  // The empty line, or nullptr before the tab ever needed it.
  QLabel* emptyLabel() const { return emptyLabel_; }

 protected:
  HallCollectionView* grid_ = nullptr;
  AnchorCards cards_;
  // The hosts listed so far, by uid (0 for a card without one): a host is listed once.
  QSet<qint64> listedUids_;
  void clearCards();

 private:
  // How a page was asked for, to ask for it again the same way.
  struct Ask {
    qint64 page = 1;
    bool silent = false;
    bool keepPlace = false;
  };
  void loadPage(qint64 page, bool silent, bool keepPlace = false);
  void handleReply(quint64 generation, const Ask& ask, quint64 loginsAtAsk, const QVariant& reply);
  void automaticLoginSucceeded();
  void handleFailure(quint64 generation);

  void updateEmptyLabel();

  QString tabId_;
  QString listKey_;
  QLabel* emptyLabel_ = nullptr;
  bool answered_ = false;  // a first page was answered with code 200
  bool running_ = false;
  bool atEnd_ = false;
  // Where the grid's next reload puts the viewer back (an invalid path: nowhere).
  platform::ListPlace keptPlace_;
  quint64 generation_ = 0;
  // The last ask, when it was refused as not signed in.
  std::optional<Ask> signedOutAsk_;
  quint64 automaticLogins_ = 0;  // successful automatic logins seen
  bool automaticLoginOut_ = false;
  // The message of a refusal held while the automatic login is out (empty: none).
  QString heldRefusal_;
  int lastSelected_ = -1;
};

// "全部": all hosts, with the hall's banner above them; it also acts on the push that launched
// the application.
class AllViewController : public HallListViewController {
  Q_OBJECT
 public:
  // How far the first row of cards reaches up into an advertisement banner.
  static constexpr int kFirstRowIntoBanner = 20;

  explicit AllViewController(QWidget* parent = nullptr);
  void loadDataWithAllPage() { loadFirstPage(); }
  void RandomAllRefresh() { loadDataWithAllPage(); }

  void bannerBtnClick();
  void bannerTapClickedWithType(qint64 type);
  void receivedRomoteNotification(const QVariantMap& payload);

  QVariantMap bannerDic() const { return bannerDic_; }
  QVariantMap contentDic() const { return contentDic_; }
  const BannerWebListInfo& bannerWebInfo() const { return bannerWebInfo_; }
  const BannerListInfo& bannerInfo() const { return bannerInfo_; }
  KAVBannerCollectionReusableView* bannerHeader() const { return header_; }
  bool showsBannerHeader() const;

  QSizeF referenceSizeForHeader(HallCollectionView* view) override;
  HallInsets insetForSection(HallCollectionView* view) override;
  void didTapHeader(HallCollectionView* view) override {
    Q_UNUSED(view);
    bannerBtnClick();
  }

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  bool showsOverlay() const override { return false; }
  void readFirstPage(const QVariantMap& index) override;

 private:
  void showBanner();

  QVariantMap bannerDic_;
  QVariantMap contentDic_;
  BannerWebListInfo bannerWebInfo_;
  BannerListInfo bannerInfo_;
  KAVBannerCollectionReusableView* header_ = nullptr;
  bool observesZone_ = false;
};

// "人气": the most watched hosts.
class PopularityViewController : public HallListViewController {
  Q_OBJECT
 public:
  explicit PopularityViewController(QWidget* parent = nullptr);
  void loadDataPopularityPage() { loadFirstPage(); }
};

// "新秀": new hosts.
class NewStarViewController : public HallListViewController {
  Q_OBJECT
 public:
  explicit NewStarViewController(QWidget* parent = nullptr);
  void loadDataStarPage() { loadFirstPage(); }
};

// "关注": the hosts the viewer follows; a guest sees a login placeholder instead.
class AttentionViewController : public HallListViewController, public LoginViewControllerDelegate {
  Q_OBJECT
 public:
  explicit AttentionViewController(QWidget* parent = nullptr);
  void loadDataAttentionPage() { loadFirstPage(); }

  void noLogin_loginBtnClicked();
  void refreshAttention();
  void returnViewController() override;

  bool showsPlaceholder() const;
  platform::ImageView* noLoginKuImageView() const { return noLoginKuImageView_; }
  QLabel* noLoginLabel() const { return noLoginLabel_; }
  QPushButton* noLoginLoginButton() const { return noLoginLoginButton_; }

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  bool followsRefreshClock() const override;
  void layoutPage() override;
  QString emptyText() const override { return QString::fromUtf8("还没有关注的主播"); }

 private:
  void showGrid(bool grid);

  platform::ImageView* noLoginKuImageView_ = nullptr;
  QLabel* noLoginLabel_ = nullptr;
  QPushButton* noLoginLoginButton_ = nullptr;
};
