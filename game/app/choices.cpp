#include "game/app/choices.h"

#include <initializer_list>

int which_phase = 1;

// Before the first visit to the main menu every makeup category wears its first item.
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

int32_t Dress_Count = 0;
int32_t Bag_Count = 0;
int32_t Goggles_Count = 0;
int32_t Shose_Count = 0;
float DressUpItemColor[kDressUpItemColorSize] = {};

int Check_Which_Panel_Sub = kBoxShapeStart;
int Check_Shape_Main = kBoxItemStart;
int Check_Shape_texture = kBoxItemStart;
int Check_Shape_Card = kBoxItemStart;
int Check_Shape_Ribben = kBoxItemStart;
int Check_Shape_Stricker = kBoxItemStart;

void resetPlayThrough() {
  which_phase = 1;
  for (int32_t* count : {&Eyeball_count, &Blush_count, &EyeBrow_Count, &EyeShadow_Count,
                         &EyeLash_Count, &Lip_Count, &Earring_Count, &Necklash_Count, &Hair_Count,
                         &Goggles_Count, &Dress_Count, &Shose_Count, &Bag_Count})
    *count = 0;
  Check_Which_Panel_Sub = kBoxShapeStart;
  for (int* shape : {&Check_Shape_Main, &Check_Shape_texture, &Check_Shape_Card,
                     &Check_Shape_Ribben, &Check_Shape_Stricker})
    *shape = kBoxItemStart;
}
