// The one girl of the game, drawn from one parametric description. Every part is drawn in
// "girl space": design units of the spa close-up, y up, origin at the centre of her face. A
// framing places and scales girl space on a canvas; the spa face, the makeup portrait and the
// full-length dress-up figure are three framings of the same drawing, so every worn item lands
// on the body it belongs to.
#pragma once

#include <cairo.h>

#include <functional>

#include "assets/art/paint.h"

namespace art::girl {

// Where the face centre lands (in the canvas's design units) and at what scale.
struct Framing {
  Pt origin;
  double scale;
};
void applyFraming(cairo_t* cr, Framing f);

enum class Body {
  Spa,       // head and shoulders wrapped in a towel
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
};
const FaceGeometry& face();

// The skin, face and base clothes; eye openings left transparent when `eyeHoles` is set (the
// white part and the eye layer lie under the body and show through them).
void drawBody(cairo_t* cr, Body body, bool eyeHoles);
// Eye whites with the default brown iris.
void drawEyes(cairo_t* cr);
// The white sticker outline behind the figure plus the eyes.
void drawWhitePart(cairo_t* cr, Body body);
// The short base hair every framing starts with (hairstyles cover it).
void drawBaseHair(cairo_t* cr);
// Thin neat brows (the spa's bushy brows and the makeup brows lie over them).
void drawBaseBrows(cairo_t* cr);

// Makeup categories 1..9 (blush, eye shadow, brows, lashes, hair, eyes, lips, earrings,
// necklace), items 1..9. Item 0 draws nothing.
inline constexpr int kMakeupCategories = 9;
inline constexpr int kItems = 9;
void drawMakeupItem(cairo_t* cr, int category, int item);
// Dress-up categories 1..4 (dress, bag, goggles, shoes), items 1..9.
inline constexpr int kDressCategories = 4;
void drawDressItem(cairo_t* cr, int category, int item);

// The part of girl space a thumbnail of a category shows: centre and half extent.
struct Focus {
  Pt centre;
  double half;
};
Focus makeupFocus(int category);
// The dress and shoe thumbnails fit the chosen item.
Focus dressFocus(int category, int item);

// A thumbnail card of w x h pixels showing `focus` of girl space: a soft card, the girl's body
// behind the item when `withBody` is set, then whatever `drawItem` draws in girl space.
void drawThumbnail(cairo_t* cr, int w, int h, Focus focus, Body body, bool withBody,
                   const std::function<void(cairo_t*)>& drawItem);

}  // namespace art::girl
