/*
 * Storage for the dress-up choices; zero at start, so nothing is worn.
 */
#include "game/activities/dressup/dressup_globals.h"

int32_t Dress_Count = 0;
int32_t Bag_Count = 0;
int32_t Goggles_Count = 0;
int32_t Shose_Count = 0;

float DressUpItemColor[kDressUpItemColorSize] = {};
