/*
 * Paints small particle images with cairo and saves them as PNG files. textureSet() pairs each
 * file name with a pixel size and a draw function, and writeTexture() runs that function on a new
 * image surface before encoding it. Each draw function works in a square of the given size, scales
 * its shape from that number and expects no path in progress. Cairo's y axis points down, so
 * angles grow clockwise on screen.
 */
#include "assets/particles/textures.h"

#include <cairo.h>

#include <cmath>
#include <numbers>

namespace fx {

namespace {

constexpr double kTau = 2.0 * std::numbers::pi;

// Fades white from `alpha` at the centre to zero at `radius`, fastest near the middle: with alpha
// 1.0 the stops are 1, 0.55, 0.15 and 0. The path must be empty on entry, since cairo_arc would
// join a leftover point to the circle with a line.
void radialGlow(cairo_t* cr, double cx, double cy, double radius, double alpha) {
  cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
  cairo_pattern_add_color_stop_rgba(glow, 0.0, 1, 1, 1, alpha);
  cairo_pattern_add_color_stop_rgba(glow, 0.3, 1, 1, 1, alpha * 0.55);
  cairo_pattern_add_color_stop_rgba(glow, 0.65, 1, 1, 1, alpha * 0.15);
  cairo_pattern_add_color_stop_rgba(glow, 1.0, 1, 1, 1, 0);
  cairo_set_source(cr, glow);
  cairo_arc(cr, cx, cy, radius, 0, kTau);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
}

// A four-pointed twinkle with curved sides over a soft halo.
void drawStar(cairo_t* cr, double size) {
  const double c = size / 2.0;
  radialGlow(cr, c, c, c, 0.45);
  const double tip = c * 0.98;
  const double waist = c * 0.24;
  cairo_move_to(cr, c, c - tip);
  for (int i = 0; i < 4; ++i) {
    // The first pass starts at -90 degrees, which is up, where the move above put the pen; the
    // fourth ends at 270 degrees, the same tip.
    const double a0 = -std::numbers::pi / 2.0 + i * kTau / 4.0;
    const double a1 = a0 + kTau / 4.0;
    const double mid = (a0 + a1) / 2.0;
    cairo_curve_to(cr, c + waist * std::cos(a0), c + waist * std::sin(a0),
                   c + waist * std::cos(mid), c + waist * std::sin(mid), c + waist * std::cos(a1),
                   c + waist * std::sin(a1));
    cairo_line_to(cr, c + tip * std::cos(a1), c + tip * std::sin(a1));
  }
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  cairo_fill(cr);
  radialGlow(cr, c, c, c * 0.3, 1.0);
}

void drawGlow(cairo_t* cr, double size) {
  radialGlow(cr, size / 2, size / 2, size / 2, 1.0);
}

// A falling drop: pointed on top, round below, with a highlight.
void drawDrop(cairo_t* cr, double size) {
  const double cx = size / 2.0;
  const double r = size * 0.26;
  const double cy = size * 0.66;
  const double top = size * 0.06;
  cairo_move_to(cr, cx, top);
  // The second control point lies straight above the end point, so the side arrives vertical and
  // runs into the circle without a corner.
  cairo_curve_to(cr, cx + r * 0.35, cy - r * 1.4, cx + r, cy - r * 0.8, cx + r, cy);
  cairo_arc(cr, cx, cy, r, 0, std::numbers::pi);
  cairo_curve_to(cr, cx - r, cy - r * 0.8, cx - r * 0.35, cy - r * 1.4, cx, top);
  cairo_close_path(cr);
  cairo_pattern_t* body = cairo_pattern_create_linear(cx - r, 0, cx + r, 0);
  cairo_pattern_add_color_stop_rgba(body, 0.0, 1, 1, 1, 0.75);
  cairo_pattern_add_color_stop_rgba(body, 1.0, 0.85, 0.92, 1.0, 0.95);
  cairo_set_source(cr, body);
  cairo_fill(cr);
  cairo_pattern_destroy(body);
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  cairo_arc(cr, cx - r * 0.4, cy - r * 0.25, r * 0.22, 0, kTau);
  cairo_fill(cr);
}

// A soft cloud: a few overlapping faint puffs.
void drawSteam(cairo_t* cr, double size) {
  struct Puff {
    double x, y, r, alpha;
  };
  // Fractions of the size. Every puff stays inside the square; the first just reaches the bottom
  // edge, 0.55 + 0.45 = 1.
  static constexpr Puff kPuffs[] = {
      {0.5, 0.55, 0.45, 0.55},
      {0.35, 0.45, 0.3, 0.45},
      {0.65, 0.42, 0.3, 0.45},
      {0.5, 0.35, 0.25, 0.35},
  };
  for (const Puff& p : kPuffs) {
    radialGlow(cr, p.x * size, p.y * size, p.r * size, p.alpha);
  }
}

// A paper confetti piece: a rounded strip with a fold shadow.
void drawConfetti(cairo_t* cr, double size) {
  const double w = size * 0.8;
  const double h = size * 0.45;
  const double x = (size - w) / 2.0;
  const double y = (size - h) / 2.0;
  const double r = h * 0.25;
  cairo_new_sub_path(cr);
  // Cairo joins each arc to the one before with a straight line, which gives the edges. At size 32
  // the strip is 25.6 by 14.4 with corners of radius 3.6.
  cairo_arc(cr, x + w - r, y + r, r, -std::numbers::pi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, std::numbers::pi / 2);
  cairo_arc(cr, x + r, y + h - r, r, std::numbers::pi / 2, std::numbers::pi);
  cairo_arc(cr, x + r, y + r, r, std::numbers::pi, 3 * std::numbers::pi / 2);
  cairo_close_path(cr);
  cairo_pattern_t* fold = cairo_pattern_create_linear(x, 0, x + w, 0);
  cairo_pattern_add_color_stop_rgba(fold, 0.0, 1, 1, 1, 1);
  cairo_pattern_add_color_stop_rgba(fold, 0.5, 0.82, 0.82, 0.82, 1);
  cairo_pattern_add_color_stop_rgba(fold, 1.0, 1, 1, 1, 1);
  cairo_set_source(cr, fold);
  cairo_fill(cr);
  cairo_pattern_destroy(fold);
}

}  // namespace

const std::vector<TextureDef>& textureSet() {
  static const std::vector<TextureDef> kSet = {
      {"fx_star.png", 64, drawStar},         {"fx_glow.png", 64, drawGlow},
      {"fx_drop.png", 48, drawDrop},         {"fx_steam.png", 64, drawSteam},
      {"fx_confetti.png", 32, drawConfetti},
  };
  return kSet;
}

bool writeTexture(const TextureDef& def, const std::string& path, std::string* error) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, def.size, def.size);
  cairo_t* cr = cairo_create(surface);
  def.draw(cr, def.size);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  // Cairo reports a failed surface through its status rather than a null pointer, so a failed
  // creation also ends up here.
  const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    *error = "cannot write " + path + ": " + cairo_status_to_string(status);
    return false;
  }
  return true;
}

}  // namespace fx
