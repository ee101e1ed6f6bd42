// The dress-up scene: boutique background, the full-length girl (white part and body), the
// thirteen item layers (four clothing categories and the nine makeup categories on this figure),
// thumbnails, panels and category buttons.
#include <string>

#include "assets/art/girl.h"
#include "assets/art/item_scenes.h"
#include "assets/art/paint.h"
#include "game/layout/placements.h"

namespace art {

namespace {

constexpr Pt kScreenCentre = pt(layout::kScreenCentre);
constexpr int kScreenW = 640;
constexpr int kScreenH = 1136;
constexpr item_scenes::FigureFrame kFigure = {
    .position = pt(layout::dressup::kFigure),
    .width = 440,
    .height = 1080,
    .framing = {{340, 958}, 0.42},
};
constexpr int kThumbW = 90;
constexpr int kThumbH = 110;
// The list runs 10 units past the screen's right edge: the card sits left in its canvas so
// all of it shows.
constexpr girl::Card kThumbCard = {78, -6};
constexpr int kButton = 120;
constexpr double kButtonFocusShare = 0.62;
// Layers 5..13 carry makeup categories 1..9.
constexpr int kFirstMakeupLayer = 5;
constexpr int kLayers = 13;

using item_scenes::itemFile;

void background(Output& out) {
  Canvas c = Canvas::at(kScreenCentre, kScreenW, kScreenH);
  cairo_t* cr = c.cr();
  winterBackdrop(cr, hex(0x7FB6EA), hex(0xEAF5FF), 71);
  // Stage curtains and a round podium under the feet.
  for (double side : {-1.0, 1.0}) {
    // The sign mirrors one curtain: for -1 its top edge runs from x 0 to 150, for 1 from 640 to
    // 490. Both taper back to the screen edge at y 380.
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
    // The ten trim circles, centred from x 32 to 608, gather in one path and are filled together
    // after the loop.
    pathCircle(cr, 32 + i * 64, kScreenH - 70, 16);
  }
  fillRgb(cr, pal::kGold);
  pathEllipse(cr, 340, 160, 200, 46);
  // The final argument keeps the ellipse as the current path, so the gold stroke below still has
  // something to outline.
  fillVertical(cr, 206, pal::kSnow, 114, pal::kSky, true);
  strokeRgb(cr, pal::kGold, 6);
  c.save(out, "dressup_Bg.png");
}

// Turns a scene layer into a category: 1 to 4 are clothing categories unchanged, while makeup
// layers are shifted, so layer 13 becomes 13 - 5 + 1 = 9.
void drawLayerItem(cairo_t* cr, int layer, int item) {
  if (layer < kFirstMakeupLayer) {
    girl::drawDressItem(cr, layer, item);
  } else {
    girl::drawMakeupItem(cr, layer - kFirstMakeupLayer + 1, item);
  }
}

void figureLayers(Output& out) {
  item_scenes::saveFigure(
      out, kFigure, girl::Body::Full,
      {"Dress_up_char_white_part.png", "Dress_up_char.png", "dressup_use_item_"}, kLayers,
      drawLayerItem);
}

void thumbnails(Output& out) {
  for (int n = 1; n <= girl::kDressCategories; ++n) {
    for (int j = 1; j <= girl::kItems; ++j) {
      Canvas c = Canvas::local(kThumbW, kThumbH);
      // Goggles read best on the face; the other items alone.
      girl::drawThumbnail(c.cr(), kThumbW, kThumbH, kThumbCard, girl::dressFocus(n, j),
                          girl::Body::Full, n == 3,
                          [&](cairo_t* cr) { girl::drawDressItem(cr, n, j); });
      c.save(out, itemFile("Dressup_panel_", n, j));
    }
  }
}

// Indexed by category minus one, so it needs an entry for each of girl::kDressCategories.
const Rgb kButtonColours[] = {pal::kPink, pal::kPurple, pal::kBlue, pal::kRed};

void buttons(Output& out) {
  for (int n = 1; n <= girl::kDressCategories; ++n) {
    Canvas c = Canvas::local(kButton, kButton);
    const int item = (n == 1 || n == 4) ? 2 : 1;
    item_scenes::drawCategoryButton(c.cr(), kButton, kButtonColours[n - 1],
                                    girl::dressFocus(n, item), kButtonFocusShare, [&](cairo_t* cr) {
                                      if (n == 3) {
                                        girl::drawBody(cr, girl::Body::Full, false);
                                      }
                                      girl::drawDressItem(cr, n, item);
                                    });
    c.save(out, "Dressup_penal_Tool_" + std::to_string(n) + ".png");
  }
}

// One image for both side panels.
void panel(Output& out) {
  item_scenes::saveThumbnailPanel(out, "Drees_up_Boy_Panel.png", hex(0xF2F9FF), hex(0xC9E3F8),
                                  pal::kBlue);
}

}  // namespace

void generateDressup(Output& out) {
  background(out);
  figureLayers(out);
  thumbnails(out);
  buttons(out);
  item_scenes::saveCategoryTracks(out, "dressup", girl::kDressCategories, girl::dressColour);
  panel(out);
}

}  // namespace art
