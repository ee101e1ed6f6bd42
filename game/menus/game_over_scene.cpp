#include "game/menus/game_over_scene.h"

#include <cstdio>

#include "engine/actions/actions.h"
#include "engine/app/engine.h"
#include "engine/render/texture.h"
#include "game/app/flow.h"
#include "game/bridge/common_bridge.h"
#include "game/common/backdrop.h"
#include "game/common/celebration.h"

namespace {

constexpr const char* kBackgroundImage = "TD_BG.png";
constexpr const char* kHomeImage = "setting_Home.png";
constexpr eng::Vec2 kHomePosition{64, 1075};
constexpr int kHomeZ = 10;

struct PhotoPlace {
  const char* pattern;  // "%s" is the writable directory, which ends with a separator
  eng::Vec2 position;
  float scale;
};
// By Game_Over_Scean::Photo, in the order they are laid out (all at z 0).
constexpr PhotoPlace kPhotos[Game_Over_Scean::kPhotoCount] = {
    {"%sTree_Decoration_Photo.png", {320, 568}, 1.0f},
    {"%sDressup_Photo.png", {147, 341}, 0.75f},
    {"%sBox_Decoration_Photo.png", {487, 192}, 0.35f},
};

}  // namespace

eng::Ref<eng::Scene> Game_Over_Scean::createScene() {
  return createSceneWith<Game_Over_Scean>();
}

std::string Game_Over_Scean::photoPath(Photo p) {
  char path[4096];
  std::snprintf(path, sizeof path, kPhotos[p].pattern,
                eng::engine().files().writableDirectory().c_str());
  return path;
}

bool Game_Over_Scean::init() {
  if (!GameLayer::init())
    return false;
  helper_ = helper_class::addTo(this);
  addTouchListener();
  addKeyboardListener();

  background_ = addBackground(this, kBackgroundImage);
  snow_ = addSnowfall(this);

  eng::TextureCache& cache = eng::TextureCache::instance();
  for (int p = 0; p < kPhotoCount; ++p) {
    const std::string path = photoPath(static_cast<Photo>(p));
    // A photo never saved leaves its place empty; nothing is shown in its stead.
    if (!eng::FileUtils::fileExists(path))
      continue;
    // The file may have been rewritten since it was last shown in this run.
    cache.removeTextureForKey(path);
    photos_[p] = eng::Sprite::create(path);
    if (!photos_[p])
      continue;
    photos_[p]->setPosition(kPhotos[p].position);
    photos_[p]->setScale(kPhotos[p].scale);
    addChild(photos_[p], 0);
  }

  home_ = eng::Sprite::create(kHomeImage);
  if (home_) {
    home_->setPosition(kHomePosition);
    addChild(home_, kHomeZ);
  }
  celebrate();
  addBannerPlaceholder();
  return true;
}

// The game's finale: a sting, a cheer a moment later, and confetti over the photos.
void Game_Over_Scean::celebrate() {
  eng::engine().audio().playEffect(kFinaleSting);
  scheduleOnce([](float) { eng::engine().audio().playEffect(kCheer); }, kCheerDelaySeconds,
               "cheer");
  celebration::confettiShower(this, kConfettiZ);
}

void Game_Over_Scean::onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::TouchEvent&) {
  if (isReviewRunning)
    return;
  if (background_ && background_->numberOfRunningActions() > 0)
    return;
  const eng::Touch* touch = firstTouch(touches);
  if (!touch || !hits(home_.get(), touchLocation(touch)))
    return;
  helper_class::Tap_sound();
  helper_class::Scale_in_out_once(home_.get());
  goHome();
}

// A second tap within the wait starts it again: the switch comes 0.5 s after the last tap.
void Game_Over_Scean::goHome() {
  stopAllActions();
  runAction(eng::Sequence::create({
      eng::DelayTime::create(kHomeDelaySeconds),
      eng::CallFunc::create([] { goTo(Place::MainMenu); }),
  }));
}

void Game_Over_Scean::onKeyReleased(eng::KeyCode key) {
  if (key != eng::KeyCode::kBack)
    return;
  if (isReviewRunning) {
    CommanBridge::getInstance()->Remove_ReviewPopUP();
    return;
  }
  goTo(Place::MainMenu);
}
