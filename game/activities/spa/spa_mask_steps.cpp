// The spa's three face masks (a scratch card: the face snapshot is erased along the finger so
// the mask beneath shows) and the three showers that rinse them off.

#include <cstdio>

#include "engine/app/engine.h"
#include "engine/render/renderer.h"
#include "game/activities/spa/spa_rules.h"
#include "game/activities/spa/spa_view.h"

using namespace spa;

void spa_View::moveMask(Tool t, eng::Vec2 p) {
  progress_.stroke = p;
  if (probeOverlaps(face_.mask.get()) && !progress_.rubBusy) {
    progress_.rubBusy = true;
    eng::engine().audio().playEffect(kSoapSound, false, 1.0f, 0.0f, 1.0f);
    scheduleOnce([this](float) { rub_Sound(); }, kRubSoundSeconds, "rub_Sound");
  }
  eraseStroke();
  progress_.previousStroke = progress_.stroke;

  for (auto& point : face_.coveragePoints) {
    if (point->tag() != kTagDone && probeOverlaps(point.get())) {
      ++progress_.coverage;
      point->setOpacity(0);
      point->setTag(kTagDone);
    }
  }
  if (progress_.coverage < kCoverageToFinish)
    return;
  progress_.coverage = 0;
  clearSnapshot();
  face_.mask->setOpacity(kAvailable);
  face_.mask->setTag(kTagDone);
  progress_.stroke = progress_.previousStroke = {0, 0};
  finishStep(t);
}

void spa_View::eraseStroke() {
  progress_.lastStrokeDots = 0;
  const eng::Vec2 from = progress_.previousStroke;
  const float d = progress_.stroke.distance(from);
  if (d <= kMinStrokeUnits)
    return;
  const int n = static_cast<int>(d);
  // One dot sprite moved along the stroke: its quads share texture and blend, so the whole
  // move goes into the snapshot as one batch. The pass joins the next frame (drawn before the
  // screen's pass), not a render of its own at every move.
  // The brush's frame, not its texture: a packed brush shares a page with other images.
  eng::Ref<eng::Sprite> dot =
      face_.brushDot->spriteFrame()
          ? eng::Sprite::createWithSpriteFrame(face_.brushDot->spriteFrame())
          : (face_.brushDot->texture() ? eng::Sprite::createWithTexture(face_.brushDot->texture())
                                       : eng::Sprite::create());
  dot->setColor(face_.brushDot->color());
  dot->setScale(face_.brushDot->scaleX(), face_.brushDot->scaleY());
  dot->setBlendFunc(face_.brushBlend);
  if (face_.snapshot)
    face_.snapshot->begin();
  for (int i = 0; i < n; ++i) {
    const float f = static_cast<float>(i) / d;
    const eng::Vec2 at = from + (progress_.stroke - from) * f + kEraseOffset;
    dot->setPosition(at);
    probe_->setPosition(at);
    if (face_.snapshot)
      face_.snapshot->visitNode(dot.get());
  }
  if (face_.snapshot)
    face_.snapshot->end();
  progress_.lastStrokeDots = n;
}

void spa_View::moveShower(Tool t) {
  if (!probeOverlaps(face_.mask.get()) || face_.mask->tag() != kTagDone)
    return;
  if (face_.mask->opacity() <= kRinseDoneOpacity) {
    face_.mask->setOpacity(0);
    face_.mask->setTag(kTagNotApplied);
    finishStep(t);
    return;
  }
  face_.mask->setOpacity(static_cast<uint8_t>(face_.mask->opacity() - 1));
  // Only the first shower washes the dirt off as well.
  if (t == Tool::kShower1 && face_.dirt1->opacity() > 0)
    face_.dirt1->setOpacity(static_cast<uint8_t>(face_.dirt1->opacity() - 1));
}

void spa_View::rub_Sound() {
  progress_.rubBusy = false;
}

void spa_View::showToolParticle() {
  eng::AudioEngine& audio = eng::engine().audio();
  audio.stopAllEffects();
  audio.playEffect(kSparkleSound, false, 1.0f, 0.0f, 1.0f);
  if (effects_.sparkle)
    effects_.sparkle->resetSystem();
  const uint32_t r = eng::engine().random().next() & (kVocalChoices - 1);
  if (r < kVocalCount) {
    char vocal[32];
    std::snprintf(vocal, sizeof vocal, kVocalPattern, static_cast<int>(r) + 1);
    audio.playEffect(vocal, false, 1.0f, 0.0f, 1.0f);
  }
}
