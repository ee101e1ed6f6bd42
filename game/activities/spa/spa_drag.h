#pragma once
// How the tool in hand follows the finger: where its image and the touch probe (the tool's
// working tip) go, relative to the touch point, for each selected-tool value.

#include <optional>

#include "engine/core/math.h"
#include "game/activities/spa/spa_layout.h"

namespace spa {

enum class IconWhileDragging { kLeave, kHide, kShow };

struct DragGeometry {
  eng::Vec2 hand;  // in-hand image offset
  float probeScale;
  eng::Vec2 probe;  // touch probe offset
  std::optional<float> handGz;
  IconWhileDragging icon;
  std::optional<eng::Vec2> emitter;  // the shower or steam emitter's offset
};

// Null for values that carry nothing (none, the cucumber tray, unknown).
inline std::optional<DragGeometry> dragGeometry(int selected) {
  using I = IconWhileDragging;
  if (isMaskTool(selected))
    return DragGeometry{{0, 0}, 0.2f, {0, 0}, kDraggedGz, I::kLeave, std::nullopt};
  if (isShowerTool(selected))
    return DragGeometry{{-40, 50}, 0.5f, {-125, 50}, kDraggedGz, I::kHide, eng::Vec2{-30, 150}};
  switch (selected) {
    case 7:
      return DragGeometry{{-40, 1}, 0.1f, {-100, 83}, kDraggedLowGz, I::kHide, std::nullopt};
    case 8:
      return DragGeometry{{0, 40}, 0.1f, {-20, 135}, kDraggedGz, I::kHide, std::nullopt};
    case kEyeTool:
      return DragGeometry{{0, 50}, 0.1f, {0, 50}, std::nullopt, I::kShow, std::nullopt};
    case 11:
      return DragGeometry{{0, 0}, 0.2f, {-1, 150}, kDraggedLowGz, I::kHide, eng::Vec2{-20, 100}};
    case kCucumberA:
    case kCucumberB:
      return DragGeometry{{0, 75}, 0.5f, {0, 75}, kDraggedLowGz, I::kLeave, std::nullopt};
    default:
      return std::nullopt;
  }
}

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
