#include "engine/particles/particle_snow.h"

#include "engine/scene/director.h"

namespace eng {

namespace {

// The look of the snow. With the default speed a flake born above the top edge reaches the
// bottom of a 1136-unit screen within its life (50 t + gravity t^2 / 2 > 1300 at 12 s).
constexpr float kSnowEmissionRate = 15;  // flakes per second
constexpr int kSnowMaxParticles = 300;
constexpr float kSnowLifespan = 13, kSnowLifespanVariance = 3;
constexpr float kSnowSpeed = 50, kSnowSpeedVariance = 15;
constexpr float kSnowGravityY = -10;
constexpr float kSnowAngle = 270, kSnowAngleVariance = 10;  // straight down, a little slanted
constexpr float kSnowSway = 8;                              // tangential acceleration variance
constexpr float kSnowSize = 10, kSnowSizeVariance = 6;
constexpr Color4F kSnowStartColor{1, 1, 1, 1}, kSnowStartColorVariance{0, 0, 0, 0.2f};
constexpr Color4F kSnowFinishColor{1, 1, 1, 0.3f};

}  // namespace

ParticleConfig ParticleSnow::snowConfig(float designWidth) {
  ParticleConfig c;
  c.mode = EmitterMode::kGravity;
  c.maxParticles = kSnowMaxParticles;
  c.durationSeconds = kDurationInfinite;
  c.emissionRate = kSnowEmissionRate;
  c.lifespan = kSnowLifespan;
  c.lifespanVariance = kSnowLifespanVariance;
  c.angle = kSnowAngle;
  c.angleVariance = kSnowAngleVariance;
  c.sourcePositionVariance = {designWidth / 2, 0};
  c.gravity = {0, kSnowGravityY};
  c.speed = kSnowSpeed;
  c.speedVariance = kSnowSpeedVariance;
  c.tangentialAccelerationVariance = kSnowSway;
  c.startSize = kSnowSize;
  c.startSizeVariance = kSnowSizeVariance;
  c.finishSize = kSizeSameAsStart;
  c.startColor = kSnowStartColor;
  c.startColorVariance = kSnowStartColorVariance;
  c.finishColor = kSnowFinishColor;
  return c;
}

Ref<ParticleSnow> ParticleSnow::create() {
  Ref<ParticleSnow> snow = make<ParticleSnow>();
  snow->initWithConfig(snowConfig(Director::instance().designSize().width));
  return snow;
}

}  // namespace eng
