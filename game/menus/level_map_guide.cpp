#include "game/menus/level_map_guide.h"

#include <optional>

#include "engine/actions/actions.h"
#include "engine/app/engine.h"
#include "game/common/celebration.h"

namespace {

// The levels the map has shown open in this run (bit n - 1 for level n); nothing before the
// first map of the run.
std::optional<unsigned> shownOpen;
// The level the hand stays on until it is tapped; 0 for none.
int pointed = 0;

// The hand comes once the stars have flown.
constexpr float kHandAfterBurstSeconds = celebration::kBurstSeconds;

unsigned bitOf(int level) {
  return 1u << (level - 1);
}

}  // namespace

void LevelMapGuide::attach(eng::Node* layer, const std::array<Level, kLevelCount>& levels) {
  unsigned open = 0;
  for (int level = 1; level <= kLevelCount; ++level) {
    const Level& row = levels[level - 1];
    if (row.open)
      open |= bitOf(level);
    if (row.open || !row.button)
      continue;
    // A child of the button: it grows in and pulses with it, and drawn at full opacity (the
    // button does not pass its 150 on) it reads as a lock.
    eng::Ref<eng::Sprite> padlock = eng::Sprite::create(kPadlockImage);
    if (!padlock)
      continue;
    const eng::Size size = row.button->contentSize();
    padlock->setPosition(size.width * kPadlockAt.x, size.height * kPadlockAt.y);
    row.button->addChild(padlock);
    padlocks_[level - 1] = padlock;
  }
  hand_.attach(layer, kZ);

  const unsigned opened = shownOpen ? open & ~*shownOpen : 0;
  if (!shownOpen && open == bitOf(1))
    pointed = 1;  // a fresh game: where to begin
  shownOpen = shownOpen.value_or(0) | open;
  for (int level = kLevelCount; level >= 1 && celebrated_ == 0; --level) {
    if (opened & bitOf(level))
      celebrated_ = level;
  }
  if (celebrated_ != 0)
    pointed = celebrated_;

  const int handLevel = pointed;
  const Level* target =
      handLevel != 0 && (open & bitOf(handLevel)) ? &levels[handLevel - 1] : nullptr;
  if (!target || !target->button)
    return;
  // The timing runs on a node of its own: the map's own actions stay as they are.
  eng::Ref<eng::Node> timer = eng::Node::create();
  layer->addChild(timer);
  const eng::Vec2 at = target->button->position();
  float handAfter = target->shownAfterSeconds;
  if (celebrated_ == handLevel) {
    timer->runAction(eng::Sequence::create({
        eng::DelayTime::create(target->shownAfterSeconds),
        eng::CallFunc::create([layer, at] {
          celebration::starBurst(layer, at, kZ);
          eng::engine().audio().playEffect(kOpenedSound);
        }),
    }));
    handAfter += kHandAfterBurstSeconds;
  }
  eng::Ref<eng::Node> handTimer = eng::Node::create();
  layer->addChild(handTimer);
  handTimer->runAction(eng::Sequence::create({
      eng::DelayTime::create(handAfter),
      eng::CallFunc::create([this, at, handLevel] {
        if (pointed == handLevel)
          hand_.pointAt(at + kHandOffset);
      }),
  }));
}

void LevelMapGuide::levelChosen(int level) {
  if (level != pointed)
    return;
  pointed = 0;
  hand_.hide();
}

int LevelMapGuide::pointedLevel() {
  return pointed;
}

void LevelMapGuide::forget() {
  shownOpen.reset();
  pointed = 0;
}
