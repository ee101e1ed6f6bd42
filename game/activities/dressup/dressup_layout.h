#pragma once
// Where everything of the dress-up scene sits, and its figure as one table of layers. Design
// units; category buttons are in the tool panel's space, thumbnails in their list's content.

#include <array>
#include <cstdint>

#include "engine/core/math.h"
#include "game/app/choices.h"
#include "game/common/items_scene.h"
#include "game/layout/placements.h"

namespace dressup {

inline constexpr int kLayerCount = 13;
inline constexpr int kCategoryCount = 4;  // layers 1..4 are chosen here
inline constexpr int kItemCount = 10;     // nine items and the "none" thumbnail last
inline constexpr int kNone = kItemCount;
inline constexpr int kUnlockedLevel = 4;  // unlocked by a finished dress-up

// The figure's layers, indexed by n - 1. Layers 1..4 are the dress-up categories (they start
// in their own colours at every visit), 5..13 redraw the makeup in the makeup's colours. The
// necklace (13) has its own image set: the makeup necklaces drawn on the full-length figure
// (drawing it with the earring set showed a second pair of earrings).
inline constexpr std::array<items::ItemLayer, kLayerCount> kLayers = {{
    {&Dress_Count, "dressup_use_item_1_%d.png", nullptr, 2},
    {&Bag_Count, "dressup_use_item_2_%d.png", nullptr, 2},
    {&Goggles_Count, "dressup_use_item_3_%d.png", nullptr, 2},
    {&Shose_Count, "dressup_use_item_4_%d.png", nullptr, 2},
    {&Blush_count, "dressup_use_item_5_%d.png", &MakeUpItemColor[1], 2},
    {&EyeShadow_Count, "dressup_use_item_6_%d.png", &MakeUpItemColor[2], 2},
    {&EyeBrow_Count, "dressup_use_item_7_%d.png", &MakeUpItemColor[3], 2},
    {&EyeLash_Count, "dressup_use_item_8_%d.png", &MakeUpItemColor[4], 2},
    {&Hair_Count, "dressup_use_item_9_%d.png", &MakeUpItemColor[5], 2},
    {&Eyeball_count, "dressup_use_item_10_%d.png", &MakeUpItemColor[6], 0},
    {&Lip_Count, "dressup_use_item_11_%d.png", &MakeUpItemColor[7], 2},
    {&Earring_Count, "dressup_use_item_12_%d.png", &MakeUpItemColor[8], 2},
    {&Necklash_Count, "dressup_use_item_13_%d.png", &MakeUpItemColor[9], 2},
}};
inline constexpr const items::ItemLayer& layer(int n) {
  return kLayers[static_cast<std::size_t>(n - 1)];
}
// The eyes go under the body; the other layers are added after it in this order.
inline constexpr int kEyesLayer = 10;
inline constexpr std::array<int, kLayerCount - 1> kOverBodyOrder = {4,  1,  6, 8,  7, 5,
                                                                    11, 13, 9, 12, 2, 3};
inline constexpr std::array<items::FigureStep, kLayerCount + 2> kFigureOrder = {{
    {items::FigurePart::kWhitePart},
    {items::FigurePart::kLayer, kEyesLayer},  // seen through the body's eye openings
    {items::FigurePart::kBody},
    {items::FigurePart::kLayer, kOverBodyOrder[0]},
    {items::FigurePart::kLayer, kOverBodyOrder[1]},
    {items::FigurePart::kLayer, kOverBodyOrder[2]},
    {items::FigurePart::kLayer, kOverBodyOrder[3]},
    {items::FigurePart::kLayer, kOverBodyOrder[4]},
    {items::FigurePart::kLayer, kOverBodyOrder[5]},
    {items::FigurePart::kLayer, kOverBodyOrder[6]},
    {items::FigurePart::kLayer, kOverBodyOrder[7]},
    {items::FigurePart::kLayer, kOverBodyOrder[8]},
    {items::FigurePart::kLayer, kOverBodyOrder[9]},
    {items::FigurePart::kLayer, kOverBodyOrder[10]},
    {items::FigurePart::kLayer, kOverBodyOrder[11]},
}};

// Category n dresses layer n; its button lies in the tool panel. Indexed by n - 1.
inline constexpr std::array<items::Category, kCategoryCount> kCategories = {{
    {1, 0, {75, 600}, &DressUpItemColor[1]},
    {2, 0, {75, 460}, &DressUpItemColor[2]},
    {3, 0, {75, 320}, &DressUpItemColor[3]},
    {4, 0, {75, 180}, &DressUpItemColor[4]},
}};

// The shoes layer after a dress is put on: behind every z-2 layer for the two long dresses,
// in front of them for the others.
inline constexpr int kDressLayer = 1;
inline constexpr int kShoesLayer = 4;
inline constexpr int kShoesBehindZ = 1;
inline constexpr int kShoesInFrontZ = 3;
inline constexpr bool dressHidesShoes(int dress) {
  return dress == 8 || dress == 9;
}

namespace files {
inline constexpr const char* kBackground = "dressup_Bg.png";
inline constexpr const char* kGirlWhitePart = "Dress_up_char_white_part.png";
inline constexpr const char* kGirlBody = "Dress_up_char.png";
inline constexpr const char* kPanel = "Drees_up_Boy_Panel.png";       // tool and thumbnail panel
inline constexpr const char* kButton = "Dressup_penal_Tool_%d.png";   // n
inline constexpr const char* kThumbnail = "Dressup_panel_%d_%d.png";  // n, item
inline constexpr const char* kWorn = "dressup_use_item_%d_%d.png";    // n, item
inline constexpr const char* kItemBurst = "ToolCompleteParticle.plist";
inline constexpr const char* kHueTrack = "hue_track_dressup_%d.png";        // n
inline constexpr const char* kHueProgress = "hue_progress_dressup_%d.png";  // n
inline constexpr const char* kCompletion = "Complete_Particle.plist";
}  // namespace files

namespace sounds {
inline constexpr const char* kItemOn = "particle_sparkle.mp3";
inline constexpr const char* kPraise = "Appri_vocal_%d.mp3";  // 1..6
inline constexpr int kPraiseCount = 6;
}  // namespace sounds

inline constexpr eng::Vec2 kCentre = layout::kScreenCentre;
// Every layer, in the character layer.
inline constexpr eng::Vec2 kFigurePosition = layout::dressup::kFigure;

// Settings panel: its settings button lands at (58, 1075).
inline constexpr eng::Vec2 kPanelPosition{-330, 570};
inline constexpr int kPanelZ = 100;

// The tool panel's own image is never seen; it bounces in from the left after a wait.
inline constexpr eng::Vec2 kToolPanelStart{-200, 625};
inline constexpr eng::Vec2 kToolPanelRest{85, 625};
inline constexpr uint8_t kToolPanelOpacity = 0;
inline constexpr int kToolPanelZ = 50;
inline constexpr float kToolPanelDelaySeconds = 1.0f;
inline constexpr float kToolPanelSlideSeconds = 1.0f;

// The thumbnail panel slides in from the right edge.
inline constexpr eng::Vec2 kThumbPanelStart{800, 625};
inline constexpr eng::Vec2 kThumbPanelRest{575, 625};
inline constexpr int kThumbPanelZ = 90;
inline constexpr float kThumbPanelDelaySeconds = 0.8f;
inline constexpr float kThumbPanelSlideSeconds = 0.6f;

// Thumbnail lists, in the thumbnail panel's space.
inline constexpr float kThumbnailX = 60;
inline constexpr float kThumbnailGap = 20;
inline constexpr eng::Size kListViewSize{105, 570};
inline constexpr eng::Vec2 kListParked{300, 70};  // built outside the visible part
inline constexpr eng::Vec2 kListShown{45, 70};
inline constexpr eng::Vec2 kListOut{300, 45};  // where a list goes when left
inline constexpr float kListScrollSeconds = 1.0f;
// Button and thumbnail feedback: down to this scale and back, each half this long.
inline constexpr float kPulseScale = 0.9f;
inline constexpr float kPulseSeconds = 0.2f;
// Farther than this from the touch-down point, a lifted finger is a swipe, not a tap.
inline constexpr float kTapDistance = 10;
inline constexpr int kListWidthThumbnail = 1;  // the lists are as wide as their first thumbnail

// An item flies from the thumbnail to the figure and is put on when it arrives.
inline constexpr int kFlyInZ = 100;
inline constexpr float kFlyInSeconds = 0.5f;
inline constexpr float kItemMoveDelaySeconds = 0.5f;
inline constexpr float kTouchOffSeconds = 0.5f;

// Particles.
inline constexpr eng::Vec2 kItemBurstPosition{384, 512};
inline constexpr float kItemBurstGlobalZ = 2000;
inline constexpr eng::Vec2 kCompletionPosition{320, 1200};
inline constexpr int kCompletionZ = 500;
inline constexpr uint8_t kCompletedOpacity = items::kCompletedOpacity;
inline constexpr uint8_t kUnfinishedOpacity = items::kUnfinishedOpacity;

// Colour panel: horizontal along the bottom, hidden (scale 0) until the slider first moves.
inline constexpr eng::Vec2 kColourPanelPosition{320, 80};
inline constexpr double kFullTurn = items::kFullTurn;  // slider value 1 in radians

inline constexpr float kPraiseLockSeconds = 5.0f;

// Scheduler keys.
inline constexpr const char* kItemMoveKey = "item_move";
inline constexpr const char* kTouchOnKey = "set_touch_on";
inline constexpr const char* kSoundTrueKey = "sound_true";

}  // namespace dressup
