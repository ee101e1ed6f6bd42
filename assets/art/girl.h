// The heroine of the game, drawn from one parametric description (her look: skin, eyes, hair
// colour and style). Every scene that shows her draws her through these functions, so the
// main menu, the spa, the makeup and the dress-up show the same girl. Every part is drawn in
// "girl space": design units of the spa close-up, y up, origin at the centre of her face. A
// framing places and scales girl space on a canvas; the spa face, the makeup portrait and the
// full-length figures are framings of the same drawing, so every worn item lands on the body
// it belongs to.
#pragma once

#include <cairo.h>

#include <functional>

#include "assets/art/paint.h"

namespace art::girl {

// Her look. One value of it, `heroine()`, is the girl of the game.
struct Look {
  Rgb skin, skinLight, skinShade, blush;
  Rgb iris, irisDark, ink;
  Rgb hair, brow, lips;
  Rgb clip;  // the snowflake clip in her hair
};
const Look& heroine();

// Where the face centre lands (in the canvas's design units) and at what scale.
struct Framing {
  Pt origin;
  double scale;
};
void applyFraming(cairo_t* cr, Framing f);

enum class Body {
  Spa,       // head and shoulders wrapped in a towel, the hair held back by a headband
  Portrait,  // head to hips, for the makeup scene
  Full,      // head to feet, for the dress-up scene and the menu
};

// Named points of the face, in girl space.
struct FaceGeometry {
  Pt eyeLeft, eyeRight;
  double eyeRx, eyeRy;
  Pt browLeft, browRight;
  Pt nose, mouth;
  Pt cheekLeft, cheekRight;
  Pt earLeft, earRight;
  double faceRx, faceRy;
  Pt neckTop;
  Pt handLeft, handRight;
};
const FaceGeometry& face();

// Girl-space y below which the portrait ends (it runs under the makeup scene's tool panel).
inline constexpr double kPortraitBottom = -860;

// The skin, face, her own hair and base clothes; eye openings left transparent when `eyeHoles`
// is set (the white part and the eye layer lie under the body and show through them).
void drawBody(cairo_t* cr, Body body, bool eyeHoles);
// Eye whites with her own irises.
void drawEyes(cairo_t* cr);
// The white sticker outline behind the figure plus the eyes.
void drawWhitePart(cairo_t* cr, Body body);
// Her own hair: the part behind the head (before the face) and the fringe with the clip.
void drawOwnHairBack(cairo_t* cr);
void drawOwnHairFront(cairo_t* cr);
// Her own neat brows (the spa's bushy brows and the makeup brows lie over them).
void drawBaseBrows(cairo_t* cr);

// Makeup categories 1..9 (blush, eye shadow, brows, lashes, hair, eyes, lips, earrings,
// necklace), items 1..9. Item 0 draws nothing.
inline constexpr int kMakeupCategories = 9;
inline constexpr int kItems = 9;
void drawMakeupItem(cairo_t* cr, int category, int item);
// Dress-up categories 1..4 (dress, bag, goggles, shoes), items 1..9.
inline constexpr int kDressCategories = 4;
void drawDressItem(cairo_t* cr, int category, int item);

// The colour of a category: every item of it is drawn in this colour (with lighter and darker
// tints, which the hue rotation keeps as tints of the rotated colour), so the colour slider's
// track, drawn from this colour, shows exactly what the worn item becomes.
Rgb makeupColour(int category);
Rgb dressColour(int category);

// The part of girl space a thumbnail of a category shows: centre and half extent.
struct Focus {
  Pt centre;
  double half;
};
Focus makeupFocus(int category);
// The dress and shoe thumbnails fit the chosen item.
Focus dressFocus(int category, int item);

// A thumbnail card of w x h pixels showing `focus` of girl space: a soft card `cardW` wide
// (centred `shiftX` from the middle), the girl's body behind the item when `withBody` is set,
// then whatever `drawItem` draws in girl space.
struct Card {
  double width, shiftX;
};
void drawThumbnail(cairo_t* cr, int w, int h, Card card, Focus focus, Body body, bool withBody,
                   const std::function<void(cairo_t*)>& drawItem);

}  // namespace art::girl
