#pragma once
// The gift box as decorated so far, rebuilt when the scene is entered again. Main thread only.

// Box shape 1..5.
extern int Check_Which_Panel_Sub;
// Item per category (0 = nothing chosen yet): main wrapping, texture, card, ribbon 0..5,
// sticker 0..10.
extern int Check_Shape_Main;
extern int Check_Shape_texture;
extern int Check_Shape_Card;
extern int Check_Shape_Ribben;
extern int Check_Shape_Stricker;

// The values the main menu puts back at the start of every play-through.
inline constexpr int kBoxShapeStart = 1;
inline constexpr int kBoxItemStart = 0;
