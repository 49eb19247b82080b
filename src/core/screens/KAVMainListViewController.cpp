/*
 * Counts in page numbers from 1: a pull-down fetches page 1, and a pull-up fetches currentPage_ as
 * it stands, so whatever handles the reply moves the counter on. From viewDidLoad until
 * destruction it also listens for the zone-changed notification, which only raises bNeedRefresh_.
 */
#include "core/screens/KAVMainListViewController.h"

#include "core/Notifications.h"

#include "platform/NotificationCenter.h"

KAVMainListViewController::KAVMainListViewController(QWidget* parent) : KAVPagedListBase(parent) {}

KAVMainListViewController::~KAVMainListViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this,
                                                               CoreNotifications::kZoneChanged);
}

void KAVMainListViewController::viewDidLoad() {
  KAVPagedListBase::viewDidLoad();
  pageDataArr_.clear();
  bNeedRefresh_ = false;
  platform::NotificationCenter::defaultCenter().addObserver(
      this, CoreNotifications::kZoneChanged,
      [this](const platform::Notification&) { setNeedRefreshFlag(); });
}

void KAVMainListViewController::addHonorRefreshHeader(QAbstractScrollArea* scrollView) {
  auto* header = new RefreshControl(RefreshControl::Kind::Header);
  // Set refreshing before it is attached, and it has no delegate until attachHeader links it to
  // this list, so its first refresh already reaches pullDown.
  header->beginRefreshing();
  attachHeader(header);
  header->attachTo(scrollView);
}

void KAVMainListViewController::pullDown() {
  currentPage_ = 1;
  loadDataWithCurrentpage(1);
}

void KAVMainListViewController::pullUp() {
  // With totalPages_ 3 and currentPage_ 3, page 3 is still fetched, and then both controls are
  // stopped at once.
  loadDataWithCurrentpage(currentPage_);
  // Lists that leave the total at 0 stop the controls at once; their reply reloads the list.
  if (currentPage_ >= totalPages_) endRefreshControlLoading();
}
