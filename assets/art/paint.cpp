#include "assets/art/paint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <png.h>
#include <utility>

namespace art {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

// Linear blend per channel: t = 0 gives a and t = 1 gives b. t is not clamped, so values outside
// 0..1 extrapolate past the two colours.
Rgb mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb lighter(Rgb c, double t) {
  return mix(c, pal::kSnow, t);
}
// Blending towards black scales each channel by 1 - t, so a channel of 0.8 with t = 0.25 becomes
// 0.6.
Rgb darker(Rgb c, double t) {
  return mix(c, {0, 0, 0}, t);
}

// A duplicate counts as a failure of the whole run, not just of this call. The linear search keeps
// names_ in the order of writing, which is the order of the manifest.
bool Output::add(const std::string& name) {
  for (const auto& n : names_) {
    if (n == name) {
      fail("image written twice: " + name);
      return false;
    }
  }
  names_.push_back(name);
  return true;
}

// The flag is never reset. The run goes on after a failure, so later problems are reported too,
// and main turns the flag into exit code 1.
void Output::fail(const std::string& why) {
  std::fprintf(stderr, "artgen: %s\n", why.c_str());
  failed_ = true;
}

// Cairo applies the last transform first to a point, so a design point is shifted, then flipped,
// then moved down by h. With centre (320, 568) and a 200 x 100 image, the point (320, 568) shifts
// to (100, 50), flips to (100, -50) and lands on pixel (100, 50), the middle of the image.
Canvas::Canvas(Pt centre, int w, int h) : w_(w), h_(h), centre_(centre) {
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cr_ = cairo_create(surface_);
  // Design space has y up; the sprite's centre lands on `centre`.
  cairo_translate(cr_, 0, h);
  cairo_scale(cr_, 1, -1);
  cairo_translate(cr_, -(centre.x - w / 2.0), -(centre.y - h / 2.0));
  // Round joins and caps are the default for every stroke on this canvas; the icons rely on them
  // for soft corners and rounded line ends.
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

Canvas Canvas::at(Pt centre, int w, int h) {
  return Canvas(centre, w, h);
}
// With the centre at half the size the final shift is zero, so design (0, 0) is the bottom-left
// corner.
Canvas Canvas::local(int w, int h) {
  return Canvas({w / 2.0, h / 2.0}, w, h);
}

// The source gives up both cairo handles, so its destructor releases nothing and each handle is
// freed once. Its size and centre stay readable, but it can no longer be drawn on.
Canvas::Canvas(Canvas&& other) noexcept
    : surface_(std::exchange(other.surface_, nullptr)),
      cr_(std::exchange(other.cr_, nullptr)),
      w_(other.w_),
      h_(other.h_),
      centre_(other.centre_) {}

Canvas::~Canvas() {
  if (cr_ != nullptr) {
    cairo_destroy(cr_);
  }
  if (surface_ != nullptr) {
    cairo_surface_destroy(surface_);
  }
}

namespace {

// Writes the canvas as 8-bit RGBA (also where every pixel is opaque, which cairo's own writer
// would store as RGB) and with no time chunk, so equal drawings give equal bytes.
bool writeRgbaPng(cairo_surface_t* surface, const std::string& path) {
  // The surface must be flushed before this call, because the pixels are read straight from
  // cairo's memory.
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // Built before setjmp, so a jump back from libpng does not skip its construction and the return
  // below still frees it.
  std::vector<unsigned char> row(static_cast<size_t>(w) * 4);
  // libpng reports errors by jumping back here with a non-zero value. Any write error after this
  // point therefore ends in this block, which may leave a partly written file on disk.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) {
    // Rows are stride bytes apart, which may be more than w * 4, so each row start is computed
    // from the stride.
    const uint32_t* src = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      // cairo keeps premultiplied native-endian ARGB.
      const uint32_t p = src[x];
      const unsigned a = p >> 24;
      unsigned r = (p >> 16) & 0xff;
      unsigned g = (p >> 8) & 0xff;
      unsigned b = p & 0xff;
      // PNG wants straight alpha, so the colour is divided by alpha again, with a / 2 added to
      // round to nearest. For a = 128 and r = 64 this is (16320 + 64) / 128 = 128. Alpha 0 would
      // divide by zero, and alpha 255 needs no change.
      if (a != 0 && a != 255) {
        r = (r * 255 + a / 2) / a;
        g = (g * 255 + a / 2) / a;
        b = (b * 255 + a / 2) / a;
      }
      unsigned char* d = &row[static_cast<size_t>(x) * 4];
      // The clamp stops a channel larger than its alpha from wrapping round when narrowed to a
      // byte.
      d[0] = static_cast<unsigned char>(std::min(r, 255u));
      d[1] = static_cast<unsigned char>(std::min(g, 255u));
      d[2] = static_cast<unsigned char>(std::min(b, 255u));
      d[3] = static_cast<unsigned char>(a);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered data may reach the disk only on close, so a full disk can first show up here.
  return std::fclose(f) == 0;
}

}  // namespace

// The name is claimed before the file is opened, so a duplicate leaves the earlier image
// untouched. If the write itself fails, the name stays in the list but the run is marked as
// failed.
void Canvas::save(Output& out, const std::string& name) {
  if (!out.add(name)) {
    return;
  }
  // Finishes pending drawing, which cairo requires before its pixel memory is read directly.
  cairo_surface_flush(surface_);
  const std::string path = out.dir() + "/" + name;
  if (!writeRgbaPng(surface_, path)) {
    out.fail("cannot write " + path);
  }
}

void pathCircle(cairo_t* cr, double x, double y, double r) {
  // Starts a separate subpath; without it cairo_arc would draw a line from the current point to
  // the start of the circle.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
  cairo_close_path(cr);
}

// Draws a unit circle under a scaled transform. The transform is restored before anyone paints, so
// a later stroke has an even width all round instead of being squashed with the shape. Neither
// radius may be 0, since cairo rejects a scale that cannot be inverted and the context then stays
// in an error state.
void pathEllipse(cairo_t* cr, double x, double y, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_close_path(cr);
  cairo_restore(cr);
}

void pathRoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Limits the radius to half the shorter side, so opposite corners cannot overlap: a 100 x 20 box
  // asked for radius 30 gets 10 and becomes a capsule.
  r = std::min(r, std::min(w, h) / 2);
  cairo_new_sub_path(cr);
  // (x, y) is the bottom-left corner in y-up space. The arcs run anticlockwise from the bottom
  // right, and cairo links each to the next with a line, which makes the straight sides.
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

void pathRoundRectC(cairo_t* cr, double cx, double cy, double w, double h, double r) {
  pathRoundRect(cr, cx - w / 2, cy - h / 2, w, h, r);
}

void pathStar(cairo_t* cr, double x, double y, double rOuter, double rInner, int points,
              double rotationRad) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < points * 2; ++i) {
    // Starting at a quarter turn puts the first tip straight up. Five points give ten vertices 36
    // degrees apart, alternating between the outer and inner radius.
    const double a = kPi / 2 + rotationRad + i * kPi / points;
    const double r = (i % 2 == 0) ? rOuter : rInner;
    const double px = x + r * std::cos(a);
    const double py = y + r * std::sin(a);
    if (i == 0) {
      cairo_move_to(cr, px, py);
    } else {
      cairo_line_to(cr, px, py);
    }
  }
  cairo_close_path(cr);
}

void pathHeart(cairo_t* cr, double x, double y, double s) {
  // Point at the bottom, two lobes at the top; s is the half width.
  cairo_new_sub_path(cr);
  // Four curves run from the bottom tip up the left side to the notch at y + s * 0.5 and back down
  // the right. The last two mirror the first two, so a change to one half needs the same change in
  // the other.
  cairo_move_to(cr, x, y - s);
  cairo_curve_to(cr, x - s * 0.2, y - s * 0.6, x - s * 1.05, y - s * 0.15, x - s, y + s * 0.35);
  cairo_curve_to(cr, x - s * 0.95, y + s * 0.95, x - s * 0.2, y + s * 1.0, x, y + s * 0.5);
  cairo_curve_to(cr, x + s * 0.2, y + s * 1.0, x + s * 0.95, y + s * 0.95, x + s, y + s * 0.35);
  cairo_curve_to(cr, x + s * 1.05, y - s * 0.15, x + s * 0.2, y - s * 0.6, x, y - s);
  cairo_close_path(cr);
}

void pathPolygon(cairo_t* cr, const std::vector<Pt>& points) {
  cairo_new_sub_path(cr);
  for (size_t i = 0; i < points.size(); ++i) {
    if (i == 0) {
      cairo_move_to(cr, points[i].x, points[i].y);
    } else {
      cairo_line_to(cr, points[i].x, points[i].y);
    }
  }
  cairo_close_path(cr);
}

void setRgb(cairo_t* cr, Rgb c, double alpha) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}
void fillRgb(cairo_t* cr, Rgb c, double alpha) {
  setRgb(cr, c, alpha);
  cairo_fill(cr);
}
// Keeps the path so that a stroke or second fill can reuse the same outline; the caller must
// consume it, or it joins the next shape.
void fillKeepRgb(cairo_t* cr, Rgb c, double alpha) {
  setRgb(cr, c, alpha);
  cairo_fill_preserve(cr);
}
void strokeRgb(cairo_t* cr, Rgb c, double width, double alpha) {
  setRgb(cr, c, alpha);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// Beyond yTop and yBottom the end colours simply continue, so the gradient need not match the
// height of the shape. The context holds its own reference to the pattern, which is why it can be
// released here right after painting.
void fillVertical(cairo_t* cr, double yTop, Rgb top, double yBottom, Rgb bottom, bool keep) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, yTop, 0, yBottom);
  cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, p);
  if (keep) {
    cairo_fill_preserve(cr);
  } else {
    cairo_fill(cr);
  }
  cairo_pattern_destroy(p);
}

void fillRadial(cairo_t* cr, double x, double y, double r, Rgb inner, Rgb outer, bool keep) {
  cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, r);
  cairo_pattern_add_color_stop_rgb(p, 0, inner.r, inner.g, inner.b);
  cairo_pattern_add_color_stop_rgb(p, 1, outer.r, outer.g, outer.b);
  cairo_set_source(cr, p);
  if (keep) {
    cairo_fill_preserve(cr);
  } else {
    cairo_fill(cr);
  }
  cairo_pattern_destroy(p);
}

// The six arms, 60 degrees apart, are gathered into one path under changing rotations and stroked
// once. Restoring the rotation does not discard the path, because cairo keeps it outside the saved
// state.
void snowflake(cairo_t* cr, double x, double y, double r, Rgb c, double width) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  for (int i = 0; i < 6; ++i) {
    cairo_save(cr);
    cairo_rotate(cr, i * kPi / 3);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 0, r);
    cairo_move_to(cr, 0, r * 0.55);
    cairo_line_to(cr, r * 0.25, r * 0.8);
    cairo_move_to(cr, 0, r * 0.55);
    cairo_line_to(cr, -r * 0.25, r * 0.8);
    cairo_restore(cr);
  }
  strokeRgb(cr, c, width);
  cairo_restore(cr);
}

void sparkle(cairo_t* cr, double x, double y, double r, Rgb c, double alpha) {
  pathStar(cr, x, y, r, r * 0.28, 4);
  fillRgb(cr, c, alpha);
}

// The fill happens inside the squashed transform, so the fade is squashed too and reaches zero
// alpha exactly at the rim of the ellipse. It expects an empty path, since the arc would connect
// to a current point, and a non-zero rx and ry.
void softShadow(cairo_t* cr, double x, double y, double rx, double ry, double alpha) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, 1, ry / rx);
  cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, rx);
  cairo_pattern_add_color_stop_rgba(p, 0, 0.1, 0.15, 0.3, alpha);
  cairo_pattern_add_color_stop_rgba(p, 1, 0.1, 0.15, 0.3, 0);
  cairo_set_source(cr, p);
  cairo_arc(cr, 0, 0, rx, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  cairo_restore(cr);
}

void roundButton(cairo_t* cr, double x, double y, double r, Rgb base) {
  // The shadow fades out inside the button's square, so nothing is cut where the image ends.
  softShadow(cr, x, y - r * 0.05, r * 0.93, r * 0.93, 0.3);
  pathCircle(cr, x, y, r * 0.92);
  fillRgb(cr, pal::kSnow);
  pathCircle(cr, x, y, r * 0.81);
  fillRadial(cr, x - r * 0.25, y + r * 0.35, r * 1.2, lighter(base, 0.35), darker(base, 0.15));
  // Glossy highlight on the upper half.
  pathEllipse(cr, x, y + r * 0.42, r * 0.58, r * 0.28);
  fillRgb(cr, pal::kSnow, 0.28);
}

void pillButton(cairo_t* cr, double cx, double cy, double w, double h, Rgb base) {
  // Pill and shadow end inside the w x h box.
  softShadow(cr, cx, cy - h * 0.06, w * 0.48, h * 0.42, 0.22);
  pathRoundRectC(cr, cx, cy + h * 0.02, w * 0.94, h * 0.86, h * 0.42);
  fillRgb(cr, pal::kSnow);
  pathRoundRectC(cr, cx, cy + h * 0.02, w * 0.94 - 12, h * 0.86 - 12, h * 0.36);
  fillVertical(cr, cy + h / 2, lighter(base, 0.3), cy - h / 2, darker(base, 0.15));
  pathRoundRectC(cr, cx, cy + h * 0.2, w * 0.8, h * 0.22, h * 0.11);
  fillRgb(cr, pal::kSnow, 0.25);
}

void panel(cairo_t* cr, double cx, double cy, double w, double h, double radius, Rgb top,
           Rgb bottom, Rgb border, double borderWidth) {
  // The border's outer edge stays a little inside the w x h box.
  constexpr double kClearance = 3;
  pathRoundRectC(cr, cx, cy, w - borderWidth - kClearance, h - borderWidth - kClearance, radius);
  fillVertical(cr, cy + h / 2, top, cy - h / 2, bottom, true);
  strokeRgb(cr, border, borderWidth);
}

void centredText(cairo_t* cr, const std::string& text, double x, double y, double size, Rgb fill,
                 Rgb outline, double outlineWidth) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, 1, -1);  // text is laid out y-down
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text.c_str(), &ext);
  // Centres the inked box, not the advance width or baseline. With x_bearing 2 and width 40 the
  // pen starts at -22 and the ink spans -20 to 20. Text with descenders therefore sits at a
  // different baseline from text without.
  cairo_move_to(cr, -ext.x_bearing - ext.width / 2, -ext.y_bearing - ext.height / 2);
  cairo_text_path(cr, text.c_str());
  // The outline is stroked before the fill, which covers its inner half, so about half of
  // outlineWidth shows around each letter.
  if (outlineWidth > 0) {
    setRgb(cr, outline);
    cairo_set_line_width(cr, outlineWidth);
    cairo_stroke_preserve(cr);
  }
  fillRgb(cr, fill);
  cairo_restore(cr);
}

namespace {

// Multiplying the x offsets by dir mirrors the shape. Only the path is added; the caller paints
// it.
void arrowShape(cairo_t* cr, double x, double y, double s, double dir) {
  // A fat rounded arrow pointing right (dir 1) or left (dir -1).
  pathPolygon(cr, {{x - dir * s * 0.8, y + s * 0.28},
                   {x + dir * s * 0.05, y + s * 0.28},
                   {x + dir * s * 0.05, y + s * 0.75},
                   {x + dir * s * 0.9, y},
                   {x + dir * s * 0.05, y - s * 0.75},
                   {x + dir * s * 0.05, y - s * 0.28},
                   {x - dir * s * 0.8, y - s * 0.28}});
}

void speaker(cairo_t* cr, double x, double y, double s) {
  pathPolygon(cr, {{x - s * 0.8, y + s * 0.3},
                   {x - s * 0.4, y + s * 0.3},
                   {x + s * 0.1, y + s * 0.75},
                   {x + s * 0.1, y - s * 0.75},
                   {x - s * 0.4, y - s * 0.3},
                   {x - s * 0.8, y - s * 0.3}});
}

void note(cairo_t* cr, double x, double y, double s, Rgb c) {
  pathEllipse(cr, x - s * 0.45, y - s * 0.5, s * 0.3, s * 0.22);
  pathEllipse(cr, x + s * 0.45, y - s * 0.35, s * 0.3, s * 0.22);
  // The heads are filled apart from the stem because the ellipses and the polygon wind in opposite
  // directions. In a single fill their overlap would cancel out under the default winding rule and
  // leave holes.
  fillRgb(cr, c);
  pathPolygon(cr, {{x - s * 0.2, y - s * 0.5},
                   {x - s * 0.2, y + s * 0.65},
                   {x + s * 0.72, y + s * 0.8},
                   {x + s * 0.72, y - s * 0.35},
                   {x + s * 0.58, y - s * 0.35},
                   {x + s * 0.58, y + s * 0.52},
                   {x - s * 0.06, y + s * 0.42},
                   {x - s * 0.06, y - s * 0.5}});
  fillRgb(cr, c);
}

void slash(cairo_t* cr, double x, double y, double s, Rgb c) {
  cairo_move_to(cr, x - s * 0.8, y + s * 0.8);
  cairo_line_to(cr, x + s * 0.8, y - s * 0.8);
  // The wider red line goes first and the narrower one on top, which leaves a red edge of 0.09 s
  // on each side. Stroking clears the path, so the line has to be built twice.
  strokeRgb(cr, pal::kRed, s * 0.32);
  cairo_move_to(cr, x - s * 0.8, y + s * 0.8);
  cairo_line_to(cr, x + s * 0.8, y - s * 0.8);
  strokeRgb(cr, c, s * 0.14);
}

}  // namespace

void icon(cairo_t* cr, Icon which, double x, double y, double s, Rgb c) {
  // The cases change the line width, source and fill rule; the matching restore at the end keeps
  // those changes from leaking into the caller's drawing.
  cairo_save(cr);
  switch (which) {
    case Icon::Play:
      cairo_move_to(cr, x - s * 0.45, y + s * 0.7);
      cairo_line_to(cr, x + s * 0.75, y);
      cairo_line_to(cr, x - s * 0.45, y - s * 0.7);
      cairo_close_path(cr);
      setRgb(cr, c);
      // Filling and then stroking the same outline rounds the corners and grows the triangle by
      // half the line width, 0.125 s, on every side.
      cairo_fill_preserve(cr);
      cairo_set_line_width(cr, s * 0.25);
      cairo_stroke(cr);
      break;
    case Icon::SpeakerOn:
    case Icon::SpeakerOff:
      speaker(cr, x - s * 0.1, y, s);
      fillRgb(cr, c);
      if (which == Icon::SpeakerOn) {
        for (int i = 1; i <= 2; ++i) {
          cairo_new_sub_path(cr);
          // Two quarter-circle waves open to the right, with radii of 0.65 s and 0.95 s.
          cairo_arc(cr, x + s * 0.05, y, s * (0.35 + 0.3 * i), -kPi / 4, kPi / 4);
          strokeRgb(cr, c, s * 0.14);
        }
      } else {
        slash(cr, x, y, s, c);
      }
      break;
    case Icon::More:
      for (int i = 0; i < 4; ++i) {
        // The index runs top left, top right, bottom left, bottom right. Tiles of 0.62 s on
        // centres 0.76 s apart leave gaps of 0.14 s.
        const double dx = (i % 2 == 0 ? -1 : 1) * s * 0.38;
        const double dy = (i < 2 ? 1 : -1) * s * 0.38;
        pathRoundRectC(cr, x + dx, y + dy, s * 0.62, s * 0.62, s * 0.16);
      }
      fillRgb(cr, c);
      break;
    case Icon::Home:
      pathPolygon(cr, {{x, y + s * 0.85},
                       {x + s * 0.9, y + s * 0.05},
                       {x + s * 0.6, y + s * 0.05},
                       {x + s * 0.6, y - s * 0.75},
                       {x + s * 0.18, y - s * 0.75},
                       {x + s * 0.18, y - s * 0.25},
                       {x - s * 0.18, y - s * 0.25},
                       {x - s * 0.18, y - s * 0.75},
                       {x - s * 0.6, y - s * 0.75},
                       {x - s * 0.6, y + s * 0.05},
                       {x - s * 0.9, y + s * 0.05}});
      fillRgb(cr, c);
      break;
    case Icon::Next:
    case Icon::Previous:
      arrowShape(cr, x, y, s, which == Icon::Next ? 1 : -1);
      setRgb(cr, c);
      cairo_fill_preserve(cr);
      cairo_set_line_width(cr, s * 0.18);
      cairo_stroke(cr);
      break;
    case Icon::Gear: {
      const int teeth = 8;
      cairo_new_sub_path(cr);
      for (int i = 0; i < teeth * 4; ++i) {
        const double a = i * 2 * kPi / (teeth * 4);
        // Each tooth takes four vertices, 11.25 degrees apart: two on the outer radius and two on
        // the inner.
        const double r = (i % 4 < 2) ? s * 0.9 : s * 0.68;
        const double px = x + r * std::cos(a);
        const double py = y + r * std::sin(a);
        if (i == 0) {
          cairo_move_to(cr, px, py);
        } else {
          cairo_line_to(cr, px, py);
        }
      }
      cairo_close_path(cr);
      pathCircle(cr, x, y, s * 0.3);
      // Even-odd filling turns the inner circle into a hole. Outline and circle wind the same way,
      // so the default rule would fill it solid.
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
      fillRgb(cr, c);
      break;
    }
    case Icon::Map:
      // A map pin over a folded map.
      pathPolygon(cr, {{x - s * 0.9, y - s * 0.2},
                       {x - s * 0.3, y},
                       {x + s * 0.3, y - s * 0.2},
                       {x + s * 0.9, y},
                       {x + s * 0.9, y - s * 0.8},
                       {x + s * 0.3, y - s},
                       {x - s * 0.3, y - s * 0.8},
                       {x - s * 0.9, y - s}});
      fillRgb(cr, c, 0.85);
      cairo_new_sub_path(cr);
      // The arc covers 234 degrees over the top of the pin; the line to the tip and the closing
      // line form its two straight sides.
      cairo_arc(cr, x, y + s * 0.4, s * 0.42, -kPi * 0.15, kPi * 1.15);
      cairo_line_to(cr, x, y - s * 0.45);
      cairo_close_path(cr);
      pathCircle(cr, x, y + s * 0.4, s * 0.16);
      // Needed for the small circle to become the eye of the pin, through which the background
      // shows.
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
      fillRgb(cr, c);
      break;
    case Icon::Music:
    case Icon::MusicOff:
      note(cr, x, y, s, c);
      if (which == Icon::MusicOff) {
        slash(cr, x, y, s, c);
      }
      break;
    case Icon::Share:
      cairo_move_to(cr, x + s * 0.5, y + s * 0.55);
      cairo_line_to(cr, x - s * 0.5, y);
      cairo_line_to(cr, x + s * 0.5, y - s * 0.55);
      strokeRgb(cr, c, s * 0.16);
      // The dots are painted after the lines and cover their ends and the bend.
      pathCircle(cr, x + s * 0.5, y + s * 0.55, s * 0.26);
      pathCircle(cr, x - s * 0.5, y, s * 0.26);
      pathCircle(cr, x + s * 0.5, y - s * 0.55, s * 0.26);
      fillRgb(cr, c);
      break;
    case Icon::Close:
      cairo_move_to(cr, x - s * 0.55, y + s * 0.55);
      cairo_line_to(cr, x + s * 0.55, y - s * 0.55);
      cairo_move_to(cr, x + s * 0.55, y + s * 0.55);
      cairo_line_to(cr, x - s * 0.55, y - s * 0.55);
      strokeRgb(cr, c, s * 0.3);
      break;
    case Icon::Mail:
      pathRoundRectC(cr, x, y, s * 1.7, s * 1.2, s * 0.15);
      fillRgb(cr, c);
      cairo_move_to(cr, x - s * 0.8, y + s * 0.5);
      cairo_line_to(cr, x, y - s * 0.1);
      cairo_line_to(cr, x + s * 0.8, y + s * 0.5);
      // The flap uses a fixed dark colour, because a line in c would vanish against the envelope.
      strokeRgb(cr, pal::kDeepBlue, s * 0.12);
      break;
    case Icon::Heart:
      pathHeart(cr, x, y - s * 0.05, s * 0.85);
      fillRgb(cr, c);
      break;
    case Icon::Replay:
      cairo_new_sub_path(cr);
      // The arc runs for 306 degrees and leaves a gap of 54 at the top. The arrowhead below sits
      // on its start and points right, into the gap.
      cairo_arc(cr, x, y, s * 0.6, kPi * 0.6, kPi * 2.3);
      strokeRgb(cr, c, s * 0.22);
      pathPolygon(
          cr,
          {{x - s * 0.6, y + s * 0.95}, {x - s * 0.05, y + s * 0.6}, {x - s * 0.65, y + s * 0.25}});
      fillRgb(cr, c);
      break;
    case Icon::Star:
      pathStar(cr, x, y, s * 0.95, s * 0.42, 5);
      setRgb(cr, c);
      cairo_fill_preserve(cr);
      cairo_set_line_width(cr, s * 0.1);
      cairo_stroke(cr);
      break;
    case Icon::None:
      pathCircle(cr, x, y, s * 0.75);
      strokeRgb(cr, c, s * 0.22);
      // 0.53 is about 0.75 times the cosine of 45 degrees, so the diagonal ends on the ring.
      cairo_move_to(cr, x - s * 0.53, y - s * 0.53);
      cairo_line_to(cr, x + s * 0.53, y + s * 0.53);
      strokeRgb(cr, c, s * 0.22);
      break;
  }
  cairo_restore(cr);
}

double Scatter::next() {
  // A linear congruential step that relies on unsigned wrap-around, so the same seed always gives
  // the same sequence.
  state_ = state_ * 1664525u + 1013904223u;
  // Drops the low 8 bits, the least random ones in this kind of generator, and divides the
  // remaining 24 by 2^24. The result can be 0 but never reaches 1.
  return (state_ >> 8) / 16777216.0;
}

// (x, y) is the foot of the trunk. The three tiers start at 0.12, 0.37 and 0.62 of h and peak at
// 0.62, 0.82 and 1.02, so the tree stands slightly taller than h. Drawing upwards lets each tier
// overlap the one below.
void pineTree(cairo_t* cr, double x, double y, double h, Rgb c) {
  const double w = h * 0.55;
  cairo_rectangle(cr, x - w * 0.08, y, w * 0.16, h * 0.15);
  fillRgb(cr, pal::kWood);
  for (int i = 0; i < 3; ++i) {
    const double base = y + h * (0.12 + 0.25 * i);
    const double half = w * (0.5 - 0.12 * i);
    pathPolygon(cr, {{x - half, base}, {x, base + h * (0.5 - 0.05 * i)}, {x + half, base}});
    fillRgb(cr, i % 2 == 0 ? c : lighter(c, 0.12));
    // Snow on the branch tips.
    pathEllipse(cr, x, base + h * (0.47 - 0.05 * i), w * 0.08, h * 0.03);
    fillRgb(cr, pal::kSnow, 0.9);
  }
}

void winterBackdrop(cairo_t* cr, Rgb skyTop, Rgb skyBottom, unsigned seed) {
  cairo_rectangle(cr, -1000, -1000, 4000, 4000);
  fillVertical(cr, 1136, skyTop, 0, skyBottom);
  // One generator feeds the trees, flakes and dots in turn, so adding or removing a draw shifts
  // everything scattered after it.
  Scatter rnd(seed);
  // Far hills with pines, near hills of snow.
  cairo_move_to(cr, -10, 0);
  cairo_line_to(cr, -10, 380);
  cairo_curve_to(cr, 150, 470, 330, 330, 480, 410);
  cairo_curve_to(cr, 560, 450, 620, 430, 650, 420);
  cairo_line_to(cr, 650, 0);
  cairo_close_path(cr);
  fillVertical(cr, 470, hex(0xF4FBFF), 0, hex(0xCFE7F7));
  for (int i = 0; i < 7; ++i) {
    // The feet stay below 380, and the far hill's crest lies above that across this x range, so no
    // tree floats in the sky.
    pineTree(cr, rnd.range(20, 620), rnd.range(330, 380), rnd.range(90, 150),
             i % 2 == 0 ? pal::kGreen : pal::kDarkGreen);
  }
  cairo_move_to(cr, -10, 0);
  cairo_line_to(cr, -10, 250);
  cairo_curve_to(cr, 200, 330, 420, 180, 650, 280);
  cairo_line_to(cr, 650, 0);
  cairo_close_path(cr);
  fillVertical(cr, 330, pal::kSnow, 0, hex(0xDCEEFA));
  for (int i = 0; i < 45; ++i) {
    const double r = rnd.range(4, 14);
    snowflake(cr, rnd.range(0, 640), rnd.range(300, 1136), r, pal::kSnow, r * 0.18);
  }
  for (int i = 0; i < 60; ++i) {
    pathCircle(cr, rnd.range(0, 640), rnd.range(200, 1136), rnd.range(2, 5));
    fillRgb(cr, pal::kSnow, 0.8);
  }
}

}  // namespace art
