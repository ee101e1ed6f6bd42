#pragma once
// Where everything of the makeup scene sits, and its nine categories and layers as tables.
// Design units; category buttons use page-local coordinates (the page shown sits at x 0).

#include <array>
#include <cstdint>

#include "engine/core/math.h"
#include "game/app/choices.h"
#include "game/common/items_scene.h"
#include "game/layout/placements.h"

namespace makeup {

inline constexpr int kCategoryCount = 9;
inline constexpr int kItemCount = 10;  // nine items and the "none" thumbnail last
inline constexpr int kPageCount = 5;
inline constexpr int kLastPage = kPageCount - 1;
inline constexpr float kPageWidth = 640;

// The girl's layers, one per category, indexed by k - 1.
inline constexpr std::array<items::ItemLayer, kCategoryCount> kLayers = {{
    {&Blush_count, "MV_use_item_1_%d.png", &MakeUpItemColor[1], std::nullopt},
    {&EyeShadow_Count, "MV_use_item_2_%d.png", &MakeUpItemColor[2], std::nullopt},
    {&EyeBrow_Count, "MV_use_item_3_%d.png", &MakeUpItemColor[3], std::nullopt},
    {&EyeLash_Count, "MV_use_item_4_%d.png", &MakeUpItemColor[4], std::nullopt},
    {&Hair_Count, "MV_use_item_5_%d.png", &MakeUpItemColor[5], std::nullopt},
    {&Eyeball_count, "MV_use_item_6_%d.png", &MakeUpItemColor[6], std::nullopt},
    {&Lip_Count, "MV_use_item_7_%d.png", &MakeUpItemColor[7], std::nullopt},
    {&Earring_Count, "MV_use_item_8_%d.png", &MakeUpItemColor[8], std::nullopt},
    {&Necklash_Count, "MV_use_item_9_%d.png", &MakeUpItemColor[9], std::nullopt},
}};

inline constexpr const items::ItemLayer& layer(int k) {
  return kLayers[static_cast<std::size_t>(k - 1)];
}

// Category k dresses layer k; its button lies on page `page` (page-local), indexed by k - 1.
inline constexpr std::array<items::Category, kCategoryCount> kCategories = {{
    {1, 0, {219, 121}, &MakeUpItemColor[1]},
    {2, 0, {468, 113}, &MakeUpItemColor[2]},
    {3, 1, {180, 116}, &MakeUpItemColor[3]},
    {4, 1, {443, 100}, &MakeUpItemColor[4]},
    {5, 2, {190, 102}, &MakeUpItemColor[5]},
    {6, 2, {451, 88}, &MakeUpItemColor[6]},
    {7, 3, {196, 90}, &MakeUpItemColor[7]},
    {8, 3, {462, 90}, &MakeUpItemColor[8]},
    {9, 4, {328, 101}, &MakeUpItemColor[9]},
}};
inline constexpr const items::Category& category(int k) {
  return kCategories[static_cast<std::size_t>(k - 1)];
}

// The girl, then her layers from the furthest back: eyes, eye shadow, eyelashes, brows, blush,
// lips, necklace, hair, earrings.
inline constexpr std::array<items::FigureStep, kCategoryCount + 2> kFigureOrder = {{
    {items::FigurePart::kWhitePart},
    {items::FigurePart::kBody},
    {items::FigurePart::kLayer, 6},
    {items::FigurePart::kLayer, 2},
    {items::FigurePart::kLayer, 4},
    {items::FigurePart::kLayer, 3},
    {items::FigurePart::kLayer, 1},
    {items::FigurePart::kLayer, 7},
    {items::FigurePart::kLayer, 9},
    {items::FigurePart::kLayer, 5},
    {items::FigurePart::kLayer, 8},
}};

// The page of a page index; any index outside 0..3 counts as the last page.
inline constexpr int pageOf(int pageIndex) {
  return pageIndex >= 0 && pageIndex < kLastPage ? pageIndex : kLastPage;
}

namespace files {
inline constexpr const char* kBackground = "MV_BG.png";
inline constexpr const char* kBlink = "dressblink.plist";
inline constexpr const char* kArrow = "MV_next_arrow.png";
inline constexpr const char* kGirlWhitePart = "MV_girl_White_Part.png";
inline constexpr const char* kGirlBody = "MV_girl_body.png";
inline constexpr const char* kToolPanel = "MV_tool_panel.png";
inline constexpr const char* kThumbPanel = "MV_thumb_panel.png";
inline constexpr const char* kButton = "MV_panel_button_%d.png";      // k
inline constexpr const char* kThumbnail = "MV_thumb_item_%d_%d.png";  // k, item
inline constexpr const char* kItemBurst = "glassesparticles.plist";
inline constexpr const char* kGlow = "earings.plist";
inline constexpr const char* kHueTrack = "hue_track_makeup_%d.png";        // k
inline constexpr const char* kHueProgress = "hue_progress_makeup_%d.png";  // k
inline constexpr const char* kCompletion = "Complete_Particle.plist";
}  // namespace files

namespace sounds {
inline constexpr const char* kTap = "tap button.mp3";
inline constexpr const char* kParticle = "particle %d.mp3";  // 1..4
inline constexpr int kParticleCount = 4;
inline constexpr const char* kPraise = "Appri_vocal_%d.mp3";  // 1..6
inline constexpr int kPraiseCount = 6;
}  // namespace sounds

// Settings panel.
inline constexpr eng::Vec2 kPanelPosition{-320, 570};
inline constexpr int kPanelZ = 100;

inline constexpr eng::Vec2 kCentre = layout::kScreenCentre;
inline constexpr int kPageStripZ = 90;

// Page arrows.
inline constexpr eng::Vec2 kNextArrowPosition{605, 90};
inline constexpr eng::Vec2 kPreviousArrowPosition{35, 90};
inline constexpr float kArrowGlobalZ = 300;
inline constexpr uint8_t kArrowUsable = 255;
inline constexpr uint8_t kArrowDimmed = 150;
inline constexpr float kArrowPulseScale = 0.9f;
inline constexpr float kArrowPulseSeconds = 0.2f;  // each half
inline constexpr float kPageSlideSeconds = 0.5f;

// Opacity as a flag on the category buttons.
inline constexpr uint8_t kTappable = 255;
inline constexpr uint8_t kNotTappable = 254;

// The girl and what she wears.
inline constexpr eng::Vec2 kGirlLayerPosition{15, -10};
inline constexpr eng::Vec2 kGirlPosition = layout::makeup::kGirl;  // in the girl layer
inline constexpr double kFullTurn = items::kFullTurn;              // slider value 1 in radians

inline constexpr eng::Vec2 kToolPanelPosition{320, 0};
inline constexpr eng::Vec2 kToolPanelAnchor{0.5f, 0};
inline constexpr int kToolPanelZ = 10;

// The thumbnail panel slides in from the right edge.
inline constexpr eng::Vec2 kThumbPanelStart{800, 625};
inline constexpr eng::Vec2 kThumbPanelRest{575, 625};
inline constexpr int kThumbPanelZ = 90;
inline constexpr float kThumbPanelDelaySeconds = 0.8f;
inline constexpr float kThumbPanelSlideSeconds = 0.6f;

// Thumbnail lists, in the thumbnail panel's space.
inline constexpr float kThumbnailX = 50;
inline constexpr float kThumbnailGap = 15;
inline constexpr eng::Size kListViewSize{105, 570};
inline constexpr int kListWidthThumbnail = 2;
inline constexpr float kListWidthPerThumbnail = 1.5f;  // times the width of thumbnail 2
inline constexpr eng::Vec2 kListParked{300, 70};       // built outside the visible part
inline constexpr eng::Vec2 kListShown{45, 70};
inline constexpr eng::Vec2 kListOut{300, 45};  // where a list goes when left
inline constexpr float kListScrollSeconds = 1.0f;
inline constexpr float kThumbnailPulseScale = 0.9f;
inline constexpr float kThumbnailPulseSeconds = 0.2f;  // each half
// Farther than this from the touch-down point, a lifted finger is a swipe, not a tap.
inline constexpr float kTapDistance = 10;

// Particles.
inline constexpr float kItemBurstGlobalZ = 2000;
inline constexpr int kGlowZ = 100;
inline constexpr float kGlowEndless = -1;
inline constexpr int kGlowParticles = 35;
inline constexpr eng::Vec2 kCompletionPosition{320, 1200};
inline constexpr int kCompletionZ = 500;
inline constexpr uint8_t kCompletedOpacity = items::kCompletedOpacity;
inline constexpr uint8_t kUnfinishedOpacity = items::kUnfinishedOpacity;

// Colour panel: rotated so the slider stands upright on the left edge.
inline constexpr eng::Vec2 kColourPanelPosition{50, 588};
inline constexpr float kColourPanelRotation = -90;
inline constexpr float kColourPanelDelaySeconds = 2.0f;
inline constexpr float kColourPanelGrowSeconds = 0.6f;

inline constexpr float kTouchLockSeconds = 1.5f;
inline constexpr int kNextLevel = 3;  // unlocked by a finished makeup
inline constexpr float kPraiseLockSeconds = 5.0f;

// Scheduler keys.
inline constexpr const char* kSoundFlagKey = "setSoundFlag";

}  // namespace makeup
