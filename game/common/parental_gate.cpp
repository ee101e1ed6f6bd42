#include "game/common/parental_gate.h"

#include <cstdio>

#include "engine/actions/actions.h"
#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/render/layer_color.h"

#ifndef GLIMMORA_PARENTAL_GATE
#define GLIMMORA_PARENTAL_GATE 1
#endif

namespace {

constexpr const char* kLogTag = "gate";

constexpr eng::Color4B kDimmer{0, 0, 0, 170};
constexpr eng::Vec2 kPanelPosition{320, 568};
constexpr eng::Vec2 kInstructionPosition{320, 830};
// The words of the question, left to right.
constexpr eng::Vec2 kWordPositions[ParentalGate::kAnswerLength] = {
    {140, 750}, {320, 750}, {500, 750}};
// A telephone pad: 1 2 3 / 4 5 6 / 7 8 9 / 0.
constexpr eng::Vec2 kKeyPositions[ParentalGate::kDigitCount] = {
    {320, 258}, {196, 630}, {320, 630}, {444, 630}, {196, 506},
    {320, 506}, {444, 506}, {196, 382}, {320, 382}, {444, 382},
};
constexpr eng::Vec2 kClosePosition{572, 962};
constexpr eng::Vec2 kLockedPosition{320, 520};
// A word whose digit has been tapped fades back, so the adult sees what is left to tap.
constexpr uint8_t kAnsweredWordOpacity = 90;
constexpr float kPressScale = 0.9f;
constexpr float kPressSeconds = 0.08f;

bool gateOn = GLIMMORA_PARENTAL_GATE != 0;
int wrongInARow = 0;
double lockedUntil = -1;

double now() {
  return eng::Director::instance().time();
}

std::string imageNamed(const char* pattern, int n) {
  char name[48];
  std::snprintf(name, sizeof name, pattern, n);
  return name;
}

// A missing image leaves an empty sprite: nothing drawn and nothing to hit, the gate still
// closes with the back key.
eng::Ref<eng::Sprite> spriteOf(const std::string& image, eng::Vec2 position) {
  eng::Ref<eng::Sprite> sprite = eng::Sprite::create(image);
  if (!sprite)
    sprite = eng::Sprite::create();
  sprite->setPosition(position);
  return sprite;
}

void press(eng::Node* node) {
  node->stopAllActions();
  node->setScale(1.0f);
  node->runAction(eng::Sequence::create({eng::ScaleTo::create(kPressSeconds, kPressScale),
                                         eng::ScaleTo::create(kPressSeconds, 1.0f)}));
}

}  // namespace

void ParentalGate::ask(std::function<void()> passed) {
  if (!gateOn) {
    if (passed)
      passed();
    return;
  }
  if (onScreen())
    return;
  eng::Scene* scene = eng::Director::instance().runningScene();
  if (!scene) {
    eng::logLine(kLogTag, "no running scene to show the gate in; nothing opened");
    return;
  }
  eng::Ref<ParentalGate> gate = eng::make<ParentalGate>();
  gate->passed_ = std::move(passed);
  if (!gate->init())
    return;
  scene->addChild(gate, kZ, kName);
}

bool ParentalGate::isOn() {
  return gateOn;
}

void ParentalGate::setOn(bool on) {
  gateOn = on;
}

bool ParentalGate::isBuiltOn() {
  return GLIMMORA_PARENTAL_GATE != 0;
}

ParentalGate* ParentalGate::onScreen() {
  // Looked up, not remembered: a scene may go (and the gate with it) in any way.
  eng::Scene* scene = eng::Director::instance().runningScene();
  return scene ? dynamic_cast<ParentalGate*>(scene->getChildByName(kName)) : nullptr;
}

bool ParentalGate::isLocked() {
  return now() < lockedUntil;
}

int ParentalGate::wrongAnswersInARow() {
  return wrongInARow;
}

void ParentalGate::forgetWrongAnswers() {
  wrongInARow = 0;
  lockedUntil = -1;
}

bool ParentalGate::init() {
  if (!GameLayer::init())
    return false;
  addTouchListener();
  addKeyboardListener();
  addChild(eng::LayerColor::create(kDimmer));
  addChild(spriteOf(kPanelImage, kPanelPosition));
  locked_ = isLocked();
  if (locked_)
    buildLockNotice();
  else
    buildQuestion();
  close_ = spriteOf(kCloseImage, kClosePosition);
  addChild(close_);
  return true;
}

void ParentalGate::buildQuestion() {
  addChild(spriteOf(kInstructionImage, kInstructionPosition));
  // Three different digits, so that each word names one key.
  eng::Random& random = eng::engine().random();
  for (int i = 0; i < kAnswerLength; ++i) {
    int digit = 0;
    bool repeated = true;
    while (repeated) {
      digit = random.range(0, kDigitCount - 1);
      repeated = false;
      for (int j = 0; j < i; ++j)
        repeated = repeated || answer_[j] == digit;
    }
    answer_[i] = digit;
    words_[i] = spriteOf(imageNamed(kWordImagePattern, digit), kWordPositions[i]);
    addChild(words_[i]);
  }
  for (int digit = 0; digit < kDigitCount; ++digit) {
    keys_[digit] = spriteOf(imageNamed(kKeyImagePattern, digit), kKeyPositions[digit]);
    addChild(keys_[digit]);
  }
}

void ParentalGate::buildLockNotice() {
  addChild(spriteOf(kLockedImage, kLockedPosition));
  eng::logf(kLogTag, "locked for %.0f s more after %d wrong answers", lockedUntil - now(),
            kWrongAnswersToLock);
}

eng::Vec2 ParentalGate::keyCentre(int digit) const {
  const eng::Vec2 local = digit >= 0 && digit < kDigitCount ? kKeyPositions[digit] : eng::Vec2{};
  return convertToWorldSpace(local);
}

eng::Vec2 ParentalGate::closeCentre() const {
  return convertToWorldSpace(kClosePosition);
}

void ParentalGate::onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::TouchEvent& event) {
  // Nothing under the gate hears a touch while it is up, in this or any later phase.
  for (const eng::Touch* touch : touches)
    event.claim(touch);
  event.stopPropagation();
  const eng::Touch* touch = firstTouch(touches);
  if (!touch || leaving_)
    return;
  eng::Ref<ParentalGate> self(this);  // leaving takes the gate out of the scene
  const eng::Vec2 point = touchLocation(touch);
  if (locked_ || hits(close_.get(), point)) {
    eng::engine().audio().playEffect(kKeySound);
    leave(false);
    return;
  }
  for (int digit = 0; digit < kDigitCount; ++digit) {
    if (hits(keys_[digit].get(), point)) {
      pressKey(digit);
      return;
    }
  }
}

void ParentalGate::onTouchesMoved(const std::vector<eng::Touch*>&, eng::TouchEvent& event) {
  event.stopPropagation();
}

void ParentalGate::onTouchesEnded(const std::vector<eng::Touch*>&, eng::TouchEvent& event) {
  event.stopPropagation();
}

void ParentalGate::onKeyReleased(eng::KeyCode key) {
  if (key != eng::KeyCode::kBack || leaving_)
    return;
  eng::Ref<ParentalGate> self(this);
  leave(false);
}

void ParentalGate::pressKey(int digit) {
  press(keys_[digit].get());
  if (digit != answer_[answered_]) {
    eng::engine().audio().playEffect(kWrongSound);
    ++wrongInARow;
    if (wrongInARow >= kWrongAnswersToLock) {
      lockedUntil = now() + kLockSeconds;
      wrongInARow = 0;
      eng::logf(kLogTag, "%d wrong answers in a row: locked for %.0f s", kWrongAnswersToLock,
                kLockSeconds);
    }
    leave(false);
    return;
  }
  eng::engine().audio().playEffect(kKeySound);
  words_[answered_]->setOpacity(kAnsweredWordOpacity);
  ++answered_;
  if (answered_ == kAnswerLength) {
    wrongInARow = 0;
    leave(true);
  }
}

void ParentalGate::leave(bool answeredRight) {
  leaving_ = true;
  std::function<void()> passed = std::move(passed_);
  passed_ = nullptr;
  removeFromParent();
  eng::logLine(kLogTag, answeredRight ? "answered; going on" : "closed; nothing opened");
  if (answeredRight && passed)
    passed();
}
