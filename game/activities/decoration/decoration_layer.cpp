#include "game/activities/decoration/decoration_layer.h"

#include "engine/actions/actions.h"
#include "engine/app/engine.h"
#include "game/app/flow.h"
#include "game/app/settings_keys.h"
#include "game/bridge/common_bridge.h"
#include "game/common/backdrop.h"

using namespace decoration;

// Any action on the background counts, not just the start-up wait, so running another one there
// later would block touches until it ends.
bool DecorationLayer::isStartingUp() const {
  return background_ && background_->numberOfRunningActions() > 0;
}

void DecorationLayer::addHelper() {
  helper_ = helper_class::addTo(this);
}

void DecorationLayer::addListeners() {
  addTouchListener();
  addKeyboardListener();
}

void DecorationLayer::addSettingPanel(eng::Vec2 position) {
  panel_ = SettingPanel::create();
  if (!panel_)
    return;
  addChild(panel_, kPanelZ);
  panel_->setPosition(position);
}

void DecorationLayer::addBackground(const char* file) {
  background_ = spriteOrEmpty(file);
  background_->setPosition(kCentre);
  background_->setOpacity(kUnfinishedOpacity);
  addChild(background_, 0);
}

void DecorationLayer::addSnow() {
  snow_ = addSnowfall(this);
}

void DecorationLayer::addCompletionEmitter() {
  completion_ = eng::ParticleSystem::create(kCompletionFile);
  if (!completion_)
    return;
  completion_->setPosition(kCompletionPosition);
  completion_->setScale(1.0f);
  addChild(completion_, kCompletionZ);
  completion_->stopSystem();
}

void DecorationLayer::startUpGate() {
  // Leaves the wait as the only action, so the gate opens when it ends.
  background_->stopAllActions();
  background_->runAction(eng::DelayTime::create(kStartUpSeconds));
}

void DecorationLayer::addHint() {
  ActivityHint::addTo(this, ActivityHint::create([this] { return nextHint(); }));
}

std::optional<eng::Vec2> DecorationLayer::wayOn() const {
  return ActivityHint::levelMapButton(this, panel_.get());
}

std::optional<ActivityHint::Hint> DecorationLayer::nextHint() const {
  if (isStartingUp() || isReviewRunning)
    return std::nullopt;
  if (strip_.allDone()) {
    if (const std::optional<eng::Vec2> way = wayOn())
      return ActivityHint::Hint{*way, std::nullopt};
    return std::nullopt;
  }
  for (int c = 1; c <= strip_.categoryCount(); ++c) {
    if (strip_.categoryDone(c))
      continue;
    if (strip_.currentCategory() != c)
      return ActivityHint::Hint{PointingHand::centreOf(strip_.categoryButton(c), this),
                                std::nullopt};
    for (int k = 1; k <= strip_.itemCount(c); ++k) {
      const eng::Sprite* thumbnail = strip_.thumbnail(c, k);
      // One of the page shown (the other page's thumbnails are at scale 0).
      if (thumbnail && thumbnail->scaleX() > 0 && k != strip_.selectedItem())
        return ActivityHint::Hint{PointingHand::centreOf(thumbnail, this), std::nullopt};
    }
    return std::nullopt;
  }
  return std::nullopt;
}

void DecorationLayer::onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::TouchEvent&) {
  const eng::Touch* touch = firstTouch(touches);
  if (!touch || isReviewRunning || isStartingUp())
    return;
  const eng::Vec2 point = touchLocation(touch);
  if (touchOwnButtons(point))
    return;
  if (const std::optional<Choice> choice = strip_.touch(*this, point))
    applyChoice(*choice);
}

bool DecorationLayer::completeIfAllDone() {
  if (!strip_.allDone())
    return false;
  bool justFinished = false;
  // The opacity set below closes this block for the rest of the visit, so later choices do not
  // replay the emitter or open the panel again.
  if (background_->opacity() == kUnfinishedOpacity) {
    if (completion_)
      completion_->resetSystem();
    background_->setOpacity(kCompletedOpacity);
    if (panel_)
      panel_->penal_open();
    justFinished = true;
  }
  eng::SettingsStore& store = eng::engine().settings();
  store.setInt(keys::levelOpen(kUnlockedLevel), 1);
  store.flush();
  return justFinished;
}

std::vector<photo::InterfaceNode> DecorationLayer::sharedInterfaceNodes() const {
  std::vector<photo::InterfaceNode> nodes = {
      {panel_.get()},
      {background_.get()},
      {snow_.get()},
  };
  strip_.addInterfaceNodes(nodes);
  nodes.push_back({completion_.get()});
  return nodes;
}

void DecorationLayer::onKeyReleased(eng::KeyCode key) {
  if (key != eng::KeyCode::kBack)
    return;
  if (isReviewRunning) {
    CommanBridge::getInstance()->Remove_ReviewPopUP();
    return;
  }
  // No photo on this way out.
  goTo(Place::LevelMap);
}
