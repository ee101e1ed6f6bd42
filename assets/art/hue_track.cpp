#include "assets/art/hue_track.h"

#include "game/common/hue_matrix.h"

namespace art {

namespace {
constexpr double kFullTurn = 6.283185307179586;
}

Rgb hueRotated(Rgb c, double v) {
  float m[3][3];
  // The scenes form the angle as v x pi x 2 in double precision and round it to float.
  hueMatrix(m, static_cast<float>(v * kFullTurn));
  const float in[3] = {static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b)};
  float out[3];
  applyHueMatrix(m, in, out);
  return {out[0], out[1], out[2]};
}

void drawHueTrack(cairo_t* cr, int w, int h, Rgb c, bool progress) {
  // One column per pixel: a gradient's own interpolation would not follow the rotation.
  constexpr double kInset = 2;
  const double radius = (h - 2 * kInset) / 2;
  cairo_save(cr);
  pathRoundRect(cr, kInset, kInset, w - 2 * kInset, h - 2 * kInset, radius);
  cairo_clip(cr);
  for (int x = 0; x < w; ++x) {
    const Rgb col = hueRotated(c, (x + 0.5) / w);
    cairo_rectangle(cr, x, 0, 1, h);
    fillRgb(cr, col);
  }
  cairo_restore(cr);
  pathRoundRect(cr, kInset + 1, kInset + 1, w - 2 * kInset - 2, h - 2 * kInset - 2, radius - 1);
  strokeRgb(cr, pal::kSnow, progress ? 3 : 2, progress ? 0.9 : 0.6);
  if (progress) {
    // A thin glossy line along the top, clear of the colours' middle.
    pathRoundRect(cr, radius, h * 0.66, w - 2 * radius, h * 0.12, h * 0.06);
    fillRgb(cr, pal::kSnow, 0.45);
  }
}

}  // namespace art
