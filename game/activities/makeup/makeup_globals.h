#pragma once
// What the player put on in the makeup scene, kept for the dress-up scene. Main thread only.

#include <cstdint>

// Item worn per makeup category (0 = nothing). Set to 0 whenever the main menu is built.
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
