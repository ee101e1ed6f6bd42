// The gift-box scene: five box shapes, each with its wrapping, texture and ribbon layers, the
// cards and stickers, the thumbnails, category buttons, strips and page arrows (the strips and
// arrows are shared with the tree scene).
#include <cmath>
#include <functional>
#include <string>

#include "assets/art/paint.h"
#include "game/layout/placements.h"

namespace art {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr Pt kScreenCentre = pt(layout::kScreenCentre);
constexpr int kScreenW = 640;
constexpr int kScreenH = 1136;
constexpr Pt kBoxPos = pt(layout::box::kWrap);
constexpr int kBoxW = 560;
constexpr int kBoxH = 720;
constexpr int kShapes = layout::box::kShapeCount;
constexpr int kLayerItems = 5;
constexpr int kStickers = 10;
constexpr int kCardW = 130;
constexpr int kCardH = 110;
constexpr int kStickerSize = 110;
constexpr int kThumb = 96;
// The visible card of a strip thumbnail: narrower than its canvas, so the strip's page arrows
// keep clear of the first and last ones.
constexpr double kThumbCard = 84;
// The page arrows: a disc this big in the middle of the arrow image (the image stays the hit
// area).
constexpr double kArrowDisc = 25;
constexpr int kButton = 84;

// Box shapes in screen units: the body and the lid, and where the bow sits. Card and sticker
// positions of the scene lie on each shape's lid or upper edge.
struct BoxShape {
  int kind;                         // 0 square, 1 tall, 2 round hat box, 3 heart, 4 dome chest
  double left, right, bottom, top;  // body
  double lidTop;                    // top of the lid
  // Anchor for bowAt, which sets the knot 20 units above this point, or the centre of a rosette 30
  // above it.
  Pt bow;
};
const BoxShape kBoxShapes[kShapes] = {
    {0, 140, 500, 300, 720, 830, {320, 800}}, {1, 160, 480, 300, 730, 800, {320, 808}},
    {2, 110, 530, 300, 700, 800, {320, 790}}, {3, 90, 550, 300, 880, 880, {420, 780}},
    {4, 120, 520, 300, 630, 980, {320, 822}},
};

void bodyPath(cairo_t* cr, const BoxShape& s) {
  const double cx = (s.left + s.right) / 2;
  const double hw = (s.right - s.left) / 2;
  switch (s.kind) {
    case 2:  // a cylinder: straight sides, round bottom
      cairo_new_sub_path(cr);
      cairo_move_to(cr, s.left, s.top);
      cairo_line_to(cr, s.left, s.bottom + 40);
      cairo_curve_to(cr, s.left, s.bottom - 15, s.right, s.bottom - 15, s.right, s.bottom + 40);
      cairo_line_to(cr, s.right, s.top);
      cairo_close_path(cr);
      break;
    case 3: {
      // A plump heart whose dip between the lobes is shallow, so the sticker on top of it
      // sits on the box.
      constexpr double kS = 235;
      constexpr double kNotch = 0.8;
      cairo_save(cr);
      cairo_translate(cr, cx, (s.bottom + s.top) / 2 - 10);
      cairo_scale(cr, hw / 230.0, (s.top - s.bottom) / 470.0);
      cairo_new_sub_path(cr);
      cairo_move_to(cr, 0, -kS);
      cairo_curve_to(cr, -kS * 0.2, -kS * 0.6, -kS * 1.05, -kS * 0.15, -kS, kS * 0.35);
      cairo_curve_to(cr, -kS * 0.95, kS * 0.95, -kS * 0.2, kS * 1.0, 0, kS * kNotch);
      cairo_curve_to(cr, kS * 0.2, kS * 1.0, kS * 0.95, kS * 0.95, kS, kS * 0.35);
      cairo_curve_to(cr, kS * 1.05, -kS * 0.15, kS * 0.2, -kS * 0.6, 0, -kS);
      cairo_close_path(cr);
      cairo_restore(cr);
      break;
    }
    default:
      pathRoundRect(cr, s.left, s.bottom, s.right - s.left, s.top - s.bottom, 14);
      break;
  }
}

// Adds the lid outline to the current path. Each lid that is drawn starts 10 or 12 units below
// s.top and is wider than the body, so it overlaps the body and leaves no gap at the joint.
void lidPath(cairo_t* cr, const BoxShape& s) {
  const double cx = (s.left + s.right) / 2;
  const double hw = (s.right - s.left) / 2;
  switch (s.kind) {
    case 2:
      // For the hat box this gives a centre at y 730 and radii of 224 and 42, so the lid spans y
      // 688 to 772 and sticks out 14 units on each side.
      pathEllipse(cr, cx, (s.top + s.lidTop) / 2, hw + 14, (s.lidTop - s.top) / 2 + 12);
      break;
    case 3:
      break;  // the heart's lid is its upper half, drawn as part of the body
    case 4:
      cairo_new_sub_path(cr);
      cairo_move_to(cr, s.left - 12, s.top - 10);
      cairo_curve_to(cr, s.left - 12, s.lidTop + 20, s.right + 12, s.lidTop + 20, s.right + 12,
                     s.top - 10);
      cairo_close_path(cr);
      break;
    default:
      // The lid overhangs the body by 20 units on each side. For the square box it runs from x 120
      // to 520 and from y 690 to 790.
      pathRoundRect(cr, s.left - 20, s.top - 10, s.right - s.left + 40, s.lidTop - s.top + 10, 12);
      break;
  }
}

// Everything the wrapping covers (body and lid).
void wholePath(cairo_t* cr, const BoxShape& s) {
  // Both outlines join one path, so a single cairo_clip in drawTexture or drawRibbon covers body
  // and lid together. For the heart, lidPath adds nothing and the body alone is the clip.
  bodyPath(cr, s);
  lidPath(cr, s);
}

struct Wrap {
  Rgb top, bottom;
};
// Item 0 is the plain cardboard box.
const Wrap kWraps[kLayerItems + 1] = {
    {hex(0xD9A66B), hex(0xB07A45)},   {pal::kRed, pal::kDarkRed},
    {hex(0x5BA8F0), pal::kDeepBlue},  {hex(0xFFA3C6), pal::kPink},
    {hex(0x49C27E), pal::kDarkGreen}, {hex(0xFFDB6E), pal::kDarkGold}};

// Paints the box from back to front: shadow, body, lid. The lid has to follow the body because it
// hides the body's top outline. Unlike textures, ribbons and cards, item 0 does paint something
// here, and item indexes kWraps directly.
void drawWrap(cairo_t* cr, const BoxShape& s, int item) {
  const Wrap& w = kWraps[item];
  softShadow(cr, (s.left + s.right) / 2, s.bottom + 4, (s.right - s.left) * 0.6, 26, 0.3);
  bodyPath(cr, s);
  fillVertical(cr, s.top, w.top, s.bottom, w.bottom, true);
  strokeRgb(cr, darker(w.bottom, 0.25), 5);
  if (s.kind != 3) {
    lidPath(cr, s);
    fillVertical(cr, s.lidTop, lighter(w.top, 0.2), s.top - 10, w.top, true);
    strokeRgb(cr, darker(w.bottom, 0.25), 5);
  }
  if (item == 0) {
    // Cardboard: a taped seam.
    cairo_rectangle(cr, (s.left + s.right) / 2 - 20, s.bottom + 10, 40, s.top - s.bottom - 20);
    fillRgb(cr, hex(0xE8C48E), 0.8);
  }
}

// Paints a pattern over the whole box area and relies on the caller's clip to trim it to the box.
// The y % 2 term shifts every other row by about half a step, so the motifs are staggered.
void patternFill(cairo_t* cr, int item) {
  switch (item) {
    case 1:
      for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 14; ++x) {
          pathCircle(cr, 40 + x * 44 + (y % 2) * 22, 270 + y * 40, 11);
        }
      }
      fillRgb(cr, pal::kSnow, 0.85);
      break;
    case 2:
      for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 8; ++x) {
          pathStar(cr, 50 + x * 75 + (y % 2) * 37, 290 + y * 62, 18, 8, 5);
        }
      }
      fillRgb(cr, pal::kGold);
      break;
    case 3:
      // Each stripe leans 600 units to the right between y 250 and 900. The count starts at -20 so
      // the upper left corner is covered too: that stripe starts at x -800 and reaches -200 at the
      // top.
      for (int i = -20; i < 30; ++i) {
        pathPolygon(
            cr,
            {{i * 40.0, 250}, {i * 40.0 + 18, 250}, {i * 40.0 + 618, 900}, {i * 40.0 + 600, 900}});
      }
      fillRgb(cr, pal::kSnow, 0.7);
      break;
    case 4:
      for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 7; ++x) {
          // snowflake takes its own colour and paints at once, so this case needs no fill after
          // the loops, unlike the path-based patterns.
          snowflake(cr, 60 + x * 85 + (y % 2) * 42, 290 + y * 70, 18, pal::kSnow, 4);
        }
      }
      break;
    default:
      for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 8; ++x) {
          pathHeart(cr, 50 + x * 75 + (y % 2) * 37, 290 + y * 62, 15);
        }
      }
      fillRgb(cr, hex(0xFF4F8B));
      break;
  }
}

// Paints the pattern alone on a transparent canvas, to be laid over a wrap. Item 0 leaves the
// canvas empty, which gives the scene a "no texture" image.
void drawTexture(cairo_t* cr, const BoxShape& s, int item) {
  if (item == 0) {
    return;
  }
  cairo_save(cr);
  wholePath(cr, s);
  // cairo_clip also clears the path. Otherwise the box outline would still be there when
  // patternFill fills its motifs, and the whole box would be painted in the pattern's colour.
  cairo_clip(cr);
  patternFill(cr, item);
  cairo_restore(cr);
}

struct Ribbon {
  Rgb colour;
  double width;
  int bow;  // 0 loops, 1 big loops with tails, 2 star rosette
};
// Holds items 1 to 5 at index item - 1; there is no entry for item 0, so drawRibbon must return
// before the lookup.
const Ribbon kRibbons[kLayerItems] = {{pal::kGold, 44, 0},
                                      {pal::kRed, 50, 1},
                                      {hex(0xEEF3FA), 40, 0},
                                      {pal::kGreen, 46, 2},
                                      {pal::kPink, 56, 1}};

// Draws the bow at p from r.colour and r.bow; r.width is not read here. Parts are painted back to
// front, with tails first and the knot last, so the knot covers the point where the loops meet.
void bowAt(cairo_t* cr, Pt p, const Ribbon& r) {
  const Rgb dark = darker(r.colour, 0.25);
  if (r.bow == 2) {
    for (int i = 0; i < 8; ++i) {
      // Eight petals stand 45 degrees apart on a circle of radius 34. With a radius of 22 each
      // they overlap their neighbours and form a closed ring around the dark centre.
      const double a = i * kPi / 4;
      pathEllipse(cr, p.x + std::cos(a) * 34, p.y + 30 + std::sin(a) * 34, 22, 22);
    }
    fillKeepRgb(cr, r.colour);
    strokeRgb(cr, dark, 3);
    pathCircle(cr, p.x, p.y + 30, 22);
    fillRgb(cr, dark);
    return;
  }
  const double big = r.bow == 1 ? 1.3 : 1.0;
  if (r.bow == 1) {
    for (double side : {-1.0, 1.0}) {
      pathPolygon(cr, {{p.x, p.y + 10}, {p.x + side * 60, p.y - 60}, {p.x + side * 36, p.y - 70}});
      fillRgb(cr, dark);
    }
  }
  for (double side : {-1.0, 1.0}) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, p.x, p.y + 20);
    // The curve starts and ends at the knot, so each side is one closed teardrop. side mirrors it,
    // and big stretches the loop by 1.3 for style 1.
    cairo_curve_to(cr, p.x + side * 90 * big, p.y + 110 * big, p.x + side * 110 * big, p.y - 10,
                   p.x, p.y + 20);
    cairo_close_path(cr);
    fillKeepRgb(cr, r.colour);
    strokeRgb(cr, dark, 4);
  }
  pathCircle(cr, p.x, p.y + 20, 18);
  fillKeepRgb(cr, lighter(r.colour, 0.15));
  strokeRgb(cr, dark, 4);
}

// Paints both bands through a clip of the box outline, then the bow without it. The bow has to
// come after cairo_restore, or the parts of it that rise above the lid would be cut away.
void drawRibbon(cairo_t* cr, const BoxShape& s, int item) {
  if (item == 0) {
    return;
  }
  const Ribbon& r = kRibbons[item - 1];
  cairo_save(cr);
  wholePath(cr, s);
  cairo_clip(cr);
  const double cx = s.kind == 3 ? 320 : (s.left + s.right) / 2;
  // The bands are drawn far longer than any box and trimmed by the clip. Filling both rectangles
  // as one path leaves no seam where they cross.
  cairo_rectangle(cr, cx - r.width / 2, 200, r.width, 800);
  const double bandY = s.kind == 3 ? 560 : (s.bottom + s.top) / 2;
  cairo_rectangle(cr, 0, bandY - r.width / 2, 640, r.width);
  fillRgb(cr, r.colour);
  cairo_rectangle(cr, cx - r.width / 2 + 6, 200, 6, 800);
  fillRgb(cr, pal::kSnow, 0.35);
  cairo_restore(cr);
  bowAt(cr, s.bow, r);
}

// Cards: a gift tag with a string; item 0 is an empty canvas of the same size.
const Rgb kCardColours[kLayerItems] = {pal::kSnow, pal::kSoftPink, hex(0xFFF0B8), hex(0xD8F0FF),
                                       hex(0xDDF5DD)};

// Draws the card around (cx, cy), with s scaling its own units: 1.0 for the scene image, 0.7 for
// the thumbnail and 0.42 for the button. The early return for item 0 also keeps item - 1 from
// indexing before the colour table.
void drawCard(cairo_t* cr, int item, double cx, double cy, double s) {
  if (item == 0) {
    return;
  }
  const Rgb c = kCardColours[item - 1];
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, s, s);
  cairo_rotate(cr, 0.12);
  switch (item) {
    case 2:
      pathHeart(cr, 0, -4, 46);
      break;
    case 3:
      pathStar(cr, 0, 0, 52, 28, 5);
      break;
    case 4:
      pathRoundRectC(cr, 0, 0, 110, 74, 12);
      break;
    case 5:
      pathCircle(cr, 0, 0, 46);
      break;
    default:
      pathPolygon(cr, {{-54, -34}, {34, -34}, {56, 0}, {34, 34}, {-54, 34}});
      break;
  }
  fillKeepRgb(cr, c);
  strokeRgb(cr, pal::kRed, 4);
  // The tag's hole sits near its pointed right end; the other four cards have it above the middle.
  pathCircle(cr, item == 1 ? 30 : 0, item == 1 ? 0 : 20, 6);
  fillRgb(cr, pal::kRed);
  // A drawn greeting instead of words: a little heart and two lines.
  pathHeart(cr, -14, -2, 12);
  fillRgb(cr, pal::kRed);
  cairo_move_to(cr, 2, 4);
  cairo_line_to(cr, 22, 4);
  cairo_move_to(cr, 2, -10);
  cairo_line_to(cr, 18, -10);
  strokeRgb(cr, pal::kDeepBlue, 3);
  cairo_restore(cr);
}

// Draws a sticker around (cx, cy) in units where the white backing has radius 50. Item 0 paints
// nothing, and any number without its own case gets the moon.
void drawSticker(cairo_t* cr, int item, double cx, double cy, double s) {
  if (item == 0) {
    return;
  }
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, s, s);
  // White sticker backing.
  pathCircle(cr, 0, 0, 50);
  fillRgb(cr, pal::kSnow);
  switch (item) {
    case 1:  // snowman
      pathCircle(cr, 0, -14, 24);
      pathCircle(cr, 0, 18, 17);
      fillKeepRgb(cr, hex(0xF4FAFF));
      strokeRgb(cr, pal::kSky, 3);
      pathPolygon(cr, {{0, 18}, {14, 14}, {0, 12}});
      fillRgb(cr, pal::kOrange);
      cairo_rectangle(cr, -16, 33, 32, 8);
      fillRgb(cr, pal::kRed);
      break;
    case 2:
      pathStar(cr, 0, 0, 40, 18, 5);
      fillRgb(cr, pal::kGold);
      break;
    case 3:
      pathHeart(cr, 0, -2, 36);
      fillRgb(cr, pal::kRed);
      break;
    case 4:  // bell
      cairo_move_to(cr, -28, -22);
      cairo_curve_to(cr, -24, 30, 24, 30, 28, -22);
      cairo_close_path(cr);
      fillRgb(cr, pal::kGold);
      pathCircle(cr, 0, -26, 8);
      fillRgb(cr, pal::kDarkGold);
      break;
    case 5:  // candy cane
      cairo_move_to(cr, 10, -38);
      cairo_line_to(cr, 10, 16);
      cairo_arc(cr, -6, 16, 16, 0, kPi);
      strokeRgb(cr, pal::kSnow, 14);
      // The first stroke consumed the path, so the cane is traced again for the red dashes. At 12
      // against 14 units wide, they leave a thin white edge. The arc begins at (10, 16), where the
      // line ends, so the hook joins smoothly.
      cairo_move_to(cr, 10, -38);
      cairo_line_to(cr, 10, 16);
      cairo_arc(cr, -6, 16, 16, 0, kPi);
      {
        const double dash[] = {8, 8};
        cairo_set_dash(cr, dash, 2, 0);
        strokeRgb(cr, pal::kRed, 12);
        cairo_set_dash(cr, nullptr, 0, 0);
      }
      break;
    case 6:
      snowflake(cr, 0, 0, 36, pal::kBlue, 6);
      break;
    case 7:
      pineTree(cr, 0, -40, 84, pal::kGreen);
      break;
    case 8:  // mitten
      pathRoundRectC(cr, 4, 4, 46, 60, 22);
      pathEllipse(cr, -22, 6, 10, 18);
      fillRgb(cr, pal::kPurple);
      cairo_rectangle(cr, -20, -34, 48, 14);
      fillRgb(cr, pal::kSnow);
      break;
    case 9:  // gingerbread
      pathCircle(cr, 0, 22, 14);
      pathRoundRectC(cr, 0, -8, 32, 40, 12);
      pathRoundRectC(cr, 0, 0, 60, 14, 7);
      pathRoundRectC(cr, -10, -30, 14, 26, 7);
      pathRoundRectC(cr, 10, -30, 14, 26, 7);
      fillRgb(cr, hex(0xC7803F));
      pathCircle(cr, 0, -2, 3);
      pathCircle(cr, 0, -14, 3);
      fillRgb(cr, pal::kSnow);
      break;
    default:  // moon and star
      pathCircle(cr, -4, 0, 32);
      fillRgb(cr, pal::kGold);
      // A circle in the backing's own white covers part of the gold one and leaves a crescent.
      pathCircle(cr, 10, 8, 28);
      fillRgb(cr, pal::kSnow);
      pathStar(cr, 22, -18, 12, 5, 5);
      fillRgb(cr, pal::kGold);
      break;
  }
  cairo_restore(cr);
  cairo_save(cr);
  // The rim is drawn after the restore, so the scale is applied by hand. At 1.05 the outer edge is
  // 52.5 + 1.575 = 54.075, which just fits the half-size of 55 in the sticker image.
  pathCircle(cr, cx, cy, 50 * s);
  strokeRgb(cr, hex(0xDCE8F4), 3 * s);
  cairo_restore(cr);
}

// Names the images that depend on the box shape: layer 2 is the wrap, 3 the texture and 5 the
// ribbon. Cards (4) and stickers (6) fit any shape, so their names carry no shape number.
std::string layerName(int layer, int shape, int item) {
  return "BD_Main_" + std::to_string(layer) + "_" + std::to_string(shape) + "_" +
         std::to_string(item) + ".png";
}

void background(Output& out) {
  Canvas c = Canvas::at(kScreenCentre, kScreenW, kScreenH);
  cairo_t* cr = c.cr();
  cairo_rectangle(cr, 0, 0, kScreenW, kScreenH);
  fillVertical(cr, kScreenH, hex(0xFFE7D6), 0, hex(0xFFD2C2));
  for (int x = 0; x < kScreenW; x += 80) {
    for (int y = 300; y < kScreenH; y += 80) {
      snowflake(cr, x + ((y / 80) % 2) * 40, y, 10, pal::kSnow, 2.5);
    }
  }
  // A table under the box and a garland across the top.
  cairo_rectangle(cr, 0, 0, kScreenW, 300);
  fillVertical(cr, 300, hex(0xC98A56), 0, hex(0x9A6238));
  cairo_rectangle(cr, 0, 292, kScreenW, 16);
  fillRgb(cr, hex(0xE0A872));
  // The garland starts at x -10 and its fourth swag ends at 660, so both stroke ends lie off the
  // screen.
  cairo_move_to(cr, -10, 1080);
  for (int i = 0; i < 4; ++i) {
    cairo_curve_to(cr, i * 165 + 40, 1000, i * 165 + 120, 1000, i * 165 + 165, 1080);
  }
  strokeRgb(cr, pal::kGreen, 22);
  for (int i = 0; i < 8; ++i) {
    pathCircle(cr, 40 + i * 80, 1030 + (i % 2) * 12, 12);
    fillRgb(cr, i % 2 == 0 ? pal::kRed : pal::kGold);
  }
  c.save(out, "BD_BG.png");
}

void boxLayers(Output& out) {
  for (int s = 1; s <= kShapes; ++s) {
    const BoxShape& shape = kBoxShapes[s - 1];
    for (int k = 0; k <= kLayerItems; ++k) {
      {
        Canvas c = Canvas::at(kBoxPos, kBoxW, kBoxH);
        drawWrap(c.cr(), shape, k);
        c.save(out, layerName(2, s, k));
      }
      {
        Canvas c = Canvas::at(kBoxPos, kBoxW, kBoxH);
        drawTexture(c.cr(), shape, k);
        c.save(out, layerName(3, s, k));
      }
      {
        Canvas c = Canvas::at(kBoxPos, kBoxW, kBoxH);
        drawRibbon(c.cr(), shape, k);
        c.save(out, layerName(5, s, k));
      }
    }
  }
  for (int k = 0; k <= kLayerItems; ++k) {
    Canvas c = Canvas::local(kCardW, kCardH);
    drawCard(c.cr(), k, kCardW / 2.0, kCardH / 2.0, 1.0);
    c.save(out, "BD_Main_4_" + std::to_string(k) + ".png");
  }
  for (int k = 0; k <= kStickers; ++k) {
    Canvas c = Canvas::local(kStickerSize, kStickerSize);
    drawSticker(c.cr(), k, kStickerSize / 2.0, kStickerSize / 2.0, 1.0);
    c.save(out, "BD_Main_6_" + std::to_string(k) + ".png");
  }
}

// A thumbnail card with the box drawn small inside.
Canvas thumbCard() {
  Canvas c = Canvas::local(kThumb, kThumb);
  pathRoundRectC(c.cr(), kThumb / 2.0, kThumb / 2.0, kThumbCard - 5, kThumbCard - 5, 18);
  fillVertical(c.cr(), kThumb, pal::kSnow, 0, pal::kIce, true);
  strokeRgb(c.cr(), pal::kSky, 5);
  return c;
}

void withMiniBox(cairo_t* cr, const std::function<void(cairo_t*)>& draw) {
  cairo_save(cr);
  constexpr double kMini = 0.115;
  cairo_translate(cr, kThumb / 2.0, kThumb / 2.0);
  cairo_scale(cr, kMini, kMini);
  cairo_translate(cr, -320, -560);
  draw(cr);
  cairo_restore(cr);
}

void thumbnails(Output& out) {
  const BoxShape& first = kBoxShapes[0];
  for (int k = 1; k <= kLayerItems; ++k) {
    struct Thumb {
      int category;
      std::function<void(cairo_t*)> draw;
    };
    const Thumb thumbs[] = {
        {1,
         [&](cairo_t* cr) {
           withMiniBox(cr, [&](cairo_t* c) { drawWrap(c, kBoxShapes[k - 1], 5); });
         }},
        {2, [&](cairo_t* cr) { withMiniBox(cr, [&](cairo_t* c) { drawWrap(c, first, k); }); }},
        {3,
         [&](cairo_t* cr) {
           withMiniBox(cr, [&](cairo_t* c) {
             drawWrap(c, first, 0);
             drawTexture(c, first, k);
           });
         }},
        {4, [&](cairo_t* cr) { drawCard(cr, k, kThumb / 2.0, kThumb / 2.0, 0.7); }},
        {5,
         [&](cairo_t* cr) {
           withMiniBox(cr, [&](cairo_t* c) {
             drawWrap(c, first, 0);
             drawRibbon(c, first, k);
           });
         }},
    };
    for (const Thumb& t : thumbs) {
      Canvas c = thumbCard();
      t.draw(c.cr());
      c.save(out, "BD_Thum_" + std::to_string(t.category) + "_" + std::to_string(k) + ".png");
    }
  }
  for (int k = 1; k <= kStickers; ++k) {
    Canvas c = thumbCard();
    drawSticker(c.cr(), k, kThumb / 2.0, kThumb / 2.0, 0.7);
    c.save(out, "BD_Thum_6_" + std::to_string(k) + ".png");
  }
}

void buttons(Output& out) {
  struct ButtonArt {
    Rgb base;
    std::function<void(cairo_t*, double)> draw;
  };
  const ButtonArt looks[] = {
      {pal::kBlue,
       [](cairo_t* cr, double m) {
         pathRoundRectC(cr, m, m - 4, 36, 28, 4);
         strokeRgb(cr, pal::kSnow, 5);
         pathRoundRectC(cr, m, m + 14, 42, 10, 3);
         fillRgb(cr, pal::kSnow);
       }},
      {pal::kRed,
       [](cairo_t* cr, double m) {
         pathRoundRectC(cr, m, m, 40, 30, 6);
         fillRgb(cr, pal::kSnow);
         cairo_rectangle(cr, m - 4, m - 15, 8, 30);
         fillRgb(cr, pal::kRed);
       }},
      {pal::kPurple,
       [](cairo_t* cr, double m) {
         for (int i = 0; i < 9; ++i) {
           pathCircle(cr, m - 14 + (i % 3) * 14, m - 14 + (i / 3) * 14, 4.5);
         }
         fillRgb(cr, pal::kSnow);
       }},
      {pal::kTeal, [](cairo_t* cr, double m) { drawCard(cr, 1, m, m, 0.42); }},
      {pal::kGold,
       [](cairo_t* cr, double m) {
         cairo_save(cr);
         cairo_translate(cr, m, m - 14);
         cairo_scale(cr, 0.3, 0.3);
         bowAt(cr, {0, 0}, {pal::kSnow, 20, 0});
         cairo_restore(cr);
       }},
      {pal::kPink, [](cairo_t* cr, double m) { drawSticker(cr, 2, m, m, 0.36); }},
  };
  int n = 1;
  for (const ButtonArt& b : looks) {
    Canvas c = Canvas::local(kButton, kButton);
    const double m = kButton / 2.0;
    roundButton(c.cr(), m, m, m, b.base);
    cairo_save(c.cr());
    cairo_translate(c.cr(), m, m);
    cairo_scale(c.cr(), 0.9, 0.9);
    cairo_translate(c.cr(), -m, -m);
    b.draw(c.cr(), m);
    cairo_restore(c.cr());
    c.save(out, "BD_Main_Panel_" + std::to_string(n++) + ".png");
  }
}

// Shared with the tree scene: the strips behind thumbnails and buttons, and the page arrows.
constexpr int kStripH = 120;
constexpr int kArrowW = 80;
constexpr int kArrowH = 104;

void strips(Output& out) {
  {
    Canvas c = Canvas::local(kScreenW, kStripH);
    pathRoundRect(c.cr(), 4, 6, kScreenW - 8, kStripH - 12, 40);
    fillVertical(c.cr(), kStripH, hex(0xF4FAFF), 0, hex(0xC6E2F8), true);
    strokeRgb(c.cr(), pal::kSnow, 6);
    c.save(out, "TD_Sub_Panel.png");
  }
  for (bool next : {true, false}) {
    Canvas c = Canvas::local(kArrowW, kArrowH);
    roundButton(c.cr(), kArrowW / 2.0, kArrowH / 2.0, kArrowDisc / 0.92, pal::kRed);
    icon(c.cr(), next ? Icon::Next : Icon::Previous, kArrowW / 2.0, kArrowH / 2.0, 13, pal::kSnow);
    c.save(out, next ? "TD_Next.png" : "TD_Previous.png");
  }
}

}  // namespace

void generateGift(Output& out) {
  background(out);
  boxLayers(out);
  thumbnails(out);
  buttons(out);
  strips(out);
}

}  // namespace art
