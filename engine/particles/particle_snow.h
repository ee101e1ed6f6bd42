#pragma once
// The built-in snow: flakes born along a line as wide as the design space, falling down the
// whole screen and fading as they go. Placed at (half the design width, above the top edge)
// it covers the screen; setSpeed() sets how fast the flakes start falling.

#include "engine/particles/particle_system.h"

namespace eng {

class ParticleSnow : public ParticleSystem {
 public:
  static Ref<ParticleSnow> create();
  // The description create() uses, for a design space `designWidth` units wide.
  static ParticleConfig snowConfig(float designWidth);
};

}  // namespace eng
