// Shared buttons, splash, main menu, level map and the rate-us popup.
#include <cmath>
#include <string>

#include "assets/art/girl.h"
#include "assets/art/paint.h"
#include "game/layout/placements.h"

namespace art {

namespace {

constexpr int kScreenW = 640;
constexpr int kScreenH = 1136;
constexpr Pt kScreenCentre = pt(layout::kScreenCentre);

// Round icon buttons: file, size, base colour, icon.
struct RoundButton {
  const char* name;
  int size;
  Rgb base;
  Icon glyph;
};
const RoundButton kRoundButtons[] = {
    {"setting_1.png", 100, pal::kBlue, Icon::Gear},
    {"setting_2.png", 100, pal::kGreen, Icon::Map},
    {"setting_3.png", 100, pal::kPink, Icon::Music},
    {"Setting_3_off.png", 100, hex(0x9AA8BC), Icon::MusicOff},
    {"setting_4.png", 100, pal::kGold, Icon::Share},
    {"setting_Home.png", 100, pal::kBlue, Icon::Home},
    {"setting_Next.png", 130, pal::kGreen, Icon::Next},
    {"mainscreen_Play_2.png", 210, pal::kRed, Icon::Play},
    {"mainscreen_Sound_2.png", 100, pal::kBlue, Icon::SpeakerOn},
    {"mainscreen_Sound_off_2.png", 100, hex(0x9AA8BC), Icon::SpeakerOff},
    {"mainscreen_More_2.png", 100, pal::kPurple, Icon::More},
    {"Rate_Close_Button.png", 90, pal::kRed, Icon::Close},
};

void roundIconButton(Output& out, const RoundButton& b) {
  Canvas c = Canvas::local(b.size, b.size);
  const double r = b.size / 2.0;
  roundButton(c.cr(), r, r, r, b.base);
  icon(c.cr(), b.glyph, r + (b.glyph == Icon::Play ? r * 0.06 : 0), r, r * 0.48, pal::kSnow);
  c.save(out, b.name);
}

void thumbNone(Output& out) {
  constexpr int kSize = 90;
  Canvas c = Canvas::local(kSize, kSize);
  panel(c.cr(), 45, 45, kSize, kSize, 20, pal::kSnow, pal::kIce, pal::kSky, 5);
  icon(c.cr(), Icon::None, 45, 45, 30, pal::kRed);
  c.save(out, "thumb_none.png");
}

void adStrip(Output& out) {
  Canvas c = Canvas::local(kScreenW, 200);
  cairo_rectangle(c.cr(), 0, 0, kScreenW, 200);
  fillVertical(c.cr(), 200, hex(0xDCEBF7), 0, hex(0xC3D7EA));
  Scatter rnd(7);
  for (int i = 0; i < 14; ++i) {
    snowflake(c.cr(), rnd.range(10, 630), rnd.range(20, 180), rnd.range(6, 12), pal::kSnow, 2.5);
  }
  c.save(out, "Ad_Size.png");
}

// Sets the name twice around (x, y). The first pass has a wide white outline, the second a narrow
// blue one on top, so white remains as a halo outside the blue. At size 96 the outlines are about
// 21 and 7.7 units wide.
void title(cairo_t* cr, double x, double y, double size) {
  centredText(cr, "Glimmora", x, y, size, pal::kPink, pal::kSnow, size * 0.22);
  centredText(cr, "Glimmora", x, y, size, pal::kPink, pal::kDeepBlue, size * 0.08);
  for (int i = 0; i < 3; ++i) {
    // Three flakes above the text, at its middle and 2.3 sizes to either side: x 99.2, 320 and
    // 540.8 on the splash.
    snowflake(cr, x - size * 2.3 + i * size * 2.3, y + size * 0.9, size * 0.18, pal::kSnow,
              size * 0.05);
  }
}

// Draws a present in units of s, with y near the middle of the box. The body reaches from y -
// 0.75s to y + 0.45s, and the lid covers its top edge and ends at y + 0.66s.
void giftIcon(cairo_t* cr, double x, double y, double s, Rgb box, Rgb ribbon) {
  pathRoundRectC(cr, x, y - s * 0.15, s * 1.5, s * 1.2, s * 0.12);
  fillVertical(cr, y + s * 0.45, lighter(box, 0.2), y - s * 0.75, darker(box, 0.1));
  pathRoundRectC(cr, x, y + s * 0.48, s * 1.7, s * 0.36, s * 0.1);
  fillRgb(cr, lighter(box, 0.1));
  // The band's height of 1.41s takes it from the foot of the body to the top of the lid, so it has
  // to be drawn after both.
  cairo_rectangle(cr, x - s * 0.13, y - s * 0.75, s * 0.26, s * 1.41);
  fillRgb(cr, ribbon);
  pathEllipse(cr, x - s * 0.32, y + s * 0.8, s * 0.3, s * 0.18);
  pathEllipse(cr, x + s * 0.32, y + s * 0.8, s * 0.3, s * 0.18);
  fillRgb(cr, ribbon);
}

// The tree stands from y - s to y + s with the star centred on its tip.
void treeIcon(cairo_t* cr, double x, double y, double s) {
  pineTree(cr, x, y - s, s * 2, pal::kGreen);
  pathStar(cr, x, y + s * 1.0, s * 0.28, s * 0.12, 5);
  fillRgb(cr, pal::kGold);
  const Rgb balls[] = {pal::kRed, pal::kGold, pal::kBlue, pal::kPink};
  for (int i = 0; i < 6; ++i) {
    // Six balls in two rows of three. i / 3 is integer division and gives the row: ball 4 is in
    // column 1 and row 1, so it hangs at (x, y + 0.05s) and takes colour 4 % 4 = 0, red.
    pathCircle(cr, x + ((i % 3) - 1) * s * 0.28, y - s * 0.45 + (i / 3) * s * 0.5, s * 0.09);
    fillRgb(cr, balls[i % 4]);
  }
}

void splash(Output& out) {
  {
    Canvas c = Canvas::at(kScreenCentre, kScreenW, kScreenH);
    winterBackdrop(c.cr(), hex(0x5E9FE0), hex(0xDDF0FF), 11);
    pathCircle(c.cr(), 320, 720, 210);
    fillRadial(c.cr(), 320, 760, 230, hex(0xFFFFFF), hex(0xBFE1FA));
    pathCircle(c.cr(), 320, 720, 210);
    strokeRgb(c.cr(), pal::kSnow, 10);
    treeIcon(c.cr(), 250, 690, 110);
    giftIcon(c.cr(), 410, 610, 70, pal::kRed, pal::kGold);
    title(c.cr(), 320, 990, 96);
    for (int i = 0; i < 8; ++i) {
      sparkle(c.cr(), 140 + i * 50, 470 + (i % 3) * 20, 10, pal::kGold);
    }
    c.save(out, "SP_Bg.png");
  }
  constexpr int kBarW = 440;
  constexpr int kBarH = 56;
  {
    // An opaque track: the part the bar has not reached yet is a filled groove, not a window
    // onto the trees behind.
    Canvas c = Canvas::local(kBarW, kBarH);
    pathRoundRectC(c.cr(), kBarW / 2.0, kBarH / 2.0, kBarW - 8, kBarH - 8, 24);
    fillVertical(c.cr(), kBarH, hex(0x3C5C94), 0, hex(0x5A7DB8), true);
    strokeRgb(c.cr(), pal::kSnow, 4);
    c.save(out, "SP_Loading_Back.png");
  }
  {
    // Candy-cane stripes inside the frame's border; the bar reveals it from the left.
    Canvas c = Canvas::local(kBarW, kBarH);
    cairo_t* cr = c.cr();
    pathRoundRectC(cr, kBarW / 2.0, kBarH / 2.0, kBarW - 14, kBarH - 14, 20);
    cairo_clip_preserve(cr);
    fillRgb(cr, pal::kSnow);
    for (int i = -2; i < 24; ++i) {
      pathPolygon(
          cr,
          {{i * 24.0, 0}, {i * 24.0 + 12, 0}, {i * 24.0 + 12 + 40, kBarH}, {i * 24.0 + 40, kBarH}});
    }
    fillRgb(cr, pal::kRed);
    cairo_rectangle(cr, 0, kBarH * 0.55, kBarW, kBarH * 0.25);
    fillRgb(cr, pal::kSnow, 0.3);
    c.save(out, "SP_Loading_Progress.png");
  }
}

// The little cottage behind the girl: walls, a roof with snow lying on both slopes, a chimney,
// a lit window and a door.
void cottage(cairo_t* cr) {
  constexpr Pt kApex = {500, 580};
  constexpr double kEaveY = 480;
  constexpr double kEaveHalf = 110;
  pathRoundRectC(cr, 500, 420, 190, 130, 10);
  fillVertical(cr, 485, hex(0xD68A58), 355, hex(0xB86A3E));
  cairo_rectangle(cr, 540, 520, 30, 60);
  fillRgb(cr, hex(0x9A4A3A));
  pathRoundRectC(cr, 555, 584, 40, 14, 7);
  fillRgb(cr, pal::kSnow);
  pathPolygon(cr, {{kApex.x - kEaveHalf, kEaveY}, kApex, {kApex.x + kEaveHalf, kEaveY}});
  fillRgb(cr, pal::kDarkRed);
  // Snow along the roof's edges, thick at the ridge, with a few drips over the eaves.
  cairo_move_to(cr, kApex.x - kEaveHalf + 4, kEaveY + 6);
  cairo_line_to(cr, kApex.x, kApex.y + 6);
  cairo_line_to(cr, kApex.x + kEaveHalf - 4, kEaveY + 6);
  strokeRgb(cr, pal::kSnow, 20);
  for (double x : {410.0, 432.0, 568.0, 594.0}) {
    const double y = kEaveY + 6 + (kEaveHalf - std::fabs(x - kApex.x)) * 0.9;
    pathEllipse(cr, x, y - 12, 7, 11);
  }
  fillRgb(cr, pal::kSnow);
  pathRoundRectC(cr, 455, 425, 50, 50, 8);
  fillKeepRgb(cr, pal::kGold);
  strokeRgb(cr, hex(0x9A4A3A), 4);
  cairo_move_to(cr, 455, 400);
  cairo_line_to(cr, 455, 450);
  cairo_move_to(cr, 430, 425);
  cairo_line_to(cr, 480, 425);
  strokeRgb(cr, hex(0x9A4A3A), 3);
  pathRoundRectC(cr, 540, 393, 40, 76, 8);
  fillRgb(cr, hex(0x8A4A30));
  pathCircle(cr, 530, 393, 4);
  fillRgb(cr, pal::kGold);
}

void mainMenu(Output& out) {
  {
    Canvas c = Canvas::at(kScreenCentre, kScreenW, kScreenH);
    cairo_t* cr = c.cr();
    winterBackdrop(cr, hex(0x3E7CCB), hex(0xCFE8FB), 23);
    // A moon and a little snowy cottage behind the girl.
    pathCircle(cr, 520, 1040, 60);
    fillRadial(cr, 505, 1055, 70, hex(0xFFFBE6), hex(0xFFE9A8));
    cottage(cr);
    c.save(out, "mainscreen_Background_2.png");
  }
  {
    // The girl dressed for winter, full length.
    constexpr int kW = 440;
    constexpr int kH = 1000;
    Canvas c = Canvas::local(kW, kH);
    cairo_t* cr = c.cr();
    girl::applyFraming(cr, {{kW / 2.0, kH - 150.0}, 0.44});
    // Her own hair and face, in a fur-trimmed winter dress and fur boots.
    girl::drawWhitePart(cr, girl::Body::Full);
    girl::drawBody(cr, girl::Body::Full, false);
    girl::drawDressItem(cr, 4, 3);
    girl::drawDressItem(cr, 1, 7);
    c.save(out, "MS_char_1.png");
  }
  {
    Canvas c = Canvas::local(560, 220);
    cairo_t* cr = c.cr();
    pathRoundRectC(cr, 280, 100, 540, 150, 70);
    fillVertical(cr, 175, hex(0x6FB6F2), 25, pal::kDeepBlue, true);
    strokeRgb(cr, pal::kSnow, 8);
    // Snow on the banner's top edge.
    for (int i = 0; i < 9; ++i) {
      pathCircle(cr, 60 + i * 55, 172, 18 + (i % 2) * 6);
    }
    fillRgb(cr, pal::kSnow);
    centredText(cr, "Glimmora", 280, 98, 92, pal::kSnow, pal::kPink, 14);
    sparkle(cr, 40, 190, 18, pal::kGold);
    sparkle(cr, 520, 40, 16, pal::kGold);
    c.save(out, "mainscreen_title_2.png");
  }
}

// Level map: five medallions along a snowy path. Level 3's point lies so near the right edge
// that a medallion centred on it runs off the screen: its medallion is drawn `shift` units to
// the left of the point, in a canvas wide enough to hold it, and its badge sits on its left.
struct LevelMedallion {
  Pt pos;
  Rgb ring;
  double shift;
};
const LevelMedallion kLevels[layout::kLevelCount] = {
    {pt(layout::kLevelButtons[0]), pal::kPink, 0},
    {pt(layout::kLevelButtons[1]), pal::kPurple, 0},
    {pt(layout::kLevelButtons[2]), pal::kBlue, -20},
    {pt(layout::kLevelButtons[3]), pal::kRed, 0},
    {pt(layout::kLevelButtons[4]), pal::kGreen, 0}};
constexpr int kLevelSize = 180;

// Draws a level's symbol around (x, y) in units of s; levelMap passes 52. Level 5 has no case of
// its own and falls to the tree.
void levelPicture(cairo_t* cr, int level, double x, double y, double s) {
  switch (level) {
    case 1: {  // spa: a bubbly bathtub
      pathRoundRectC(cr, x, y - s * 0.2, s * 1.5, s * 0.7, s * 0.3);
      fillVertical(cr, y + s * 0.15, pal::kSnow, y - s * 0.55, pal::kSky);
      for (int i = 0; i < 5; ++i) {
        // The foam bubbles are 0.27s apart with a radius of 0.2s, so neighbours overlap and one
        // fill merges them into a single mass.
        pathCircle(cr, x - s * 0.55 + i * s * 0.27, y + s * 0.2 + (i % 2) * s * 0.12, s * 0.2);
      }
      fillRgb(cr, pal::kSnow);
      pathCircle(cr, x + s * 0.45, y + s * 0.62, s * 0.12);
      pathCircle(cr, x - s * 0.2, y + s * 0.7, s * 0.08);
      strokeRgb(cr, pal::kBlue, 3);
      break;
    }
    case 2: {  // makeup: a lipstick and a blush compact
      pathRoundRectC(cr, x - s * 0.3, y - s * 0.35, s * 0.4, s * 0.6, s * 0.06);
      fillRgb(cr, pal::kGold);
      // Only the top of the lipstick is slanted, from 0.5s on the right down to 0.3s on the left.
      pathPolygon(cr, {{x - s * 0.45, y - s * 0.05},
                       {x - s * 0.15, y - s * 0.05},
                       {x - s * 0.15, y + s * 0.5},
                       {x - s * 0.45, y + s * 0.3}});
      fillRgb(cr, pal::kRed);
      pathCircle(cr, x + s * 0.38, y - s * 0.1, s * 0.38);
      fillRgb(cr, pal::kSnow);
      pathCircle(cr, x + s * 0.38, y - s * 0.1, s * 0.28);
      fillRgb(cr, pal::kPink);
      break;
    }
    case 3: {  // dress-up: a party dress
      pathPolygon(cr, {{x - s * 0.25, y + s * 0.6},
                       {x + s * 0.25, y + s * 0.6},
                       {x + s * 0.2, y + s * 0.1},
                       {x + s * 0.65, y - s * 0.65},
                       {x - s * 0.65, y - s * 0.65},
                       {x - s * 0.2, y + s * 0.1}});
      fillVertical(cr, y + s * 0.6, pal::kPink, y - s * 0.65, pal::kPurple);
      pathStar(cr, x, y + s * 0.1, s * 0.14, s * 0.06, 5);
      fillRgb(cr, pal::kGold);
      break;
    }
    case 4:
      giftIcon(cr, x, y - s * 0.05, s * 0.65, pal::kRed, pal::kGold);
      break;
    default:
      treeIcon(cr, x, y - s * 0.05, s * 0.6);
      break;
  }
}

void levelMap(Output& out) {
  {
    Canvas c = Canvas::at(kScreenCentre, kScreenW, kScreenH);
    cairo_t* cr = c.cr();
    winterBackdrop(cr, hex(0x86C2F0), hex(0xF2FAFF), 37);
    cairo_rectangle(cr, 0, 0, kScreenW, kScreenH);
    fillVertical(cr, kScreenH, hex(0xEAF6FF), 0, hex(0xFFFFFF));
    Scatter rnd(41);
    for (int i = 0; i < 14; ++i) {
      pineTree(cr, rnd.range(20, 620), rnd.range(60, 1080), rnd.range(60, 100),
               i % 2 == 0 ? pal::kGreen : pal::kDarkGreen);
    }
    // The path from level to level: a wide icy lane with footsteps.
    cairo_move_to(cr, kLevels[0].pos.x, kLevels[0].pos.y);
    for (int i = 1; i < 5; ++i) {
      const Pt a = kLevels[i - 1].pos;
      const Pt b = kLevels[i].pos;
      cairo_curve_to(cr, a.x, (a.y + b.y) / 2, b.x, (a.y + b.y) / 2, b.x, b.y);
    }
    cairo_path_t* lane = cairo_copy_path(cr);
    strokeRgb(cr, hex(0xBFE0F7), 70);
    cairo_append_path(cr, lane);
    const double dashes[] = {2, 36};
    cairo_set_dash(cr, dashes, 2, 0);
    strokeRgb(cr, pal::kSnow, 16);
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_path_destroy(lane);
    for (int i = 0; i < 40; ++i) {
      const double r = rnd.range(5, 12);
      snowflake(cr, rnd.range(0, 640), rnd.range(0, 1136), r, hex(0xBFDDF5), r * 0.2);
    }
    c.save(out, "Level_Bg.png");
  }
  for (int n = 1; n <= 5; ++n) {
    const LevelMedallion& medallion = kLevels[n - 1];
    const int width = kLevelSize + 2 * static_cast<int>(std::fabs(medallion.shift));
    Canvas c = Canvas::local(width, kLevelSize);
    cairo_t* cr = c.cr();
    const double m = kLevelSize / 2.0;
    const double cx = width / 2.0 + medallion.shift;
    softShadow(cr, cx, m - 6, m * 0.92, m * 0.86, 0.3);
    pathCircle(cr, cx, m, m - 6);
    fillRgb(cr, pal::kSnow);
    pathCircle(cr, cx, m, m - 16);
    fillRadial(cr, cx - 20, m + 25, m, lighter(medallion.ring, 0.5), medallion.ring);
    pathCircle(cr, cx, m, m - 30);
    fillRadial(cr, cx - 15, m + 20, m, pal::kSnow, pal::kIce);
    levelPicture(cr, n, cx, m - 6, 52);
    // The level number on a gold badge, on the side that stays on the screen.
    const double badgeX = cx + (medallion.shift < 0 ? -52 : 52);
    pathCircle(cr, badgeX, m + 52, 26);
    fillKeepRgb(cr, pal::kGold);
    strokeRgb(cr, pal::kSnow, 5);
    centredText(cr, std::to_string(n), badgeX, m + 52, 30, pal::kSnow, pal::kDarkGold, 4);
    c.save(out, "Level_Map_" + std::to_string(n) + ".png");
  }
}

// Rate-us popup; the panel size fits the fixed child positions (close at (537, 368), stars at
// x 93..489).
constexpr int kPanelW = 600;
constexpr int kPanelH = 440;
constexpr int kStarSize = 90;

void rateUs(Output& out) {
  {
    Canvas c = Canvas::at(kScreenCentre, kScreenW, kScreenH);
    cairo_rectangle(c.cr(), 0, 0, kScreenW, kScreenH);
    fillRgb(c.cr(), pal::kNavy);
    c.save(out, "RP_BG.png");
  }
  {
    Canvas c = Canvas::local(kPanelW, kPanelH);
    cairo_t* cr = c.cr();
    // A plain frosty panel: flakes scattered over it read as snow falling in front of it.
    panel(cr, kPanelW / 2.0, kPanelH / 2.0, kPanelW, kPanelH, 50, pal::kSnow, hex(0xD8EEFF),
          pal::kBlue, 10);
    c.save(out, "RP_Back_Panel.png");
  }
  {
    Canvas c = Canvas::local(360, 90);
    cairo_t* cr = c.cr();
    pathHeart(cr, 30, 45, 22);
    pathHeart(cr, 330, 45, 22);
    fillRgb(cr, pal::kPink);
    centredText(cr, "Rate us!", 180, 45, 50, pal::kDeepBlue, pal::kSnow, 8);
    c.save(out, "RP_Rate_Us.png");
  }
  for (bool on : {false, true}) {
    Canvas c = Canvas::local(kStarSize, kStarSize);
    cairo_t* cr = c.cr();
    pathStar(cr, 45, 43, 42, 19, 5);
    if (on) {
      fillRadial(cr, 38, 55, 50, hex(0xFFF3B0), pal::kGold, true);
      strokeRgb(cr, pal::kDarkGold, 4);
      sparkle(cr, 32, 56, 8, pal::kSnow);
    } else {
      fillKeepRgb(cr, hex(0xDCE6F0));
      strokeRgb(cr, hex(0x9AAFC6), 4);
    }
    c.save(out, on ? "RP_Star_On.png" : "RP_Star_Off.png");
  }
  struct Pill {
    const char* name;
    Rgb base;
    Icon glyph;
  };
  for (const Pill& p : {Pill{"RP_Contect.png", pal::kBlue, Icon::Mail},
                        Pill{"RP_Rate.png", pal::kGreen, Icon::Star}}) {
    Canvas c = Canvas::local(220, 90);
    pillButton(c.cr(), 110, 45, 220, 90, p.base);
    icon(c.cr(), p.glyph, 110, 45, 30, pal::kSnow);
    c.save(out, p.name);
  }
}

}  // namespace

void generateMenus(Output& out) {
  for (const RoundButton& b : kRoundButtons) {
    roundIconButton(out, b);
  }
  thumbNone(out);
  adStrip(out);
  splash(out);
  mainMenu(out);
  levelMap(out);
  rateUs(out);
}

}  // namespace art
