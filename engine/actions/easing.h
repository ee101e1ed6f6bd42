#pragma once
// Easing curves: pure functions of progress t in 0..1, chosen from a table by name.

namespace eng {

enum class Easing {
  kLinear,
  kSineIn,
  kSineOut,
  kSineInOut,
  kBackIn,
  kBackOut,
  kBackInOut,
  kElasticIn,
  kElasticOut,
  kElasticInOut,
  kBounceIn,
  kBounceOut,
  kBounceInOut,
};

// The eased progress; every curve maps 0 to 0 and 1 to 1 (back and elastic overshoot between).
float ease(Easing curve, float t);

}  // namespace eng
