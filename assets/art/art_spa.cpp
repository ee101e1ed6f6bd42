// The spa close-up: room, the girl's face and its treatable parts, the tool panel, the eleven
// tools in the panel and in the hand, and the rest clock. Face parts are drawn in the same girl
// space as the character, so each lands where the scene places it.
#include <cmath>
#include <string>
#include <utility>

#include "assets/art/girl.h"
#include "assets/art/paint.h"
#include "game/layout/placements.h"

namespace art {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr Pt kScreenCentre = pt(layout::kScreenCentre);
constexpr int kScreenW = 640;
constexpr int kScreenH = 1136;
// The face centre of the spa close-up; girl space at scale 1.
constexpr girl::Framing kSpaFraming = {{308, 595}, 1.0};

// Face parts: file, where the scene puts the sprite, canvas size.
struct PartSpec {
  // Passed unchanged to save(), so it is the output file name.
  const char* name;
  // Centre of the sprite in screen units; toGirl() turns it into girl space where a drawing needs
  // it.
  Pt pos;
  int w, h;
};
const PartSpec kBrowLeft = {"brow_left.png", pt(layout::spa::kLeftBrow), 140, 70};
const PartSpec kBrowRight = {"brow_right.png", pt(layout::spa::kRightBrow), 140, 70};
const PartSpec kPatchLeft = {"Char_eye_Blackage_left.png", pt(layout::spa::kLeftEyePatch), 140,
                             100};
const PartSpec kPatchRight = {"Char_eye_Blackage_right.png", pt(layout::spa::kRightEyePatch), 140,
                              100};
const PartSpec kDirt1 = {"Dirt_1.png", pt(layout::spa::kDirt1), 380, 320};
const PartSpec kDirt2 = {"Dirt_2.png", pt(layout::spa::kDirt2), 100, 80};
const PartSpec kWaterDrops = {"Water_Drops.png", pt(layout::spa::kWaterDrops), 380, 440};
constexpr Pt kMaskCentre = pt(layout::spa::kMask);
constexpr int kMaskW = 380;
constexpr int kMaskH = 440;
// The mask is the face, a little inset, with openings for the eyes and the mouth.
// Its chin stays inside the mask's canvas (the scene's hit box), still below every coverage
// point.
constexpr double kMaskRx = 171;
constexpr double kMaskRy = 200;
constexpr double kMaskEyeRx = 40;
constexpr double kMaskEyeRy = 30;

struct MaskLook {
  const char* name;
  // Also the cream colour of the matching bowl and brush in tools(), so a mask and its tool change
  // together.
  Rgb base;
  Rgb speck;
  int specks;  // 0 dots, 1 seeds, 2 bubbles
};
// The position in this table matters: tools() pairs entry i with tool number 1 + 2 * i, so
// reordering the rows gives tools 1, 3 and 5 different creams.
const MaskLook kMasks[] = {{"mask_1.png", hex(0x8BD17C), hex(0x5DAA55), 0},
                           {"mask_2.png", hex(0xFF8FB1), hex(0xFFE6A0), 1},
                           {"mask_3.png", hex(0xB79BFF), hex(0xFFFFFF), 2}};

// Places the canvas by screen position, then switches its context to girl space, so callers draw
// with the same coordinates girl::face() gives. Moving p.pos shifts the window onto the face, not
// the face features drawn in it; drawings that start from toGirl(p.pos) do move along.
Canvas facePart(const PartSpec& p) {
  Canvas c = Canvas::at(p.pos, p.w, p.h);
  girl::applyFraming(c.cr(), kSpaFraming);
  return c;
}

// Girl-space point of a screen point of the close-up.
Pt toGirl(Pt screen) {
  // Undoes kSpaFraming: subtract the origin, then divide by the scale, which must not be zero.
  // With the present values (321, 638) becomes (13, 43).
  return {(screen.x - kSpaFraming.origin.x) / kSpaFraming.scale,
          (screen.y - kSpaFraming.origin.y) / kSpaFraming.scale};
}

void room(Output& out) {
  Canvas c = Canvas::at(kScreenCentre, kScreenW, kScreenH);
  cairo_t* cr = c.cr();
  cairo_rectangle(cr, 0, 0, kScreenW, kScreenH);
  fillVertical(cr, kScreenH, hex(0xFFE8F0), 0, hex(0xE6F2FF));
  // Soft tiles.
  for (int y = 0; y < kScreenH; y += 80) {
    // Tiles of 72 units on an 80-unit grid, inset by 4, leave gaps of 8. The height is no multiple
    // of 80, so the fifteenth row starts at 1120 and is cut by the canvas edge.
    for (int x = 0; x < kScreenW; x += 80) {
      pathRoundRect(cr, x + 4, y + 4, 72, 72, 14);
      // Column plus row decides the colour: (0, 0) gives 0 and snow, (80, 0) gives 1 and the pink
      // tint, (80, 80) gives 2 and snow again, which makes a checkerboard.
      fillRgb(cr, ((x + y) / 80) % 2 == 0 ? pal::kSnow : hex(0xFFF4F8), 0.55);
    }
  }
  // A frosty round window with falling snow, and candles.
  pathCircle(cr, 520, 1010, 95);
  // The gradient ends at 1010 plus and minus the radius 95, so it spans exactly the pane. The last
  // argument keeps the circle as the current path for the frame stroke below; the same flag is
  // used wherever a stroke directly follows a gradient fill.
  fillVertical(cr, 1105, hex(0x4E86D0), 915, hex(0xBFE0FA), true);
  strokeRgb(cr, pal::kWood, 14);
  Scatter rnd(3);
  for (int i = 0; i < 12; ++i) {
    pathCircle(cr, rnd.range(450, 590), rnd.range(940, 1080), rnd.range(3, 6));
    fillRgb(cr, pal::kSnow);
  }
  for (int i = 0; i < 3; ++i) {
    // i % 2 singles out the middle candle: its centre is 20 units higher and it is 20 units
    // taller, and its flame below is raised by 40.
    pathRoundRectC(cr, 70 + i * 40, 330 + (i % 2) * 20, 30, 70 + (i % 2) * 20, 6);
    fillRgb(cr, pal::kSnow);
    pathEllipse(cr, 70 + i * 40, 380 + (i % 2) * 40, 8, 14);
    fillRgb(cr, pal::kGold);
  }
  c.save(out, "spa_bg.png");
}

void character(Output& out) {
  Canvas c = Canvas::at(kScreenCentre, kScreenW, kScreenH);
  cairo_t* cr = c.cr();
  girl::applyFraming(cr, kSpaFraming);
  // Her own bob, held back by the headband (spa_hair_1.png) for the treatment.
  girl::drawBody(cr, girl::Body::Spa, false);
  girl::drawBaseBrows(cr);
  c.save(out, "Spa_Char.png");
}

void frontHair(Output& out) {
  // A fluffy spa headband that keeps the hair off the face, with a bow.
  Canvas c = Canvas::at(kScreenCentre, kScreenW, kScreenH);
  cairo_t* cr = c.cr();
  girl::applyFraming(cr, kSpaFraming);
  cairo_new_sub_path(cr);
  // With y pointing up, the angles from 0.16 pi to 0.84 pi trace the upper part of the circle,
  // from right to left over the head. The new sub-path before it prevents a joining line from an
  // earlier point.
  cairo_arc(cr, 0, 40, 200, kPi * 0.16, kPi * 0.84);
  strokeRgb(cr, hex(0xFF9CC0), 56);
  for (int i = 0; i < 14; ++i) {
    // Spreads 14 puffs evenly from 0.18 pi to 0.82 pi, just inside the ends of the band. The
    // divisor is 13, the number of gaps, so the last puff lands exactly on 0.82 pi.
    const double a = kPi * (0.18 + 0.64 * i / 13);
    pathCircle(cr, std::cos(a) * 200, 40 + std::sin(a) * 200, 17);
  }
  fillRgb(cr, hex(0xFFB8D2));
  // Lies about 212 units from the band's centre (0, 40), so the bow sits on the band of radius
  // 200. The knot is painted after the two loops to hide where they meet.
  const Pt bow = {120, 215};
  pathEllipse(cr, bow.x - 46, bow.y + 20, 50, 34);
  pathEllipse(cr, bow.x + 46, bow.y + 20, 50, 34);
  fillRadial(cr, bow.x, bow.y + 30, 90, pal::kSoftPink, pal::kPink);
  pathCircle(cr, bow.x, bow.y + 18, 20);
  fillRgb(cr, darker(pal::kPink, 0.1));
  c.save(out, "spa_hair_1.png");
}

void bushyBrow(Output& out, const PartSpec& p, double side) {
  Canvas c = facePart(p);
  cairo_t* cr = c.cr();
  const Pt centre = toGirl(p.pos);
  Scatter rnd(side > 0 ? 17 : 19);
  // Unruly hairs over a thick brow, all inside the brow's canvas (its hit box).
  for (int i = 0; i < 34; ++i) {
    const double u = rnd.next();
    const double x = centre.x + side * (-50 + 100 * u);
    const double y = centre.y - 8 + 10 * std::sin(kPi * u) + rnd.range(-6, 6);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + side * rnd.range(6, 18), y + rnd.range(3, 10));
  }
  strokeRgb(cr, hex(0x4A2C1A), 6);
  pathEllipse(cr, centre.x, centre.y, 52, 13);
  fillRgb(cr, hex(0x5A3520), 0.8);
  c.save(out, p.name);
}

// Paints a soft shadow under one eye. Two clips intersect: the first keeps what is below the eye
// centre, the second removes the eye itself, so the shadow never tints the eye. The position comes
// from the eye, not from the sprite centre, which keeps the shadow aligned if the sprite window
// moves.
void eyePatch(Output& out, const PartSpec& p, Pt eye) {
  Canvas c = facePart(p);
  cairo_t* cr = c.cr();
  const auto& f = girl::face();
  cairo_rectangle(cr, eye.x - 100, eye.y - 100, 200, 100);
  cairo_clip(cr);
  // A rectangle far larger than the canvas, with the eye ellipse inside it. Under the even-odd
  // rule the ellipse becomes a hole, so this clip keeps everything except the eye, grown by 2
  // units.
  cairo_rectangle(cr, -4000, -4000, 8000, 8000);
  pathEllipse(cr, eye.x, eye.y, f.eyeRx + 2, f.eyeRy + 2);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_clip(cr);
  // The fill rule stays set on the context, so it is put back once the clip has used it.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_save(cr);
  cairo_translate(cr, eye.x, eye.y - 12);
  // The scale comes before the source is set, so the gradient is flattened together with the
  // circle: 62 units to either side, but about 45 up and down.
  cairo_scale(cr, 1.0, 0.72);
  // Full strength holds out to radius 20, since cairo extends a gradient's first stop inwards,
  // then fades to nothing at 62. The fill circle has the same radius, so it shows no hard edge.
  cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 20, 0, 0, 62);
  cairo_pattern_add_color_stop_rgba(g, 0, 0.42, 0.3, 0.45, 0.75);
  cairo_pattern_add_color_stop_rgba(g, 1, 0.42, 0.3, 0.45, 0);
  cairo_set_source(cr, g);
  cairo_arc(cr, 0, 0, 62, 0, 2 * kPi);
  cairo_fill(cr);
  // The context holds its own reference to the source, so this drops only the one owned here.
  cairo_pattern_destroy(g);
  cairo_restore(cr);
  c.save(out, p.name);
}

void dirt(Output& out) {
  {
    Canvas c = facePart(kDirt1);
    cairo_t* cr = c.cr();
    const auto& f = girl::face();
    Scatter rnd(29);
    int placed = 0;
    // Spots over the upper and middle face, every one inside the image (a spot cut by the
    // canvas showed as a straight seam).
    while (placed < 22) {
      const double x = rnd.range(-150, 160);
      const double y = rnd.range(-95, 176);
      const bool onEye = std::hypot(x - f.eyeLeft.x, (y - f.eyeLeft.y) * 1.3) < 60 ||
                         std::hypot(x - f.eyeRight.x, (y - f.eyeRight.y) * 1.3) < 60;
      if ((x * x) / (160.0 * 160.0) + (y * y) / (200.0 * 200.0) > 1 || onEye) {
        continue;
      }
      ++placed;
      const double r = rnd.range(12, 26);
      cairo_save(cr);
      cairo_translate(cr, x, y);
      cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, r);
      cairo_pattern_add_color_stop_rgba(g, 0, 0.5, 0.38, 0.26, 0.7);
      cairo_pattern_add_color_stop_rgba(g, 1, 0.5, 0.38, 0.26, 0);
      cairo_set_source(cr, g);
      cairo_scale(cr, 1.3, 1);
      cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
      cairo_fill(cr);
      cairo_pattern_destroy(g);
      cairo_restore(cr);
    }
    c.save(out, kDirt1.name);
  }
  {
    Canvas c = facePart(kDirt2);
    cairo_t* cr = c.cr();
    const Pt centre = toGirl(kDirt2.pos);
    Scatter rnd(31);
    for (int i = 0; i < 14; ++i) {
      pathCircle(cr, centre.x + rnd.range(-32, 32), centre.y + rnd.range(-20, 20),
                 rnd.range(3, 5.5));
    }
    fillRgb(cr, hex(0x3A2A20), 0.85);
    c.save(out, kDirt2.name);
  }
  {
    Canvas c = Canvas::local(40, 40);
    cairo_t* cr = c.cr();
    pathCircle(cr, 20, 20, 16);
    fillRadial(cr, 16, 24, 18, hex(0xFF8A8A), hex(0xD9444F));
    pathCircle(cr, 20, 20, 6);
    fillRgb(cr, hex(0xFFF1C8));
    pathCircle(cr, 14, 26, 3.5);
    fillRgb(cr, pal::kSnow, 0.8);
    c.save(out, "spa_pimple.png");
  }
}

// Builds the outline and selects the even-odd rule, under which the eye and mouth ellipses inside
// the face ellipse become openings. It only leaves the path ready: the caller clips, fills or
// strokes it. The rule stays set on the context afterwards.
void maskShape(cairo_t* cr) {
  const auto& f = girl::face();
  pathEllipse(cr, 0, 0, kMaskRx, kMaskRy);
  pathEllipse(cr, f.eyeLeft.x, f.eyeLeft.y, kMaskEyeRx, kMaskEyeRy);
  pathEllipse(cr, f.eyeRight.x, f.eyeRight.y, kMaskEyeRx, kMaskEyeRy);
  pathEllipse(cr, f.mouth.x, f.mouth.y, 38, 18);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
}

void masks(Output& out) {
  for (const MaskLook& m : kMasks) {
    Canvas c = Canvas::at(kMaskCentre, kMaskW, kMaskH);
    cairo_t* cr = c.cr();
    girl::applyFraming(cr, kSpaFraming);
    maskShape(cr);
    // Keeps the outline as the current path, so the base fill on the next line can use it, while
    // the clip confines the specks and the swirl. Specks are scattered over the full rectangle,
    // and those over the eyes, the mouth or outside the face are cut off here.
    cairo_clip_preserve(cr);
    fillRadial(cr, -60, 80, 260, lighter(m.base, 0.35), m.base);
    Scatter rnd(43);
    for (int i = 0; i < 70; ++i) {
      const double x = rnd.range(-170, 170);
      const double y = rnd.range(-210, 210);
      if (m.specks == 0) {
        pathCircle(cr, x, y, rnd.range(3, 7));
        fillRgb(cr, m.speck, 0.6);
      } else if (m.specks == 1) {
        pathEllipse(cr, x, y, 3, 5);
        fillRgb(cr, m.speck, 0.9);
      } else {
        pathCircle(cr, x, y, rnd.range(4, 10));
        strokeRgb(cr, m.speck, 2, 0.8);
      }
    }
    // A creamy swirl and rim.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 20, 120, kPi * 0.1, kPi * 0.9);
    strokeRgb(cr, pal::kSnow, 10, 0.35);
    // The clip must go before the rim is stroked, or the outer half of the 5-unit line would be
    // lost. The path has been used up by then, so maskShape() builds it again; the stroke also
    // outlines the openings.
    cairo_reset_clip(cr);
    maskShape(cr);
    strokeRgb(cr, darker(m.base, 0.2), 5);
    c.save(out, m.name);
  }
}

void waterDrops(Output& out) {
  Canvas c = facePart(kWaterDrops);
  cairo_t* cr = c.cr();
  Scatter rnd(53);
  for (int i = 0; i < 26; ++i) {
    const double x = rnd.range(-150, 150);
    const double y = rnd.range(-180, 190);
    const double r = rnd.range(8, 15);
    // Starts at the pointed top, runs down the right side to the round bottom at y - r and back up
    // the left. For r = 10 the drop is 28 units high and 15 wide, as the curve reaches only three
    // quarters of the way to its control points.
    cairo_move_to(cr, x, y + r * 1.8);
    cairo_curve_to(cr, x + r, y + r * 0.6, x + r, y - r, x, y - r);
    cairo_curve_to(cr, x - r, y - r, x - r, y + r * 0.6, x, y + r * 1.8);
    cairo_close_path(cr);
    fillRadial(cr, x - r * 0.3, y + r * 0.3, r * 1.5, pal::kSnow, hex(0x8CCBF5), true);
    strokeRgb(cr, hex(0x5AA6E0), 2);
  }
  // The canvas covers x -190 to 190 and y -208 to 232 in girl space. The largest drop, r = 15,
  // reaches at most 165 sideways, 217 up and -195 down, so none is cut off.
  c.save(out, kWaterDrops.name);
}

void helpers(Output& out) {
  {
    // The mask brush: a soft round brush. Stamped along the stroke every unit, its solid middle
    // clears the face snapshot completely and its falling-off rim leaves a soft edge.
    constexpr double kDotR = 30;
    Canvas c = Canvas::local(64, 64);
    cairo_pattern_t* g = cairo_pattern_create_radial(32, 32, 0, 32, 32, kDotR);
    for (const auto& [at, alpha] :
         {std::pair{0.0, 0.6}, std::pair{0.45, 0.6}, std::pair{0.75, 0.22}, std::pair{1.0, 0.0}}) {
      cairo_pattern_add_color_stop_rgba(g, at, 1, 1, 1, alpha);
    }
    cairo_set_source(c.cr(), g);
    pathCircle(c.cr(), 32, 32, kDotR);
    cairo_fill(c.cr());
    cairo_pattern_destroy(g);
    c.save(out, "DOT.png");
  }
  {
    Canvas c = Canvas::local(100, 100);
    pathCircle(c.cr(), 50, 50, 48);
    fillRgb(c.cr(), pal::kGold, 0.9);
    c.save(out, "Dummy_Round.png");
  }
  {
    Canvas c = Canvas::local(100, 100);
    roundButton(c.cr(), 50, 50, 50, pal::kBlue);
    icon(c.cr(), Icon::Replay, 50, 50, 24, pal::kSnow);
    c.save(out, "Setting_replay.png");
  }
  {
    Canvas c = Canvas::local(90, 90);
    roundButton(c.cr(), 45, 45, 45, pal::kGold);
    icon(c.cr(), Icon::Next, 45, 45, 22, pal::kSnow);
    c.save(out, "LevelDone_next.png");
  }
  {
    Canvas c = Canvas::local(24, 64);
    cairo_t* cr = c.cr();
    cairo_move_to(cr, 12, 60);
    cairo_curve_to(cr, 2, 40, 22, 24, 12, 4);
    strokeRgb(cr, hex(0x4A2C1A), 4);
    c.save(out, "right_hair_1.png");
  }
  {
    Canvas c = Canvas::local(kScreenW, 230);
    cairo_t* cr = c.cr();
    pathRoundRect(cr, 6, -60, kScreenW - 12, 285, 48);
    fillVertical(cr, 225, hex(0xFFF6FA), 0, hex(0xFFD6E6), true);
    strokeRgb(cr, pal::kPink, 8);
    cairo_rectangle(cr, 30, 30, kScreenW - 60, 10);
    fillRgb(cr, hex(0xF7B7CE));
    for (int i = 0; i < 6; ++i) {
      snowflake(cr, 50 + i * 108, 200, 9, pal::kSnow, 2.5);
    }
    c.save(out, "Spa_Panel.png");
  }
}

// ----- tools -----

void bowl(cairo_t* cr, double x, double y, double w, double h, Rgb cream) {
  softShadow(cr, x, y - h * 0.45, w * 0.5, h * 0.12, 0.25);
  cairo_new_sub_path(cr);
  cairo_move_to(cr, x - w / 2, y + h * 0.15);
  cairo_curve_to(cr, x - w / 2, y - h * 0.55, x + w / 2, y - h * 0.55, x + w / 2, y + h * 0.15);
  cairo_close_path(cr);
  fillVertical(cr, y + h * 0.15, pal::kSnow, y - h * 0.5, pal::kSky, true);
  strokeRgb(cr, pal::kBlue, 4);
  pathEllipse(cr, x, y + h * 0.15, w / 2, h * 0.16);
  fillKeepRgb(cr, cream);
  strokeRgb(cr, pal::kBlue, 4);
  pathEllipse(cr, x - w * 0.1, y + h * 0.2, w * 0.22, h * 0.06);
  fillRgb(cr, lighter(cream, 0.5));
}

// A brush whose tip (dipped in cream) sits at `tip`, handle towards the lower right at `turn`
// radians from straight down.
void brush(cairo_t* cr, Pt tip, double len, double turn, Rgb cream) {
  cairo_save(cr);
  cairo_translate(cr, tip.x, tip.y);
  cairo_rotate(cr, turn);
  pathRoundRect(cr, -9, -len, 18, len * 0.62, 9);
  fillVertical(cr, -len * 0.38, hex(0xD89A62), -len, hex(0x9A6234));
  cairo_rectangle(cr, -12, -len * 0.42, 24, 22);
  fillRgb(cr, hex(0xC8CCD8));
  cairo_move_to(cr, -12, -len * 0.36);
  cairo_curve_to(cr, -18, -len * 0.1, -8, 4, 0, 6);
  cairo_curve_to(cr, 8, 4, 18, -len * 0.1, 12, -len * 0.36);
  cairo_close_path(cr);
  fillRgb(cr, hex(0xF3E1C4));
  pathEllipse(cr, 0, -4, 12, 16);
  fillRgb(cr, cream);
  cairo_restore(cr);
}

// A hand shower: its spray plate faces down (a little to the left) at `nozzle`, the head above
// it, the handle running from the head down to `grip`.
void shower(cairo_t* cr, Pt nozzle, Pt grip, double s, Rgb body) {
  const Pt head = {nozzle.x - s * 0.08, nozzle.y + s * 0.3};
  for (const auto& [colour, width] :
       {std::pair{darker(body, 0.25), s * 0.34}, std::pair{body, s * 0.24}}) {
    cairo_move_to(cr, head.x, head.y);
    cairo_curve_to(cr, head.x + s * 0.5, head.y - s * 0.3, grip.x, grip.y + s * 0.8, grip.x,
                   grip.y);
    strokeRgb(cr, colour, width);
  }
  cairo_save(cr);
  cairo_translate(cr, head.x, head.y);
  cairo_rotate(cr, -kPi * 0.08);
  pathEllipse(cr, 0, 0, s * 0.52, s * 0.34);
  fillRadial(cr, -s * 0.2, s * 0.12, s * 0.7, lighter(body, 0.5), body, true);
  strokeRgb(cr, darker(body, 0.3), 4);
  // The spray plate on the underside, with its holes.
  pathEllipse(cr, 0, -s * 0.14, s * 0.42, s * 0.16);
  fillRgb(cr, hex(0xD8E2EE));
  for (int i = 0; i < 7; ++i) {
    pathCircle(cr, -s * 0.3 + i * s * 0.1, -s * 0.14 + ((i % 2) ? s * 0.05 : -s * 0.04), 3);
  }
  fillRgb(cr, hex(0x6C7E94));
  cairo_restore(cr);
}

void dropsUnder(cairo_t* cr, Pt nozzle, double s) {
  for (int i = 0; i < 5; ++i) {
    pathEllipse(cr, nozzle.x - s * 0.3 + i * s * 0.14, nozzle.y - s * 0.3 - (i % 2) * s * 0.22, 4,
                7);
  }
  fillRgb(cr, pal::kBlue, 0.8);
}

void tweezers(cairo_t* cr, Pt tip, double len, bool closed) {
  cairo_save(cr);
  cairo_translate(cr, tip.x, tip.y);
  cairo_rotate(cr, kPi * 0.25);
  // Sets how far the arms bulge at 0.55 len: 20 units from the axis when open, 7 when closed. The
  // tips stay 2 units from the axis either way, so swapping the two images does not move the
  // gripping point.
  const double spread = closed ? 3 : 16;
  for (double side : {-1.0, 1.0}) {
    pathPolygon(cr, {{side * 2, 0},
                     {side * (spread + 4), -len * 0.55},
                     {side * (spread * 0.3 + 10), -len},
                     {side * 2, -len}});
    fillVertical(cr, 0, hex(0xE8ECF4), -len, hex(0x8E9AB0), true);
    strokeRgb(cr, hex(0x5E6A80), 3);
  }
  pathRoundRectC(cr, 0, -len * 0.6, 28, 40, 8);
  fillRgb(cr, pal::kPink);
  cairo_restore(cr);
}

void cottonSwab(cairo_t* cr, Pt tip, double len) {
  cairo_save(cr);
  cairo_translate(cr, tip.x, tip.y);
  cairo_rotate(cr, kPi * 0.08);
  cairo_rectangle(cr, -6, -len, 12, len);
  fillRgb(cr, hex(0x79B8F0));
  // The cotton tip ends at `tip`.
  pathEllipse(cr, 0, -20, 16, 20);
  fillRadial(cr, -4, -14, 24, pal::kSnow, hex(0xE6EEF6));
  pathEllipse(cr, 0, -len, 14, 20);
  fillRgb(cr, pal::kSnow);
  cairo_restore(cr);
}

// turn is in radians and rotates the ring of eight seeds about the centre; it is the only thing
// that tells two slices of equal size apart.
void cucumber(cairo_t* cr, double x, double y, double r, double turn) {
  pathCircle(cr, x, y, r);
  fillRgb(cr, hex(0x2F8A3C));
  pathCircle(cr, x, y, r * 0.86);
  fillRadial(cr, x, y, r, hex(0xE6F8C8), hex(0xB4E08A));
  for (int i = 0; i < 8; ++i) {
    const double a = turn + i * kPi / 4;
    pathEllipse(cr, x + std::cos(a) * r * 0.45, y + std::sin(a) * r * 0.45, r * 0.07, r * 0.11);
  }
  fillRgb(cr, hex(0xF6FBE6));
}

void steamer(cairo_t* cr, double x, double y, double s) {
  pathRoundRectC(cr, x, y - s * 0.35, s * 0.9, s * 0.6, s * 0.2);
  fillVertical(cr, y, pal::kSnow, y - s * 0.65, pal::kSky, true);
  strokeRgb(cr, pal::kBlue, 4);
  pathRoundRectC(cr, x, y + s * 0.1, s * 0.3, s * 0.4, s * 0.1);
  fillRgb(cr, pal::kBlue);
  cairo_save(cr);
  cairo_translate(cr, x, y + s * 0.35);
  pathEllipse(cr, 0, 0, s * 0.4, s * 0.16);
  fillKeepRgb(cr, pal::kSnow);
  strokeRgb(cr, pal::kBlue, 4);
  cairo_restore(cr);
  // Three wisps start just above the nozzle ring. The two control points lean to opposite sides,
  // which gives each wisp its S shape, and it ends 0.85 s above y.
  for (int i = -1; i <= 1; ++i) {
    cairo_move_to(cr, x + i * s * 0.18, y + s * 0.45);
    cairo_curve_to(cr, x + i * s * 0.18 - s * 0.1, y + s * 0.6, x + i * s * 0.18 + s * 0.1,
                   y + s * 0.72, x + i * s * 0.18, y + s * 0.85);
    strokeRgb(cr, hex(0xB8D8F0), 6, 0.9);
  }
  pathCircle(cr, x, y - s * 0.35, s * 0.12);
  fillRgb(cr, pal::kPink);
}

void gelPad(cairo_t* cr, double x, double y, double w, double h) {
  // Two under-eye lobes joined over the nose.
  pathEllipse(cr, x - w * 0.3, y, w * 0.22, h * 0.42);
  pathEllipse(cr, x + w * 0.3, y, w * 0.22, h * 0.42);
  pathRoundRectC(cr, x, y + h * 0.05, w * 0.5, h * 0.36, h * 0.18);
  // Lobes and bridge are filled as one path because the colour is translucent; separate fills
  // would show darker patches where they overlap.
  fillRgb(cr, hex(0xFF9EC6), 0.9);
  pathEllipse(cr, x - w * 0.34, y + h * 0.12, w * 0.1, h * 0.08);
  pathEllipse(cr, x + w * 0.26, y + h * 0.12, w * 0.1, h * 0.08);
  fillRgb(cr, pal::kSnow, 0.7);
}

// The lid starts at 0.25 h above y while the body reaches 0.32 h, so the overlap hides the body's
// top edge and its rounded corners.
void jar(cairo_t* cr, double x, double y, double w, double h, Rgb lid) {
  softShadow(cr, x, y - h * 0.45, w * 0.5, h * 0.1);
  pathRoundRectC(cr, x, y - h * 0.08, w, h * 0.8, w * 0.18);
  fillVertical(cr, y + h * 0.32, pal::kSnow, y - h * 0.48, hex(0xFFD8E8), true);
  strokeRgb(cr, pal::kPink, 4);
  pathRoundRectC(cr, x, y + h * 0.36, w * 1.05, h * 0.22, h * 0.08);
  fillRgb(cr, lid);
  pathHeart(cr, x, y - h * 0.1, w * 0.18);
  fillRgb(cr, pal::kPink);
}

// Each tool: panel icon and in-hand image. Sizes keep every tappable image at least 80 units.
constexpr int kIconW = 150;
constexpr int kIconH = 140;
constexpr int kBrushW = 120;
constexpr int kBrushH = 170;
// The brush tip sits this far from the image centre: where the scene erases the face snapshot.
constexpr Pt kBrushTipOffset = pt(layout::spa::kBrushTipOffset);
// The handle leans this far from straight down, so all of it stays inside the image.
constexpr double kBrushTurn = kPi * 0.17;
// Big enough that, hung from its (0.9, 0.9) anchor, the head reaches up to where the water
// comes out (150 units above the finger); the rest is transparent and trimmed when packed.
constexpr int kShowerW = 600;
constexpr int kShowerH = 1720;
constexpr double kShowerSize = 80;
constexpr double kShowerGripBelowFinger = 10;
constexpr int kTweezersW = 180;
constexpr int kTweezersH = 200;
// Tips relative to the image centres, from the probe offsets of the scene.
constexpr Pt kTweezersTip = {-60, 82};
constexpr int kSwabW = 120;
constexpr int kSwabH = 220;
constexpr Pt kSwabTip = {-20, 95};
constexpr int kSteamerW = 180;
constexpr int kSteamerH = 270;
constexpr int kSliceInHand = 130;
constexpr int kSliceOnPanel = 90;

// Indexed by the same i as kMasks in tools(), so both tables need three entries.
const Rgb kShowerColours[] = {pal::kBlue, pal::kTeal, pal::kPink};

void tools(Output& out) {
  auto iconCanvas = [] { return Canvas::local(kIconW, kIconH); };
  const double icx = kIconW / 2.0;
  const double icy = kIconH / 2.0;
  for (int i = 0; i < 3; ++i) {
    const int maskTool = 1 + 2 * i;
    const int showerTool = 2 + 2 * i;
    {
      Canvas c = iconCanvas();
      bowl(c.cr(), icx, icy - 10, 130, 100, kMasks[i].base);
      c.save(out, "Spa_penal_tool_1_" + std::to_string(maskTool) + ".png");
    }
    {
      Canvas c = Canvas::local(kBrushW, kBrushH);
      brush(c.cr(), {kBrushW / 2.0 + kBrushTipOffset.x, kBrushH / 2.0 + kBrushTipOffset.y}, 150,
            kBrushTurn, kMasks[i].base);
      c.save(out, "use_tool_" + std::to_string(maskTool) + ".png");
    }
    {
      Canvas c = iconCanvas();
      roundButton(c.cr(), icx, icy, 66, lighter(kShowerColours[i], 0.55));
      const Pt nozzle = {icx - 14, icy + 8};
      shower(c.cr(), nozzle, {icx + 26, icy - 40}, 50, kShowerColours[i]);
      dropsUnder(c.cr(), nozzle, 50);
      c.save(out, "Spa_penal_tool_1_" + std::to_string(showerTool) + ".png");
    }
    {
      // In hand the image hangs from its anchor point: the head is drawn where the scene lets
      // the water out and the handle ends under the finger.
      Canvas c = Canvas::local(kShowerW, kShowerH);
      const Pt anchor = {kShowerW * layout::spa::kShowerAnchor.x,
                         kShowerH * layout::spa::kShowerAnchor.y};
      const Pt finger = {anchor.x - layout::spa::kShowerHandOffset.x,
                         anchor.y - layout::spa::kShowerHandOffset.y};
      const Pt water = {finger.x + layout::spa::kShowerWaterOffset.x,
                        finger.y + layout::spa::kShowerWaterOffset.y};
      shower(c.cr(), water, {finger.x, finger.y - kShowerGripBelowFinger}, kShowerSize,
             kShowerColours[i]);
      c.save(out, "use_tool_" + std::to_string(showerTool) + ".png");
    }
  }
  {
    Canvas c = iconCanvas();
    roundButton(c.cr(), icx, icy, 66, pal::kSoftPink);
    tweezers(c.cr(), {icx - 30, icy + 34}, 90, false);
    c.save(out, "Spa_penal_tool_1_7.png");
  }
  for (bool closed : {false, true}) {
    Canvas c = Canvas::local(kTweezersW, kTweezersH);
    tweezers(c.cr(), {kTweezersW / 2.0 + kTweezersTip.x, kTweezersH / 2.0 + kTweezersTip.y}, 170,
             closed);
    c.save(out, closed ? "use_tool_7_1.png" : "use_tool_7.png");
  }
  {
    Canvas c = iconCanvas();
    roundButton(c.cr(), icx, icy, 66, pal::kSky);
    cottonSwab(c.cr(), {icx - 8, icy + 44}, 96);
    c.save(out, "Spa_penal_tool_1_8.png");
  }
  {
    Canvas c = Canvas::local(kSwabW, kSwabH);
    cottonSwab(c.cr(), {kSwabW / 2.0 + kSwabTip.x, kSwabH / 2.0 + kSwabTip.y}, 170);
    c.save(out, "use_tool_8.png");
  }
  {
    // The cucumber tray (the two slices lie on it as their own sprites).
    Canvas c = Canvas::local(230, 120);
    cairo_t* cr = c.cr();
    softShadow(cr, 115, 30, 110, 24);
    pathEllipse(cr, 115, 55, 110, 46);
    fillVertical(cr, 100, pal::kSnow, 10, pal::kSky, true);
    strokeRgb(cr, pal::kBlue, 5);
    pathEllipse(cr, 115, 60, 84, 30);
    fillRgb(cr, hex(0xEAF6FF));
    c.save(out, "Spa_penal_tool_1_9.png");
  }
  for (int n = 1; n <= 2; ++n) {
    Canvas hand = Canvas::local(kSliceInHand, kSliceInHand);
    cucumber(hand.cr(), kSliceInHand / 2.0, kSliceInHand / 2.0, kSliceInHand / 2.0 - 3, n * 0.3);
    hand.save(out, n == 1 ? "use_tool_9_1.png" : "use_tool_9.png");
    Canvas onPanel = Canvas::local(kSliceOnPanel, kSliceOnPanel);
    cucumber(onPanel.cr(), kSliceOnPanel / 2.0, kSliceOnPanel / 2.0, kSliceOnPanel / 2.0 - 3,
             n * 0.3);
    onPanel.save(out, "Spa_cucumber_panel_" + std::to_string(n) + ".png");
  }
  {
    Canvas c = iconCanvas();
    jar(c.cr(), icx, icy, 100, 120, pal::kPink);
    c.save(out, "Spa_penal_tool_1_10.png");
  }
  {
    Canvas c = Canvas::local(210, 90);
    gelPad(c.cr(), 105, 45, 200, 84);
    c.save(out, "use_tool_10.png");
  }
  {
    Canvas c = Canvas::local(160, 170);
    roundButton(c.cr(), 80, 85, 78, pal::kIce);
    steamer(c.cr(), 80, 78, 96);
    c.save(out, "Spa_penal_tool_1_11.png");
  }
  {
    // The steam leaves the nozzle at the top, where the scene puts its probe.
    Canvas c = Canvas::local(kSteamerW, kSteamerH);
    steamer(c.cr(), kSteamerW / 2.0, kSteamerH / 2.0 - 17, 160);
    c.save(out, "use_tool_11.png");
  }
}

// The rest clock: the hands turn about the pivot of the face.
constexpr int kClockW = 224;
constexpr int kClockH = 234;
constexpr Pt kClockPivot = pt(layout::spa::kClockPivot);

void clock(Output& out) {
  {
    Canvas c = Canvas::local(kClockW, kClockH);
    cairo_t* cr = c.cr();
    const Pt p = kClockPivot;
    for (double side : {-1.0, 1.0}) {
      pathCircle(cr, p.x + side * 70, p.y + 84, 28);
      fillRgb(cr, pal::kGold);
    }
    pathCircle(cr, p.x, p.y, 104);
    fillRgb(cr, pal::kRed);
    pathCircle(cr, p.x, p.y, 90);
    fillRadial(cr, p.x - 20, p.y + 30, 110, pal::kSnow, pal::kIce);
    for (int i = 0; i < 12; ++i) {
      const double a = i * kPi / 6;
      pathCircle(cr, p.x + std::cos(a) * 74, p.y + std::sin(a) * 74, i % 3 == 0 ? 8 : 4.5);
    }
    fillRgb(cr, pal::kDeepBlue);
    c.save(out, "Clock.png");
  }
  struct Hand {
    const char* name;
    int w, h;
    Rgb colour;
  };
  for (const Hand& h :
       {Hand{"Clock_Small.png", 18, 58, pal::kNavy}, Hand{"Clock_Big.png", 14, 82, pal::kDeepBlue},
        Hand{"Clock_Second.png", 8, 100, pal::kRed}}) {
    Canvas c = Canvas::local(h.w, h.h);
    pathRoundRect(c.cr(), 1, 1, h.w - 2, h.h - 2, (h.w - 2) / 2.0);
    fillRgb(c.cr(), h.colour);
    c.save(out, h.name);
  }
  {
    Canvas c = Canvas::local(26, 26);
    pathCircle(c.cr(), 13, 13, 10.5);
    fillKeepRgb(c.cr(), pal::kGold);
    strokeRgb(c.cr(), pal::kDarkGold, 3);
    c.save(out, "Clock_Round.png");
  }
}

}  // namespace

// Runs the drawing steps one after another. They pass nothing to each other: each makes its own
// canvases and saves them to `out`. What has to agree is the pairing in the arguments: the left
// brow with -1 and the left patch with eyeLeft, and likewise on the right.
void generateSpa(Output& out) {
  room(out);
  character(out);
  frontHair(out);
  bushyBrow(out, kBrowLeft, -1);
  bushyBrow(out, kBrowRight, 1);
  eyePatch(out, kPatchLeft, girl::face().eyeLeft);
  eyePatch(out, kPatchRight, girl::face().eyeRight);
  dirt(out);
  masks(out);
  waterDrops(out);
  helpers(out);
  tools(out);
  clock(out);
}

}  // namespace art
