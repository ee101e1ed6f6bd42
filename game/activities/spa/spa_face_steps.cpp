// The spa's brow, pimple, eye-tool, steam and cucumber steps (pages 3 to 5).

#include "engine/actions/actions.h"
#include "engine/app/engine.h"
#include "engine/render/animate.h"
#include "game/activities/spa/spa_drag.h"
#include "game/activities/spa/spa_view.h"

using namespace spa;

void spa_View::moveTweezers() {
  eng::Sprite* tweezers = inHand_[7 - 1].get();
  for (eng::Sprite* brow : {leftBrow_.get(), rightBrow_.get()}) {
    if (!probeOverlaps(brow) || brow->tag() == kTagDone || tweezersBusy_)
      continue;
    fallingHair_->setPosition(probe_->position());
    const eng::Vec2 from = fallingHair_->position();
    fallingHair_->runAction(eng::Sequence::create({
        eng::Show::create(),
        eng::MoveTo::create(kFallingHairSeconds, {from.x, from.y - kFallingHairDrop}),
        eng::Hide::create(),
    }));
    if (brow->opacity() <= kBrowDoneOpacity) {
      brow->setTag(kTagDone);
      if (sparkle_)
        sparkle_->setPosition(brow->position());
      browProgress_ += kBrowProgressPerBrow;
      showToolParticle();
    } else {
      brow->setOpacity(static_cast<uint8_t>(brow->opacity() - kPluckOpacityStep));
    }
    tweezers->setTexture(std::string(kTweezersClosed));
    tweezersBusy_ = true;
    scheduleOnce([this](float) { textur_chnge(); }, kTweezersSeconds, "resetsoundTag");
    tweezers->runAction(eng::Sequence::create({
        eng::DelayTime::create(kTweezersSnapDelay),
        eng::Animate::create({kTweezersOpen}, kTweezersFrameSeconds),
    }));
  }
  if (browProgress_ == kBrowProgressDone) {
    stepDone_[7 - 1] = true;
    chack_View();
    browProgress_ = kBrowProgressClosed;
    sendOff(tweezers);
    icons_[7 - 1]->setVisible(true);
    selected_ = kNoTool;
  }
}

void spa_View::textur_chnge() {
  tweezersBusy_ = false;
}

void spa_View::movePimpleTool() {
  for (auto& pimple : pimples_) {
    if (!probeWithin(pimple->position(), kPimpleReach) || pimple->tag() == kTagDone)
      continue;
    pimple->setTag(kTagDone);
    pimple->setOpacity(0);
    if (pimpleEmitter_)
      pimpleEmitter_->setPosition(pimple->position());
    pimple_partical();
    ++pimplesRemoved_;
  }
  if (pimplesRemoved_ == kPimplesDone) {
    stepDone_[8 - 1] = true;
    chack_View();
    pimplesRemoved_ = kPimplesClosed;
    selected_ = kNoTool;
    sendOff(inHand_[8 - 1].get());
    icons_[8 - 1]->setVisible(true);
    showToolParticle();
  }
}

void spa_View::pimple_partical() {
  eng::engine().audio().playEffect(kSparkleSound, false, 1.0f, 0.0f, 1.0f);
  if (pimpleEmitter_)
    pimpleEmitter_->resetSystem();
}

void spa_View::moveEyeTool() {
  if (!probeWithin(dirt2_->position(), kEyeToolReach))
    return;
  stepDone_[kEyeTool - 1] = true;
  chack_View();
  sendOff(probe_.get());
  sendOff(dirt2_.get());
  inHand_[kEyeTool - 1]->setPosition(kEyeToolOnFace);
  visibleClock(true);
  selected_ = kNoTool;
}

void spa_View::moveSteam() {
  if (!probeOverlaps(waterDrops_.get()) || waterDrops_->tag() == kTagDone)
    return;
  if (waterDrops_->opacity() <= kRinseDoneOpacity) {
    waterDrops_->setOpacity(0);
    waterDrops_->setTag(kTagDone);
    stepDone_[11 - 1] = true;
    chack_View();
    selected_ = kNoTool;
    icons_[11 - 1]->setVisible(true);
    sendOff(steam_.get());
    sendOff(inHand_[11 - 1].get());
    showToolParticle();
    return;
  }
  waterDrops_->setOpacity(static_cast<uint8_t>(waterDrops_->opacity() - 1));
}

void spa_View::moveCucumber(bool a) {
  // The eye's spot on the face, where its dark patch lies until a rest ends: after tool 10's
  // rest the patches are gone, and the slices can still be placed and start another rest.
  const eng::Vec2 eye = a ? kRightEyePatch : kLeftEyePatch;
  const eng::Rect target(eye.x, eye.y, kEyePatchTarget, kEyePatchTarget);
  if (!probe_->boundingBox().intersects(target))
    return;
  selected_ = kNoTool;
  eng::Sprite* hand = a ? cucumberAHand_.get() : inHand_[kCucumberTray - 1].get();
  hand->setPosition(a ? rightEyeTarget_ : leftEyeTarget_);
  hand->setGlobalZOrder(kSliceOnEyeGz);
  if (sparkle_)
    sparkle_->setPosition(hand->position());
  showToolParticle();
  ++cucumbersPlaced_;
  if (cucumbersPlaced_ == 2) {
    cucumberReturnPending_ = 1;
    stepDone_[kCucumberTray - 1] = true;
    visibleClock(true);
    cucumbersPlaced_ = 0;
  }
}
