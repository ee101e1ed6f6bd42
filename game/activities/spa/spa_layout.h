#pragma once
// Where everything of the spa scene sits (the tools are in spa_tools.h). Design units; nodes on a
// tool page use page-local coordinates (the page shown sits at x 0, y 1).

#include <array>
#include <cstdint>

#include "engine/core/math.h"
#include "game/layout/placements.h"

namespace spa {

inline constexpr int kPageCount = 8;  // pages 6 and 7 stay empty
inline constexpr int kLastPage = 5;
inline constexpr float kPageWidth = 768;
inline constexpr float kPageY = 1;

inline constexpr int kCoverageCount = 25;
inline constexpr std::array<eng::Vec2, kCoverageCount> kCoveragePoints = {{
    {189, 716}, {249, 752}, {323, 763}, {391, 744}, {306, 701}, {166, 574}, {192, 510},
    {234, 455}, {305, 412}, {374, 440}, {417, 489}, {453, 545}, {473, 602}, {391, 569},
    {234, 564}, {310, 630}, {310, 567}, {369, 512}, {257, 511}, {444, 694}, {348, 582},
    {268, 586}, {414, 532}, {203, 547}, {286, 745},
}};

inline constexpr int kPimpleCount = 7;
inline constexpr std::array<eng::Vec2, kPimpleCount> kPimples = {{
    {182, 556},
    {356, 558},
    {441, 502},
    {211, 477},
    {233, 746},
    {372, 746},
    {307, 416},
}};

// Tags as state.
inline constexpr int kTagDone = 10;         // finished, covered, removed, dried, applied
inline constexpr int kTagNotApplied = 100;  // the mask
inline constexpr int kTagNotCovered = 1;    // a coverage point

// Opacity as a flag.
inline constexpr uint8_t kAvailable = 255;
inline constexpr uint8_t kUnavailable = 254;
inline constexpr uint8_t kArrowDimmed = 150;

// Off-screen parking: x and y each 9000 + (random mod 1000).
inline constexpr int kOffScreenBase = 9000;
inline constexpr uint32_t kOffScreenSpan = 1000;

// Positions in the layer.
inline constexpr eng::Vec2 kCentre = layout::kScreenCentre;
inline constexpr eng::Vec2 kBrushDotPosition{100, 100000};
inline constexpr eng::Vec2 kPanelPosition{-320, 570};
inline constexpr eng::Vec2 kPanelStripPosition{320, 0};
inline constexpr eng::Vec2 kLeftBrow = layout::spa::kLeftBrow;
inline constexpr eng::Vec2 kRightBrow = layout::spa::kRightBrow;
inline constexpr eng::Vec2 kLeftEyePatch = layout::spa::kLeftEyePatch;
inline constexpr eng::Vec2 kRightEyePatch = layout::spa::kRightEyePatch;
inline constexpr eng::Vec2 kNextArrow{590, 250}, kPreviousArrow{50, 250};
inline constexpr eng::Vec2 kMaskPosition = layout::spa::kMask;
inline constexpr eng::Vec2 kDirt1 = layout::spa::kDirt1;
inline constexpr eng::Vec2 kDirt2 = layout::spa::kDirt2;
inline constexpr eng::Vec2 kRestOverlayAway{10000, 10000};
inline constexpr eng::Vec2 kClockHands = layout::spa::kClockPivot;  // inside the clock face
inline constexpr eng::Vec2 kPimpleEmitter{365, 555};
inline constexpr eng::Vec2 kWaterDrops = layout::spa::kWaterDrops;
inline constexpr eng::Vec2 kCucumberAPanel{158, 99}, kCucumberBPanel{243, 94};
inline constexpr eng::Vec2 kLeftEyeTarget{212, 593}, kRightEyeTarget{402, 594};
inline constexpr eng::Vec2 kCompletionEmitter{320, 1200};
inline constexpr eng::Vec2 kEyeToolOnFace{310, 582};
// Where the slices fly before they reappear on the panel after a rest.
inline constexpr eng::Vec2 kCucumberBReturn{258, 169}, kCucumberAReturn{179, 169};

// Local z-orders.
inline constexpr int kBrushDotZ = -500;
inline constexpr int kPanelZ = 100;
inline constexpr int kBrowZ = 200, kEyePatchZ = 200;
inline constexpr int kFrontHairZ = 40;
inline constexpr int kMaskZ = 30;
inline constexpr int kSnapshotZ = 35;
inline constexpr int kOverlayZ = 500;
inline constexpr int kSparkleZ = 100;
inline constexpr int kPimpleEmitterZ = 100;
inline constexpr int kCompletionZ = 500;

// Global z-orders.
inline constexpr float kHelperGz = 1000;
inline constexpr float kPageGz = 30;
inline constexpr float kPanelStripGz = 20;
inline constexpr float kArrowGz = 300;
inline constexpr float kCoverageGz = 500;
inline constexpr float kInHandGz = 275;
inline constexpr float kIconGz = 250;
inline constexpr float kFallingHairGz = 300;
inline constexpr float kOverlayGz = 500;
inline constexpr float kSparkleGz = 500;
inline constexpr float kEmitterUnderToolGz = 49;
inline constexpr float kPimpleEmitterGz = 100;
inline constexpr float kProbeGz = -300;
inline constexpr float kWaterDropsGz = -30;
inline constexpr float kCompletionGz = 1000;
inline constexpr float kDraggedGz = 400;     // mask, shower and pimple tools in hand
inline constexpr float kDraggedLowGz = 300;  // tweezers, steam, slices in hand
inline constexpr float kSliceOnEyeGz = 250;
inline constexpr float kSliceAfterRestGz = 100;

// Scales.
inline constexpr float kBrushDotScale = 0.85f;
inline constexpr float kCoverageScale = 0.4f;
inline constexpr float kFallingHairScale = 0.8f;
inline constexpr float kProbeRestScale = 0.8f;
inline constexpr eng::Vec2 kShowerAnchor = layout::spa::kShowerAnchor;

// Rest overlay colour.
inline constexpr uint8_t kOverlayAlpha = 150;

}  // namespace spa
