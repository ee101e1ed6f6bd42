#pragma once
// The gift-box scene as data: its strip, its five box layers and where the card and the
// sticker sit on each box shape. Design units.

#include <array>

#include "game/activities/decoration/thumbnail_strip.h"
#include "game/app/choices.h"
#include "game/layout/placements.h"

namespace box {

inline constexpr int kCategoryCount = 6;
inline constexpr int kShapeCategory = 1;
inline constexpr int kShapeCount = 5;
inline constexpr int kFirstLayer = 2;  // categories 2..6 each have a layer on the box
inline constexpr int kLayerCount = 5;

// Categories 1..6: shape, main wrapping, texture, card, ribbon, sticker (two pages).
inline constexpr std::array<decoration::StripCategory, kCategoryCount> kCategories = {{
    {5, {102, 90}},
    {5, {187, 90}},
    {5, {275, 90}},
    {5, {363, 90}},
    {5, {449, 90}},
    {10, {536, 90}},
}};

inline constexpr decoration::StripLayout kStrip = {
    .thumbnailPattern = "BD_Thum_%d_%d.png",
    .buttonPattern = "BD_Main_Panel_%d.png",
    .categories = kCategories,
    .thumbnailStrip = {320, 201},
    .thumbnailY = 203,
    .firstThumbnailX = 101,
    .thumbnailStepX = 110,
    .nextArrow = {611, 204},
    .previousArrow = {31, 204},
    .categoryStrip = {320, 92},
};

// How a layer follows the box shape.
enum class ShapeRule {
  kImagePerShape,   // "BD_Main_%d_%d_%d.png" (category, shape, item), at kWrapPosition
  kPlacedPerShape,  // "BD_Main_%d_%d.png" (category, item), at the shape's place
};

struct BoxLayer {
  int category;
  int* choice;  // the category's global; 0 = nothing chosen yet
  ShapeRule rule;
  // A shape change retextures the layer even when nothing is chosen in it (only the main
  // wrapping: the others keep the image they have while their global is 0).
  bool followsShapeUnchosen;
  int localZ;
};

// Categories 2..6, in build order. The ribbon draws above the other layers.
inline const std::array<BoxLayer, kLayerCount> kLayers = {{
    {2, &Check_Shape_Main, ShapeRule::kImagePerShape, true, 0},
    {3, &Check_Shape_texture, ShapeRule::kImagePerShape, false, 0},
    {4, &Check_Shape_Card, ShapeRule::kPlacedPerShape, false, 0},
    {5, &Check_Shape_Ribben, ShapeRule::kImagePerShape, false, 2},
    {6, &Check_Shape_Stricker, ShapeRule::kPlacedPerShape, false, 0},
}};
inline const BoxLayer& layerOf(int category) {
  return kLayers[category - kFirstLayer];
}

inline constexpr eng::Vec2 kWrapPosition = layout::box::kWrap;

using ShapePlaces = layout::box::ShapePlaces;
// By shape 1..5; used at build and after every shape change.
inline constexpr const std::array<ShapePlaces, kShapeCount>& kShapePlaces =
    layout::box::kShapePlaces;
inline constexpr int kCardCategory = 4;
inline constexpr int kStickerCategory = 6;

inline constexpr const char* kShapedImage = "BD_Main_%d_%d_%d.png";  // category, shape, item
inline constexpr const char* kPlacedImage = "BD_Main_%d_%d.png";     // category, item
inline constexpr const char* kBackground = "BD_BG.png";

// Settings panel: the settings button lands at (68, 1075); items unfold to the right.
inline constexpr eng::Vec2 kPanelPosition{-320, 570};

}  // namespace box
