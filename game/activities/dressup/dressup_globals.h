#pragma once
// What the player chose in the dress-up scene, kept between visits. Main thread only.

#include <cstdint>

// Item worn per dress-up category (0 = nothing). Set to 0 whenever the main menu is built.
extern int32_t Dress_Count;
extern int32_t Bag_Count;
extern int32_t Goggles_Count;
extern int32_t Shose_Count;

// Slider value 0..1 per dress-up category (index 1..4); never reset during a run.
inline constexpr int kDressUpItemColorSize = 20;
extern float DressUpItemColor[kDressUpItemColorSize];
