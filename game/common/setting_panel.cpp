#include "game/common/setting_panel.h"

#include <cstdio>

#include "engine/actions/actions.h"
#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "game/app/app_delegate.h"
#include "game/app/banner_space.h"
#include "game/app/choices.h"
#include "game/app/flow.h"
#include "game/app/globals.h"
#include "game/bridge/common_bridge.h"
#include "game/common/helper_class.h"
#include "game/common/parental_gate.h"

namespace {

constexpr float kJellySeconds = 0.1f;
constexpr float kJellyWide = 0.9f;  // the squashed axis of the wobble
constexpr float kPulseScale = 0.9f;
constexpr float kPulseSeconds = 0.3f;
// The settings button spreads items a little wider than penal_open does.
constexpr float kButtonSpread = 1.2f;
constexpr float kOpenSpread = 1.0f;

eng::Scene* runningScene() {
  return eng::Director::instance().runningScene();
}

}  // namespace

eng::Ref<SettingPanel> SettingPanel::create() {
  eng::Ref<SettingPanel> panel = eng::make<SettingPanel>();
  return panel->init() ? panel : nullptr;
}

bool SettingPanel::init() {
  if (!GameLayer::init())
    return false;
  addKeyboardListener();
  layoutMode_ = kUnfoldDown;
  openFlag_ = 0;

  menu_ = eng::Menu::create();
  menu_->setPosition(0, 0);
  for (int n = 1; n <= kItemCount; ++n) {
    char file[32];
    std::snprintf(file, sizeof file, kItemImagePattern, n);
    eng::Ref<eng::MenuItemImage> item = eng::MenuItemImage::create(
        file, file, [this](eng::MenuItem* sender) { settingAction(sender); });
    // Stored even when null, so a missing image leaves a gap and the other items keep their index.
    items_[n - 1] = item;
    if (!item)
      continue;
    item->setScale(1.0f);
    // Tags run on from kSettingsTag, so n = 1 gets kSettingsTag itself and n = 2 the next number.
    // item() turns a tag back into an index by the same rule.
    item->setTag(kSettingsTag - 1 + n);
    item->setPosition(kItemPosition);
    if (n > 1) {
      item->setVisible(false);
      item->setEnabled(false);
    }
    menu_->addChild(item);
  }
  addChild(menu_);

  if (eng::MenuItemImage* music = item(kMusicTag))
    music->setNormalImage(isMusicOn ? kMusicOnImage : kMusicOffImage);
  disablePanel();
  return true;
}

eng::MenuItemImage* SettingPanel::item(int tag) const {
  const int index = tag - kSettingsTag;
  // Tags outside the panel's range give null, the same as an item whose image was missing, so
  // callers need one check.
  return index >= 0 && index < kItemCount ? items_[index].get() : nullptr;
}

void SettingPanel::enablePanel() {
  // The loop begins after the settings button, which therefore stays usable while the others are
  // locked. It relies on the tags being consecutive.
  for (int tag = kLevelMapTag; tag <= kShareTag; ++tag)
    if (eng::MenuItemImage* it = item(tag))
      it->setEnabled(true);
}

void SettingPanel::disablePanel() {
  for (int tag = kLevelMapTag; tag <= kShareTag; ++tag)
    if (eng::MenuItemImage* it = item(tag))
      it->setEnabled(false);
}

void SettingPanel::rescheduleEnable(float seconds) {
  // One key for all callers: a new wait replaces the old one, so an earlier timer cannot unlock
  // the items too soon.
  unschedule(kEnablePanelKey);
  scheduleOnce([this](float) { enablePanel(); }, seconds, kEnablePanelKey);
}

void SettingPanel::jellyEffect(eng::Node* node) {
  if (!node)
    return;
  // Squashes x, then y, then returns to 1 on both, 0.3 s in all.
  node->runAction(eng::Sequence::create({
      eng::ScaleTo::create(kJellySeconds, kJellyWide, 1.0f),
      eng::ScaleTo::create(kJellySeconds, 1.0f, kJellyWide),
      eng::ScaleTo::create(kJellySeconds, 1.0f),
  }));
}

void SettingPanel::unfold(bool fromPenalOpen) {
  eng::MenuItemImage* first = item(kSettingsTag);
  const eng::Vec2 origin = first ? first->position() : kItemPosition;
  for (int tag = kLevelMapTag; tag <= kShareTag; ++tag) {
    eng::MenuItemImage* it = item(tag);
    if (!it)
      continue;
    // The item's distance in slots from the settings button; it sets both how far the item goes
    // and how long it takes.
    const float i = static_cast<float>(tag - kSettingsTag);
    const eng::Size size = it->contentSize();
    eng::Vec2 target;
    if (layoutMode_ == kUnfoldRight) {
      // Relative to where the item stands now, so a second unfold pushes it further.
      const float spread = fromPenalOpen ? kOpenSpread : kButtonSpread;
      // For an item 100 wide in slot 2 this adds 240 when the button was tapped and 200 when
      // penal_open asked.
      target = {it->position().x + spread * i * size.width, it->position().y};
    } else {
      // Measured from the settings button, so repeating it gives the same place: slot 2 with a
      // height of 80 ends 160 below.
      target = {origin.x, origin.y - i * size.height};
    }
    // Ends a fold that is still running; its last step would otherwise hide the item again.
    it->stopAllActions();
    it->setVisible(true);
    it->runAction(eng::MoveTo::create(kItemMoveStep * i, target));
  }
}

void SettingPanel::fold() {
  eng::MenuItemImage* first = item(kSettingsTag);
  const eng::Vec2 origin = first ? first->position() : kItemPosition;
  for (int tag = kLevelMapTag; tag <= kShareTag; ++tag) {
    eng::MenuItemImage* it = item(tag);
    if (!it)
      continue;
    const float i = static_cast<float>(tag - kSettingsTag);
    it->stopAllActions();
    // Hide comes after the move, so the item stays visible until it is back under the button.
    it->runAction(eng::Sequence::create({
        eng::MoveTo::create(kItemMoveStep * i, origin),
        eng::Hide::create(),
    }));
  }
}

void SettingPanel::settingAction(eng::MenuItem* sender) {
  if (!sender)
    return;
  eng::AudioEngine& audio = eng::engine().audio();
  switch (sender->tag()) {
    case kSettingsTag:
      helper_class::Tap_sound();
      jellyEffect(sender);
      if (openFlag_ == 1) {
        openFlag_ = 0;
        disablePanel();
        fold();
      } else {
        helper_class::Tap_sound();
        openFlag_ = 1;
        disablePanel();
        rescheduleEnable(kEnableAfterUnfold);
        unfold(false);
      }
      break;
    case kLevelMapTag:
      audio.stopAllEffects();
      helper_class::Tap_sound();
      disablePanel();
      rescheduleEnable(kEnableAfterButton);
      jellyEffect(sender);
      scheduleOnce([this](float) { navigationLevel(); }, kNavigationDelay, kNavigationKey);
      break;
    case kMusicTag: {
      jellyEffect(sender);
      auto* music = static_cast<eng::MenuItemImage*>(sender);
      if (isMusicOn) {
        helper_class::Tap_sound();
        music->setNormalImage(kMusicOffImage);
        AppDelegate::setMusicStatus(0.0f);
      } else {
        music->setNormalImage(kMusicOnImage);
        AppDelegate::setMusicStatus(1.0f);
      }
      disablePanel();
      rescheduleEnable(kEnableAfterButton);
      break;
    }
    case kShareTag:
      if (isShareRunning)
        return;
      helper_class::Tap_sound();
      jellyEffect(sender);
      disablePanel();
      rescheduleEnable(kEnableAfterButton);
      ParentalGate::ask([self = eng::Ref<SettingPanel>(this)] { self->share(); });
      break;
    default:
      break;
  }
}

void SettingPanel::share() {
  CommanBridge::getInstance()->showLoadingBar();
  setVisible(false);
  banner_space::lift(runningScene());
  // Set before asking, so a capture that reports at once still finds the share running.
  isShareRunning = true;
  auto* renderer = static_cast<eng::Renderer*>(eng::Director::instance().renderer());
  if (!renderer) {
    eng::logLine("panel", "screen capture: no renderer");
    afterCaptured(false, {});
    return;
  }
  eng::Ref<SettingPanel> self(this);  // the scene may be replaced before the capture reports
  renderer->captureScreen(
      eng::engine().files().writableDirectory(), kScreenshotFile,
      [self](bool succeeded, const std::string& path) { self->afterCaptured(succeeded, path); });
}

void SettingPanel::afterCaptured(bool succeeded, const std::string& path) {
  if (succeeded) {
    eng::logf("panel", " screen shot%s", path.c_str());
    CommanBridge::getInstance()->openShareSheet(path.c_str());
  } else {
    // Without a file there is nothing to share: end the share so the button works again.
    isShareRunning = false;
  }
  banner_space::squeeze(runningScene());
  setVisible(true);
}

void SettingPanel::navigationLevel() {
  if (which_phase >= 3 && which_phase <= 5) {
    if (auto* scene = dynamic_cast<PhotoScene*>(parent())) {
      eng::Node* background = scene->background();
      if (background && background->opacity() == PhotoScene::kCompletedOpacity)
        scene->Take_Photo();
    }
  }
  goTo(Place::LevelMap);
}

// Opens the panel from code as the settings button would, but with the narrower spread and without
// the wobble, and then draws the eye to the level map item.
void SettingPanel::penal_open() {
  helper_class::Tap_sound();
  openFlag_ = 1;
  disablePanel();
  rescheduleEnable(kEnableAfterOpen);
  unfold(true);
  // Started after unfold, which stops all actions on the item and would end the pulse.
  scheduleOnce([this](float) { level_btn_effect(); }, kLevelButtonEffectDelay,
               kLevelButtonEffectKey);
}

void SettingPanel::level_btn_effect() {
  eng::MenuItemImage* level = item(kLevelMapTag);
  if (!level)
    return;
  // One round takes 0.6 s and repeats until something stops the item's actions, as fold and unfold
  // do.
  level->runAction(eng::RepeatForever::create(eng::Sequence::create({
      eng::ScaleTo::create(kPulseSeconds, kPulseScale),
      eng::ScaleTo::create(kPulseSeconds, 1.0f),
  })));
}

void SettingPanel::onKeyReleased(eng::KeyCode key) {
  if (key != eng::KeyCode::kBack || isReviewRunning)
    return;
  if (keyboardListener())
    keyboardListener()->setEnabled(false);
  goTo(Place::LevelMap);
}
