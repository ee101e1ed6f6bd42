#include "game/menus/level_screen.h"

#include <cstdio>

#include "engine/actions/actions.h"
#include "engine/app/engine.h"
#include "game/ads/ad_network.h"
#include "game/app/flow.h"
#include "game/bridge/common_bridge.h"
#include "game/common/backdrop.h"
#include "game/layout/placements.h"

namespace {

constexpr const char* kBackgroundImage = "Level_Bg.png";
constexpr const char* kLevelImagePattern = "Level_Map_%d.png";
constexpr int kLevelZ = 0;
constexpr float kHitAreaScale = 0.5f;
constexpr const char* kHomeImage = "setting_Home.png";
constexpr eng::Vec2 kHomePosition{64, 1075};
constexpr int kHomeZ = 10;

struct LevelLayout {
  eng::Vec2 position;
  float growDelaySeconds;  // the buttons grow in one after another
};
static_assert(Level_Screen::kLevelCount == layout::kLevelCount);
constexpr LevelLayout kLevels[Level_Screen::kLevelCount] = {
    {layout::kLevelButtons[0], 0.5f}, {layout::kLevelButtons[1], 0.85f},
    {layout::kLevelButtons[2], 1.2f}, {layout::kLevelButtons[3], 1.55f},
    {layout::kLevelButtons[4], 1.9f},
};
constexpr float kGrowSeconds = 0.5f;
// The idle pulse picks level r + 1 with r = a random value AND 3: level 5 never pulses.
constexpr uint32_t kIdleMask = 3;

std::string levelImage(int level) {
  char name[32];
  std::snprintf(name, sizeof name, kLevelImagePattern, level);
  return name;
}

// The ad layer decides whether a full-screen ad (or the rate-us popup) is shown.
void requestFullScreenAd() {
  AdNetwork::getInstance()->showFullAd();
}

}  // namespace

eng::Ref<eng::Scene> Level_Screen::createScene() {
  return createSceneWith<Level_Screen>();
}

bool Level_Screen::init() {
  if (!GameLayer::init())
    return false;
  helper_ = helper_class::addTo(this);
  addTouchListener();
  addKeyboardListener();

  background_ = addBackground(this, kBackgroundImage);
  snow_ = addSnowfall(this);
  buildLevels();
  std::array<LevelMapGuide::Level, kLevelCount> guided;
  for (int level = 1; level <= kLevelCount; ++level) {
    eng::Sprite* button = buttons_[level - 1].get();
    guided[level - 1] = {button, button && button->opacity() == kOpenOpacity,
                         kLevels[level - 1].growDelaySeconds + kGrowSeconds};
  }
  guide_.attach(this, guided);

  home_ = eng::Sprite::create(kHomeImage);
  if (home_) {
    home_->setPosition(kHomePosition);
    addChild(home_, kHomeZ);
  }

  isReviewRunning = false;
  runAction(eng::Sequence::create(
      {eng::DelayTime::create(kFullAdDelaySeconds), eng::CallFunc::create(requestFullScreenAd)}));
  if (background_) {
    background_->stopAllActions();
    background_->runAction(eng::DelayTime::create(kStartUpSeconds));
  }
  schedule([this](float) { Idel_Effets(); }, kIdleSeconds, eng::Scheduler::kRepeatForever,
           kIdleSeconds, "Idel_Effets");

  addBannerPlaceholder();
  return true;
}

void Level_Screen::buildLevels() {
  eng::SettingsStore& store = eng::engine().settings();
  for (int level = 1; level <= kLevelCount; ++level) {
    const LevelLayout& layout = kLevels[level - 1];
    const std::string image = levelImage(level);
    eng::Ref<eng::Sprite> button = eng::Sprite::create(image);
    if (button) {
      button->setScale(0.0f);
      // The opacity doubles as the lock state: onTouchesBegan accepts a level whose button has
      // exactly kOpenOpacity. Fading a button for effect would therefore lock it for as long as
      // the value differs.
      button->setOpacity(kLockedOpacity);
      addChild(button, kLevelZ);
      button->stopAllActions();
      button->runAction(
          eng::Sequence::create({eng::DelayTime::create(layout.growDelaySeconds),
                                 eng::EaseAction::create(eng::ScaleTo::create(kGrowSeconds, 1.0f),
                                                         eng::Easing::kBackInOut)}));
      button->setPosition(layout.position);
      // Any value but 1 keeps the level locked.
      if (store.getInt(keys::levelOpen(level)) == 1)
        button->setOpacity(kOpenOpacity);
    }
    // Touches are tested against this hidden copy at a fixed half scale, because the visible
    // button starts at scale 0 and later pulses. The tap area thus stays the same, half the
    // image's width and height around the same centre.
    eng::Ref<eng::Sprite> hitArea = eng::Sprite::create(image);
    if (hitArea) {
      hitArea->setScale(kHitAreaScale);
      hitArea->setVisible(false);
      addChild(hitArea, kLevelZ);
      hitArea->setPosition(layout.position);
    }
    // Stored even when null, so index level - 1 stays right for the levels after a missing image.
    buttons_[level - 1] = button;
    hitAreas_[level - 1] = hitArea;
  }
}

bool Level_Screen::isStartingUp() const {
  return background_ && background_->numberOfRunningActions() > 0;
}

// Masking keeps the two lowest bits, so a random value of 7 gives r = 3 and pulses level 4. The
// lock state is not looked at, so locked buttons pulse too.
void Level_Screen::Idel_Effets() {
  const uint32_t r = eng::engine().random().next() & kIdleMask;
  helper_class::Scale_in_out_once(buttons_[r].get());
}

void Level_Screen::onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::TouchEvent&) {
  const eng::Touch* touch = firstTouch(touches);
  if (!touch || isReviewRunning || isStartingUp())
    return;
  const eng::Vec2 point = touchLocation(touch);
  if (hits(home_.get(), point)) {
    goHome();
    return;
  }
  for (int level = 1; level <= kLevelCount; ++level) {
    const eng::Sprite* button = buttons_[level - 1].get();
    // A locked level gives no feedback; the next one is tried.
    if (button && button->opacity() == kOpenOpacity && hits(hitAreas_[level - 1].get(), point)) {
      chooseLevel(level);
      return;
    }
  }
}

void Level_Screen::goHome() {
  helper_class::Tap_sound();
  helper_class::Scale_in_out_once(home_.get());
  stopAllActions();
  runAction(eng::Sequence::create({eng::DelayTime::create(kHomeDelaySeconds),
                                   eng::CallFunc::create([] { goTo(Place::MainMenu); })}));
}

void Level_Screen::chooseLevel(int level) {
  guide_.levelChosen(level);
  eng::Sprite* button = buttons_[level - 1].get();
  helper_class::Scale_in_out_once(button);
  if (helper_)
    helper_->parti_main(button->position(), 0.0f);
  which_phase = level;
  setToucheOff(kChoiceLockSeconds);
  scheduleOnce([this](float) { Navigate_main(); }, kChoiceLockSeconds, "Navigate_main");
}

void Level_Screen::Navigate_main() {
  goTo(Place::Activity, which_phase);
}

void Level_Screen::onKeyReleased(eng::KeyCode key) {
  if (key != eng::KeyCode::kBack)
    return;
  if (isReviewRunning)
    CommanBridge::getInstance()->Remove_ReviewPopUP();
  else
    goTo(Place::MainMenu);
}
