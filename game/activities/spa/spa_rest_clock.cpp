// The spa's rest clock (after the cucumbers and after the eye tool) and the completion check.

#include "engine/actions/actions.h"
#include "engine/app/engine.h"
#include "game/activities/spa/spa_rules.h"
#include "game/activities/spa/spa_view.h"
#include "game/app/settings_keys.h"

using namespace spa;

namespace {

constexpr float kOverlayGrowSeconds = 0.2f;
// The three phases add up to the length of the rest: 0.5 + 4 + 2 = 6.5 seconds.
constexpr float kStillBeforeSeconds = 0.5f;
constexpr float kTurningSeconds = 4.0f;
constexpr float kStillAfterSeconds = 2.0f;
constexpr float kSmallHandDegrees = 30;
constexpr unsigned kBigHandTurns = 2;
constexpr unsigned kSecondHandTurns = 20;
constexpr float kHalfTurn = 180, kFullTurn = 360;
constexpr int kUnlockedLevel = 2;

// Full clockwise turns as pairs of half turns (a rotate-to takes the short way round).
eng::Ref<eng::Repeat> turns(unsigned count, float secondsPerTurn) {
  // One turn is split evenly, so at 2 seconds a turn each half takes 1 second.
  return eng::Repeat::create(eng::Sequence::create({
                                 eng::RotateTo::create(secondsPerTurn / 2, kHalfTurn),
                                 eng::RotateTo::create(secondsPerTurn / 2, kFullTurn),
                             }),
                             count);
}

}  // namespace

void spa_View::visibleClock(bool show) {
  if (show)
    startRest();
  else
    endRest();
}

void spa_View::startRest() {
  if (touchListener())
    touchListener()->setEnabled(false);
  clock_.overlay->setPosition(kCentre);
  clock_.overlay->runAction(eng::ScaleTo::create(kOverlayGrowSeconds, 1.0f));
  clock_.smallHand->runAction(eng::Sequence::create({
      eng::DelayTime::create(kStillBeforeSeconds),
      eng::RotateBy::create(kTurningSeconds, kSmallHandDegrees),
      eng::DelayTime::create(kStillAfterSeconds),
      eng::CallFunc::create([this] { visibleClock(false); }),
  }));
  clock_.bigHand->runAction(eng::Sequence::create({
      eng::DelayTime::create(kStillBeforeSeconds),
      turns(kBigHandTurns, kTurningSeconds / kBigHandTurns),
  }));
  clock_.secondHand->runAction(eng::Sequence::create({
      eng::DelayTime::create(kStillBeforeSeconds),
      turns(kSecondHandTurns, kTurningSeconds / kSecondHandTurns),
  }));
}

void spa_View::endRest() {
  if (touchListener())
    touchListener()->setEnabled(true);
  eng::Sprite* eyeTool = inHandOf(Tool::kEyeTool);
  eyeTool->stopAllActions();
  eyeTool->runAction(eng::MoveTo::create(kReturnSeconds, tool(Tool::kEyeTool).rest));
  sendOff(face_.leftPatch.get());
  sendOff(face_.rightPatch.get());
  clock_.overlay->setScale(0, 0);
  clock_.overlay->setPosition(kRestOverlayAway);
  progress_.leftEyeTarget = kLeftEyeTarget;
  progress_.rightEyeTarget = kRightEyeTarget;
  eng::Sprite* handB = carried(Tool::kCucumberB);
  eng::Sprite* handA = carried(Tool::kCucumberA);
  handB->setGlobalZOrder(kSliceAfterRestGz);
  handA->setGlobalZOrder(kSliceAfterRestGz);
  if (progress_.cucumberReturnPending == 1) {
    struct Return {
      eng::Sprite* hand;
      eng::Sprite* slice;
      eng::Vec2 to;
    };
    for (const Return& r : {Return{handB, tools_.sliceB.get(), kCucumberBReturn},
                            Return{handA, tools_.sliceA.get(), kCucumberAReturn}}) {
      eng::Sprite* hand = r.hand;
      eng::Sprite* slice = r.slice;
      hand->runAction(eng::Sequence::create({
          eng::MoveTo::create(kReturnSeconds, r.to),
          eng::CallFunc::create([slice] { slice->setVisible(true); }),
          eng::CallFunc::create([hand] { hand->setPosition(offScreen()); }),
      }));
    }
    progress_.cucumberReturnPending = 0;
  }
  progress_.stepDone[number(Tool::kCucumberTray) - 1] = true;
  // The rest may end the last step missing (the eye tool after everything but the slices).
  chack_View();
  showToolParticle();
}

void spa_View::chack_View() {
  for (bool done : progress_.stepDone)
    if (!done)
      return;
  if (background_->opacity() == kAvailable) {
    if (effects_.completion) {
      effects_.completion->setPosition(kCompletionEmitter);
      effects_.completion->resetSystem();
    }
    background_->setOpacity(PhotoScene::kCompletedOpacity);
    if (settingPanel_)
      settingPanel_->penal_open();
  }
  eng::SettingsStore& store = eng::engine().settings();
  store.setInt(keys::levelOpen(kUnlockedLevel), 1);
  store.flush();
}
