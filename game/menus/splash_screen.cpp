#include "game/menus/splash_screen.h"

#include "game/app/flow.h"
#include "game/bridge/common_bridge.h"

namespace {

struct NodeLayout {
  const char* image;
  eng::Vec2 position;
  int z;
};
constexpr NodeLayout kBackground{"SP_Bg.png", {320, 568}, 0};
constexpr NodeLayout kFrame{"SP_Loading_Back.png", {320, 360}, 10};
constexpr NodeLayout kBar{"SP_Loading_Progress.png", {320, 360}, 10};
// The bar fills horizontally from its left edge.
constexpr eng::Vec2 kBarMidpoint{0, 0.5f};
constexpr eng::Vec2 kBarChangeRate{1, 0};
constexpr float kFull = 100;

eng::Ref<eng::Sprite> addSprite(eng::Node* parent, const NodeLayout& layout) {
  eng::Ref<eng::Sprite> sprite = eng::Sprite::create(layout.image);
  if (sprite) {
    sprite->setPosition(layout.position);
    parent->addChild(sprite, layout.z);
  }
  return sprite;
}

}  // namespace

std::vector<std::string> SplashScreen::images() {
  return {kBackground.image, kFrame.image, kBar.image};
}

eng::Ref<eng::Scene> SplashScreen::createScene() {
  return createSceneWith<SplashScreen>();
}

bool SplashScreen::init() {
  if (!GameLayer::init())
    return false;
  // The handlers (the skeleton's defaults) ignore every touch; there is no keyboard listener.
  addTouchListener();

  addSprite(this, kBackground);
  frame_ = addSprite(this, kFrame);
  bar_ = eng::ProgressTimer::create(eng::Sprite::create(kBar.image));
  if (bar_) {
    bar_->setType(eng::ProgressTimer::Type::kBar);
    bar_->setPercentage(0);
    bar_->setMidpoint(kBarMidpoint);
    bar_->setBarChangeRate(kBarChangeRate);
    bar_->setPosition(kBar.position);
    addChild(bar_, kBar.z);
    bar_->stopAllActions();
    bar_->runAction(eng::ProgressTo::create(kLoadingSeconds, kFull));
  }

  scheduleOnce([this](float) { gotoHome(); }, kHandOverSeconds, "gotoHome");
  return true;
}

void SplashScreen::gotoHome() {
  CommanBridge::getInstance()->initZomlet();
  CommanBridge::getInstance()->loadZomlet();
  goTo(Place::MainMenu);
}
