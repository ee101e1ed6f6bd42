#include "game/composition/composition.h"

#include <memory>

#include "engine/core/log.h"
#include "game/activities/decoration/box_decoration.h"
#include "game/activities/decoration/tree_decoration.h"
#include "game/activities/dressup/dressup.h"
#include "game/activities/makeup/makeup.h"
#include "game/activities/spa/spa_view.h"
#include "game/ads/ad_network.h"
#include "game/app/app_delegate.h"
#include "game/app/flow.h"
#include "game/bridge/common_bridge.h"
#include "game/menus/game_over_scene.h"
#include "game/menus/level_screen.h"
#include "game/menus/main_menu.h"
#include "game/menus/rate_popup.h"
#include "game/menus/splash_screen.h"

namespace {

struct PlaceScene {
  Place place;
  int level;  // the activity's level; 0 for the other places
  flow::SceneFactory createScene;
};

constexpr PlaceScene kScenes[] = {
    {Place::Splash, 0, &SplashScreen::createScene},
    {Place::MainMenu, 0, &Main_Scrren::createScene},
    {Place::LevelMap, 0, &Level_Screen::createScene},
    {Place::Activity, 1, &spa_View::createScene},
    {Place::Activity, 2, &Makeup::createScene},
    {Place::Activity, 3, &Dressup::createScene},
    {Place::Activity, 4, &Box_Decoration::createScene},
    {Place::Activity, 5, &Tree_Decoration::createScene},
    {Place::Gallery, 0, &Game_Over_Scean::createScene},
};

std::unique_ptr<AppDelegate>& applicationSlot() {
  static std::unique_ptr<AppDelegate> app;
  return app;
}

}  // namespace

void composeGame() {
  for (const PlaceScene& row : kScenes)
    flow::setScene(row.place, row.level, row.createScene);
  flow::setFirstImages(&SplashScreen::images);
  CommanBridge* bridge = CommanBridge::getInstance();
  bridge->setReviewPopUp([]() -> eng::Ref<eng::Layer> { return RatePopup::create(); });
  bridge->setAdLayer({
      .init = [] { AdNetwork::getInstance()->initZomlet(); },
      .load = [] { AdNetwork::getInstance()->loadZomlet(); },
  });
}

void appInit() {
  composeGame();
  eng::logLine("main", "Glimmora: creating the application");
  applicationSlot() = std::make_unique<AppDelegate>();
}

eng::Application* application() {
  return applicationSlot().get();
}
