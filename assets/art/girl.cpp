#include "assets/art/girl.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/layout/item_colours.h"

namespace art::girl {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Her hair is the hair category's colour: a new style comes in her own colour.
constexpr int kHairCategory = 5;

// The heroine: warm peach skin, big amber-brown eyes, a caramel bob with a side fringe and a
// little snowflake clip. Every scene that shows her draws this look.
constexpr Look kHeroine = {
    .skin = hex(0xFFE2CF),
    .skinLight = hex(0xFFF2E9),
    .skinShade = hex(0xF0B99B),
    .blush = hex(0xFF8FA8),
    .iris = hex(0xB8743A),
    .irisDark = hex(0x5A3117),
    .ink = hex(0x3B2A3A),
    .hair = hex(layout::kMakeupColours[kHairCategory - 1]),
    .brow = hex(0x8E5533),
    .lips = hex(0xE8607C),
    .clip = hex(0x7CC6F2),
};

// The face and body in girl space. The spa close-up (scale 1) puts the face centre at (308, 595),
// which places eyes, brows, nose and cheeks where the spa's targets are.
constexpr FaceGeometry kFace = {
    .eyeLeft = {-97, 27},
    .eyeRight = {100, 27},
    .eyeRx = 44,
    .eyeRy = 34,
    .browLeft = {-104, 110},
    .browRight = {103, 105},
    .nose = {2, -40},
    .mouth = {1, -122},
    .cheekLeft = {-110, -62},
    .cheekRight = {112, -62},
    .earLeft = {-170, 2},
    .earRight = {172, 2},
    .faceRx = 176,
    .faceRy = 210,
    .neckTop = {0, -175},
    .handLeft = {-238, -918},
    .handRight = {238, -918},
};

// Body outline (girl space).
constexpr double kNeckHalf = 44;
constexpr double kNeckBottom = -300;
constexpr double kShoulderY = -300;
constexpr double kShoulderHalf = 188;
constexpr double kWaistY = -700;
constexpr double kWaistHalf = 118;
constexpr double kHipY = -820;
constexpr double kHipHalf = 150;
constexpr double kAnkleY = -1770;
constexpr Pt kHandRight = kFace.handRight;
constexpr double kHandRx = 32;
constexpr double kHandRy = 38;
constexpr double kArmWidth = 54;
constexpr double kFootY = -1815;
constexpr double kOutline = 16;  // width of the white sticker outline

// Her bob: a cap over the head and sides that end in soft curls at chin height.
constexpr Pt kCapCentre = {0, 62};
constexpr double kCapRx = 208;
constexpr double kCapRy = 232;
constexpr double kBobHalf = 224;
constexpr double kBobBottom = -196;
// The hairline the fringe and every hairstyle frame the face with.
constexpr double kHairline = 150;
// Where her snowflake clip sits on the fringe.
constexpr Pt kClip = {118, 168};

// Appends the points of a cubic Bézier curve (without its first point).
void appendCubic(std::vector<Pt>& pts, Pt p0, Pt p1, Pt p2, Pt p3) {
  constexpr int kSteps = 24;
  for (int i = 1; i <= kSteps; ++i) {
    const double t = static_cast<double>(i) / kSteps;
    const double u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    pts.push_back(
        {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
  }
}

// A polygon turned counter-clockwise, like cairo's circles and ellipses, so that where it
// overlaps them in one fill the overlap is filled rather than cancelled.
void pathPolygonCcw(cairo_t* cr, std::vector<Pt> pts) {
  double area = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    const Pt& a = pts[i];
    const Pt& b = pts[(i + 1) % pts.size()];
    area += a.x * b.y - b.x * a.y;
  }
  if (area < 0) {
    std::reverse(pts.begin(), pts.end());
  }
  pathPolygon(cr, pts);
}

// One closed outline, from the left shoulder across the neckline, down the right side to the hip
// and back up the left. It is laid again for each fill or clip, so both follow the same edge.
void torsoPath(cairo_t* cr) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, -kShoulderHalf, kShoulderY + 10);
  cairo_curve_to(cr, -120, kShoulderY + 40, 120, kShoulderY + 40, kShoulderHalf, kShoulderY + 10);
  cairo_curve_to(cr, kShoulderHalf + 25, kShoulderY - 60, kWaistHalf + 20, kWaistY + 150,
                 kWaistHalf, kWaistY);
  cairo_curve_to(cr, kWaistHalf + 10, kWaistY - 40, kHipHalf, kHipY + 40, kHipHalf, kHipY);
  cairo_line_to(cr, -kHipHalf, kHipY);
  cairo_curve_to(cr, -kHipHalf, kHipY + 40, -kWaistHalf - 10, kWaistY - 40, -kWaistHalf, kWaistY);
  cairo_curve_to(cr, -kWaistHalf - 20, kWaistY + 150, -kShoulderHalf - 25, kShoulderY - 60,
                 -kShoulderHalf, kShoulderY + 10);
  cairo_close_path(cr);
}

// The arm runs from the shoulder to the wrist along a gentle curve.
constexpr Pt kArmCurve[4] = {{168, kShoulderY - 30},
                             {206, kShoulderY - 200},
                             {226, kShoulderY - 420},
                             {234, kHandRight.y + 40}};

Pt armPoint(double side, double t) {
  const double u = 1 - t;
  const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return {
      side * (a * kArmCurve[0].x + b * kArmCurve[1].x + c * kArmCurve[2].x + d * kArmCurve[3].x),
      a * kArmCurve[0].y + b * kArmCurve[1].y + c * kArmCurve[2].y + d * kArmCurve[3].y};
}

// The arm as a round-ended band `width` wide along its curve.
void armBand(cairo_t* cr, double side, double width) {
  constexpr int kSteps = 24;
  std::vector<Pt> left, right;
  for (int i = 0; i <= kSteps; ++i) {
    const double t = static_cast<double>(i) / kSteps;
    const Pt p = armPoint(side, t);
    const Pt q = armPoint(side, std::min(1.0, t + 0.01));
    const Pt o = armPoint(side, std::max(0.0, t - 0.01));
    const double dx = q.x - o.x, dy = q.y - o.y;
    const double len = std::hypot(dx, dy);
    const Pt n = {-dy / len * width / 2, dx / len * width / 2};
    left.push_back({p.x + n.x, p.y + n.y});
    right.push_back({p.x - n.x, p.y - n.y});
  }
  std::vector<Pt> pts = left;
  pts.insert(pts.end(), right.rbegin(), right.rend());
  pathPolygonCcw(cr, pts);
  for (double t : {0.0, 1.0}) {
    const Pt p = armPoint(side, t);
    pathCircle(cr, p.x, p.y, width / 2);
  }
}

void handPath(cairo_t* cr, double side, double grow) {
  pathEllipse(cr, side * kHandRight.x, kHandRight.y, kHandRx + grow, kHandRy + grow);
  pathEllipse(cr, side * (kHandRight.x - 26), kHandRight.y + 8, 12 + grow, 18 + grow);  // thumb
}

// The arm's whole silhouette (arm and hand) as a fillable path, `grow` units wider.
void armSilhouette(cairo_t* cr, double side, double grow) {
  armBand(cr, side, kArmWidth + 2 * grow);
  handPath(cr, side, grow);
}

void legPath(cairo_t* cr, double side) {
  // Counter-clockwise for either side (the outer edge first on the left leg), like the foot.
  cairo_new_sub_path(cr);
  if (side < 0) {
    cairo_move_to(cr, side * 128, kHipY + 10);
    cairo_curve_to(cr, side * 124, kHipY - 300, side * 96, -1450, side * 90, kAnkleY);
    cairo_line_to(cr, side * 40, kAnkleY);
    cairo_curve_to(cr, side * 30, -1450, side * 14, kHipY - 300, side * 8, kHipY + 10);
  } else {
    cairo_move_to(cr, side * 8, kHipY + 10);
    cairo_curve_to(cr, side * 14, kHipY - 300, side * 30, -1450, side * 40, kAnkleY);
    cairo_line_to(cr, side * 90, kAnkleY);
    cairo_curve_to(cr, side * 96, -1450, side * 124, kHipY - 300, side * 128, kHipY + 10);
  }
  cairo_close_path(cr);
  pathEllipse(cr, side * 70, kFootY, 46, 28);
}

void neckPath(cairo_t* cr) {
  // The height is -175 + 300 + 40 = 165, so the neck reaches y = -135, well inside the face, which
  // is painted later and hides the join.
  cairo_rectangle(cr, -kNeckHalf, kNeckBottom, 2 * kNeckHalf, kFace.neckTop.y - kNeckBottom + 40);
}

// The eye whites, the clip for the iris, the holes in the face and the edge of the eye shadow
// share this shape, so they meet exactly.
void eyePath(cairo_t* cr, Pt c) {
  pathEllipse(cr, c.x, c.y, kFace.eyeRx, kFace.eyeRy);
}

// A point of the face outline at angle t: round above the eyes, fuller cheeks below.
Pt faceOutlinePoint(double t, double inset) {
  const double rx = kFace.faceRx - inset;
  const double ry = kFace.faceRy - inset;
  const double c = std::cos(t);
  const double s = std::sin(t);
  if (s >= 0) {
    return {rx * c, ry * s};
  }
  constexpr double kFullness = 0.78;
  return {rx * (c < 0 ? -1 : 1) * std::pow(std::fabs(c), kFullness), ry * s};
}

void facePath(cairo_t* cr, double inset = 0) {
  constexpr int kSteps = 120;
  std::vector<Pt> pts;
  for (int i = 0; i < kSteps; ++i) {
    pts.push_back(faceOutlinePoint(2 * kPi * i / kSteps, inset));
  }
  pathPolygon(cr, pts);
}

// Her own fringe: soft strands swept to her right, longest over her left brow.
double ownFringe(double x) {
  const double u = (x + kFace.faceRx) / (2 * kFace.faceRx);  // 0 at her right edge of view
  const double depth = 30 - 16 * u;
  constexpr int kStrands = 5;
  const double strand = std::fmod(u * kStrands + 0.35, 1.0);
  return kHairline - depth * std::pow(std::sin(kPi * strand), 0.7);
}

// The face below a hairline y = line(x).
template <typename Line>
void faceBelowPath(cairo_t* cr, const Line& line) {
  const double top = kFace.faceRy - 2;
  const double t0 = std::asin(std::min(0.99, kHairline / top));
  std::vector<Pt> pts;
  constexpr int kArcSteps = 90;
  for (int i = 0; i <= kArcSteps; ++i) {
    const double t = t0 - (kPi + 2 * t0) * i / kArcSteps;
    pts.push_back(faceOutlinePoint(t, 2));
  }
  const double xr = faceOutlinePoint(t0, 2).x;
  constexpr int kLineSteps = 80;
  for (int i = 1; i < kLineSteps; ++i) {
    const double x = -xr + 2 * xr * i / kLineSteps;
    pts.push_back({x, std::min(line(x), kHairline)});
  }
  pathPolygon(cr, pts);
}

// Restricts drawing to everything except the face below the hairline.
template <typename Line>
void clipOutsideFace(cairo_t* cr, const Line& line) {
  cairo_rectangle(cr, -4000, -4000, 8000, 8000);
  faceBelowPath(cr, line);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_clip(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void capPath(cairo_t* cr, double grow) {
  pathEllipse(cr, kCapCentre.x, kCapCentre.y, kCapRx + grow, kCapRy + grow);
}

// The bob's outline: the cap and the two sides down to soft curls at chin height.
void bobPath(cairo_t* cr, double grow) {
  capPath(cr, grow);
  for (double side : {-1.0, 1.0}) {
    const double out = side * (kBobHalf + grow);
    std::vector<Pt> pts = {{side * 120, kCapCentre.y}, {side * (kCapRx + grow), kCapCentre.y}};
    appendCubic(pts, pts.back(), {out, -20}, {out + side * 4, kBobBottom + 70},
                {out - side * 14, kBobBottom - grow});
    appendCubic(pts, pts.back(), {side * 196, kBobBottom - 24 - grow},
                {side * 160, kBobBottom - 6 - grow}, {side * 146, kBobBottom + 30});
    appendCubic(pts, pts.back(), {side * 150, -40}, {side * 140, 0}, {side * 120, kCapCentre.y});
    pathPolygonCcw(cr, pts);
  }
}

void fillHair(cairo_t* cr, Rgb c, bool keep = false) {
  fillVertical(cr, 300, lighter(c, 0.18), -700, darker(c, 0.22), keep);
}

void hairShine(cairo_t* cr, Rgb c) {
  // Starts a separate piece, or cairo would draw a line from the last point to the start of the
  // arc. The angles, 104 to 153 degrees, put the shine at the upper left.
  cairo_new_sub_path(cr);
  cairo_arc(cr, kCapCentre.x - 20, kCapCentre.y + 20, kCapRy - 40, kPi * 0.58, kPi * 0.85);
  strokeRgb(cr, lighter(c, 0.55), 18, 0.6);
}

// A few strands drawn into a hair shape, a shade darker.
void hairStrands(cairo_t* cr, Rgb c) {
  for (double side : {-1.0, 1.0}) {
    cairo_move_to(cr, side * 60, 285);
    cairo_curve_to(cr, side * 150, 250, side * 205, 120, side * 200, -60);
    cairo_move_to(cr, side * 150, 230);
    cairo_curve_to(cr, side * 200, 160, side * 215, 20, side * 205, -150);
  }
  strokeRgb(cr, darker(c, 0.18), 5, 0.7);
}

void skinFill(cairo_t* cr, bool keep = false) {
  fillRadial(cr, -50, 60, 260, kHeroine.skinLight, kHeroine.skin, keep);
}

// A tapered brow stroke centred at c; side -1 = left (outer end to the left).
void browPath(cairo_t* cr, Pt c, double side, double width, double thick, double arch,
              double tilt) {
  std::vector<Pt> top;
  std::vector<Pt> bottom;
  const int steps = 20;
  for (int i = 0; i <= steps; ++i) {
    const double u = static_cast<double>(i) / steps;  // 0 = inner end, 1 = outer end
    const double x = c.x + side * (-width / 2 + width * u);
    // The arch peaks at u = 0.4 and is back to zero from u = 0.8 on. A positive tilt raises the
    // inner end and lowers the outer one by half its value each.
    const double yMid = c.y + arch * std::sin(kPi * std::min(1.0, u * 1.25)) - tilt * (u - 0.5);
    // Both ends have about 75 percent of the full thickness, which is reached in the middle: 16
    // gives 12.1, 16 and 12.1.
    const double t = thick * (0.55 + 0.45 * std::sin(kPi * (0.15 + 0.7 * (1 - u))));
    top.push_back({x, yMid + t / 2});
    bottom.push_back({x, yMid - t / 2});
  }
  std::vector<Pt> pts = top;
  for (auto it = bottom.rbegin(); it != bottom.rend(); ++it) {
    pts.push_back(*it);
  }
  pathPolygon(cr, pts);
}

void ear(cairo_t* cr, Pt c, double side) {
  pathEllipse(cr, c.x, c.y, 28, 42);
  fillKeepRgb(cr, kHeroine.skin);
  strokeRgb(cr, kHeroine.skinShade, 4);
  cairo_new_sub_path(cr);
  cairo_arc(cr, c.x + side * 2, c.y, 16, side > 0 ? -kPi / 2 : kPi / 2,
            side > 0 ? kPi / 2 : 3 * kPi / 2);
  strokeRgb(cr, kHeroine.skinShade, 4);
}

void eyeOutline(cairo_t* cr, Pt c) {
  // A bold upper lid with two lashes flicked out at the outer corner, a faint lower lid.
  cairo_save(cr);
  cairo_translate(cr, c.x, c.y);
  cairo_scale(cr, kFace.eyeRx, kFace.eyeRy);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1.04, kPi * 0.04, kPi * 0.96);
  cairo_restore(cr);
  strokeRgb(cr, kHeroine.ink, 8);
  cairo_save(cr);
  cairo_translate(cr, c.x, c.y);
  cairo_scale(cr, kFace.eyeRx, kFace.eyeRy);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1.02, kPi * 1.2, kPi * 1.8);
  cairo_restore(cr);
  strokeRgb(cr, kHeroine.skinShade, 4);
  const double side = c.x < 0 ? -1 : 1;
  for (int i = 0; i < 2; ++i) {
    const double y = c.y + kFace.eyeRy * (0.25 + 0.35 * i);
    cairo_move_to(cr, c.x + side * kFace.eyeRx * (0.95 - 0.12 * i), y);
    cairo_line_to(cr, c.x + side * (kFace.eyeRx + 14 - 3 * i), y + 12 + 4 * i);
  }
  strokeRgb(cr, kHeroine.ink, 5);
}

void snowflakeClip(cairo_t* cr, Pt c) {
  snowflake(cr, c.x, c.y, 30, pal::kSnow, 14);
  snowflake(cr, c.x, c.y, 30, kHeroine.clip, 8);
  pathCircle(cr, c.x, c.y, 9);
  fillRgb(cr, pal::kSnow);
}

void cheeks(cairo_t* cr, Rgb c, double alpha) {
  for (Pt p : {kFace.cheekLeft, kFace.cheekRight}) {
    cairo_save(cr);
    cairo_translate(cr, p.x, p.y);
    cairo_scale(cr, 1.3, 1);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 36);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, 0, 0, 36, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
  }
}

void smile(cairo_t* cr) {
  const Pt m = kFace.mouth;
  cairo_new_sub_path(cr);
  cairo_move_to(cr, m.x - 36, m.y + 10);
  cairo_curve_to(cr, m.x - 16, m.y + 2, m.x + 16, m.y + 2, m.x + 36, m.y + 10);
  cairo_curve_to(cr, m.x + 24, m.y - 22, m.x - 24, m.y - 22, m.x - 36, m.y + 10);
  cairo_close_path(cr);
  fillKeepRgb(cr, kHeroine.lips);
  strokeRgb(cr, darker(kHeroine.lips, 0.25), 4);
  pathEllipse(cr, m.x, m.y - 8, 14, 5);
  fillRgb(cr, lighter(kHeroine.lips, 0.4), 0.8);
}

}  // namespace

const Look& heroine() {
  return kHeroine;
}

const FaceGeometry& face() {
  return kFace;
}

// Moves before scaling, so origin is given in the units of the context and not in girl units. It
// does not save the context; the change lasts until the caller restores it.
void applyFraming(cairo_t* cr, Framing f) {
  cairo_translate(cr, f.origin.x, f.origin.y);
  cairo_scale(cr, f.scale, f.scale);
}

void drawEyes(cairo_t* cr) {
  for (Pt c : {kFace.eyeLeft, kFace.eyeRight}) {
    eyePath(cr, c);
    fillRgb(cr, pal::kSnow);
    cairo_save(cr);
    eyePath(cr, c);
    cairo_clip(cr);
    pathCircle(cr, c.x, c.y - 2, 29);
    fillVertical(cr, c.y + 27, kHeroine.irisDark, c.y - 31, kHeroine.iris);
    pathCircle(cr, c.x, c.y - 2, 29);
    strokeRgb(cr, kHeroine.irisDark, 3);
    pathCircle(cr, c.x, c.y - 3, 13);
    fillRgb(cr, hex(0x22140C));
    pathCircle(cr, c.x + 10, c.y + 9, 8);
    pathCircle(cr, c.x - 10, c.y - 13, 4);
    fillRgb(cr, pal::kSnow);
    cairo_restore(cr);
  }
}

void drawOwnHairBack(cairo_t* cr) {
  bobPath(cr, 0);
  fillHair(cr, kHeroine.hair);
  hairStrands(cr, kHeroine.hair);
}

void drawOwnHairFront(cairo_t* cr) {
  cairo_save(cr);
  clipOutsideFace(cr, ownFringe);
  cairo_rectangle(cr, -300, 40, 600, 400);
  cairo_clip(cr);
  capPath(cr, 0);
  fillHair(cr, kHeroine.hair);
  // A parting line sweeping the fringe to her right.
  cairo_move_to(cr, 40, 292);
  cairo_curve_to(cr, 10, 240, -80, 190, -170, 120);
  strokeRgb(cr, darker(kHeroine.hair, 0.18), 5, 0.7);
  hairShine(cr, kHeroine.hair);
  cairo_restore(cr);
  snowflakeClip(cr, kClip);
}

void drawBaseBrows(cairo_t* cr) {
  browPath(cr, kFace.browLeft, -1, 84, 10, 8, 4);
  browPath(cr, kFace.browRight, 1, 84, 10, 8, 4);
  fillRgb(cr, kHeroine.brow, 0.9);
}

void drawBody(cairo_t* cr, Body body, bool eyeHoles) {
  cairo_save(cr);
  if (body == Body::Portrait) {
    // The portrait ends under the tool panel, inside its canvas.
    cairo_rectangle(cr, -4000, kPortraitBottom, 8000, 8000);
    cairo_clip(cr);
  }
  drawOwnHairBack(cr);
  // Limbs and clothes first, then the head over them.
  if (body == Body::Full || body == Body::Portrait) {
    for (double side : {-1.0, 1.0}) {
      armBand(cr, side, kArmWidth);
      skinFill(cr);
      handPath(cr, side, 0);
      fillKeepRgb(cr, kHeroine.skin);
      strokeRgb(cr, kHeroine.skinShade, 3);
    }
  }
  if (body == Body::Full) {
    for (double side : {-1.0, 1.0}) {
      legPath(cr, side);
      skinFill(cr);
    }
  }
  neckPath(cr);
  fillRgb(cr, kHeroine.skinShade);
  if (body == Body::Spa) {
    // Bare shoulders with a fluffy towel wrapped around the chest; it ends under the panel.
    cairo_save(cr);
    cairo_rectangle(cr, -4000, -580, 8000, 8000);
    cairo_clip(cr);
    torsoPath(cr);
    skinFill(cr);
    pathRoundRectC(cr, 0, -620, 470, 560, 90);
    fillVertical(cr, -340, pal::kSnow, -900, pal::kSoftPink);
    for (int i = 0; i < 6; ++i) {
      cairo_move_to(cr, -230, -380 - i * 40);
      cairo_line_to(cr, 230, -380 - i * 40);
      strokeRgb(cr, pal::kPink, 3, 0.35);
    }
    cairo_restore(cr);
  } else {
    torsoPath(cr);
    skinFill(cr);
    // Tank top with a white trim (the dresses cover all of it).
    cairo_save(cr);
    torsoPath(cr);
    cairo_clip(cr);
    cairo_rectangle(cr, -300, kHipY - 10, 600, -kHipY + kShoulderY + 10 - 25);
    fillVertical(cr, kShoulderY - 25, hex(0x8ECDF5), kHipY, hex(0x5BA9E6));
    pathEllipse(cr, 0, kShoulderY - 25, 95, 38);
    fillRgb(cr, kHeroine.skin);
    pathEllipse(cr, 0, kShoulderY - 25, 95, 38);
    strokeRgb(cr, pal::kSnow, 10);
    snowflake(cr, 0, -520, 40, pal::kSnow, 6);
    cairo_restore(cr);
    for (double side : {-1.0, 1.0}) {
      cairo_move_to(cr, side * 80, kShoulderY - 40);
      cairo_line_to(cr, side * 120, kShoulderY + 18);
      strokeRgb(cr, pal::kSnow, 16);
    }
    if (body == Body::Full) {
      // Shorts.
      pathPolygon(cr, {{-kHipHalf - 2, kHipY + 60},
                       {kHipHalf + 2, kHipY + 60},
                       {148, -960},
                       {14, -960},
                       {0, -900},
                       {-14, -960},
                       {-148, -960}});
      fillVertical(cr, kHipY + 60, pal::kPink, -960, darker(pal::kPink, 0.15));
    }
  }
  ear(cr, kFace.earLeft, -1);
  ear(cr, kFace.earRight, 1);
  facePath(cr);
  skinFill(cr, true);
  strokeRgb(cr, kHeroine.skinShade, 3);
  cheeks(cr, kHeroine.blush, 0.5);
  cairo_new_sub_path(cr);
  cairo_arc(cr, kFace.nose.x, kFace.nose.y + 8, 12, kPi * 1.15, kPi * 1.85);
  strokeRgb(cr, kHeroine.skinShade, 6);
  smile(cr);
  if (eyeHoles) {
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    eyePath(cr, kFace.eyeLeft);
    eyePath(cr, kFace.eyeRight);
    cairo_fill(cr);
    cairo_restore(cr);
  } else {
    drawEyes(cr);
  }
  eyeOutline(cr, kFace.eyeLeft);
  eyeOutline(cr, kFace.eyeRight);
  if (body != Body::Spa) {
    drawBaseBrows(cr);
    drawOwnHairFront(cr);
  }
  cairo_restore(cr);
}

void drawWhitePart(cairo_t* cr, Body body) {
  // The silhouette, grown by the outline width, in white.
  cairo_save(cr);
  if (body == Body::Portrait) {
    cairo_rectangle(cr, -4000, kPortraitBottom, 8000, 8000);
    cairo_clip(cr);
  }
  cairo_set_line_width(cr, kOutline * 2);
  auto fillAndGrow = [&]() {
    setRgb(cr, pal::kSnow);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
  };
  bobPath(cr, 0);
  fillAndGrow();
  facePath(cr);
  fillAndGrow();
  neckPath(cr);
  fillAndGrow();
  torsoPath(cr);
  fillAndGrow();
  for (double side : {-1.0, 1.0}) {
    armSilhouette(cr, side, kOutline);
    setRgb(cr, pal::kSnow);
    cairo_fill(cr);
    if (body == Body::Full) {
      legPath(cr, side);
      fillAndGrow();
    }
  }
  cairo_restore(cr);
  drawEyes(cr);
}

// ---------------------------------------------------------------------------------------------
// Makeup items.

namespace {

// Category colours (shared with the scenes' tests), saturated so the hue slider shows.
const Rgb kMakeupColours[kMakeupCategories] = {
    hex(layout::kMakeupColours[0]), hex(layout::kMakeupColours[1]), hex(layout::kMakeupColours[2]),
    hex(layout::kMakeupColours[3]), hex(layout::kMakeupColours[4]), hex(layout::kMakeupColours[5]),
    hex(layout::kMakeupColours[6]), hex(layout::kMakeupColours[7]), hex(layout::kMakeupColours[8])};
const Rgb kDressColours[kDressCategories] = {
    hex(layout::kDressColours[0]), hex(layout::kDressColours[1]), hex(layout::kDressColours[2]),
    hex(layout::kDressColours[3])};

// The items of a category in lighter and darker tints of its colour: a tint is a mix with
// white or black, which the hue rotation (it keeps greys) turns into the same tint of the
// rotated colour.
Rgb tone(Rgb c, int item) {
  constexpr double kTints[kItems] = {0, 0.28, -0.2, 0.45, 0.12, -0.32, 0.2, -0.1, 0.36};
  const double t = kTints[(item - 1) % kItems];
  return t >= 0 ? lighter(c, t) : darker(c, -t);
}
Rgb makeupTone(int category, int item) {
  return tone(kMakeupColours[category - 1], item);
}
Rgb dressTone(int category, int item) {
  return tone(kDressColours[category - 1], item);
}

void blush(cairo_t* cr, int item) {
  const Rgb c = makeupTone(1, item);
  for (Pt p : {kFace.cheekLeft, kFace.cheekRight}) {
    switch (item) {
      case 1:
      case 6:
      case 9: {
        const double r = item == 6 ? 56 : (item == 9 ? 46 : 38);
        cairo_save(cr);
        cairo_translate(cr, p.x, p.y);
        cairo_scale(cr, item == 6 ? 1.4 : 1.15, 1);
        cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, r);
        cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0.85);
        cairo_pattern_add_color_stop_rgba(g, 0.6, c.r, c.g, c.b, 0.5);
        cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
        cairo_set_source(cr, g);
        cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        cairo_restore(cr);
        if (item == 9) {
          sparkle(cr, p.x + 18, p.y + 14, 12, pal::kSnow, 0.9);
        }
        break;
      }
      case 2:
        pathEllipse(cr, p.x, p.y, 44, 26);
        fillRgb(cr, c, 0.65);
        break;
      case 3:
        pathHeart(cr, p.x, p.y, 30);
        fillRgb(cr, c, 0.8);
        break;
      case 4:
        pathStar(cr, p.x, p.y, 34, 15, 5);
        fillRgb(cr, c, 0.85);
        break;
      case 5:
        pathCircle(cr, p.x - 18, p.y, 17);
        pathCircle(cr, p.x + 18, p.y, 17);
        fillRgb(cr, c, 0.7);
        break;
      case 7:
        for (int i = 0; i < 6; ++i) {
          pathCircle(cr, p.x - 26 + (i % 3) * 26, p.y + (i < 3 ? 10 : -10) + (i % 2) * 6, 6);
        }
        fillRgb(cr, c, 0.85);
        break;
      default:
        snowflake(cr, p.x, p.y, 30, c, 7);
        break;
    }
  }
}

void eyeShadow(cairo_t* cr, int item) {
  const Rgb c = makeupTone(2, item);
  const Rgb c2 = lighter(c, 0.4);
  for (Pt e : {kFace.eyeLeft, kFace.eyeRight}) {
    const double side = e.x < 0 ? -1 : 1;
    cairo_save(cr);
    cairo_rectangle(cr, e.x - 200, e.y - 6, 400, 300);
    cairo_clip(cr);
    cairo_rectangle(cr, -4000, -4000, 8000, 8000);
    eyePath(cr, e);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    const double spread = 1.3 + 0.04 * (item % 3);
    pathEllipse(cr, e.x, e.y + 10, kFace.eyeRx * spread + 6, kFace.eyeRy * 1.55 + 4);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, e.y, 0, e.y + 62);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0.95);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0.1);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    if (item % 3 == 2) {  // wing
      pathPolygon(cr, {{e.x + side * (kFace.eyeRx - 4), e.y + 4},
                       {e.x + side * (kFace.eyeRx + 34), e.y + 34},
                       {e.x + side * (kFace.eyeRx - 10), e.y + 26}});
      fillRgb(cr, darker(c, 0.1), 0.95);
    }
    if (item % 3 == 0) {  // two tones with glitter
      pathEllipse(cr, e.x + side * 22, e.y + 12, kFace.eyeRx * 0.7, kFace.eyeRy * 1.1);
      fillRgb(cr, c2, 0.6);
      for (int i = 0; i < 5; ++i) {
        sparkle(cr, e.x - 30 + i * 15, e.y + 30 + (i % 2) * 12, 6, pal::kSnow, 0.95);
      }
    }
    cairo_restore(cr);
  }
}

// Sizes in girl units as browPath takes them; a negative tilt, as in item 7, raises the outer end.
struct BrowStyle {
  double width, thick, arch, tilt;
};
constexpr BrowStyle kBrows[] = {{92, 16, 10, 6},   {96, 22, 2, 2},  {88, 14, 16, 0},
                                {98, 18, 6, 18},   {90, 26, 8, 4},  {84, 10, 12, 8},
                                {100, 20, 14, -6}, {94, 16, 4, 12}, {92, 24, 18, 2}};

void eyebrows(cairo_t* cr, int item) {
  const BrowStyle& s = kBrows[item - 1];
  const Rgb c = makeupTone(3, item);
  browPath(cr, kFace.browLeft, -1, s.width, s.thick, s.arch, s.tilt);
  browPath(cr, kFace.browRight, 1, s.width, s.thick, s.arch, s.tilt);
  fillKeepRgb(cr, c);
  strokeRgb(cr, darker(c, 0.25), 2);
}

// count is the lashes on each upper lid, length is scaled along the lid, curl bends the tips
// outward, lower adds four short lashes below and lid is the thickness of the lid line.
struct LashStyle {
  int count;
  double length;
  double curl;
  bool lower;
  double lid;
};
constexpr LashStyle kLashes[] = {
    {5, 18, 0.3, false, 8},  {7, 22, 0.5, false, 9},  {6, 28, 0.6, false, 10},
    {9, 20, 0.4, true, 8},   {5, 34, 0.8, false, 12}, {8, 26, 0.2, true, 9},
    {4, 30, 0.9, false, 14}, {10, 16, 0.5, true, 7},  {7, 38, 0.7, false, 11}};

void lashes(cairo_t* cr, int item) {
  const LashStyle& s = kLashes[item - 1];
  const Rgb c = makeupTone(4, item);
  for (Pt e : {kFace.eyeLeft, kFace.eyeRight}) {
    const double side = e.x < 0 ? -1 : 1;
    cairo_save(cr);
    cairo_translate(cr, e.x, e.y);
    cairo_scale(cr, kFace.eyeRx, kFace.eyeRy);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1.03, kPi * 0.04, kPi * 0.96);
    cairo_restore(cr);
    strokeRgb(cr, c, s.lid);
    for (int i = 0; i < s.count; ++i) {
      const double u = (i + 0.5) / s.count;  // along the lid, inner to outer
      const double a = side > 0 ? kPi * (0.9 - 0.8 * u) : kPi * (0.1 + 0.8 * u);
      const double bx = e.x + kFace.eyeRx * 1.02 * std::cos(a);
      const double by = e.y + kFace.eyeRy * 1.02 * std::sin(a);
      const double len = s.length * (0.75 + 0.5 * u);
      const double dx = std::cos(a) * len;
      const double dy = std::sin(a) * len;
      cairo_move_to(cr, bx, by);
      cairo_curve_to(cr, bx + dx * 0.5, by + dy * 0.5, bx + dx + side * s.curl * 10, by + dy * 0.8,
                     bx + dx + side * s.curl * 14, by + dy * 0.7 + 4);
      strokeRgb(cr, c, 4.5);
    }
    if (s.lower) {
      for (int i = 0; i < 4; ++i) {
        const double a = -kPi * (0.3 + 0.13 * i);
        const double bx = e.x + kFace.eyeRx * std::cos(a) * side;
        const double by = e.y + kFace.eyeRy * std::sin(a);
        cairo_move_to(cr, bx, by);
        cairo_line_to(cr, bx + side * std::cos(a) * 10, by - 9);
        strokeRgb(cr, c, 3);
      }
    }
  }
}

void eyeball(cairo_t* cr, int item) {
  const Rgb c = makeupTone(6, item);
  for (Pt e : {kFace.eyeLeft, kFace.eyeRight}) {
    cairo_save(cr);
    eyePath(cr, e);
    cairo_clip(cr);
    const double r = 25 + (item % 3) * 2;
    pathCircle(cr, e.x, e.y - 2, r);
    fillRadial(cr, e.x - 6, e.y + 6, r * 1.2, lighter(c, 0.35), darker(c, 0.25));
    pathCircle(cr, e.x, e.y - 2, r);
    strokeRgb(cr, darker(c, 0.5), 3);
    const int pupil = item % 3;  // round, star, heart
    if (pupil == 0 && item != 9) {
      pathStar(cr, e.x, e.y - 2, 15, 6.5, 5);
    } else if (item == 5 || item == 8) {
      pathHeart(cr, e.x, e.y - 1, 12);
    } else {
      pathCircle(cr, e.x, e.y - 2, 12);
    }
    fillRgb(cr, hex(0x1A1020));
    pathCircle(cr, e.x + 9, e.y + 8, 7);
    pathCircle(cr, e.x - 8, e.y - 10, 3.5);
    fillRgb(cr, pal::kSnow);
    cairo_restore(cr);
  }
}

// upper and lower set how far the lips reach from the mouth point, bow the depth of the cupid's
// dip. A heart uses width alone.
struct LipStyle {
  double width, upper, lower, bow;
  bool heart;
  bool open;
};
constexpr LipStyle kLips[] = {
    {70, 12, 16, 6, false, false}, {84, 14, 20, 8, false, false},  {60, 16, 16, 4, true, false},
    {90, 10, 14, 5, false, true},  {66, 18, 22, 10, false, false}, {54, 14, 14, 3, true, false},
    {96, 12, 18, 7, false, true},  {74, 16, 20, 12, false, false}, {62, 18, 18, 5, true, false}};

void lips(cairo_t* cr, int item) {
  const LipStyle& s = kLips[item - 1];
  const Rgb c = makeupTone(7, item);
  const Pt m = kFace.mouth;
  if (s.heart) {
    pathHeart(cr, m.x, m.y + 2, s.width * 0.4);
    fillRadial(cr, m.x - 6, m.y + 8, s.width * 0.6, lighter(c, 0.3), darker(c, 0.1));
  } else {
    const double w = s.width / 2;
    // Upper lip with a cupid's bow, lower lip a soft curve.
    cairo_move_to(cr, m.x - w, m.y + 4);
    cairo_curve_to(cr, m.x - w * 0.6, m.y + s.upper, m.x - w * 0.3, m.y + s.upper + s.bow * 0.6,
                   m.x, m.y + s.upper - s.bow * 0.2);
    cairo_curve_to(cr, m.x + w * 0.3, m.y + s.upper + s.bow * 0.6, m.x + w * 0.6, m.y + s.upper,
                   m.x + w, m.y + 4);
    cairo_curve_to(cr, m.x + w * 0.6, m.y - s.lower * 1.3, m.x - w * 0.6, m.y - s.lower * 1.3,
                   m.x - w, m.y + 4);
    cairo_close_path(cr);
    fillRadial(cr, m.x - 8, m.y + 8, s.width * 0.7, lighter(c, 0.3), darker(c, 0.1), true);
    strokeRgb(cr, darker(c, 0.3), 2.5);
    if (s.open) {
      pathEllipse(cr, m.x, m.y + 1, w * 0.7, 5);
      fillRgb(cr, pal::kSnow);
    } else {
      cairo_move_to(cr, m.x - w * 0.9, m.y + 4);
      cairo_curve_to(cr, m.x - w * 0.3, m.y, m.x + w * 0.3, m.y, m.x + w * 0.9, m.y + 4);
      strokeRgb(cr, darker(c, 0.35), 2.5);
    }
  }
  pathEllipse(cr, m.x - 10, m.y - 8, 10, 4);
  fillRgb(cr, pal::kSnow, 0.55);
}

void earring(cairo_t* cr, int item) {
  const Rgb c = makeupTone(8, item);
  for (Pt ear : {kFace.earLeft, kFace.earRight}) {
    const Pt lobe = {ear.x, ear.y - 36};
    switch (item) {
      case 1:
        pathCircle(cr, lobe.x, lobe.y, 11);
        fillRadial(cr, lobe.x - 3, lobe.y + 3, 12, lighter(c, 0.5), c);
        break;
      case 2:
        pathCircle(cr, lobe.x, lobe.y - 26, 26);
        strokeRgb(cr, c, 7);
        break;
      case 3:
        cairo_move_to(cr, lobe.x, lobe.y);
        cairo_line_to(cr, lobe.x, lobe.y - 30);
        strokeRgb(cr, pal::kGold, 3);
        cairo_move_to(cr, lobe.x, lobe.y - 28);
        cairo_curve_to(cr, lobe.x + 18, lobe.y - 50, lobe.x + 12, lobe.y - 66, lobe.x, lobe.y - 66);
        cairo_curve_to(cr, lobe.x - 12, lobe.y - 66, lobe.x - 18, lobe.y - 50, lobe.x, lobe.y - 28);
        fillRgb(cr, c);
        break;
      case 4:
        pathStar(cr, lobe.x, lobe.y - 16, 20, 8, 5);
        fillRgb(cr, c);
        break;
      case 5:
        pathHeart(cr, lobe.x, lobe.y - 14, 16);
        fillRgb(cr, c);
        break;
      case 6:
        snowflake(cr, lobe.x, lobe.y - 18, 18, c, 4.5);
        break;
      case 7:
        pathCircle(cr, lobe.x, lobe.y, 7);
        fillRgb(cr, pal::kGold);
        pathCircle(cr, lobe.x, lobe.y - 22, 14);
        fillRadial(cr, lobe.x - 4, lobe.y - 18, 16, pal::kSnow, c);
        break;
      case 8:
        pathPolygon(cr, {{lobe.x - 14, lobe.y - 30},
                         {lobe.x - 10, lobe.y - 8},
                         {lobe.x + 10, lobe.y - 8},
                         {lobe.x + 14, lobe.y - 30}});
        fillRgb(cr, c);
        pathCircle(cr, lobe.x, lobe.y - 32, 5);
        fillRgb(cr, pal::kGold);
        break;
      default:
        pathPolygon(cr, {{lobe.x, lobe.y}, {lobe.x - 16, lobe.y - 52}, {lobe.x + 16, lobe.y - 52}});
        fillRgb(cr, c);
        for (int i = 0; i < 3; ++i) {
          pathCircle(cr, lobe.x - 12 + i * 12, lobe.y - 56, 5);
        }
        fillRgb(cr, pal::kGold);
        break;
    }
  }
}

// Lower half of an ellipse: from (-80, -262) down to (0, -324) at u = 0.5 and up to (80, -262).
Pt necklaceAt(double u) {
  // u in 0..1 across the necklace from the left side of the neck to the right side.
  const double a = kPi * (1.0 + u);
  return {std::cos(a) * 80, -262 + std::sin(a) * 62};
}

void necklace(cairo_t* cr, int item) {
  const Rgb c = makeupTone(9, item);
  if (item == 5) {  // choker
    cairo_rectangle(cr, -kNeckHalf - 2, -238, 2 * kNeckHalf + 4, 22);
    fillRgb(cr, c);
    pathCircle(cr, 0, -240, 11);
    fillRgb(cr, pal::kGold);
    return;
  }
  const bool beads = item == 1 || item == 4;
  if (beads) {
    for (int i = 0; i <= 14; ++i) {
      const Pt p = necklaceAt(i / 14.0);
      pathCircle(cr, p.x, p.y, 9);
      fillRadial(cr, p.x - 3, p.y + 3, 10, pal::kSnow,
                 item == 1 || i % 2 == 0 ? c : lighter(c, 0.5));
    }
  } else {
    cairo_new_sub_path(cr);
    for (int i = 0; i <= 30; ++i) {
      const Pt p = necklaceAt(i / 30.0);
      if (i == 0) {
        cairo_move_to(cr, p.x, p.y);
      } else {
        cairo_line_to(cr, p.x, p.y);
      }
    }
    strokeRgb(cr, pal::kGold, 4);
  }
  const Pt low = necklaceAt(0.5);
  const Pt pend = {low.x, low.y - 24};
  switch (item) {
    case 2:
      pathHeart(cr, pend.x, pend.y, 22);
      fillRadial(cr, pend.x - 5, pend.y + 5, 26, lighter(c, 0.4), c);
      break;
    case 3:
      pathStar(cr, pend.x, pend.y, 26, 11, 5);
      fillRgb(cr, c);
      break;
    case 6:
      snowflake(cr, pend.x, pend.y, 24, c, 5);
      break;
    case 7:
      pathPolygon(cr, {{pend.x, pend.y + 20},
                       {pend.x + 18, pend.y},
                       {pend.x, pend.y - 24},
                       {pend.x - 18, pend.y}});
      fillRadial(cr, pend.x - 5, pend.y + 6, 26, pal::kSnow, c);
      break;
    case 8:
      cairo_move_to(cr, pend.x - 18, pend.y - 14);
      cairo_curve_to(cr, pend.x - 16, pend.y + 20, pend.x + 16, pend.y + 20, pend.x + 18,
                     pend.y - 14);
      cairo_close_path(cr);
      fillRgb(cr, c);
      pathCircle(cr, pend.x, pend.y - 16, 5);
      fillRgb(cr, pal::kDarkGold);
      break;
    case 9:
      pathPolygon(cr,
                  {{pend.x, pend.y + 4}, {pend.x - 28, pend.y + 16}, {pend.x - 28, pend.y - 10}});
      pathPolygon(cr,
                  {{pend.x, pend.y + 4}, {pend.x + 28, pend.y + 16}, {pend.x + 28, pend.y - 10}});
      fillRgb(cr, c);
      pathCircle(cr, pend.x, pend.y + 4, 8);
      fillRgb(cr, darker(c, 0.2));
      break;
    default:
      break;
  }
}

// Hairstyles: each covers her own bob (so none of it shows from under a new style) and frames
// the face with its own bangs, plus the style's locks. All in the hair category's tones.
struct HairStyle {
  // bangs is the number of scallops and bangDepth their dip, both passed to clipOutsideFace; kind
  // picks the locks in hair.
  int bangs;
  double bangDepth;
  int kind;
};
enum HairKind { kLong, kPigtails, kBun, kCurly, kSidePony, kBraids, kWavy, kBobBow, kHighPony };
constexpr HairStyle kHairStyles[] = {{4, 20, kLong},  {6, 16, kPigtails}, {3, 24, kBun},
                                     {7, 14, kCurly}, {2, 30, kSidePony}, {5, 18, kBraids},
                                     {4, 22, kWavy},  {8, 12, kBobBow},   {3, 26, kHighPony}};

void curtain(cairo_t* cr, double side, double bottom, double wave) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, side * 150, 120);
  cairo_curve_to(cr, side * 248, 60, side * 258, -200, side * 250, bottom);
  if (wave > 0) {
    cairo_curve_to(cr, side * 225, bottom - 40, side * 185, bottom + 20, side * 150, bottom - 10);
  } else {
    cairo_line_to(cr, side * 150, bottom);
  }
  cairo_curve_to(cr, side * (170 + wave), -200, side * 185, -60, side * 170, 40);
  cairo_close_path(cr);
}

// A braid of overlapping plaits that ends in a band and a little tuft.
void braid(cairo_t* cr, double side, Rgb c) {
  constexpr int kPlaits = 8;
  constexpr double kTop = -60;
  constexpr double kStep = 58;
  for (int i = 0; i < kPlaits; ++i) {
    const double y = kTop - i * kStep;
    const double x = side * (212 + (i % 2) * 6);
    pathEllipse(cr, x, y, 36 - i * 1.5, 36);
    fillHair(cr, c, true);
    strokeRgb(cr, darker(c, 0.3), 3);
  }
  const double end = kTop - (kPlaits - 1) * kStep - 30;
  const double x = side * 214;
  pathPolygon(cr, {{x - 16, end}, {x + 16, end}, {x + 24, end - 46}, {x - 24, end - 46}});
  fillHair(cr, c, true);
  strokeRgb(cr, darker(c, 0.3), 3);
  pathRoundRectC(cr, x, end + 2, 46, 16, 8);
  fillRgb(cr, lighter(c, 0.55));
}

void hair(cairo_t* cr, int item) {
  const HairStyle& s = kHairStyles[item - 1];
  const Rgb c = makeupTone(5, item);
  const Rgb ribbon = lighter(c, 0.6);
  cairo_save(cr);
  // The style's bangs, never above her own fringe, so the fringe is always covered.
  clipOutsideFace(cr, [&](double x) {
    const double u = (x + kFace.faceRx) / (2 * kFace.faceRx);
    const double mine = kHairline - s.bangDepth * std::fabs(std::sin(kPi * s.bangs * u));
    return std::min(mine, ownFringe(x));
  });
  // Locks that hang beside the head first, then the bob-covering cap.
  switch (s.kind) {
    case kLong:
      curtain(cr, -1, -640, 0);
      curtain(cr, 1, -640, 0);
      fillHair(cr, c);
      break;
    case kWavy:
      curtain(cr, -1, -700, 30);
      curtain(cr, 1, -700, 30);
      fillHair(cr, c);
      for (int i = 0; i < 5; ++i) {
        for (double side : {-1.0, 1.0}) {
          cairo_new_sub_path(cr);
          cairo_arc(cr, side * 215, -120 - i * 110, 30, kPi * 0.4, kPi * 1.4);
          strokeRgb(cr, darker(c, 0.25), 4);
        }
      }
      break;
    case kPigtails:
      for (double side : {-1.0, 1.0}) {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, side * 180, 40);
        cairo_curve_to(cr, side * 330, 20, side * 320, -300, side * 240, -420);
        cairo_curve_to(cr, side * 230, -300, side * 200, -120, side * 170, -40);
        cairo_close_path(cr);
        fillHair(cr, c);
      }
      break;
    case kSidePony:
      cairo_new_sub_path(cr);
      cairo_move_to(cr, 170, 150);
      cairo_curve_to(cr, 360, 130, 340, -260, 290, -440);
      cairo_curve_to(cr, 270, -300, 240, -60, 175, 40);
      cairo_close_path(cr);
      fillHair(cr, c);
      break;
    case kBraids:
      braid(cr, -1, c);
      braid(cr, 1, c);
      break;
    case kHighPony:
      cairo_new_sub_path(cr);
      cairo_move_to(cr, -20, 270);
      cairo_curve_to(cr, 200, 380, 330, 150, 290, -300);
      cairo_curve_to(cr, 250, -100, 230, 160, 40, 240);
      cairo_close_path(cr);
      fillHair(cr, c);
      break;
    default:
      break;
  }
  bobPath(cr, 12);
  fillHair(cr, c);
  hairStrands(cr, c);
  if (s.kind == kCurly) {
    for (int i = 0; i < 16; ++i) {
      const double a = -kPi * 0.25 + i * kPi * 1.5 / 15;
      pathCircle(cr, kCapCentre.x + std::cos(a) * (kCapRx + 10),
                 kCapCentre.y + std::sin(a) * (kCapRy), 46);
    }
    fillHair(cr, c);
    for (int i = 0; i < 16; ++i) {
      const double a = -kPi * 0.25 + i * kPi * 1.5 / 15;
      cairo_new_sub_path(cr);
      cairo_arc(cr, kCapCentre.x + std::cos(a) * (kCapRx + 10), kCapCentre.y + std::sin(a) * kCapRy,
                24, 0, kPi);
      strokeRgb(cr, darker(c, 0.25), 4);
    }
  }
  if (s.kind == kBun) {
    pathCircle(cr, 0, 290, 82);
    fillHair(cr, c);
    pathCircle(cr, 0, 290, 50);
    strokeRgb(cr, darker(c, 0.25), 5);
    pathHeart(cr, 70, 250, 28);
    fillRgb(cr, ribbon);
  }
  hairShine(cr, c);
  cairo_restore(cr);
  // Ties and bows over the hair.
  switch (s.kind) {
    case kPigtails:
      for (double side : {-1.0, 1.0}) {
        pathCircle(cr, side * 192, 30, 22);
        fillKeepRgb(cr, ribbon);
        strokeRgb(cr, darker(c, 0.3), 3);
      }
      break;
    case kSidePony:
      pathHeart(cr, 192, 140, 28);
      fillKeepRgb(cr, ribbon);
      strokeRgb(cr, darker(c, 0.3), 3);
      break;
    case kHighPony:
      pathEllipse(cr, 5, 268, 32, 19);
      fillKeepRgb(cr, ribbon);
      strokeRgb(cr, darker(c, 0.3), 3);
      break;
    case kBobBow:
      for (double side : {-1.0, 1.0}) {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, 60, 268);
        cairo_curve_to(cr, 60 + side * 60, 340, 60 + side * 110, 290, 60 + side * 84, 232);
        cairo_close_path(cr);
        fillKeepRgb(cr, ribbon);
        strokeRgb(cr, darker(c, 0.3), 4);
      }
      pathCircle(cr, 60, 268, 20);
      fillKeepRgb(cr, lighter(c, 0.35));
      strokeRgb(cr, darker(c, 0.3), 4);
      break;
    default:
      break;
  }
}

}  // namespace

// Draws nothing for an unknown category or for an item outside 1 to kItems, since the table
// lookups do not check. Save and restore keep the clips and line settings of one item from
// reaching the next.
void drawMakeupItem(cairo_t* cr, int category, int item) {
  if (item < 1 || item > kItems) {
    return;
  }
  cairo_save(cr);
  switch (category) {
    case 1:
      blush(cr, item);
      break;
    case 2:
      eyeShadow(cr, item);
      break;
    case 3:
      eyebrows(cr, item);
      break;
    case 4:
      lashes(cr, item);
      break;
    case 5:
      hair(cr, item);
      break;
    case 6:
      eyeball(cr, item);
      break;
    case 7:
      lips(cr, item);
      break;
    case 8:
      earring(cr, item);
      break;
    case 9:
      necklace(cr, item);
      break;
    default:
      break;
  }
  cairo_restore(cr);
}

// ---------------------------------------------------------------------------------------------
// Dress-up items.

namespace {

struct DressStyle {
  double hemY;     // girl-space y of the hem
  double hemHalf;  // half width of the hem
  int sleeves;     // 0 none (straps), 1 short puff, 2 long
  int pattern;     // 0 plain, 1 dots, 2 snowflakes, 3 stripes, 4 stars
  bool fur;        // white fur trim
  bool bow;
};
constexpr DressStyle kDresses[] = {
    {-1180, 300, 1, 1, false, true},  {-1220, 380, 1, 4, false, false},
    {-1100, 340, 0, 2, false, true},  {-1250, 280, 2, 0, true, false},
    {-1200, 260, 2, 3, false, false}, {-1160, 320, 1, 1, false, true},
    {-1240, 310, 2, 0, true, true},   {-1860, 420, 0, 2, false, true},
    {-1860, 460, 1, 4, true, false}};

// Adds one closed outline, used three times in dress: to fill, to clip the pattern and to draw the
// edge.
void dressPath(cairo_t* cr, const DressStyle& s) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, -kShoulderHalf + 18, kShoulderY + 12);
  cairo_curve_to(cr, -90, kShoulderY - 30, 90, kShoulderY - 30, kShoulderHalf - 18,
                 kShoulderY + 12);
  cairo_curve_to(cr, kShoulderHalf + 18, kShoulderY - 60, kWaistHalf + 22, kWaistY + 150,
                 kWaistHalf + 4, kWaistY);
  cairo_curve_to(cr, kWaistHalf + 80, kWaistY - 150, s.hemHalf, s.hemY + 120, s.hemHalf, s.hemY);
  // Scalloped hem.
  const int scallops = 6;
  for (int i = 0; i < scallops; ++i) {
    // The hem runs from right to left because the outline arrives down the right side. With
    // hemHalf 300, each of the six scallops is 100 wide.
    const double x0 = s.hemHalf - 2 * s.hemHalf * i / scallops;
    const double x1 = s.hemHalf - 2 * s.hemHalf * (i + 1) / scallops;
    cairo_curve_to(cr, x0 - 10, s.hemY - 30, x1 + 10, s.hemY - 30, x1, s.hemY);
  }
  cairo_curve_to(cr, -s.hemHalf, s.hemY + 120, -kWaistHalf - 80, kWaistY - 150, -kWaistHalf - 4,
                 kWaistY);
  cairo_curve_to(cr, -kWaistHalf - 22, kWaistY + 150, -kShoulderHalf - 18, kShoulderY - 60,
                 -kShoulderHalf + 18, kShoulderY + 12);
  cairo_close_path(cr);
}

// Sleeves go over the dress: long ones follow the arm down to the wrist.
void sleeves(cairo_t* cr, const DressStyle& s, Rgb c) {
  for (double side : {-1.0, 1.0}) {
    if (s.sleeves == 1) {
      pathEllipse(cr, side * 190, kShoulderY - 40, 60, 62);
      fillRadial(cr, side * 180, kShoulderY - 20, 70, lighter(c, 0.3), c, true);
      strokeRgb(cr, darker(c, 0.35), 4);
    } else if (s.sleeves == 2) {
      armBand(cr, side, kArmWidth + 18);
      fillVertical(cr, kShoulderY, lighter(c, 0.15), kHandRight.y, darker(c, 0.1), true);
      strokeRgb(cr, darker(c, 0.35), 4);
      if (s.fur) {
        pathRoundRectC(cr, side * 234, kHandRight.y + 52, 86, 28, 14);
        fillRgb(cr, pal::kSnow);
      }
    }
  }
}

void dress(cairo_t* cr, int item) {
  const DressStyle& s = kDresses[item - 1];
  const Rgb c = dressTone(1, item);
  dressPath(cr, s);
  fillVertical(cr, kShoulderY, lighter(c, 0.2), s.hemY, darker(c, 0.15));
  cairo_save(cr);
  dressPath(cr, s);
  cairo_clip(cr);
  switch (s.pattern) {
    case 1:
      for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 10; ++x) {
          pathCircle(cr, -450 + x * 100 + (y % 2) * 50, -320 - y * 70, 14);
        }
      }
      fillRgb(cr, pal::kSnow, 0.75);
      break;
    case 2:
      for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 5; ++x) {
          snowflake(cr, -400 + x * 200 + (y % 2) * 100, -400 - y * 130, 30, pal::kSnow, 5);
        }
      }
      break;
    case 3:
      for (int y = 0; y < 30; ++y) {
        cairo_rectangle(cr, -600, -330 - y * 60, 1200, 26);
      }
      fillRgb(cr, pal::kSnow, 0.55);
      break;
    case 4:
      for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 6; ++x) {
          pathStar(cr, -450 + x * 180 + (y % 2) * 90, -380 - y * 110, 24, 10, 5);
        }
      }
      fillRgb(cr, pal::kGold, 0.9);
      break;
    default:
      break;
  }
  // A waist band.
  cairo_rectangle(cr, -400, kWaistY - 20, 800, 44);
  fillRgb(cr, darker(c, 0.25));
  cairo_restore(cr);
  if (s.fur) {
    pathRoundRectC(cr, 0, s.hemY - 5, s.hemHalf * 2 + 20, 54, 27);
    fillRgb(cr, pal::kSnow);
    pathEllipse(cr, 0, kShoulderY - 5, 150, 30);
    fillRgb(cr, pal::kSnow);
  }
  if (s.bow) {
    pathPolygon(cr, {{0, kWaistY}, {-70, kWaistY + 40}, {-70, kWaistY - 40}});
    pathPolygon(cr, {{0, kWaistY}, {70, kWaistY + 40}, {70, kWaistY - 40}});
    fillRgb(cr, pal::kGold);
    pathCircle(cr, 0, kWaistY, 18);
    fillRgb(cr, pal::kDarkGold);
  }
  dressPath(cr, s);
  strokeRgb(cr, darker(c, 0.35), 5);
  // The arms hang in front of the skirt: the dress is open where they are, below the
  // shoulders, so the hands show.
  cairo_save(cr);
  cairo_rectangle(cr, -4000, -4000, 8000, 4000 + kShoulderY - 110);
  cairo_clip(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  for (double side : {-1.0, 1.0}) {
    armSilhouette(cr, side, 3);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  sleeves(cr, s, c);
}

void bag(cairo_t* cr, int item) {
  const Rgb c = dressTone(2, item);
  const Pt h = kHandRight;
  // The handle loops over her hand, the bag hangs just below it.
  constexpr double kHandle = 52;
  const Pt b = {h.x + 8, h.y - kHandle - 70};
  cairo_new_sub_path(cr);
  cairo_arc(cr, b.x, b.y + 40, kHandle, 0, kPi);
  strokeRgb(cr, darker(c, 0.3), 12);
  switch (item) {
    case 1:
      pathRoundRectC(cr, b.x, b.y, 170, 120, 26);
      break;
    case 2:
      pathCircle(cr, b.x, b.y - 10, 78);
      break;
    case 3:
      pathHeart(cr, b.x, b.y - 10, 82);
      break;
    case 4:
      pathStar(cr, b.x, b.y - 10, 92, 46, 5);
      break;
    case 5:
      pathPolygon(
          cr,
          {{b.x - 70, b.y + 50}, {b.x + 70, b.y + 50}, {b.x + 95, b.y - 80}, {b.x - 95, b.y - 80}});
      break;
    case 6:
      pathRoundRectC(cr, b.x, b.y - 20, 190, 110, 50);
      break;
    case 7:
      pathEllipse(cr, b.x, b.y - 10, 96, 70);
      break;
    case 8:
      pathRoundRectC(cr, b.x, b.y - 10, 150, 150, 18);
      break;
    default:
      pathCircle(cr, b.x, b.y - 20, 72);
      pathEllipse(cr, b.x - 40, b.y + 70, 22, 50);
      pathEllipse(cr, b.x + 40, b.y + 70, 22, 50);
      break;
  }
  fillRadial(cr, b.x - 30, b.y + 30, 150, lighter(c, 0.35), darker(c, 0.1), true);
  strokeRgb(cr, darker(c, 0.35), 5);
  switch (item) {
    case 1:
    case 6:
      pathCircle(cr, b.x, b.y + 10, 14);
      fillRgb(cr, pal::kGold);
      break;
    case 5:
      snowflake(cr, b.x, b.y - 15, 40, pal::kSnow, 7);
      break;
    case 8:
      cairo_rectangle(cr, b.x - 12, b.y - 85, 24, 150);
      cairo_rectangle(cr, b.x - 75, b.y - 22, 150, 24);
      fillRgb(cr, pal::kGold);
      break;
    case 9:
      pathCircle(cr, b.x - 25, b.y - 10, 8);
      pathCircle(cr, b.x + 25, b.y - 10, 8);
      fillRgb(cr, pal::kInk);
      break;
    default:
      sparkle(cr, b.x + 20, b.y + 10, 18, pal::kSnow, 0.9);
      break;
  }
}

// Adds the outline of one lens and leaves the painting to the caller. Shapes differ in how far
// they reach for the same r: a star goes out to 1.2 r.
void lens(cairo_t* cr, Pt c, int shape, double r) {
  switch (shape) {
    case 1:
      pathHeart(cr, c.x, c.y - 6, r);
      break;
    case 2:
      pathStar(cr, c.x, c.y, r * 1.2, r * 0.62, 5);
      break;
    case 3:
      pathRoundRectC(cr, c.x, c.y, r * 2.2, r * 1.6, r * 0.3);
      break;
    case 4: {
      // The cat-eye's raised corner must point outward, so the sign of x tells which eye this is.
      const double side = c.x < 0 ? -1 : 1;
      pathPolygon(cr, {{c.x - side * r, c.y + r * 0.5},
                       {c.x + side * r * 1.2, c.y + r * 0.9},
                       {c.x + side * r * 0.9, c.y - r * 0.7},
                       {c.x - side * r * 0.8, c.y - r * 0.6}});
      break;
    }
    default:
      pathCircle(cr, c.x, c.y, r);
      break;
  }
}

struct GoggleStyle {
  int shape;  // 0 round, 1 heart, 2 star, 3 square, 4 cat-eye
  double r;
  bool ski;  // one wide band lens with a strap
  double tint;
};
constexpr GoggleStyle kGoggles[] = {
    {0, 58, false, 0.45}, {1, 62, false, 0.55}, {2, 60, false, 0.5},
    {0, 0, true, 0.6},    {4, 60, false, 0.5},  {3, 58, false, 0.4},
    {0, 66, false, 0.7},  {2, 66, false, 0.35}, {3, 62, false, 0.65}};

void goggles(cairo_t* cr, int item) {
  const GoggleStyle& s = kGoggles[item - 1];
  const Rgb c = dressTone(3, item);
  if (s.ski) {
    cairo_rectangle(cr, -kFace.faceRx - 30, kFace.eyeLeft.y - 20, 2 * kFace.faceRx + 60, 40);
    fillRgb(cr, darker(c, 0.2));
    pathRoundRectC(cr, 2, kFace.eyeLeft.y, 330, 120, 56);
    fillRadial(cr, -60, 60, 260, lighter(c, 0.6), c, true);
    setRgb(cr, c, 1);
    strokeRgb(cr, darker(c, 0.35), 12);
    pathEllipse(cr, -70, kFace.eyeLeft.y + 25, 50, 14);
    fillRgb(cr, pal::kSnow, 0.6);
    return;
  }
  for (Pt e : {kFace.eyeLeft, kFace.eyeRight}) {
    lens(cr, e, s.shape, s.r);
    fillKeepRgb(cr, lighter(c, 0.5), s.tint);
    strokeRgb(cr, c, 11);
    pathEllipse(cr, e.x - 18, e.y + 20, 16, 8);
    fillRgb(cr, pal::kSnow, 0.7);
  }
  cairo_move_to(cr, kFace.eyeLeft.x + s.r * 0.9, kFace.eyeLeft.y + 10);
  cairo_curve_to(cr, -20, kFace.eyeLeft.y + 30, 20, kFace.eyeLeft.y + 30,
                 kFace.eyeRight.x - s.r * 0.9, kFace.eyeRight.y + 10);
  strokeRgb(cr, c, 10);
  for (Pt e : {kFace.eyeLeft, kFace.eyeRight}) {
    const double side = e.x < 0 ? -1 : 1;
    cairo_move_to(cr, e.x + side * s.r, e.y + 10);
    cairo_line_to(cr, side * (kFace.faceRx + 4), e.y + 16);
    strokeRgb(cr, c, 9);
  }
}

struct ShoeStyle {
  double top;  // how high the shoe reaches (girl-space y)
  int kind;    // 0 shoe, 1 boot, 2 fur boot, 3 sandal
  bool bow;
};
constexpr ShoeStyle kShoes[] = {{-1760, 0, true},  {-1500, 1, false}, {-1560, 2, false},
                                {-1740, 3, false}, {-1700, 0, false}, {-1480, 1, true},
                                {-1620, 2, true},  {-1760, 0, false}, {-1540, 1, false}};

void shoes(cairo_t* cr, int item) {
  const ShoeStyle& s = kShoes[item - 1];
  const Rgb c = dressTone(4, item);
  for (double side : {-1.0, 1.0}) {
    const double x = side * 68;
    if (s.kind == 3) {
      pathEllipse(cr, side * 74, kFootY - 14, 60, 22);
      fillRgb(cr, darker(c, 0.2));
      for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, x - 40, kFootY + 10 + i * 20);
        cairo_line_to(cr, x + 40, kFootY + 10 + i * 20);
        strokeRgb(cr, c, 10);
      }
      continue;
    }
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x - 44, s.top);
    cairo_line_to(cr, x + 44, s.top);
    cairo_line_to(cr, x + 46, kFootY + 30);
    cairo_curve_to(cr, side * 140, kFootY + 26, side * 140, kFootY - 40, x + side * 20,
                   kFootY - 40);
    cairo_line_to(cr, x - side * 50, kFootY - 40);
    cairo_curve_to(cr, x - side * 60, kFootY - 20, x - 48, kFootY, x - 46, kFootY + 30);
    cairo_close_path(cr);
    fillVertical(cr, s.top, lighter(c, 0.25), kFootY - 40, darker(c, 0.15), true);
    strokeRgb(cr, darker(c, 0.35), 5);
    cairo_rectangle(cr, x - 62 * (side > 0 ? 0.9 : 1.1), kFootY - 44, 140, 14);
    fillRgb(cr, darker(c, 0.45));
    if (s.kind == 2) {
      pathRoundRectC(cr, x, s.top, 112, 50, 25);
      fillRgb(cr, pal::kSnow);
    }
    if (s.bow) {
      pathHeart(cr, x + side * 10, kFootY + 10, 18);
      fillRgb(cr, pal::kSnow);
    }
    if (s.kind == 1) {
      for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, x - 20, s.top - 60 - i * 60);
        cairo_line_to(cr, x + 20, s.top - 80 - i * 60);
      }
      strokeRgb(cr, pal::kSnow, 6);
    }
  }
}

}  // namespace

void drawDressItem(cairo_t* cr, int category, int item) {
  if (item < 1 || item > kItems) {
    return;
  }
  cairo_save(cr);
  switch (category) {
    case 1:
      // Drawn on its own and then laid over what is there: the openings for the arms are cut
      // out of the dress only, not out of a body drawn on the same canvas.
      cairo_push_group(cr);
      dress(cr, item);
      cairo_pop_group_to_source(cr);
      cairo_paint(cr);
      break;
    case 2:
      bag(cr, item);
      break;
    case 3:
      goggles(cr, item);
      break;
    case 4:
      shoes(cr, item);
      break;
    default:
      break;
  }
  cairo_restore(cr);
}

Focus makeupFocus(int category) {
  // Rows follow the category numbers of drawMakeupItem. Eye shadow, lashes and earrings show one
  // side only, the left, so that the detail is large.
  static const Focus kFocus[] = {{{0, -45}, 175}, {{-97, 45}, 80},   {{0, 95}, 165},
                                 {{-97, 40}, 80}, {{0, -90}, 340},   {{0, 27}, 170},
                                 {{1, -122}, 72}, {{-170, -45}, 75}, {{0, -290}, 110}};
  return kFocus[std::clamp(category, 1, kMakeupCategories) - 1];
}

Focus dressFocus(int category, int item) {
  static const Focus kFocus[] = {
      {{0, -1080}, 820}, {{258, -1010}, 150}, {{0, 30}, 205}, {{0, -1660}, 210}};
  // Unlike the drawing functions, which skip a bad item, this limits it to a valid row.
  const int i = std::clamp(item, 1, kItems) - 1;
  constexpr double kMargin = 40;
  if (category == 1) {
    const DressStyle& d = kDresses[i];
    const double top = kShoulderY + 60;
    // Fits the larger of the dress's half width and half height, plus the margin. Item 1 runs from
    // -240 to -1180, which gives a centre of -710 and 470 + 40 = 510, more than 300 + 40.
    return {{0, (top + d.hemY) / 2}, std::max(d.hemHalf + kMargin, (top - d.hemY) / 2 + kMargin)};
  }
  if (category == 4) {
    const double bottom = kFootY - 50;
    // Low shoes still show some of the leg, since top is at least -1695. Item 6 reaches -1480 and
    // gives a half of 232.5; item 1 would give 125 and is raised to 150.
    const double top = std::max(kShoes[i].top, kFootY + 120);
    return {{0, (top + bottom) / 2}, std::max(150.0, (top - bottom) / 2 + kMargin)};
  }
  return kFocus[std::clamp(category, 1, kDressCategories) - 1];
}

Rgb makeupColour(int category) {
  return kMakeupColours[std::clamp(category, 1, kMakeupCategories) - 1];
}

Rgb dressColour(int category) {
  return kDressColours[std::clamp(category, 1, kDressCategories) - 1];
}

void drawThumbnail(cairo_t* cr, int w, int h, Card card, Focus focus, Body body, bool withBody,
                   const std::function<void(cairo_t*)>& drawItem) {
  constexpr double kBorder = 5;
  constexpr double kRadius = 18;
  // The card and its border end inside the canvas.
  constexpr double kClearance = 3;
  const double cx = w / 2.0 + card.shiftX;
  const double cardW = card.width - kBorder - kClearance;
  const double cardH = h - kBorder - kClearance;
  cairo_save(cr);
  pathRoundRectC(cr, cx, h / 2.0, cardW, cardH, kRadius);
  fillVertical(cr, h, pal::kSnow, 0, pal::kIce, true);
  cairo_clip(cr);
  cairo_save(cr);
  const double scale = (std::min(cardW, cardH) / 2.0 - kBorder) / focus.half;
  cairo_translate(cr, cx, h / 2.0);
  cairo_scale(cr, scale, scale);
  cairo_translate(cr, -focus.centre.x, -focus.centre.y);
  if (withBody) {
    drawBody(cr, body, false);
  }
  drawItem(cr);
  cairo_restore(cr);
  cairo_reset_clip(cr);
  pathRoundRectC(cr, cx, h / 2.0, cardW, cardH, kRadius);
  strokeRgb(cr, pal::kSky, kBorder);
  cairo_restore(cr);
}

}  // namespace art::girl
