#pragma once
// The numbers of the spa's step rules: reaches, opacities, counts, durations, and the sounds and
// images they name.

#include "engine/core/math.h"
#include "game/activities/spa/spa_tools.h"

namespace spa {

// Step rules.
inline constexpr float kMinStrokeUnits = 2;  // moves this short draw no dots
// The dot (and probe) relative to the stroke: under the brush tip.
inline constexpr eng::Vec2 kEraseOffset = layout::spa::kBrushTipOffset;
inline constexpr int kCoverageToFinish = 25;
inline constexpr uint8_t kRinseDoneOpacity = 25;  // mask or water drops at or below: finished
inline constexpr uint8_t kBrowDoneOpacity = 5;
inline constexpr uint8_t kPluckOpacityStep = 10;
inline constexpr int kBrowProgressPerBrow = 5;
inline constexpr int kBrowProgressDone = 10;
inline constexpr int kBrowProgressClosed = 11;
inline constexpr int kPimplesDone = kPimpleCount;
inline constexpr int kPimplesClosed = kPimpleCount + 1;
inline constexpr float kPimpleReach = 12;     // units on both axes, bounds included
inline constexpr float kEyeToolReach = 20;    // units on both axes, bounds included
inline constexpr float kEyePatchTarget = 10;  // side of the eye-patch target square
inline constexpr float kFallingHairDrop = 100;
inline constexpr float kFallingHairSeconds = 0.5f;
inline constexpr float kRubSoundSeconds = 0.5f;
inline constexpr float kTweezersSeconds = 0.4f;
inline constexpr float kTweezersSnapDelay = 0.2f;
inline constexpr float kTweezersFrameSeconds = 0.1f;
inline constexpr float kReturnSeconds = 0.5f;  // tools and slices flying back
inline constexpr float kArrowPulseSeconds = 0.2f;
inline constexpr float kArrowPulseScale = 0.9f;
inline constexpr float kPageTurnSeconds = 0.5f;
inline constexpr int kVocalChoices = 8;  // r = 0..5 plays vocal r + 1, 6 and 7 none
inline constexpr int kVocalCount = 6;

// Sounds and images named by the rules.
inline constexpr const char* kShowerSound = "Shower.mp3";
inline constexpr const char* kSoapSound = "soap rub.mp3";
inline constexpr const char* kSparkleSound = "particle_sparkle.mp3";
inline constexpr const char* kVocalPattern = "Appri_vocal_%d.mp3";
inline constexpr const char* kTweezersClosed = "use_tool_7_1.png";
inline constexpr const char* kTweezersOpen = "use_tool_7.png";

}  // namespace spa
