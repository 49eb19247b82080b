#include "ranking/RankingLinks.h"

#include "core/AppLinks.h"
#include "platform/NavigationController.h"
#include "ranking/HonorViewController.h"
#include "ranking/KAVFansRankViewController.h"
#include "room/KAVChatRoomViewController.h"

namespace RankingLinks {

void install(AppLinks::Table& links) {
  links.openFansRank = [](AppLinks::Screen* from, const QString& roomId) {
    if (!from || !from->navigationController()) return;
    auto* screen = new KAVFansRankViewController();
    screen->setRoomId(roomId);
    from->navigationController()->pushViewController(screen, true);
  };
  links.makeHonourPane = [](QWidget* parent, AppLinks::Screen* room) -> QWidget* {
    auto* page = new HonorViewController(qobject_cast<KAVChatRoomViewController*>(room), parent);
    page->hide();
    page->loadViewIfNeeded();
    return page;
  };
}

}  // namespace RankingLinks
