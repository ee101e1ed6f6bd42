/*
 * Gathers the spa's image and particle file names as compile-time constants, so that code building
 * the scene shares one spelling of each; names containing %d are printf patterns to be filled with
 * a number before loading.
 */
#pragma once
// File names of the spa scene's images and particle effects.

namespace spa::files {

inline constexpr const char* kBrushDot = "DOT.png";
inline constexpr const char* kBackground = "spa_bg.png";
inline constexpr const char* kPanelStrip = "Spa_Panel.png";
inline constexpr const char* kCharacter = "Spa_Char.png";
inline constexpr const char* kLeftBrow = "brow_left.png";
inline constexpr const char* kRightBrow = "brow_right.png";
inline constexpr const char* kFrontHair = "spa_hair_1.png";
inline constexpr const char* kLeftEyePatch = "Char_eye_Blackage_left.png";
inline constexpr const char* kRightEyePatch = "Char_eye_Blackage_right.png";
inline constexpr const char* kArrow = "LevelDone_next.png";
inline constexpr const char* kCoveragePoint = "Dummy_Round.png";
inline constexpr const char* kIconPattern = "Spa_penal_tool_1_%d.png";
// Filled with the tool number: 7 gives use_tool_7.png, the same file as kTweezersOpen in
// spa_drag.h, so the two must be renamed together.
inline constexpr const char* kInHandPattern = "use_tool_%d.png";
inline constexpr const char* kPimple = "spa_pimple.png";
// Also listed as the mask of tool 1 in kTools, which holds the names of the later masks too.
inline constexpr const char* kFirstMask = "mask_1.png";
inline constexpr const char* kDirtPattern = "Dirt_%d.png";
inline constexpr const char* kFallingHair = "right_hair_1.png";
inline constexpr const char* kClockFace = "Clock.png";
inline constexpr const char* kSmallHand = "Clock_Small.png";
inline constexpr const char* kBigHand = "Clock_Big.png";
inline constexpr const char* kSecondHand = "Clock_Second.png";
inline constexpr const char* kClockCentre = "Clock_Round.png";
inline constexpr const char* kProbe = "Setting_replay.png";
inline constexpr const char* kWaterDrops = "Water_Drops.png";
// Slice A is dragged as a sprite of its own, cucumberAHand_, while slice B uses the in-hand sprite
// of tool 9.
inline constexpr const char* kCucumberAInHand = "use_tool_9_1.png";
inline constexpr const char* kCucumberAPanel = "Spa_cucumber_panel_1.png";
inline constexpr const char* kCucumberBPanel = "Spa_cucumber_panel_2.png";

inline constexpr const char* kSparkle = "sparkel1.plist";
inline constexpr const char* kPimpleBurst = "pimple.plist";
inline constexpr const char* kShower = "shower.plist";
inline constexpr const char* kSteam = "steamWave.plist";
inline constexpr const char* kCompletion = "Complete_Particle.plist";

}  // namespace spa::files
