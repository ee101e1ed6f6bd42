#include "game/common/celebration.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/actions/actions.h"
#include "engine/render/sprite.h"

namespace celebration {
namespace {

constexpr float kBurstRadius = 120.0f;
constexpr float kStarStartScale = 0.3f;
constexpr float kStarTurnDegrees = 180.0f;
constexpr float kTwoPi = 6.2831853f;

constexpr float kDesignWidth = 640;
constexpr float kAboveTop = 1180;
constexpr float kBelowBottom = -60;
constexpr float kFastestFallSeconds = 2.6f;
constexpr float kLatestStartSeconds = 0.8f;
constexpr float kSwayUnits = 40.0f;
constexpr float kTurnDegrees = 540.0f;

// A fixed scatter (not the engine's random numbers: a celebration must not change what a
// seeded run draws next).
class Scatter {
 public:
  explicit Scatter(uint32_t seed) : state_(seed) {}
  float next01() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
  }
  float range(float low, float high) { return low + (high - low) * next01(); }

 private:
  uint32_t state_;
};
constexpr uint32_t kConfettiSeed = 0xC0FE77Eu;

eng::Ref<eng::Sprite> spriteOrEmpty(const char* image) {
  eng::Ref<eng::Sprite> sprite = eng::Sprite::create(image);
  if (!sprite)
    sprite = eng::Sprite::create();
  sprite->setName(kName);
  return sprite;
}

}  // namespace

void starBurst(eng::Node* parent, eng::Vec2 at, int z) {
  for (int i = 0; i < kBurstStars; ++i) {
    const float angle = kTwoPi * static_cast<float>(i) / kBurstStars;
    const eng::Vec2 to{at.x + kBurstRadius * std::cos(angle),
                       at.y + kBurstRadius * std::sin(angle)};
    eng::Ref<eng::Sprite> star = spriteOrEmpty(kStarImage);
    star->setPosition(at);
    star->setScale(kStarStartScale);
    parent->addChild(star, z);
    star->runAction(eng::Sequence::create({
        eng::Spawn::create({
            eng::EaseAction::create(eng::MoveTo::create(kBurstSeconds, to), eng::Easing::kSineOut),
            eng::ScaleTo::create(kBurstSeconds, 1.0f),
            eng::RotateBy::create(kBurstSeconds, kStarTurnDegrees),
            eng::Sequence::create({eng::DelayTime::create(kBurstSeconds / 2),
                                   eng::FadeOut::create(kBurstSeconds / 2)}),
        }),
        eng::Hide::create(),
    }));
  }
}

void confettiShower(eng::Node* parent, int z) {
  Scatter scatter(kConfettiSeed);
  for (int i = 0; i < kConfettiPieces; ++i) {
    char image[32];
    std::snprintf(image, sizeof image, kConfettiImagePattern, i % kConfettiImages + 1);
    eng::Ref<eng::Sprite> piece = spriteOrEmpty(image);
    const float x = scatter.range(0, kDesignWidth);
    const float start = scatter.range(0, kLatestStartSeconds);
    const float fall = scatter.range(kFastestFallSeconds, kConfettiSeconds - kLatestStartSeconds);
    const float sway = scatter.range(-kSwayUnits, kSwayUnits);
    piece->setPosition(x, kAboveTop);
    piece->setRotation(scatter.range(0, 360));
    parent->addChild(piece, z);
    piece->runAction(eng::Sequence::create({
        eng::DelayTime::create(start),
        eng::Spawn::create({
            eng::MoveTo::create(fall, {x + sway, kBelowBottom}),
            eng::RotateBy::create(fall, scatter.range(-kTurnDegrees, kTurnDegrees)),
        }),
        eng::Hide::create(),
    }));
  }
}

}  // namespace celebration
