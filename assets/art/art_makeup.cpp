// The makeup scene: vanity background, the girl's portrait (white part and body), the nine
// categories' worn layers and thumbnails, the panels, category buttons and the colour slider.
#include <string>

#include "assets/art/girl.h"
#include "assets/art/hue_track.h"
#include "assets/art/item_scenes.h"
#include "assets/art/paint.h"
#include "game/layout/placements.h"

namespace art {

namespace {

constexpr Pt kScreenCentre = pt(layout::kScreenCentre);
constexpr int kScreenW = 640;
constexpr int kScreenH = 1136;
// The girl's images sit at one point inside a layer at (15, -10); canvases are drawn in the
// layer's own units, so every item layer has exactly the body's size and framing.
constexpr item_scenes::FigureFrame kGirl = {
    .position = pt(layout::makeup::kGirl),
    .width = 520,
    .height = 960,
    .framing = {{305, 748}, 0.7},
};
constexpr int kThumb = 90;
// The list puts thumbnails right at the screen's edge: the card keeps clear of it.
constexpr girl::Card kThumbCard = {82, 0};
constexpr int kButton = 130;
constexpr double kButtonFocusShare = 0.66;

using item_scenes::itemFile;
using item_scenes::kTrackH;
using item_scenes::kTrackW;

void background(Output& out) {
  Canvas c = Canvas::at(kScreenCentre, kScreenW, kScreenH);
  cairo_t* cr = c.cr();
  cairo_rectangle(cr, 0, 0, kScreenW, kScreenH);
  fillVertical(cr, kScreenH, hex(0xFFD9E8), 0, hex(0xE2F0FF));
  // Stripes of a soft wallpaper and a lit vanity mirror behind the girl.
  for (int x = 0; x < kScreenW; x += 64) {
    cairo_rectangle(cr, x, 0, 28, kScreenH);
  }
  fillRgb(cr, pal::kSnow, 0.25);
  pathRoundRectC(cr, 320, 640, 470, 760, 200);
  // The gradient's ends are the mirror's own edges, 640 plus and minus 380. The bulbs below stand
  // at x 85 and 555, right on its sides.
  fillVertical(cr, 1020, hex(0xEAF7FF), 260, hex(0xBFDDF5), true);
  strokeRgb(cr, pal::kGold, 16);
  for (int i = 0; i < 14; ++i) {
    const double y = 330 + i * 50;
    for (double x : {85.0, 555.0}) {
      pathCircle(cr, x, y, 11);
      fillRadial(cr, x - 3, y + 3, 14, pal::kSnow, hex(0xFFE28A));
    }
  }
  Scatter rnd(61);
  for (int i = 0; i < 20; ++i) {
    snowflake(cr, rnd.range(120, 520), rnd.range(300, 1000), rnd.range(6, 12), pal::kSnow, 2.5);
  }
  c.save(out, "MV_BG.png");
}

void girlLayers(Output& out) {
  item_scenes::saveFigure(out, kGirl, girl::Body::Portrait,
                          {"MV_girl_White_Part.png", "MV_girl_body.png", "MV_use_item_"},
                          girl::kMakeupCategories, girl::drawMakeupItem);
}

void thumbnails(Output& out) {
  for (int k = 1; k <= girl::kMakeupCategories; ++k) {
    for (int j = 1; j <= girl::kItems; ++j) {
      Canvas c = Canvas::local(kThumb, kThumb);
      girl::drawThumbnail(c.cr(), kThumb, kThumb, kThumbCard, girl::makeupFocus(k),
                          girl::Body::Portrait, true,
                          [&](cairo_t* cr) { girl::drawMakeupItem(cr, k, j); });
      c.save(out, itemFile("MV_thumb_item_", k, j));
    }
  }
}

// Category buttons: a round button framing the feature with the category's first item.
const Rgb kButtonColours[] = {pal::kPink, pal::kPurple, hex(0xB07A4A), pal::kDeepBlue, pal::kOrange,
                              pal::kTeal, pal::kRed,    pal::kGold,    pal::kGreen};

void buttons(Output& out) {
  for (int k = 1; k <= girl::kMakeupCategories; ++k) {
    Canvas c = Canvas::local(kButton, kButton);
    item_scenes::drawCategoryButton(c.cr(), kButton, kButtonColours[k - 1], girl::makeupFocus(k),
                                    kButtonFocusShare, [&](cairo_t* cr) {
                                      girl::drawBody(cr, girl::Body::Portrait, false);
                                      girl::drawMakeupItem(cr, k, 1);
                                    });
    c.save(out, "MV_panel_button_" + std::to_string(k) + ".png");
  }
}

void panels(Output& out) {
  {
    Canvas c = Canvas::local(kScreenW, 210);
    cairo_t* cr = c.cr();
    pathRoundRect(cr, 6, -60, kScreenW - 12, 264, 50);
    fillVertical(cr, 204, hex(0xFFF3F8), 0, hex(0xFFC9DE), true);
    strokeRgb(cr, pal::kPink, 8);
    for (int i = 0; i < 7; ++i) {
      sparkle(cr, 60 + i * 87, 188, 8, pal::kGold);
    }
    c.save(out, "MV_tool_panel.png");
  }
  item_scenes::saveThumbnailPanel(out, "MV_thumb_panel.png", hex(0xFFF6FA), hex(0xFFD3E4),
                                  pal::kPink);
  {
    // Points left; the scene mirrors it for the next-page arrow.
    Canvas c = Canvas::local(80, 110);
    roundButton(c.cr(), 40, 55, 40, pal::kPink);
    icon(c.cr(), Icon::Previous, 40, 55, 20, pal::kSnow);
    c.save(out, "MV_next_arrow.png");
  }
}

// The colour slider: a grey rainbow track, the full-colour progress over it, a round knob.
constexpr int kSliderBgW = 440;
constexpr int kSliderBgH = 96;
constexpr int kKnob = 84;

void slider(Output& out) {
  {
    Canvas c = Canvas::local(kSliderBgW, kSliderBgH);
    panel(c.cr(), kSliderBgW / 2.0, kSliderBgH / 2.0, kSliderBgW, kSliderBgH, 44, pal::kSnow,
          hex(0xFFE0EC), pal::kPink, 6);
    c.save(out, "Color_Changes_Panle_img_bg.png");
  }
  // The slider's own images show pure red, the colour of the rotation's worked examples; the
  // scenes put the track of the current category over them.
  {
    Canvas c = Canvas::local(kTrackW, kTrackH);
    drawHueTrack(c.cr(), kTrackW, kTrackH, pal::kPureRed, false);
    c.save(out, "Color_Changes_Panle_img.png");
  }
  {
    Canvas c = Canvas::local(kTrackW, kTrackH);
    drawHueTrack(c.cr(), kTrackW, kTrackH, pal::kPureRed, true);
    c.save(out, "Color_Changes_Panle1_img.png");
  }
  item_scenes::saveCategoryTracks(out, "makeup", girl::kMakeupCategories, girl::makeupColour);
  {
    Canvas c = Canvas::local(kKnob, kKnob);
    cairo_t* cr = c.cr();
    roundButton(cr, kKnob / 2.0, kKnob / 2.0, kKnob / 2.0, pal::kPink);
    sparkle(cr, kKnob / 2.0, kKnob / 2.0, 18, pal::kSnow);
    c.save(out, "Color_Changes_Buttons_img.png");
  }
}

}  // namespace

void generateMakeup(Output& out) {
  background(out);
  girlLayers(out);
  thumbnails(out);
  buttons(out);
  panels(out);
  slider(out);
}

}  // namespace art
