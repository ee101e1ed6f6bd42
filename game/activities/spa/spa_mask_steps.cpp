// The spa's three face masks (a scratch card: the face snapshot is erased along the finger so
// the mask beneath shows) and the three showers that rinse them off.

#include <cstdio>

#include "engine/app/engine.h"
#include "engine/render/renderer.h"
#include "game/activities/spa/spa_drag.h"
#include "game/activities/spa/spa_view.h"

using namespace spa;

void spa_View::moveMask(int t, eng::Vec2 p) {
  stroke_ = p;
  if (probeOverlaps(mask_.get()) && !rubBusy_) {
    rubBusy_ = true;
    eng::engine().audio().playEffect(kSoapSound, false, 1.0f, 0.0f, 1.0f);
    scheduleOnce([this](float) { rub_Sound(); }, kRubSoundSeconds, "rub_Sound");
  }
  eraseStroke();
  previousStroke_ = stroke_;

  for (auto& point : coveragePoints_) {
    if (point->tag() != kTagDone && probeOverlaps(point.get())) {
      ++coverage_;
      point->setOpacity(0);
      point->setTag(kTagDone);
    }
  }
  if (coverage_ < kCoverageToFinish)
    return;
  coverage_ = 0;
  clearSnapshot();
  mask_->setOpacity(kAvailable);
  mask_->setTag(kTagDone);
  stepDone_[t - 1] = true;
  chack_View();
  showToolParticle();
  stroke_ = previousStroke_ = {0, 0};
  inHand_[t - 1]->setPosition(tool(t).rest);
  selected_ = kNoTool;
}

void spa_View::eraseStroke() {
  lastStrokeDots_ = 0;
  const eng::Vec2 from = previousStroke_;
  const float d = stroke_.distance(from);
  if (d <= kMinStrokeUnits)
    return;
  const int n = static_cast<int>(d);
  // One dot sprite moved along the stroke: its quads share texture and blend, so the whole
  // move goes into the snapshot as one batch. The pass joins the next frame (drawn before the
  // screen's pass), not a render of its own at every move.
  // The brush's frame, not its texture: a packed brush shares a page with other images.
  eng::Ref<eng::Sprite> dot =
      brushDot_->spriteFrame()
          ? eng::Sprite::createWithSpriteFrame(brushDot_->spriteFrame())
          : (brushDot_->texture() ? eng::Sprite::createWithTexture(brushDot_->texture())
                                  : eng::Sprite::create());
  dot->setColor(brushDot_->color());
  dot->setScale(brushDot_->scaleX(), brushDot_->scaleY());
  dot->setBlendFunc(brushBlend_);
  if (snapshot_)
    snapshot_->begin();
  for (int i = 0; i < n; ++i) {
    const float f = static_cast<float>(i) / d;
    const eng::Vec2 at = from + (stroke_ - from) * f + kEraseOffset;
    dot->setPosition(at);
    probe_->setPosition(at);
    if (snapshot_)
      snapshot_->visitNode(dot.get());
  }
  if (snapshot_)
    snapshot_->end();
  lastStrokeDots_ = n;
}

void spa_View::moveShower(int t) {
  if (!probeOverlaps(mask_.get()) || mask_->tag() != kTagDone)
    return;
  if (mask_->opacity() <= kRinseDoneOpacity) {
    mask_->setOpacity(0);
    mask_->setTag(kTagNotApplied);
    sendOff(inHand_[t - 1].get());
    sendOff(shower_.get());
    icons_[t - 1]->setVisible(true);
    stepDone_[t - 1] = true;
    chack_View();
    showToolParticle();
    selected_ = kNoTool;
    return;
  }
  mask_->setOpacity(static_cast<uint8_t>(mask_->opacity() - 1));
  // Only the first shower washes the dirt off as well.
  if (t == 2 && dirt1_->opacity() > 0)
    dirt1_->setOpacity(static_cast<uint8_t>(dirt1_->opacity() - 1));
}

void spa_View::rub_Sound() {
  rubBusy_ = false;
}

void spa_View::showToolParticle() {
  eng::AudioEngine& audio = eng::engine().audio();
  audio.stopAllEffects();
  audio.playEffect(kSparkleSound, false, 1.0f, 0.0f, 1.0f);
  if (sparkle_)
    sparkle_->resetSystem();
  const uint32_t r = eng::engine().random().next() & (kVocalChoices - 1);
  if (r < kVocalCount) {
    char vocal[32];
    std::snprintf(vocal, sizeof vocal, kVocalPattern, static_cast<int>(r) + 1);
    audio.playEffect(vocal, false, 1.0f, 0.0f, 1.0f);
  }
}
