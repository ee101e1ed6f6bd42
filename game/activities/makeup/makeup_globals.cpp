#include "game/activities/makeup/makeup_globals.h"

// Before the first visit to the main menu every category wears its first item.
int32_t Blush_count = 1;
int32_t EyeShadow_Count = 1;
int32_t EyeBrow_Count = 1;
int32_t EyeLash_Count = 1;
int32_t Hair_Count = 1;
int32_t Eyeball_count = 1;
int32_t Lip_Count = 1;
int32_t Earring_Count = 1;
int32_t Necklash_Count = 1;

float MakeUpItemColor[kMakeUpItemColorSize] = {};
