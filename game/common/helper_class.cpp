#include "game/common/helper_class.h"

#include "engine/actions/actions.h"
#include "engine/app/engine.h"

namespace {

struct Pulse {
  float scale;
  float halfSeconds;  // down, then the same back up to 1
};
constexpr Pulse kOncePulse{0.93f, 0.2f};
constexpr Pulse kEndlessPulse{0.9f, 0.4f};
constexpr float kRestScale = 1.0f;

eng::Ref<eng::Sequence> pulse(const Pulse& p) {
  return eng::Sequence::create({eng::ScaleTo::create(p.halfSeconds, p.scale),
                                eng::ScaleTo::create(p.halfSeconds, kRestScale)});
}

}  // namespace

eng::Ref<helper_class> helper_class::create() {
  eng::Ref<helper_class> layer = eng::make<helper_class>();
  return layer->init() ? layer : nullptr;
}

eng::Ref<helper_class> helper_class::addTo(eng::Node* scene) {
  eng::Ref<helper_class> helper = create();
  if (helper)
    scene->addChild(helper, kSceneZ);
  return helper;
}

bool helper_class::init() {
  return eng::Layer::init();
}

void helper_class::parti_main(eng::Vec2 position, float delaySeconds) {
  // The remainder is a valid index, 0 to 2 for three files; a draw of 7 picks entry 1.
  const uint32_t r = eng::engine().random().next() % kBurstFiles.size();
  eng::Ref<eng::ParticleSystem> emitter = eng::ParticleSystem::create(kBurstFiles[r]);
  if (emitter) {
    addChild(emitter, 0);
    emitter->setPosition(position);
    emitter->setScale(1.0f);
    emitter->stopSystem();
  }
  // Also stored when null, so a missing file gives sounds without particles instead of firing the
  // previous emitter.
  burst_ = emitter;
  unschedule(kResetPartiKey);
  scheduleOnce([this](float) { reset_parti(); }, delaySeconds, kResetPartiKey);
}

void helper_class::reset_parti() {
  eng::AudioEngine& audio = eng::engine().audio();
  // An odd draw gives the particle sound plus the sparkle; an even one plays the sparkle twice.
  audio.playEffect((eng::engine().random().next() & 1u) ? kParticleSound : kSparkleSound);
  audio.playEffect(kSparkleSound);
  if (burst_)
    burst_->resetSystem();
}

void helper_class::Scale_in_out_once(eng::Node* node) {
  if (!node)
    return;
  // Without this an endless pulse would go on and fight the new one over the scale.
  node->stopAllActions();
  node->runAction(pulse(kOncePulse));
}

void helper_class::Scale_in_out(eng::Node* node) {
  if (!node)
    return;
  node->stopAllActions();
  node->runAction(eng::RepeatForever::create(pulse(kEndlessPulse)));
}

void helper_class::Tap_sound() {
  eng::engine().audio().playEffect(kTapSound, false, 1.0f, 0.0f, 1.0f);
}
