// The dress-up scene: boutique background, the full-length girl (white part and body), the
// thirteen item layers (four clothing categories and the nine makeup categories on this figure),
// thumbnails, panels and category buttons.
#include <string>

#include "assets/art/girl.h"
#include "assets/art/hue_track.h"
#include "assets/art/paint.h"
#include "game/layout/placements.h"

namespace art {

namespace {

constexpr Pt kScreenCentre = pt(layout::kScreenCentre);
constexpr int kScreenW = 640;
constexpr int kScreenH = 1136;
constexpr Pt kFigurePos = pt(layout::dressup::kFigure);
constexpr int kFigureW = 440;
constexpr int kFigureH = 1080;
constexpr girl::Framing kFull = {{340, 958}, 0.42};
constexpr int kThumbW = 90;
constexpr int kThumbH = 110;
// The list runs 10 units past the screen's right edge: the card sits left in its canvas so
// all of it shows.
constexpr girl::Card kThumbCard = {78, -6};
constexpr int kButton = 120;
constexpr int kPanelW = 150;
constexpr int kPanelH = 720;
// Layers 5..13 carry makeup categories 1..9.
constexpr int kFirstMakeupLayer = 5;
constexpr int kLayers = 13;

std::string name(const char* prefix, int a, int b) {
  return std::string(prefix) + std::to_string(a) + "_" + std::to_string(b) + ".png";
}

void background(Output& out) {
  Canvas c = Canvas::at(kScreenCentre, kScreenW, kScreenH);
  cairo_t* cr = c.cr();
  winterBackdrop(cr, hex(0x7FB6EA), hex(0xEAF5FF), 71);
  // Stage curtains and a round podium under the feet.
  for (double side : {-1.0, 1.0}) {
    const double x = side < 0 ? 0 : kScreenW;
    cairo_move_to(cr, x, kScreenH);
    cairo_line_to(cr, x + side * -150, kScreenH);
    cairo_curve_to(cr, x - side * 60, 900, x - side * 120, 500, x, 380);
    cairo_close_path(cr);
    fillVertical(cr, kScreenH, pal::kRed, 380, pal::kDarkRed);
  }
  cairo_rectangle(cr, 0, kScreenH - 70, kScreenW, 70);
  fillVertical(cr, kScreenH, pal::kDarkRed, kScreenH - 70, pal::kRed);
  for (int i = 0; i < 10; ++i) {
    pathCircle(cr, 32 + i * 64, kScreenH - 70, 16);
  }
  fillRgb(cr, pal::kGold);
  pathEllipse(cr, 340, 160, 200, 46);
  fillVertical(cr, 206, pal::kSnow, 114, pal::kSky, true);
  strokeRgb(cr, pal::kGold, 6);
  c.save(out, "dressup_Bg.png");
}

void drawLayerItem(cairo_t* cr, int layer, int item) {
  if (layer < kFirstMakeupLayer) {
    girl::drawDressItem(cr, layer, item);
  } else {
    girl::drawMakeupItem(cr, layer - kFirstMakeupLayer + 1, item);
  }
}

void figureLayers(Output& out) {
  {
    Canvas c = Canvas::at(kFigurePos, kFigureW, kFigureH);
    girl::applyFraming(c.cr(), kFull);
    girl::drawWhitePart(c.cr(), girl::Body::Full);
    c.save(out, "Dress_up_char_white_part.png");
  }
  {
    Canvas c = Canvas::at(kFigurePos, kFigureW, kFigureH);
    girl::applyFraming(c.cr(), kFull);
    girl::drawBody(c.cr(), girl::Body::Full, true);
    c.save(out, "Dress_up_char.png");
  }
  for (int n = 1; n <= kLayers; ++n) {
    for (int j = 0; j <= girl::kItems; ++j) {
      Canvas c = Canvas::at(kFigurePos, kFigureW, kFigureH);
      girl::applyFraming(c.cr(), kFull);
      drawLayerItem(c.cr(), n, j);
      c.save(out, name("dressup_use_item_", n, j));
    }
  }
}

void thumbnails(Output& out) {
  for (int n = 1; n <= girl::kDressCategories; ++n) {
    for (int j = 1; j <= girl::kItems; ++j) {
      Canvas c = Canvas::local(kThumbW, kThumbH);
      // Goggles read best on the face; the other items alone.
      girl::drawThumbnail(c.cr(), kThumbW, kThumbH, kThumbCard, girl::dressFocus(n, j),
                          girl::Body::Full, n == 3,
                          [&](cairo_t* cr) { girl::drawDressItem(cr, n, j); });
      c.save(out, name("Dressup_panel_", n, j));
    }
  }
}

const Rgb kButtonColours[] = {pal::kPink, pal::kPurple, pal::kBlue, pal::kRed};

void buttons(Output& out) {
  for (int n = 1; n <= girl::kDressCategories; ++n) {
    Canvas c = Canvas::local(kButton, kButton);
    cairo_t* cr = c.cr();
    const double m = kButton / 2.0;
    roundButton(cr, m, m, m, kButtonColours[n - 1]);
    cairo_save(cr);
    pathCircle(cr, m, m, m * 0.66);
    cairo_clip_preserve(cr);
    fillRgb(cr, pal::kSnow);
    const int item = (n == 1 || n == 4) ? 2 : 1;
    const girl::Focus f = girl::dressFocus(n, item);
    const double s = m * 0.62 / f.half;
    cairo_translate(cr, m, m);
    cairo_scale(cr, s, s);
    cairo_translate(cr, -f.centre.x, -f.centre.y);
    if (n == 3) {
      girl::drawBody(cr, girl::Body::Full, false);
    }
    girl::drawDressItem(cr, n, item);
    cairo_restore(cr);
    c.save(out, "Dressup_penal_Tool_" + std::to_string(n) + ".png");
  }
}

// The colour slider's track for each category (the same size as the slider's own images).
constexpr int kTrackW = 370;
constexpr int kTrackH = 34;

void tracks(Output& out) {
  for (int n = 1; n <= girl::kDressCategories; ++n) {
    for (bool progress : {false, true}) {
      Canvas c = Canvas::local(kTrackW, kTrackH);
      drawHueTrack(c.cr(), kTrackW, kTrackH, girl::dressColour(n), progress);
      c.save(out, std::string(progress ? "hue_progress_dressup_" : "hue_track_dressup_") +
                      std::to_string(n) + ".png");
    }
  }
}

void panel(Output& out) {
  // One image for both side panels; the thumbnail slot is x 45 to 150, y 70 to 640.
  Canvas c = Canvas::local(kPanelW, kPanelH);
  cairo_t* cr = c.cr();
  pathRoundRect(cr, 30, 40, 160, 640, 40);
  fillVertical(cr, 680, hex(0xF2F9FF), 40, hex(0xC9E3F8), true);
  strokeRgb(cr, pal::kBlue, 8);
  pathRoundRect(cr, 42, 64, 140, 582, 26);
  fillRgb(cr, pal::kSnow, 0.6);
  c.save(out, "Drees_up_Boy_Panel.png");
}

}  // namespace

void generateDressup(Output& out) {
  background(out);
  figureLayers(out);
  thumbnails(out);
  buttons(out);
  tracks(out);
  panel(out);
}

}  // namespace art
