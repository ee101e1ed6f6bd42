#pragma once
// Short celebrations drawn with sprites and actions only: a burst of stars around a point and a
// shower of confetti over the screen. They take no touch and draw from no random source of the
// engine (their scatter is fixed), so a seeded run plays the same with or without them.

#include "engine/scene/node.h"

namespace celebration {

// Every star and piece of confetti carries this name.
inline constexpr const char* kName = "Celebration";
inline constexpr const char* kStarImage = "guide_star.png";
inline constexpr const char* kConfettiImagePattern = "confetti_%d.png";
inline constexpr int kConfettiImages = 6;
inline constexpr int kBurstStars = 10;
inline constexpr int kConfettiPieces = 40;
inline constexpr float kBurstSeconds = 0.8f;
// The longest fall of a piece of confetti, from above the top edge to below the bottom.
inline constexpr float kConfettiSeconds = 4.2f;

// Stars fly out from `at` (parent space), spin and fade; they hide when done.
void starBurst(eng::Node* parent, eng::Vec2 at, int z);
// Confetti falls from above the design space to below it, each piece swaying and turning.
void confettiShower(eng::Node* parent, int z);

}  // namespace celebration
