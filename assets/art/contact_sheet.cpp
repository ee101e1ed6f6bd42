// glimmora_art_sheet: lays images out on a grid for a person to look at.
// Usage: glimmora_art_sheet IMAGE_DIR OUT.png CELL_SIZE NAME...   (a NAME of @FILE reads names
// from FILE, one a line). Each image is scaled to fit its cell over a checkerboard that shows
// transparency, with its name underneath.
//    or: glimmora_art_sheet --scene IMAGE_DIR OUT.png NAME:X:Y[:SCALE]...
// composes a 640 x 1136 screen with each image centred at design point (X, Y), y up, to check
// that layers land where a scene puts them.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {
constexpr int kLabelHeight = 14;
constexpr int kColumnsMax = 10;
constexpr int kChecker = 8;
}  // namespace

// Places each NAME argument, from argv[4] on, onto a grey screen and writes it to argv[3]. With no
// placements it still writes the plain screen.
int composeScene(int argc, char** argv) {
  constexpr int kW = 640;
  constexpr int kH = 1136;
  cairo_surface_t* screen = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
  cairo_t* cr = cairo_create(screen);
  cairo_set_source_rgb(cr, 0.5, 0.5, 0.55);
  cairo_paint(cr);
  const std::string dir = argv[2];
  for (int i = 4; i < argc; ++i) {
    std::string placement = argv[i];
    double x = 0;
    double y = 0;
    double scale = 1;
    const size_t a = placement.find(':');
    if (a == std::string::npos) {
      continue;
    }
    const std::string name = placement.substr(0, a);
    // Values that are missing from the argument keep their defaults, so NAME:320:797 is drawn at
    // scale 1.
    std::sscanf(placement.c_str() + a + 1, "%lf:%lf:%lf", &x, &y, &scale);
    cairo_surface_t* img = cairo_image_surface_create_from_png((dir + "/" + name).c_str());
    if (cairo_surface_status(img) == CAIRO_STATUS_SUCCESS) {
      const double w = cairo_image_surface_get_width(img);
      const double h = cairo_image_surface_get_height(img);
      cairo_save(cr);
      // Cairo counts y downwards and design points upwards, so y = 797 lands 1136 - 797 = 339
      // pixels from the top.
      cairo_translate(cr, x, kH - y);
      cairo_scale(cr, scale, scale);
      // The offset of half the image size is in image pixels, since it follows the scaling, so the
      // image's centre stays on the point at each scale.
      cairo_set_source_surface(cr, img, -w / 2, -h / 2);
      cairo_paint(cr);
      cairo_restore(cr);
    } else {
      // An unreadable image is reported and left out; the exit status depends on writing the
      // output alone.
      std::fprintf(stderr, "cannot read %s\n", name.c_str());
    }
    cairo_surface_destroy(img);
  }
  cairo_destroy(cr);
  const cairo_status_t st = cairo_surface_write_to_png(screen, argv[3]);
  cairo_surface_destroy(screen);
  return st == CAIRO_STATUS_SUCCESS ? 0 : 1;
}

int main(int argc, char** argv) {
  // This comes before the usage check because a scene is accepted with four arguments, program
  // name included, and a sheet needs five.
  if (argc >= 4 && std::string(argv[1]) == "--scene") {
    return composeScene(argc, argv);
  }
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s IMAGE_DIR OUT.png CELL_SIZE NAME|@LIST...\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  // atoi gives 0 for text that is not a number, so such a size becomes 32.
  const int cell = std::max(32, std::atoi(argv[3]));
  std::vector<std::string> names;
  for (int i = 4; i < argc; ++i) {
    std::string a = argv[i];
    if (!a.empty() && a[0] == '@') {
      std::ifstream in(a.substr(1));
      for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
          names.push_back(line);
        }
      }
    } else {
      names.push_back(a);
    }
  }
  // At least one column even for an empty list, since cols is a divisor below.
  const int cols = std::min<int>(kColumnsMax, std::max<size_t>(1, names.size()));
  // Rounds up: 23 names in 10 columns give (23 + 9) / 10 = 3 rows.
  const int rows = static_cast<int>((names.size() + cols - 1) / cols);
  // The 8 spare pixels leave a margin of 4 on each side through the offsets of x0 and y0.
  const int cw = cell + 8;
  const int ch = cell + kLabelHeight + 8;
  cairo_surface_t* sheet =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cols * cw, std::max(1, rows) * ch);
  cairo_t* cr = cairo_create(sheet);
  cairo_set_source_rgb(cr, 0.3, 0.3, 0.35);
  cairo_paint(cr);
  for (size_t i = 0; i < names.size(); ++i) {
    const int x0 = static_cast<int>(i % cols) * cw + 4;
    const int y0 = static_cast<int>(i / cols) * ch + 4;
    for (int cy = 0; cy < cell; cy += kChecker) {
      for (int cx = 0; cx < cell; cx += kChecker) {
        const bool dark = ((cx / kChecker) + (cy / kChecker)) % 2 == 0;
        cairo_set_source_rgb(cr, dark ? 0.75 : 0.9, dark ? 0.75 : 0.9, dark ? 0.78 : 0.92);
        cairo_rectangle(cr, x0 + cx, y0 + cy, kChecker, kChecker);
        cairo_fill(cr);
      }
    }
    cairo_surface_t* img = cairo_image_surface_create_from_png((dir + "/" + names[i]).c_str());
    if (cairo_surface_status(img) == CAIRO_STATUS_SUCCESS) {
      const double w = cairo_image_surface_get_width(img);
      const double h = cairo_image_surface_get_height(img);
      // The smaller ratio lets the whole image fit, and small images are enlarged too. A 560 x 800
      // image in a 128 cell gets 0.16 and a left margin of 19.2.
      const double s = std::min(cell / w, cell / h);
      cairo_save(cr);
      cairo_translate(cr, x0 + (cell - w * s) / 2, y0 + (cell - h * s) / 2);
      cairo_scale(cr, s, s);
      cairo_set_source_surface(cr, img, 0, 0);
      cairo_paint(cr);
      cairo_restore(cr);
    } else {
      std::fprintf(stderr, "cannot read %s\n", names[i].c_str());
    }
    // Needed on the failure path too, since cairo returns an error surface there.
    cairo_surface_destroy(img);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 10);
    cairo_move_to(cr, x0, y0 + cell + 11);
    cairo_show_text(cr, names[i].c_str());
  }
  cairo_destroy(cr);
  const cairo_status_t st = cairo_surface_write_to_png(sheet, argv[2]);
  cairo_surface_destroy(sheet);
  return st == CAIRO_STATUS_SUCCESS ? 0 : 1;
}
