#include "game/menus/main_menu.h"

#include <optional>

#include "engine/actions/actions.h"
#include "engine/app/engine.h"
#include "game/app/app_delegate.h"
#include "game/app/choices.h"
#include "game/app/flow.h"
#include "game/app/globals.h"
#include "game/bridge/common_bridge.h"
#include "game/common/backdrop.h"
#include "game/common/parental_gate.h"
#include "game/menus/menu_settings.h"

// Not an owner: the menu's helper_ keeps the layer alive, and init and the destructor keep this
// pointer in step with it.
helper_class* help_main_2 = nullptr;

namespace {

constexpr float kSlideSeconds = 1.0f;
constexpr float kFirstEffectDelaySeconds = 1.0f;

// A node that slides in from its start position after a delay.
struct Slide {
  float delaySeconds;
  eng::Vec2 to;
};

struct PartLayout {
  const char* image;
  eng::Vec2 start;
  int z;
  float scale;
  std::optional<Slide> slide;
};

// Indexed by Main_Scrren::Part.
constexpr PartLayout kLayout[Main_Scrren::kPartCount] = {
    {"mainscreen_Background_2.png", {320, 568}, 0, 1.0f, std::nullopt},
    {"MS_char_1.png", {193, 455}, 16, 0.87f, std::nullopt},
    {"mainscreen_title_2.png", {313, 1300}, 15, 1.0f, Slide{1.0f, {313, 981}}},
    {"mainscreen_Play_2.png", {-250, 775}, 15, 1.0f, Slide{1.5f, {409, 775}}},
    {Main_Scrren::kSoundOnImage, {900, 572}, 12, 1.0f, Slide{2.0f, {579, 572}}},
    {"mainscreen_More_2.png", {900, 678}, 12, 1.0f, Slide{2.0f, {580, 678}}},
};

struct EmitterLayout {
  eng::Vec2 position;
  int z;
  float globalZ;
};
constexpr EmitterLayout kShineLayout{{365, 555}, 100, 100};

// The pulse loop each button starts at first_effect: wait, shrink, grow, rest, again.
struct PulseLoop {
  Main_Scrren::Part part;
  float waitSeconds;
};
// One round is the wait plus 0.5 s down, 0.5 s up and 2 s rest: 4 s for title and play, 4.5 s for
// sound, 5 s for more.
constexpr PulseLoop kPulseLoops[] = {
    {Main_Scrren::kTitle, 1.0f},
    {Main_Scrren::kPlay, 1.0f},
    {Main_Scrren::kSound, 1.5f},
    {Main_Scrren::kMore, 2.0f},
};
// The loop and the press both return to an absolute scale of 1, which suits parts laid out at 1.0;
// a part at another scale, such as the character's 0.87, would end at 1 instead.
constexpr float kLoopScale = 0.9f;
constexpr float kLoopHalfSeconds = 0.5f;
constexpr float kLoopRestSeconds = 2.0f;

// The press every button shows.
constexpr float kPressScale = 0.9f;
constexpr float kPressHalfSeconds = 0.2f;

// How long the menu stays busy after each reaction.
constexpr float kSoundBusySeconds = 0.4f;
// Ends 0.2 s before the link opens at 1.2 s, so the buttons already answer again by then.
constexpr float kMoreBusySeconds = 1.0f;
constexpr float kTitleBusySeconds = 2.3f;
// Play: the burst shows before the level map fades in.
constexpr float kPlayGoSeconds = 1.0f;
// More: the link opens once, kMoreGoSeconds + kOpenLinkAgainSeconds after the tap (the second
// request restarts the first, which was kMoreLinkSeconds).
constexpr float kMoreGoSeconds = 0.2f;
constexpr float kMoreLinkSeconds = 0.4f;
constexpr float kOpenLinkAgainSeconds = 1.0f;

void press(eng::Node* button) {
  button->runAction(eng::Sequence::create({eng::ScaleTo::create(kPressHalfSeconds, kPressScale),
                                           eng::ScaleTo::create(kPressHalfSeconds, 1.0f)}));
}

}  // namespace

eng::Ref<eng::Scene> Main_Scrren::createScene() {
  return createSceneWith<Main_Scrren>();
}

Main_Scrren::~Main_Scrren() {
  // A newer menu may have stored its own helper before this one is destroyed; clearing without the
  // comparison would take that menu's pointer away.
  if (help_main_2 == helper_.get())
    help_main_2 = nullptr;
}

bool Main_Scrren::init() {
  if (!GameLayer::init())
    return false;
  resetPlayThrough();

  helper_ = helper_class::addTo(this);
  help_main_2 = helper_.get();

  eng::engine().audio().playBackgroundMusic(kMusic, true);
  AppDelegate::setMusicStatus(1.0f);
  AppDelegate::setSoundStatus(1.0f);

  addTouchListener();
  addKeyboardListener();

  buildLayout();
  if (parts_[kSound])
    parts_[kSound]->setTexture(isMusicOn ? kSoundOnImage : kSoundOffImage);

  scheduleOnce([this](float) { first_effect(); }, kFirstEffectDelaySeconds, "first_effect");
  scheduleOnce([this](float) { touch_true(); }, kIntroSeconds, "touch_true");
  busy_ = true;

  addBannerPlaceholder();
  return true;
}

void Main_Scrren::buildLayout() {
  for (int i = 0; i < kPartCount; ++i) {
    const PartLayout& row = kLayout[i];
    eng::Ref<eng::Sprite> sprite = eng::Sprite::create(row.image);
    parts_[i] = sprite;
    if (!sprite)
      continue;
    sprite->setPosition(row.start);
    sprite->setScale(row.scale);
    addChild(sprite, row.z);
    if (row.slide) {
      sprite->runAction(eng::Sequence::create(
          {eng::DelayTime::create(row.slide->delaySeconds),
           eng::EaseAction::create(eng::MoveTo::create(kSlideSeconds, row.slide->to),
                                   eng::Easing::kBackInOut)}));
    }
  }
  snow_ = addSnowfall(this);
  shine_ = eng::ParticleSystem::create(kShineFile);
  if (shine_) {
    shine_->setPosition(kShineLayout.position);
    shine_->setGlobalZOrder(kShineLayout.globalZ);
    addChild(shine_, kShineLayout.z);
    shine_->stopSystem();
  }
}

void Main_Scrren::first_effect() {
  eng::engine().audio().playEffect(kTitleSound);
  for (const PulseLoop& loop : kPulseLoops) {
    eng::Sprite* button = parts_[loop.part].get();
    if (!button)
      continue;
    // Runs alongside the slide: this changes scale and the slide changes position, so play can
    // still be moving (until 2.5 s) when it first shrinks at 2 s.
    button->runAction(eng::RepeatForever::create(eng::Sequence::create(
        {eng::DelayTime::create(loop.waitSeconds),
         eng::ScaleTo::create(kLoopHalfSeconds, kLoopScale),
         eng::ScaleTo::create(kLoopHalfSeconds, 1.0f), eng::DelayTime::create(kLoopRestSeconds)})));
  }
}

void Main_Scrren::touch_true() {
  busy_ = false;
}

void Main_Scrren::Go_Effect() {
  switch (chosen_) {
    case kPlayChosen:
      goTo(Place::LevelMap);
      break;
    case kMoreChosen:
      scheduleOnce([this](float) { openLink(); }, kOpenLinkAgainSeconds, "openLink");
      break;
    default:
      break;
  }
}

void Main_Scrren::openLink() {
  ParentalGate::ask([] { eng::engine().urlOpener().open(menu_settings::kDeveloperPageUrl); });
}

void Main_Scrren::onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::TouchEvent&) {
  const eng::Touch* touch = firstTouch(touches);
  if (!touch)
    return;
  const eng::Vec2 point = touchLocation(touch);
  struct Button {
    Part part;
    void (Main_Scrren::*react)();
  };
  static constexpr Button kTestOrder[] = {{kSound, &Main_Scrren::onSoundButton},
                                          {kPlay, &Main_Scrren::onPlayButton},
                                          {kMore, &Main_Scrren::onMoreButton},
                                          {kTitle, &Main_Scrren::onTitle}};
  for (const Button& button : kTestOrder) {
    // Every reaction sets the busy flag, so at most one button answers a tap.
    if (!busy_ && hits(parts_[button.part].get(), point))
      (this->*button.react)();
  }
}

void Main_Scrren::onSoundButton() {
  eng::Sprite* button = parts_[kSound].get();
  busy_ = true;
  eng::engine().audio().playEffect(kTapSound);
  scheduleOnce([this](float) { touch_true(); }, kSoundBusySeconds, "touch_true");
  press(button);
  // Decided once, before the status calls, so the icon, music and sound all get the same value.
  const bool on = !isMusicOn;
  button->setTexture(on ? kSoundOnImage : kSoundOffImage);
  AppDelegate::setMusicStatus(on ? 1.0f : 0.0f);
  AppDelegate::setSoundStatus(on ? 1.0f : 0.0f);
}

void Main_Scrren::onPlayButton() {
  eng::Sprite* button = parts_[kPlay].get();
  busy_ = true;
  chosen_ = kPlayChosen;
  eng::engine().audio().playEffect(kPlaySound);
  if (shine_) {
    shine_->setPosition(button->position());
    shine_->resetSystem();
  }
  if (help_main_2)
    help_main_2->parti_main(button->position(), 0.0f);
  scheduleOnce([this](float) { Go_Effect(); }, kPlayGoSeconds, "Go_Effect");
  press(button);
}

void Main_Scrren::onMoreButton() {
  chosen_ = kMoreChosen;
  busy_ = true;
  scheduleOnce([this](float) { touch_true(); }, kMoreBusySeconds, "touch_true");
  scheduleOnce([this](float) { Go_Effect(); }, kMoreGoSeconds, "Go_Effect");
  eng::engine().audio().playEffect(kTapSound);
  scheduleOnce([this](float) { openLink(); }, kMoreLinkSeconds, "openLink");
  press(parts_[kMore].get());
}

void Main_Scrren::onTitle() {
  busy_ = true;
  scheduleOnce([this](float) { touch_true(); }, kTitleBusySeconds, "touch_true");
  eng::engine().audio().playEffect(kTitleSound);
  press(parts_[kTitle].get());
}

void Main_Scrren::onKeyReleased(eng::KeyCode key) {
  if (key != eng::KeyCode::kBack || isReviewRunning)
    return;
  CommanBridge::getInstance()->showExitDialog();
  // With the listener off, further back presses cannot ask for a second dialog until enableKeypad
  // is due.
  if (keyboardListener())
    keyboardListener()->setEnabled(false);
  scheduleOnce([this](float) { enableKeypad(); }, kKeypadDelaySeconds, "enableKeypad");
}
