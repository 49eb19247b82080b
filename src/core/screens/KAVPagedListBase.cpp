/*
 * Keeps the refresh header and footer of a paged list and routes their callbacks. A header that
 * begins refreshing calls the subclass's pullDown, and any other control calls pullUp. An end of
 * refreshing stops both controls and reloads the scroll view. The view and controls are held
 * through QPointer, so a destroyed one is skipped rather than touched.
 */
#include "core/screens/KAVPagedListBase.h"

#include <QAbstractItemView>

#include "core/widgets/UserMessages.h"

KAVPagedListBase::KAVPagedListBase(QWidget* parent) : KAVHttpViewController(parent) {}

KAVPagedListBase::~KAVPagedListBase() {
  // The controls stop watching the scroll view before it goes.
  if (refreshHeader_) refreshHeader_->detach();
  if (refreshFooter_) refreshFooter_->detach();
}

void KAVPagedListBase::addRefreshHeaderAndFooterView(QAbstractScrollArea* scrollView) {
  // The list must answer a pull even when its content is shorter than the view: the controls
  // watch the edges, not the content height.
  dataScrollView_ = scrollView;
  auto* header = new RefreshControl(RefreshControl::Kind::Header);
  auto* footer = new RefreshControl(RefreshControl::Kind::Footer);
  header->attachTo(scrollView);
  footer->attachTo(scrollView);
  // Both controls share this delegate, so a pull on either one reaches refreshViewBeginRefreshing.
  header->setDelegate(this);
  footer->setDelegate(this);
  refreshHeader_ = header;
  refreshFooter_ = footer;
}

void KAVPagedListBase::attachHeader(RefreshControl* header) {
  refreshHeader_ = header;
  header->setDelegate(this);
}

void KAVPagedListBase::loadDataWithCurrentpage(qint64 page) { Q_UNUSED(page); }

void KAVPagedListBase::endRefreshControlLoading() {
  if (refreshHeader_) refreshHeader_->endRefreshing();
  if (refreshFooter_) refreshFooter_->endRefreshing();
  reloadDataScrollView();
}

void KAVPagedListBase::reloadDataScrollView() {
  // Counted even when the view is gone, so reloadCount tallies every reload request.
  ++reloadCount_;
  if (!dataScrollView_) return;
  // Item views lay out their rows again, and any scroll area then repaints its viewport.
  if (auto* items = qobject_cast<QAbstractItemView*>(dataScrollView_.data()))
    items->doItemsLayout();
  dataScrollView_->viewport()->update();
}

void KAVPagedListBase::refreshViewBeginRefreshing(RefreshControl* control) {
  // A null control is treated as the footer, so it becomes a pull-up.
  if (control && control->isHeader())
    pullDown();
  else
    pullUp();
}

void KAVPagedListBase::refreshViewEndRefreshing(RefreshControl* control) {
  Q_UNUSED(control);
  endRefreshControlLoading();
}

void KAVPagedListBase::showNoMoreData() {
  UserMessages::current().showCenterToast(QString::fromUtf8("没有更多数据"), this, 1.0);
}
