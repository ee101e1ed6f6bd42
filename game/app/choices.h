#pragma once
// What the player has chosen so far in this play-through, kept between scenes: the level chosen
// last on the map and what each activity has put on the girl or the box. Every scene reads and
// writes its own part here; the dress-up scene also reads the makeup's. The main menu starts a
// new play-through with resetPlayThrough(). Main thread only.

#include <cstdint>

// The level chosen last on the map, 1..5.
extern int which_phase;

// --- makeup (level 2), kept for the dress-up scene ---
// Item worn per makeup category (0 = nothing).
extern int32_t Blush_count;
extern int32_t EyeShadow_Count;
extern int32_t EyeBrow_Count;
extern int32_t EyeLash_Count;
extern int32_t Hair_Count;
extern int32_t Eyeball_count;
extern int32_t Lip_Count;
extern int32_t Earring_Count;
extern int32_t Necklash_Count;
// Slider value 0..1 per makeup category (index 1..9); never reset during a run.
inline constexpr int kMakeUpItemColorSize = 20;
extern float MakeUpItemColor[kMakeUpItemColorSize];

// --- dress-up (level 3) ---
// Item worn per dress-up category (0 = nothing).
extern int32_t Dress_Count;
extern int32_t Bag_Count;
extern int32_t Goggles_Count;
extern int32_t Shose_Count;
// Slider value 0..1 per dress-up category (index 1..4); never reset during a run.
inline constexpr int kDressUpItemColorSize = 20;
extern float DressUpItemColor[kDressUpItemColorSize];

// --- gift box (level 4), rebuilt when the scene is entered again ---
// Box shape 1..5.
extern int Check_Which_Panel_Sub;
// Item per category (0 = nothing chosen yet): main wrapping, texture, card, ribbon 0..5,
// sticker 0..10.
extern int Check_Shape_Main;
extern int Check_Shape_texture;
extern int Check_Shape_Card;
extern int Check_Shape_Ribben;
extern int Check_Shape_Stricker;
// The values a new play-through starts from.
inline constexpr int kBoxShapeStart = 1;
inline constexpr int kBoxItemStart = 0;

// A new play-through (the main menu is built): level 1, nothing worn, the box as new. The
// colour sliders keep their values.
void resetPlayThrough();
