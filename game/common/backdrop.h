#pragma once
// What lies behind a scene: its background image, centred under everything, and the snow that
// falls over every scene of the game (the same flakes, born at the same place and falling at
// the same speed wherever the player goes).

#include "engine/particles/particle_snow.h"
#include "engine/render/sprite.h"

// Half the design width across, just above the top edge: the flakes cover the whole screen.
inline constexpr eng::Vec2 kSnowfallPosition{320, 1200};
inline constexpr float kSnowfallSpeed = 50;  // design units a second as a flake is born
inline constexpr int kSnowfallZ = 10;        // over the background

// Adds `file` to `scene` centred on the screen at z 0; null, and nothing added, when the image
// is missing.
eng::Ref<eng::Sprite> addBackground(eng::Node* scene, const char* file);

// Adds the snow to `scene` at kSnowfallZ; null, and nothing added, when it cannot be made.
eng::Ref<eng::ParticleSnow> addSnowfall(eng::Node* scene);
