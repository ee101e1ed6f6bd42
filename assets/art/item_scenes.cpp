#include "assets/art/item_scenes.h"

#include "assets/art/hue_track.h"

namespace art::item_scenes {

namespace {

constexpr double kDiscShare = 0.66;  // the snowy disc's share of the button's radius
constexpr int kPanelW = 150;
constexpr int kPanelH = 720;

void saveFramed(Output& out, const FigureFrame& frame, const std::string& file,
                const std::function<void(cairo_t*)>& draw) {
  Canvas c = Canvas::at(frame.position, frame.width, frame.height);
  girl::applyFraming(c.cr(), frame.framing);
  draw(c.cr());
  c.save(out, file);
}

}  // namespace

std::string itemFile(const char* prefix, int a, int b) {
  return std::string(prefix) + std::to_string(a) + "_" + std::to_string(b) + ".png";
}

void saveFigure(Output& out, const FigureFrame& frame, girl::Body body, const FigureFiles& files,
                int layers, const std::function<void(cairo_t*, int layer, int item)>& drawItem) {
  saveFramed(out, frame, files.whitePart, [&](cairo_t* cr) { girl::drawWhitePart(cr, body); });
  saveFramed(out, frame, files.body, [&](cairo_t* cr) { girl::drawBody(cr, body, true); });
  for (int n = 1; n <= layers; ++n) {
    for (int j = 0; j <= girl::kItems; ++j) {
      saveFramed(out, frame, itemFile(files.wornPrefix, n, j),
                 [&](cairo_t* cr) { drawItem(cr, n, j); });
    }
  }
}

void drawCategoryButton(cairo_t* cr, int size, Rgb colour, girl::Focus focus, double focusShare,
                        const std::function<void(cairo_t*)>& draw) {
  const double m = size / 2.0;
  roundButton(cr, m, m, m, colour);
  cairo_save(cr);
  pathCircle(cr, m, m, m * kDiscShare);
  cairo_clip_preserve(cr);
  fillRgb(cr, pal::kSnow);
  const double s = m * focusShare / focus.half;
  cairo_translate(cr, m, m);
  cairo_scale(cr, s, s);
  cairo_translate(cr, -focus.centre.x, -focus.centre.y);
  draw(cr);
  cairo_restore(cr);
}

void saveCategoryTracks(Output& out, const char* scene, int categories, Rgb (*colour)(int)) {
  for (int k = 1; k <= categories; ++k) {
    for (bool progress : {false, true}) {
      Canvas c = Canvas::local(kTrackW, kTrackH);
      drawHueTrack(c.cr(), kTrackW, kTrackH, colour(k), progress);
      c.save(out, std::string(progress ? "hue_progress_" : "hue_track_") + scene + "_" +
                      std::to_string(k) + ".png");
    }
  }
}

void saveThumbnailPanel(Output& out, const char* file, Rgb top, Rgb bottom, Rgb edge) {
  Canvas c = Canvas::local(kPanelW, kPanelH);
  cairo_t* cr = c.cr();
  pathRoundRect(cr, 30, 40, 160, 640, 40);
  fillVertical(cr, 680, top, 40, bottom, true);
  strokeRgb(cr, edge, 8);
  pathRoundRect(cr, 42, 64, 140, 582, 26);
  fillRgb(cr, pal::kSnow, 0.6);
  c.save(out, file);
}

}  // namespace art::item_scenes
