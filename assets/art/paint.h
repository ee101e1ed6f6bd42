// Drawing vocabulary shared by every image family of the art generator: the palette, a canvas
// that speaks design units (y up, placed where the game places the sprite), PNG output with a
// manifest, and the shapes and icons the families build their pictures from.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace art {

struct Rgb {
  double r, g, b;
};

// Hex colour 0xRRGGBB.
constexpr Rgb hex(unsigned v) {
  return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0};
}

// One palette for the whole game: snowy blues, warm reds, soft pinks, gold, evergreen.
namespace pal {
inline constexpr Rgb kSnow = hex(0xFFFFFF);
inline constexpr Rgb kIce = hex(0xE3F4FF);
inline constexpr Rgb kSky = hex(0xA8D8F8);
inline constexpr Rgb kBlue = hex(0x4A8FD8);
inline constexpr Rgb kDeepBlue = hex(0x2B5C9E);
inline constexpr Rgb kNavy = hex(0x1D3461);
inline constexpr Rgb kRed = hex(0xE23B44);
inline constexpr Rgb kDarkRed = hex(0xA61E2E);
inline constexpr Rgb kPink = hex(0xFF7FAE);
inline constexpr Rgb kSoftPink = hex(0xFFD3E2);
inline constexpr Rgb kGold = hex(0xF8C646);
inline constexpr Rgb kDarkGold = hex(0xD48B1E);
inline constexpr Rgb kGreen = hex(0x2E9B5F);
inline constexpr Rgb kDarkGreen = hex(0x1C6440);
inline constexpr Rgb kSkin = hex(0xFFDFC8);
inline constexpr Rgb kSkinShade = hex(0xF2BB9C);
inline constexpr Rgb kCheek = hex(0xFF9DB0);
inline constexpr Rgb kInk = hex(0x3B2A3A);
inline constexpr Rgb kHair = hex(0x7A4526);
inline constexpr Rgb kPurple = hex(0x9B5DE5);
inline constexpr Rgb kOrange = hex(0xFF8A3D);
inline constexpr Rgb kTeal = hex(0x1FB5A8);
inline constexpr Rgb kWood = hex(0xB07A4A);
inline constexpr Rgb kPureRed = hex(0xFF0000);
}  // namespace pal

Rgb mix(Rgb a, Rgb b, double t);
Rgb lighter(Rgb c, double t = 0.35);
Rgb darker(Rgb c, double t = 0.3);

struct Pt {
  double x, y;
};
// A point of the placement table the scenes share with the generator
// (game/layout/placements.h).
constexpr Pt pt(eng::Vec2 v) {
  return {v.x, v.y};
}

// Collects written image names; each generator run writes one manifest of what it produced.
class Output {
 public:
  explicit Output(std::string dir) : dir_(std::move(dir)) {}
  const std::string& dir() const { return dir_; }
  // Records a name; returns false (and reports) on a duplicate.
  bool add(const std::string& name);
  const std::vector<std::string>& names() const { return names_; }
  bool failed() const { return failed_; }
  void fail(const std::string& why);

 private:
  std::string dir_;
  std::vector<std::string> names_;
  bool failed_ = false;
};

// A transparent image of w x h pixels. Drawing uses design units with y up; the canvas is the
// sprite that the game centres on `centre` (anchor 0.5, 0.5), so shapes are drawn where they
// appear on screen. A canvas made with `local` has its origin at its bottom-left corner.
class Canvas {
 public:
  static Canvas at(Pt centre, int w, int h);
  static Canvas local(int w, int h);
  ~Canvas();
  Canvas(Canvas&& other) noexcept;
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  Canvas& operator=(Canvas&&) = delete;

  cairo_t* cr() const { return cr_; }
  int width() const { return w_; }
  int height() const { return h_; }
  Pt centre() const { return centre_; }
  void save(Output& out, const std::string& name);

 private:
  Canvas(Pt centre, int w, int h);
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  int w_ = 0;
  int h_ = 0;
  Pt centre_{0, 0};
};

// Path builders (they only add to the current path).
void pathCircle(cairo_t* cr, double x, double y, double r);
void pathEllipse(cairo_t* cr, double x, double y, double rx, double ry);
void pathRoundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void pathRoundRectC(cairo_t* cr, double cx, double cy, double w, double h, double r);
void pathStar(cairo_t* cr, double x, double y, double rOuter, double rInner, int points,
              double rotationRad = 0.0);
void pathHeart(cairo_t* cr, double x, double y, double size);
void pathPolygon(cairo_t* cr, const std::vector<Pt>& points);

// Fills.
void setRgb(cairo_t* cr, Rgb c, double alpha = 1.0);
void fillRgb(cairo_t* cr, Rgb c, double alpha = 1.0);
void fillKeepRgb(cairo_t* cr, Rgb c, double alpha = 1.0);
void strokeRgb(cairo_t* cr, Rgb c, double width, double alpha = 1.0);
// Vertical gradient from `top` (at yTop) to `bottom` (at yBottom) over the current path.
void fillVertical(cairo_t* cr, double yTop, Rgb top, double yBottom, Rgb bottom, bool keep = false);
// Radial gradient with a light spot at (x, y).
void fillRadial(cairo_t* cr, double x, double y, double r, Rgb inner, Rgb outer, bool keep = false);

// Shapes.
void snowflake(cairo_t* cr, double x, double y, double r, Rgb c, double width);
void sparkle(cairo_t* cr, double x, double y, double r, Rgb c, double alpha = 1.0);
void softShadow(cairo_t* cr, double x, double y, double rx, double ry, double alpha = 0.18);
// A glossy round button (no icon): base colour, white rim, highlight.
void roundButton(cairo_t* cr, double x, double y, double r, Rgb base);
// A glossy rounded-rectangle button.
void pillButton(cairo_t* cr, double cx, double cy, double w, double h, Rgb base);
// A soft panel with a white border.
void panel(cairo_t* cr, double cx, double cy, double w, double h, double radius, Rgb top,
           Rgb bottom, Rgb border, double borderWidth = 6.0);
// Text in DejaVu Sans Bold, centred at (x, y) in y-up design units.
void centredText(cairo_t* cr, const std::string& text, double x, double y, double size, Rgb fill,
                 Rgb outline, double outlineWidth);

// Icon glyphs drawn in one colour, centred at (x, y), s = half the icon's extent.
enum class Icon {
  Play,
  SpeakerOn,
  SpeakerOff,
  More,
  Home,
  Next,
  Previous,
  Gear,
  Map,
  Music,
  MusicOff,
  Share,
  Close,
  Mail,
  Heart,
  Replay,
  Star,
  None,
};
void icon(cairo_t* cr, Icon which, double x, double y, double s, Rgb c);

// The background sky used by several scenes: gradient, snowy hills, scattered flakes.
void winterBackdrop(cairo_t* cr, Rgb skyTop, Rgb skyBottom, unsigned seed);
void pineTree(cairo_t* cr, double x, double y, double h, Rgb c);

// Deterministic pseudo-random numbers for scattering decoration (fixed seed per image).
class Scatter {
 public:
  explicit Scatter(unsigned seed) : state_(seed * 2654435761u + 12345u) {}
  double next();  // 0..1
  double range(double lo, double hi) { return lo + (hi - lo) * next(); }

 private:
  unsigned state_;
};

// A list of generators of one image family, run by name from the command line.
struct Family {
  const char* name;
  void (*generate)(Output& out);
};
const std::vector<Family>& families();

void generateMenus(Output& out);
void generateSpa(Output& out);
void generateMakeup(Output& out);
void generateDressup(Output& out);
void generateGift(Output& out);
void generateTree(Output& out);
void generateGuide(Output& out);

}  // namespace art
