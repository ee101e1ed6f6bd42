/*
 * Maps linear progress to eased progress through ease(), which picks one stateless function per
 * curve. Most Out and In forms mirror each other as 1 - f(1 - t), and the InOut forms join two
 * half-size pieces at 0.5.
 */
#include "engine/actions/easing.h"

#include <cmath>

#include "engine/core/math.h"

namespace eng {
namespace {

// With this value backIn dips to about -0.1 near t = 0.42 before it rises.
constexpr float kBackOvershoot = 1.70158f;
constexpr float kBackInOutOvershoot = kBackOvershoot * 1.525f;
constexpr float kElasticPeriod = 0.3f;
constexpr float kElasticInOutPeriod = kElasticPeriod * 1.5f;

float sineIn(float t) {
  return 1 - std::cos(t * kPi / 2);
}
float sineOut(float t) {
  return std::sin(t * kPi / 2);
}
float sineInOut(float t) {
  return -0.5f * (std::cos(kPi * t) - 1);
}

float backIn(float t) {
  return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot);
}
// Equals 1 - backIn(1 - t), written out.
float backOut(float t) {
  t -= 1;
  return t * t * ((kBackOvershoot + 1) * t + kBackOvershoot) + 1;
}
float backInOut(float t) {
  const float s = kBackInOutOvershoot;
  t *= 2;
  if (t < 1)
    return 0.5f * (t * t * ((s + 1) * t - s));
  t -= 2;
  return 0.5f * (t * t * ((s + 1) * t + s) + 2);
}

float elasticOut(float t, float period) {
  // The formula misses the end slightly: t = 1 would give about 1.0005, so both ends are returned
  // exactly.
  if (t <= 0 || t >= 1)
    return t <= 0 ? 0 : 1;
  // A quarter-period shift makes the sine -1 at t = 0, so the curve starts from 0.
  const float s = period / 4;
  return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}
float elasticIn(float t) {
  if (t <= 0 || t >= 1)
    return t <= 0 ? 0 : 1;
  return 1 - elasticOut(1 - t, kElasticPeriod);
}
float elasticInOut(float t) {
  if (t <= 0 || t >= 1)
    return t <= 0 ? 0 : 1;
  const float p = kElasticInOutPeriod;
  const float s = p / 4;
  // Now -1..1. Both branches give 0.5 at t = 0, so the halves meet.
  t = t * 2 - 1;
  if (t < 0)
    return -0.5f * std::pow(2.0f, 10 * t) * std::sin((t - s) * 2 * kPi / p);
  return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / p) * 0.5f + 1;
}

float bounceOut(float t) {
  // k is 2.75 squared, so the first arc reaches 1 at t = 1 / 2.75. Each later arc is the same
  // parabola, shifted and raised to touch 1 at both its ends.
  constexpr float k = 7.5625f;
  if (t < 1 / 2.75f)
    return k * t * t;
  if (t < 2 / 2.75f) {
    t -= 1.5f / 2.75f;
    return k * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return k * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return k * t * t + 0.984375f;
}
float bounceIn(float t) {
  return 1 - bounceOut(1 - t);
}
float bounceInOut(float t) {
  return t < 0.5f ? bounceIn(t * 2) * 0.5f : bounceOut(t * 2 - 1) * 0.5f + 0.5f;
}

}  // namespace

float ease(Easing curve, float t) {
  switch (curve) {
    case Easing::kLinear:
      return t;
    case Easing::kSineIn:
      return sineIn(t);
    case Easing::kSineOut:
      return sineOut(t);
    case Easing::kSineInOut:
      return sineInOut(t);
    case Easing::kBackIn:
      return backIn(t);
    case Easing::kBackOut:
      return backOut(t);
    case Easing::kBackInOut:
      return backInOut(t);
    case Easing::kElasticIn:
      return elasticIn(t);
    case Easing::kElasticOut:
      return elasticOut(t, kElasticPeriod);
    case Easing::kElasticInOut:
      return elasticInOut(t);
    case Easing::kBounceIn:
      return bounceIn(t);
    case Easing::kBounceOut:
      return bounceOut(t);
    case Easing::kBounceInOut:
      return bounceInOut(t);
  }
  // A value outside the enum is treated as linear.
  return t;
}

}  // namespace eng
