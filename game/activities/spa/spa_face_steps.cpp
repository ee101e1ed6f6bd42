// The spa's brow, pimple, eye-tool, steam and cucumber steps (pages 3 to 5).

#include "engine/actions/actions.h"
#include "engine/app/engine.h"
#include "engine/render/animate.h"
#include "game/activities/spa/spa_rules.h"
#include "game/activities/spa/spa_view.h"

using namespace spa;

void spa_View::moveTweezers() {
  eng::Sprite* tweezers = inHandOf(Tool::kTweezers);
  for (eng::Sprite* brow : {face_.leftBrow.get(), face_.rightBrow.get()}) {
    if (!probeOverlaps(brow) || brow->tag() == kTagDone || progress_.tweezersBusy)
      continue;
    face_.fallingHair->setPosition(probe_->position());
    const eng::Vec2 from = face_.fallingHair->position();
    face_.fallingHair->runAction(eng::Sequence::create({
        eng::Show::create(),
        eng::MoveTo::create(kFallingHairSeconds, {from.x, from.y - kFallingHairDrop}),
        eng::Hide::create(),
    }));
    if (brow->opacity() <= kBrowDoneOpacity) {
      brow->setTag(kTagDone);
      if (effects_.sparkle)
        effects_.sparkle->setPosition(brow->position());
      progress_.browProgress += kBrowProgressPerBrow;
      showToolParticle();
    } else {
      brow->setOpacity(static_cast<uint8_t>(brow->opacity() - kPluckOpacityStep));
    }
    tweezers->setTexture(std::string(kTweezersClosed));
    progress_.tweezersBusy = true;
    scheduleOnce([this](float) { textur_chnge(); }, kTweezersSeconds, "resetsoundTag");
    tweezers->runAction(eng::Sequence::create({
        eng::DelayTime::create(kTweezersSnapDelay),
        eng::Animate::create({kTweezersOpen}, kTweezersFrameSeconds),
    }));
  }
  if (progress_.browProgress == kBrowProgressDone) {
    progress_.browProgress = kBrowProgressClosed;
    finishStep(Tool::kTweezers);
  }
}

void spa_View::textur_chnge() {
  progress_.tweezersBusy = false;
}

void spa_View::movePimpleTool() {
  for (auto& pimple : face_.pimples) {
    if (!probeWithin(pimple->position(), kPimpleReach) || pimple->tag() == kTagDone)
      continue;
    pimple->setTag(kTagDone);
    pimple->setOpacity(0);
    if (effects_.pimples)
      effects_.pimples->setPosition(pimple->position());
    pimple_partical();
    ++progress_.pimplesRemoved;
  }
  if (progress_.pimplesRemoved == kPimplesDone) {
    progress_.pimplesRemoved = kPimplesClosed;
    finishStep(Tool::kPimpleTool);
  }
}

void spa_View::pimple_partical() {
  eng::engine().audio().playEffect(kSparkleSound, false, 1.0f, 0.0f, 1.0f);
  if (effects_.pimples)
    effects_.pimples->resetSystem();
}

void spa_View::moveEyeTool() {
  if (!probeWithin(face_.dirt2->position(), kEyeToolReach))
    return;
  // Dirt 2 is gone for the rest of the visit.
  sendOff(probe_.get());
  sendOff(face_.dirt2.get());
  finishStep(Tool::kEyeTool);
}

void spa_View::moveSteam() {
  if (!probeOverlaps(face_.waterDrops.get()) || face_.waterDrops->tag() == kTagDone)
    return;
  if (face_.waterDrops->opacity() <= kRinseDoneOpacity) {
    face_.waterDrops->setOpacity(0);
    face_.waterDrops->setTag(kTagDone);
    finishStep(Tool::kSteamer);
    return;
  }
  face_.waterDrops->setOpacity(static_cast<uint8_t>(face_.waterDrops->opacity() - 1));
}

void spa_View::moveCucumber(bool a) {
  // The eye's spot on the face, where its dark patch lies until a rest ends: after tool 10's
  // rest the patches are gone, and the slices can still be placed and start another rest.
  const eng::Vec2 eye = a ? kRightEyePatch : kLeftEyePatch;
  const eng::Rect target(eye.x, eye.y, kEyePatchTarget, kEyePatchTarget);
  if (!probe_->boundingBox().intersects(target))
    return;
  tools_.selected = Tool::kNone;
  eng::Sprite* hand = carried(a ? Tool::kCucumberA : Tool::kCucumberB);
  hand->setPosition(a ? progress_.rightEyeTarget : progress_.leftEyeTarget);
  hand->setGlobalZOrder(kSliceOnEyeGz);
  if (effects_.sparkle)
    effects_.sparkle->setPosition(hand->position());
  showToolParticle();
  ++progress_.cucumbersPlaced;
  if (progress_.cucumbersPlaced == 2) {
    progress_.cucumberReturnPending = 1;
    progress_.cucumbersPlaced = 0;
    finishStep(Tool::kCucumberTray);
  }
}
