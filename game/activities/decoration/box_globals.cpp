/*
 * Defines the box choices as plain globals, starting at shape 1 with nothing chosen.
 */
#include "game/activities/decoration/box_globals.h"

int Check_Which_Panel_Sub = kBoxShapeStart;
int Check_Shape_Main = kBoxItemStart;
int Check_Shape_texture = kBoxItemStart;
int Check_Shape_Card = kBoxItemStart;
int Check_Shape_Ribben = kBoxItemStart;
int Check_Shape_Stricker = kBoxItemStart;
