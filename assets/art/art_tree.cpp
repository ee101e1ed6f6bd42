// The tree scene: the room, the bare tree and its five decoration categories (baubles, presents,
// garlands, toppers, small ornaments), their thumbnails and category buttons.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "assets/art/paint.h"
#include "game/layout/placements.h"

namespace art {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr Pt kScreenCentre = pt(layout::kScreenCentre);
constexpr int kScreenW = 640;
constexpr int kScreenH = 1136;
constexpr Pt kTreePos = pt(layout::tree::kTree);
// Wide enough for the lowest tier's branches.
constexpr int kTreeW = 620;
constexpr int kTreeH = 800;
// Foliage (screen units): from the base of the lowest tier to the tip.
constexpr double kFoliageBottom = 160;
constexpr double kTip = 790;
constexpr double kBaseHalf = 255;
constexpr int kTiers = 4;
constexpr int kThumb = 96;
// The visible card of a strip thumbnail: narrower than its canvas, so the strip's page arrows
// keep clear of the first and last ones.
constexpr double kThumbCard = 84;

// Decoration layers: position, canvas size and item count, by category.
struct Category {
  Pt pos;
  int w, h;
  int items;
};
const Category kCategories[] = {
    {pt(layout::tree::kLayers[0]), 560, 720, 5},  // baubles
    {pt(layout::tree::kLayers[1]), 560, 160, 5},  // presents under the tree
    {pt(layout::tree::kLayers[2]), 560, 800, 7},  // garlands and lights
    {pt(layout::tree::kLayers[3]), 170, 170, 5},  // toppers
    {pt(layout::tree::kLayers[4]), 560, 720, 9},  // small ornaments
};

// Half width of the cone that holds the foliage, falling in a straight line from kBaseHalf at
// kFoliageBottom to 0 at kTip. At y = 475, halfway up, it gives 255 * 315 / 630 = 127.5. The clamp
// holds 255 below the foliage and 0 above the tip, never a negative width.
double halfWidthAt(double y) {
  return kBaseHalf * std::clamp((kTip - y) / (kTip - kFoliageBottom), 0.0, 1.0);
}

// Paints from back to front: trunk, pot, gold rim, then the tiers from the lowest up, so each
// higher tier hides the top of the one under it.
void drawTree(cairo_t* cr) {
  // Pot and trunk.
  cairo_rectangle(cr, 295, 100, 50, 80);
  fillRgb(cr, pal::kWood);
  pathPolygon(cr, {{240, 130}, {400, 130}, {380, 60}, {260, 60}});
  fillVertical(cr, 130, pal::kRed, 60, pal::kDarkRed);
  pathRoundRectC(cr, 320, 132, 176, 20, 8);
  fillRgb(cr, pal::kGold);
  const double tierH = (kTip - kFoliageBottom) / kTiers;
  for (int i = 0; i < kTiers; ++i) {
    // tierH is 157.5, so the tiers start 144.9 apart: at 160, 304.9, 449.8 and 594.7. Each is 1.55
    // * tierH = 244.1 tall until kTip cuts off the last one, so the first ends at 404.1 and
    // overlaps the second by about 99 units.
    const double bottom = kFoliageBottom + i * tierH * 0.92;
    const double top = std::min(kTip, bottom + tierH * 1.55);
    const double half = halfWidthAt(bottom) + 30;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 320, top);
    cairo_curve_to(cr, 320 - half * 0.3, top - tierH * 0.4, 320 - half, bottom + 30, 320 - half,
                   bottom);
    // The lower edge runs left to right in five equal curves, each starting where the one before
    // ended. Both control points sit 24 below the edge, so a scallop hangs 18 units at its
    // deepest.
    const int scallops = 5;
    for (int j = 0; j < scallops; ++j) {
      const double x0 = 320 - half + 2 * half * j / scallops;
      const double x1 = 320 - half + 2 * half * (j + 1) / scallops;
      cairo_curve_to(cr, x0 + 10, bottom - 24, x1 - 10, bottom - 24, x1, bottom);
    }
    cairo_curve_to(cr, 320 + half, bottom + 30, 320 + half * 0.3, top - tierH * 0.4, 320, top);
    cairo_close_path(cr);
    fillVertical(cr, top, hex(0x3DBA72), bottom - 20, pal::kDarkGreen, true);
    strokeRgb(cr, hex(0x17553A), 4);
    // Snow along the tier's edge.
    for (int j = 0; j < 5; ++j) {
      pathEllipse(cr, 320 - half * 0.8 + j * half * 0.4, bottom - 6, 18, 7);
    }
    fillRgb(cr, pal::kSnow, 0.85);
  }
}

// Points spread over the foliage (same seed gives the same spread in every image).
std::vector<Pt> foliagePoints(unsigned seed, int count, double yLow, double yHigh) {
  std::vector<Pt> pts;
  Scatter rnd(seed);
  int tries = 0;
  // Tries random spots and keeps those at least 62 units from the ones already kept. The limit of
  // 5000 tries ends the search when the area is too crowded, so the result can hold fewer than
  // count points and callers must loop over its size.
  while (static_cast<int>(pts.size()) < count && tries < 5000) {
    ++tries;
    const double y = rnd.range(yLow, yHigh);
    // The 26 unit inset keeps decorations off the edge. Widths under 10 are dropped, which rules
    // out points above about y = 701, even though drawOrnaments asks for up to 720.
    const double half = halfWidthAt(y) - 26;
    if (half < 10) {
      continue;
    }
    const Pt p = {320 + rnd.range(-half, half), y};
    bool near = false;
    for (const Pt& q : pts) {
      near = near || std::hypot(q.x - p.x, q.y - p.y) < 62;
    }
    if (!near) {
      pts.push_back(p);
    }
  }
  return pts;
}

// Draws one bauble centred on p. Style 1 adds a band, 2 makes a heart and 4 a star; other values
// give a plain ball. The cap is painted first, so that a round body covers its lowest part.
void bauble(cairo_t* cr, Pt p, double r, Rgb c, int style) {
  cairo_rectangle(cr, p.x - 6, p.y + r - 4, 12, 10);
  fillRgb(cr, pal::kGold);
  if (style == 2) {
    pathHeart(cr, p.x, p.y, r);
  } else if (style == 4) {
    pathStar(cr, p.x, p.y, r * 1.15, r * 0.5, 5);
  } else {
    pathCircle(cr, p.x, p.y, r);
  }
  fillRadial(cr, p.x - r * 0.35, p.y + r * 0.35, r * 1.4, lighter(c, 0.6), c);
  if (style == 1) {
    cairo_rectangle(cr, p.x - r, p.y - 4, 2 * r, 8);
    fillRgb(cr, pal::kSnow, 0.8);
  }
  pathEllipse(cr, p.x - r * 0.35, p.y + r * 0.35, r * 0.22, r * 0.14);
  fillRgb(cr, pal::kSnow, 0.8);
}

struct BaubleSet {
  Rgb a, b;
  int style;
};
const BaubleSet kBaubles[] = {{pal::kRed, pal::kGold, 0},
                              {pal::kBlue, hex(0xE4ECF6), 1},
                              {pal::kPink, pal::kRed, 2},
                              {pal::kPurple, pal::kTeal, 0},
                              {pal::kGold, pal::kDarkGold, 4}};

void drawBaubles(cairo_t* cr, int item) {
  const BaubleSet& s = kBaubles[item - 1];
  // Seed 101 is the same for each item, so choosing another set changes colours and shapes but
  // leaves the baubles in place.
  const auto pts = foliagePoints(101, 13, 200, 700);
  for (size_t i = 0; i < pts.size(); ++i) {
    bauble(cr, pts[i], 22, i % 2 == 0 ? s.a : s.b, s.style);
  }
}

// x is the middle of the box, which stands on kFloor; the bow adds 17 units above h. The tallest
// box in drawPresents is 110 high, so its bow ends at 137, below the canvas top of 144 for this
// category.
void present(cairo_t* cr, double x, double w, double h, Rgb box, Rgb ribbon) {
  constexpr double kFloor = 10;
  pathRoundRect(cr, x - w / 2, kFloor, w, h, 6);
  fillVertical(cr, kFloor + h, lighter(box, 0.2), kFloor, darker(box, 0.1));
  cairo_rectangle(cr, x - 7, kFloor, 14, h);
  cairo_rectangle(cr, x - w / 2, kFloor + h * 0.5 - 6, w, 12);
  fillRgb(cr, ribbon);
  pathEllipse(cr, x - 14, kFloor + h + 8, 14, 9);
  pathEllipse(cr, x + 14, kFloor + h + 8, 14, 9);
  fillRgb(cr, ribbon);
}

void drawPresents(cairo_t* cr, int item) {
  const Rgb boxes[][3] = {{pal::kRed, pal::kBlue, pal::kGreen},
                          {pal::kPink, pal::kPurple, pal::kGold},
                          {pal::kBlue, pal::kSnow, pal::kTeal},
                          {pal::kGold, pal::kRed, pal::kDarkGreen},
                          {pal::kPurple, pal::kPink, pal::kOrange}};
  const Rgb ribbons[] = {pal::kGold, pal::kSnow, pal::kRed, pal::kSnow, pal::kGold};
  const auto& b = boxes[item - 1];
  const Rgb r = ribbons[item - 1];
  // From item 1 to 5 the left box grows from 94 to 110. The smaller boxes come later and so stand
  // in front where they overlap.
  present(cr, 140, 110, 90 + item * 4, b[0], r);
  present(cr, 470, 100, 110 - item * 3, b[1], r);
  present(cr, 230, 80, 60, b[2], r);
  if (item >= 3) {
    present(cr, 390, 70, 54, b[0], r);
  }
  if (item == 5) {
    // A teddy peeking out between the boxes.
    pathCircle(cr, 320, 60, 40);
    pathCircle(cr, 290, 96, 14);
    pathCircle(cr, 350, 96, 14);
    fillRgb(cr, hex(0xC7803F));
    pathCircle(cr, 306, 66, 5);
    pathCircle(cr, 334, 66, 5);
    fillRgb(cr, pal::kInk);
  }
}

struct GarlandStyle {
  Rgb colour;
  int kind;  // 0 tinsel, 1 beads, 2 lights
};
const GarlandStyle kGarlands[] = {{pal::kGold, 0}, {hex(0xDCE6F2), 0}, {pal::kRed, 1},
                                  {pal::kRed, 2},  {hex(0xFFF6C8), 2}, {pal::kPink, 1},
                                  {pal::kBlue, 1}};

// Hangs four strings across the tree, each rising 60 units from left to right and sagging in the
// middle. The points are computed once per string and serve both the cord and what hangs on it.
void drawGarland(cairo_t* cr, int item) {
  const GarlandStyle& g = kGarlands[item - 1];
  const Rgb lights[] = {pal::kRed, pal::kGold, pal::kBlue, pal::kGreen, pal::kPink};
  constexpr int kSwags = 4;
  for (int i = 0; i < kSwags; ++i) {
    const double yLeft = 250 + i * 125;
    const double yRight = yLeft + 60;
    // The ends stop 10 units inside the cone at their own heights. The first string runs from
    // about (111, 250) to (504, 310).
    const double xl = 320 - halfWidthAt(yLeft) + 10;
    const double xr = 320 + halfWidthAt(yRight) - 10;
    const int beads = 16;
    std::vector<Pt> pts;
    for (int j = 0; j <= beads; ++j) {
      const double u = static_cast<double>(j) / beads;
      // A straight line from end to end minus a half sine wave: nothing at the ends, 40 in the
      // middle. For the first string the midpoint is 280 - 40 = 240.
      pts.push_back({xl + (xr - xl) * u, yLeft + (yRight - yLeft) * u - 40 * std::sin(kPi * u)});
    }
    if (g.kind == 0) {
      cairo_move_to(cr, pts[0].x, pts[0].y);
      for (const Pt& p : pts) {
        cairo_line_to(cr, p.x, p.y);
      }
      strokeRgb(cr, darker(g.colour, 0.2), 16);
      for (const Pt& p : pts) {
        sparkle(cr, p.x, p.y, 11, lighter(g.colour, 0.3));
      }
    } else {
      cairo_move_to(cr, pts[0].x, pts[0].y);
      for (const Pt& p : pts) {
        cairo_line_to(cr, p.x, p.y);
      }
      strokeRgb(cr, g.kind == 2 ? pal::kDarkGreen : darker(g.colour, 0.3), 3);
      for (size_t j = 0; j < pts.size(); ++j) {
        const Pt& p = pts[j];
        if (g.kind == 2) {
          // Item 4 cycles through the five light colours; item 5, the other kind 2 garland, uses
          // its own single colour.
          const Rgb c = item == 4 ? lights[j % 5] : g.colour;
          pathCircle(cr, p.x, p.y - 4, 14);
          fillRgb(cr, c, 0.3);
          pathEllipse(cr, p.x, p.y - 4, 6, 9);
          fillRgb(cr, c);
        } else {
          pathCircle(cr, p.x, p.y, 8);
          fillRadial(cr, p.x - 2, p.y + 2, 9, pal::kSnow, g.colour);
        }
      }
    }
  }
}

void drawTopper(cairo_t* cr, int item) {
  const Pt c = kCategories[3].pos;
  switch (item) {
    case 1:
      pathStar(cr, c.x, c.y, 70, 30, 5);
      fillRadial(cr, c.x - 15, c.y + 20, 90, hex(0xFFF3B0), pal::kGold, true);
      strokeRgb(cr, pal::kDarkGold, 5);
      break;
    case 2:
      pathStar(cr, c.x, c.y, 66, 36, 8);
      fillRadial(cr, c.x - 10, c.y + 10, 80, pal::kSnow, pal::kSky, true);
      strokeRgb(cr, pal::kBlue, 4);
      break;
    case 3:
      // The thick white flake goes first and stays visible as a rim around the thin blue one.
      snowflake(cr, c.x, c.y, 66, pal::kSnow, 12);
      snowflake(cr, c.x, c.y, 66, pal::kBlue, 5);
      break;
    case 4:
      pathHeart(cr, c.x, c.y, 62);
      fillRadial(cr, c.x - 15, c.y + 15, 80, lighter(pal::kPink, 0.5), pal::kRed, true);
      strokeRgb(cr, pal::kDarkRed, 4);
      break;
    default:
      // An angel-like bow with golden tails.
      for (double side : {-1.0, 1.0}) {
        pathEllipse(cr, c.x + side * 36, c.y + 10, 36, 26);
        pathPolygon(cr, {{c.x, c.y}, {c.x + side * 40, c.y - 70}, {c.x + side * 16, c.y - 70}});
      }
      fillRgb(cr, pal::kRed);
      pathCircle(cr, c.x, c.y + 6, 18);
      fillRgb(cr, pal::kGold);
      break;
  }
  sparkle(cr, c.x + 55, c.y + 55, 12, pal::kSnow);
}

void drawOrnaments(cairo_t* cr, int item) {
  const auto pts = foliagePoints(211, 10, 230, 720);
  for (size_t i = 0; i < pts.size(); ++i) {
    const Pt p = pts[i];
    switch (item) {
      case 1:  // candy canes
        // The straight part ends at (p.x + 6, p.y + 10), which is where the half circle starts, so
        // the crook joins without a gap and bends over to the left.
        cairo_move_to(cr, p.x + 6, p.y - 24);
        cairo_line_to(cr, p.x + 6, p.y + 10);
        cairo_arc(cr, p.x - 4, p.y + 10, 10, 0, kPi);
        strokeRgb(cr, pal::kSnow, 9);
        // The first stroke uses up the path, so it is laid again for the red stripes on the white
        // cane.
        cairo_move_to(cr, p.x + 6, p.y - 24);
        cairo_line_to(cr, p.x + 6, p.y + 10);
        cairo_arc(cr, p.x - 4, p.y + 10, 10, 0, kPi);
        {
          const double dash[] = {5, 5};
          cairo_set_dash(cr, dash, 2, 0);
          strokeRgb(cr, pal::kRed, 7);
          // Dashes stay set on the context; without this reset the next cane's white stroke would
          // be dashed too.
          cairo_set_dash(cr, nullptr, 0, 0);
        }
        break;
      case 2:  // bells
        cairo_move_to(cr, p.x - 16, p.y - 12);
        cairo_curve_to(cr, p.x - 14, p.y + 22, p.x + 14, p.y + 22, p.x + 16, p.y - 12);
        cairo_close_path(cr);
        fillRgb(cr, pal::kGold);
        pathCircle(cr, p.x, p.y - 14, 5);
        fillRgb(cr, pal::kDarkGold);
        break;
      case 3:
        snowflake(cr, p.x, p.y, 20, pal::kSnow, 5);
        break;
      case 4:  // bows
        pathPolygon(cr, {{p.x, p.y}, {p.x - 22, p.y + 14}, {p.x - 22, p.y - 14}});
        pathPolygon(cr, {{p.x, p.y}, {p.x + 22, p.y + 14}, {p.x + 22, p.y - 14}});
        fillRgb(cr, pal::kRed);
        pathCircle(cr, p.x, p.y, 6);
        fillRgb(cr, pal::kDarkRed);
        break;
      case 5:  // gingerbread men
        pathCircle(cr, p.x, p.y + 14, 9);
        pathRoundRectC(cr, p.x, p.y - 4, 20, 24, 8);
        pathRoundRectC(cr, p.x, p.y, 36, 9, 4);
        fillRgb(cr, hex(0xC7803F));
        break;
      case 6:  // pine cones
        pathEllipse(cr, p.x, p.y, 12, 20);
        fillRgb(cr, hex(0x8A5A33));
        for (int j = 0; j < 3; ++j) {
          cairo_move_to(cr, p.x - 10, p.y - 10 + j * 10);
          cairo_line_to(cr, p.x + 10, p.y - 10 + j * 10);
        }
        strokeRgb(cr, hex(0xC79466), 2);
        break;
      case 7:  // icicles
        pathPolygon(cr, {{p.x - 8, p.y + 14}, {p.x + 8, p.y + 14}, {p.x, p.y - 26}});
        fillRadial(cr, p.x - 2, p.y + 6, 26, pal::kSnow, pal::kSky);
        break;
      case 8:  // little gold stars
        pathStar(cr, p.x, p.y, 20, 9, 5);
        fillRgb(cr, pal::kGold);
        break;
      default:  // hearts
        pathHeart(cr, p.x, p.y, 17);
        fillRgb(cr, i % 2 == 0 ? pal::kPink : pal::kRed);
        break;
    }
  }
}

// Category numbers match the rows of kCategories counted from 1, and 5 falls to the default. The
// art is drawn in screen coordinates, so the caller's context must map those, as Canvas::at and
// zoomed do.
void drawDecoration(cairo_t* cr, int category, int item) {
  switch (category) {
    case 1:
      drawBaubles(cr, item);
      break;
    case 2:
      drawPresents(cr, item);
      break;
    case 3:
      drawGarland(cr, item);
      break;
    case 4:
      drawTopper(cr, item);
      break;
    default:
      drawOrnaments(cr, item);
      break;
  }
}

void background(Output& out) {
  Canvas c = Canvas::at(kScreenCentre, kScreenW, kScreenH);
  cairo_t* cr = c.cr();
  cairo_rectangle(cr, 0, 0, kScreenW, kScreenH);
  fillVertical(cr, kScreenH, hex(0x3D5F9E), 0, hex(0x7FA7DD));
  // Two tall windows with snow and a warm floor.
  for (double x : {110.0, 530.0}) {
    pathRoundRectC(cr, x, 640, 150, 420, 70);
    fillVertical(cr, 850, hex(0x1D3461), 430, hex(0x4E86D0), true);
    strokeRgb(cr, pal::kSnow, 10);
    // The window's x is the seed, so the two windows get different snow that comes out the same on
    // each run.
    Scatter rnd(static_cast<unsigned>(x));
    for (int i = 0; i < 14; ++i) {
      pathCircle(cr, x + rnd.range(-60, 60), rnd.range(450, 830), rnd.range(2, 5));
      fillRgb(cr, pal::kSnow);
    }
  }
  cairo_rectangle(cr, 0, 0, kScreenW, 150);
  fillVertical(cr, 150, hex(0xC98A56), 0, hex(0x8A5530));
  c.save(out, "TD_BG.png");
}

void treeImages(Output& out) {
  {
    Canvas c = Canvas::at(kTreePos, kTreeW, kTreeH);
    drawTree(c.cr());
    c.save(out, "TD_Tree_main.png");
  }
  for (int d = 1; d <= 5; ++d) {
    const Category& cat = kCategories[d - 1];
    for (int k = 1; k <= cat.items; ++k) {
      Canvas c = Canvas::at(cat.pos, cat.w, cat.h);
      drawDecoration(c.cr(), d, k);
      c.save(out, "TD_Main_" + std::to_string(d) + "_" + std::to_string(k) + ".png");
    }
  }
}

Canvas thumbCard() {
  Canvas c = Canvas::local(kThumb, kThumb);
  pathRoundRectC(c.cr(), kThumb / 2.0, kThumb / 2.0, kThumbCard - 5, kThumbCard - 5, 18);
  fillVertical(c.cr(), kThumb, pal::kSnow, 0, pal::kIce, true);
  strokeRgb(c.cr(), pal::kSky, 5);
  return c;
}

// Draws screen-space art scaled so that the region around `centre` of half size `half` fills
// the card.
void zoomed(cairo_t* cr, Pt centre, double half, const std::function<void(cairo_t*)>& draw) {
  cairo_save(cr);
  pathRoundRectC(cr, kThumb / 2.0, kThumb / 2.0, kThumbCard - 10, kThumbCard - 10, 14);
  cairo_clip(cr);
  const double s = (kThumbCard / 2.0 - 6) / half;
  cairo_translate(cr, kThumb / 2.0, kThumb / 2.0);
  cairo_scale(cr, s, s);
  cairo_translate(cr, -centre.x, -centre.y);
  draw(cr);
  cairo_restore(cr);
}

void thumbnails(Output& out) {
  struct View {
    Pt centre;
    double half;
    bool withTree;
  };
  const View views[] = {{{320, 450}, 175, true},
                        {{305, 70}, 190, false},
                        {{320, 430}, 190, true},
                        {kCategories[3].pos, 80, false},
                        {{320, 470}, 170, true}};
  for (int d = 1; d <= 5; ++d) {
    const View& v = views[d - 1];
    for (int k = 1; k <= kCategories[d - 1].items; ++k) {
      Canvas c = thumbCard();
      // The lambda captures by reference, which works because zoomed runs it before returning. The
      // tree must come first or it would hide the decoration.
      zoomed(c.cr(), v.centre, v.half, [&](cairo_t* cr) {
        if (v.withTree) {
          drawTree(cr);
        }
        drawDecoration(cr, d, k);
      });
      c.save(out, "TD_Thum_" + std::to_string(d) + "_" + std::to_string(k) + ".png");
    }
  }
}

void buttons(Output& out) {
  const Rgb colours[] = {pal::kRed, pal::kBlue, pal::kGreen, pal::kGold, pal::kPink};
  for (int d = 1; d <= 5; ++d) {
    Canvas c = Canvas::local(kThumb, kThumb);
    cairo_t* cr = c.cr();
    const double m = kThumb / 2.0;
    roundButton(cr, m, m, m, colours[d - 1]);
    cairo_save(cr);
    pathCircle(cr, m, m, m * 0.66);
    cairo_clip_preserve(cr);
    fillRgb(cr, pal::kSnow);
    cairo_restore(cr);
    switch (d) {
      case 1:
        bauble(cr, {m, m - 4}, 22, pal::kRed, 0);
        break;
      case 2:
        cairo_save(cr);
        // present stands on its own floor at x = 140, so that point is moved to the button's
        // middle and shrunk; the gift then spans y from 23.5 to about 71.
        cairo_translate(cr, m, m - 30);
        cairo_scale(cr, 0.55, 0.55);
        cairo_translate(cr, -140, 0);
        present(cr, 140, 80, 70, pal::kBlue, pal::kGold);
        cairo_restore(cr);
        break;
      case 3:
        for (int i = 0; i < 5; ++i) {
          const double x = m - 24 + i * 12;
          const double y = m + 6 - 12 * std::sin(kPi * i / 4);
          pathEllipse(cr, x, y, 4.5, 7);
          fillRgb(cr, i % 2 == 0 ? pal::kRed : pal::kGold);
        }
        break;
      case 4:
        pathStar(cr, m, m, 26, 11, 5);
        fillRgb(cr, pal::kGold);
        break;
      default:
        pathHeart(cr, m, m, 20);
        fillRgb(cr, pal::kPink);
        break;
    }
    c.save(out, "TD_Main_btn_" + std::to_string(d) + ".png");
  }
}

}  // namespace

void generateTree(Output& out) {
  background(out);
  treeImages(out);
  thumbnails(out);
  buttons(out);
}

}  // namespace art
