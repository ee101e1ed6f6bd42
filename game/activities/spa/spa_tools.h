#pragma once
// The spa's eleven tools, one row each: where the tool lies, how it follows the finger, which
// step it performs and what lifting the finger and finishing the step do with it. The tool
// numbers 1..11 are the values of Tool; the tray (9) is never carried itself but hands out two
// cucumber slices, 100 (right eye) and 201 (left eye).

#include <array>
#include <optional>

#include "engine/core/math.h"
#include "game/activities/spa/spa_layout.h"

namespace spa {

enum class Tool : int {
  kNone = 0,
  kMask1 = 1,
  kShower1 = 2,
  kMask2 = 3,
  kShower2 = 4,
  kMask3 = 5,
  kShower3 = 6,
  kTweezers = 7,
  kPimpleTool = 8,
  kCucumberTray = 9,
  kEyeTool = 10,
  kSteamer = 11,
  kCucumberA = 100,  // the slice for the right eye
  kCucumberB = 201,  // the slice for the left eye
};

inline constexpr int kToolCount = 11;

constexpr int number(Tool t) {
  return static_cast<int>(t);
}
// Tools 1..11 by number.
constexpr Tool toolNumbered(int t) {
  return static_cast<Tool>(t);
}
constexpr bool isSlice(Tool t) {
  return t == Tool::kCucumberA || t == Tool::kCucumberB;
}

// The step a tool performs; the touch-moved rule follows from it.
enum class Step { kMask, kShower, kBrows, kPimples, kCucumbers, kEyeTreatment, kSteam };

// What happens to a tool when the finger lifts, and when its step is finished.
enum class Park {
  kToRest,  // its in-hand image back to its resting point in the panel
  kAway,    // its in-hand image and its emitter off-screen, its icon shown again
  kStays,   // nothing is carried (the tray: its slices are carried instead)
};

enum class IconWhileDragging { kLeave, kHide, kShow };
enum class ToolEmitter { kNone, kShower, kSteam };

// How the carried image and the touch probe (the tool's working tip) follow the finger.
struct DragGeometry {
  eng::Vec2 hand;  // in-hand image offset from the finger
  float probeScale;
  eng::Vec2 probe;  // touch probe offset
  std::optional<float> handGz;
  IconWhileDragging icon;
  std::optional<eng::Vec2> emitter;  // offset of the tool's emitter
};

// What finishing a step does besides setting its flag and putting the tool down.
struct Finish {
  bool checks;   // the completion check runs
  bool praises;  // the step-finished effect plays (the tweezers play it per brow)
  bool rests;    // the rest clock starts
  std::optional<eng::Vec2> handAt;  // the in-hand image stays here instead (tool 10 on the face)
};

struct ToolInfo {
  Tool tool;
  int page;
  eng::Vec2 icon;
  bool restsInPanel;  // its in-hand image lies in the panel when not in use
  eng::Vec2 rest;
  Step step;
  const char* mask;  // the mask texture of a mask tool, else null
  std::optional<DragGeometry> drag;
  ToolEmitter emitter;
  Park park;
  bool stopsSounds;  // lifting the finger stops every sound effect
  Finish finish;
};

namespace tools {
using I = IconWhileDragging;
inline constexpr DragGeometry kMaskDrag{{0, 0}, 0.2f, {0, 0}, kDraggedGz, I::kLeave, {}};
inline constexpr DragGeometry kShowerDrag{
    layout::spa::kShowerHandOffset, 0.5f, {-125, 50}, kDraggedGz, I::kHide,
    layout::spa::kShowerWaterOffset};
inline constexpr Finish kCheckAndPraise{true, true, false, {}};
}  // namespace tools

// Indexed by tool number - 1.
inline constexpr std::array<ToolInfo, kToolCount> kTools = {{
    {Tool::kMask1,
     0,
     {203, 108},
     true,
     {233, 128},
     Step::kMask,
     "mask_1.png",
     tools::kMaskDrag,
     ToolEmitter::kNone,
     Park::kToRest,
     true,
     tools::kCheckAndPraise},
    {Tool::kShower1,
     0,
     {458, 106},
     false,
     {},
     Step::kShower,
     nullptr,
     tools::kShowerDrag,
     ToolEmitter::kShower,
     Park::kAway,
     true,
     tools::kCheckAndPraise},
    {Tool::kMask2,
     1,
     {180, 116},
     true,
     {214, 125},
     Step::kMask,
     "mask_2.png",
     tools::kMaskDrag,
     ToolEmitter::kNone,
     Park::kToRest,
     true,
     tools::kCheckAndPraise},
    {Tool::kShower2,
     1,
     {458, 106},
     false,
     {},
     Step::kShower,
     nullptr,
     tools::kShowerDrag,
     ToolEmitter::kShower,
     Park::kAway,
     true,
     tools::kCheckAndPraise},
    {Tool::kMask3,
     2,
     {199, 112},
     true,
     {239, 130},
     Step::kMask,
     "mask_3.png",
     tools::kMaskDrag,
     ToolEmitter::kNone,
     Park::kToRest,
     true,
     tools::kCheckAndPraise},
    {Tool::kShower3,
     2,
     {458, 106},
     false,
     {},
     Step::kShower,
     nullptr,
     tools::kShowerDrag,
     ToolEmitter::kShower,
     Park::kAway,
     true,
     tools::kCheckAndPraise},
    {Tool::kTweezers,
     3,
     {144, 104},
     false,
     {},
     Step::kBrows,
     nullptr,
     DragGeometry{{-40, 1}, 0.1f, {-100, 83}, kDraggedLowGz, tools::I::kHide, {}},
     ToolEmitter::kNone,
     Park::kAway,
     true,
     Finish{true, false, false, {}}},
    {Tool::kPimpleTool,
     3,
     {464, 90},
     false,
     {},
     Step::kPimples,
     nullptr,
     DragGeometry{{0, 40}, 0.1f, {-20, 135}, kDraggedGz, tools::I::kHide, {}},
     ToolEmitter::kNone,
     Park::kAway,
     true,
     tools::kCheckAndPraise},
    // The tray's in-hand image is slice B in hand; the slices come with their own geometry.
    {Tool::kCucumberTray,
     4,
     {202, 90},
     false,
     {},
     Step::kCucumbers,
     nullptr,
     std::nullopt,
     ToolEmitter::kNone,
     Park::kStays,
     false,
     Finish{false, false, true, {}}},
    {Tool::kEyeTool,
     4,
     {473, 87},
     true,
     {416, 99},
     Step::kEyeTreatment,
     nullptr,
     DragGeometry{{0, 50}, 0.1f, {0, 50}, std::nullopt, tools::I::kShow, {}},
     ToolEmitter::kNone,
     Park::kToRest,
     true,
     Finish{true, false, true, kEyeToolOnFace}},
    {Tool::kSteamer,
     5,
     {309, 128},
     false,
     {},
     Step::kSteam,
     nullptr,
     DragGeometry{{0, 0}, 0.2f, {-1, 150}, kDraggedLowGz, tools::I::kHide, eng::Vec2{-20, 100}},
     ToolEmitter::kSteam,
     Park::kAway,
     false,
     tools::kCheckAndPraise},
}};

// A cucumber slice in hand.
inline constexpr DragGeometry kSliceDrag{
    {0, 75}, 0.5f, {0, 75}, kDraggedLowGz, IconWhileDragging::kLeave, {}};

inline const ToolInfo& tool(Tool t) {
  return kTools[static_cast<std::size_t>(number(t) - 1)];
}
// By number, 1..11.
inline const ToolInfo& tool(int t) {
  return kTools[static_cast<std::size_t>(t - 1)];
}
// The row of a tool 1..11; null for nothing held and for the slices.
inline const ToolInfo* rowOf(Tool t) {
  const int n = number(t);
  return n >= 1 && n <= kToolCount ? &kTools[static_cast<std::size_t>(n - 1)] : nullptr;
}

// The geometry of what is held; null when it is carried by nobody (nothing, the tray).
inline std::optional<DragGeometry> dragGeometry(Tool held) {
  if (isSlice(held))
    return kSliceDrag;
  const ToolInfo* row = rowOf(held);
  return row ? row->drag : std::nullopt;
}

}  // namespace spa
