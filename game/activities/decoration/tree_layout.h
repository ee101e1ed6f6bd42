#pragma once
// The tree scene as data: its strip along the top and its five decoration layers. Design units.

#include <array>

#include "game/activities/decoration/thumbnail_strip.h"
#include "game/layout/placements.h"

namespace tree {

inline constexpr int kCategoryCount = 5;

// Categories 3 (7 items) and 5 (9 items) have a second page.
inline constexpr std::array<decoration::StripCategory, kCategoryCount> kCategories = {{
    {5, {101, 1060}},
    {5, {211, 1060}},
    {7, {321, 1060}},
    {5, {431, 1060}},
    {9, {541, 1060}},
}};

inline constexpr decoration::StripLayout kStrip = {
    .thumbnailPattern = "TD_Thum_%d_%d.png",
    .buttonPattern = "TD_Main_btn_%d.png",
    .categories = kCategories,
    .thumbnailStrip = {322, 942},
    .thumbnailY = 950,
    .firstThumbnailX = 101,
    .thumbnailStepX = 110,
    .nextArrow = {615, 945},
    .previousArrow = {27, 945},
    .categoryStrip = {322, 1057},
};

struct OrnamentLayer {
  eng::Vec2 position;
  int localZ;
};
// By category 1..5.
inline constexpr std::array<OrnamentLayer, kCategoryCount> kLayers = {{
    {layout::tree::kLayers[0], 2},
    {layout::tree::kLayers[1], 2},
    {layout::tree::kLayers[2], 0},
    {layout::tree::kLayers[3], 0},
    {layout::tree::kLayers[4], 2},
}};

inline constexpr const char* kLayerImage = "TD_Main_%d_%d.png";  // category, item
inline constexpr int kBuildItem = 3;  // the image a layer is made from while still hidden
inline constexpr const char* kBackground = "TD_BG.png";
inline constexpr const char* kTreeImage = "TD_Tree_main.png";
inline constexpr eng::Vec2 kTreePosition = layout::tree::kTree;

inline constexpr const char* kNextButtonImage = "setting_Next.png";
inline constexpr eng::Vec2 kNextButtonPosition{571, 788};
inline constexpr float kGalleryDelaySeconds = 0.5f;
inline constexpr float kNextLockSeconds = 0.5f;

// Far above the screen: none of the panel's buttons can be reached in this scene.
inline constexpr eng::Vec2 kPanelPosition{-320, 29000};

}  // namespace tree
