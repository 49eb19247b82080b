# The fuzz tree's build of the room's seed path: seed text -> dispatch -> chat-line HTML, with
# just the parts of core and platform it uses (Qt Core, Gui and Network; no widgets).
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Network)
find_package(PkgConfig REQUIRED)
pkg_check_modules(PLIST REQUIRED IMPORTED_TARGET libplist-2.0)
set(CMAKE_AUTOMOC ON)
set(src ${CMAKE_CURRENT_LIST_DIR}/..)
add_library(kavuno_room_seeds STATIC
  ${src}/room/ChatroomInfo.cpp ${src}/room/GiftCatalogueLookup.cpp ${src}/room/KAVSeedHelper.cpp
  ${src}/room/NewSeedData.cpp ${src}/room/NewSeedUtil.cpp ${src}/room/NewSeedUtil.h
  ${src}/room/RoomConfig.cpp ${src}/room/RoomValues.cpp ${src}/room/SeedDispatcher.cpp
  ${src}/room/SeedDispatcher.h
  ${src}/core/model/HixHelper.cpp ${src}/core/model/UnicodeUtil.cpp ${src}/core/model/BadgeIdsUtil.cpp
  ${src}/core/model/RoomStateAccess.cpp ${src}/core/api/ServerConfig.cpp
  ${src}/platform/Value.cpp ${src}/platform/ValueNumber.cpp ${src}/platform/ValueText.cpp
  ${src}/platform/ValueRows.cpp
  ${src}/platform/Escape.cpp ${src}/platform/Html.cpp
  ${src}/platform/Scheduler.cpp
  ${src}/platform/QtScheduler.cpp ${src}/platform/QtScheduler.h ${src}/platform/ManualScheduler.cpp
  ${src}/platform/UserDefaults.cpp
  ${src}/platform/PropertyList.cpp ${src}/platform/AppPaths.cpp ${src}/platform/ImageLoader.cpp
  ${src}/platform/ImageLoader.h)
target_include_directories(kavuno_room_seeds PUBLIC ${src})
target_compile_definitions(kavuno_room_seeds PRIVATE KAVUNO_BUILD_RESOURCE_DIR="${PROJECT_BINARY_DIR}/resources")
target_link_libraries(kavuno_room_seeds PUBLIC Qt6::Core Qt6::Gui Qt6::Network PkgConfig::PLIST)
