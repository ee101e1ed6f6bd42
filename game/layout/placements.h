#pragma once
// Where the scenes put the images that the art generator draws to fit their place. The scenes
// (game/) and the generator (assets/art) both read this one table, so an image and the point it
// is placed at cannot drift apart: a face part drawn for the brow sits on the brow wherever the
// scene puts it. Design units, origin bottom-left, y up; a sprite is centred on its point.
// Header only and free of engine state, so the generator can include it.

#include <array>

#include "engine/core/math.h"

namespace layout {

inline constexpr eng::Vec2 kScreenCentre{320, 568};

// Level map: the five level medallions (and their hit areas), levels 1..5.
inline constexpr int kLevelCount = 5;
inline constexpr std::array<eng::Vec2, kLevelCount> kLevelButtons = {{
    {269, 206},
    {157, 588},
    {570, 428},
    {537, 816},
    {181, 1017},
}};

namespace spa {
// Face parts of the close-up, drawn on the girl's face at these points.
inline constexpr eng::Vec2 kLeftBrow{204, 705}, kRightBrow{411, 700};
inline constexpr eng::Vec2 kLeftEyePatch{211, 595}, kRightEyePatch{410, 596};
inline constexpr eng::Vec2 kMask{308, 607};
inline constexpr eng::Vec2 kWaterDrops{308, 607};
inline constexpr eng::Vec2 kDirt1{321, 638}, kDirt2{309, 593};
// The mask brush's tip, from the point the finger drags: the erase dot lands under the tip.
inline constexpr eng::Vec2 kBrushTipOffset{-30, 65};
// A shower in hand: its image (anchored at kShowerAnchor) and the water it sprays, from the
// finger. The image is drawn so that the water leaves its head.
inline constexpr eng::Vec2 kShowerHandOffset{-40, 50};
inline constexpr eng::Vec2 kShowerAnchor{0.9f, 0.9f};
inline constexpr eng::Vec2 kShowerWaterOffset{-30, 150};
// The rest clock's hands turn about this point of the clock face (from its bottom-left).
inline constexpr eng::Vec2 kClockPivot{112, 117};
}  // namespace spa

namespace makeup {
// Every girl image and item layer, inside the girl layer.
inline constexpr eng::Vec2 kGirl{305, 568};
}  // namespace makeup

namespace dressup {
// Every figure image and item layer, inside the character layer.
inline constexpr eng::Vec2 kFigure{340, 618};
}  // namespace dressup

namespace box {
// Every box-shaped layer (wrapping, texture, ribbon).
inline constexpr eng::Vec2 kWrap{320, 618};
inline constexpr int kShapeCount = 5;
// Where the card and the sticker sit on each box shape 1..5: the shapes are drawn so that
// both lie on the box.
struct ShapePlaces {
  eng::Vec2 card;
  eng::Vec2 sticker;
};
inline constexpr std::array<ShapePlaces, kShapeCount> kShapePlaces = {{
    {{167, 779}, {489, 798}},
    {{221, 784}, {494, 741}},
    {{149, 772}, {494, 751}},
    {{263, 446}, {320, 792}},
    {{227, 798}, {505, 743}},
}};
}  // namespace box

namespace tree {
inline constexpr eng::Vec2 kTree{320, 446};
// The five decoration layers: baubles, presents, garlands, toppers, small ornaments.
inline constexpr int kCategoryCount = 5;
inline constexpr std::array<eng::Vec2, kCategoryCount> kLayers = {{
    {320, 400},
    {311, 64},
    {320, 446},
    {320, 797},
    {329, 561},
}};
}  // namespace tree

}  // namespace layout
