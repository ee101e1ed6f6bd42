// Checks of the generated art against what the scenes ask for: every named image exists (and no
// other), each is an 8-bit RGBA PNG, layers line up with the bodies they sit on, the face mask
// covers the coverage points, tappable images are big enough for small fingers, and the
// generator writes identical bytes every time.
#include <gtest/gtest.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

// Handed to posix_spawn, so that the generator runs with this process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Both directories are fixed by the build through macros, so the test does not depend on the
// directory it is started from.
const fs::path kResources = GLIMMORA_RESOURCES_DIR;
const fs::path kManifests = GLIMMORA_ART_MANIFEST_DIR;

// The pattern must hold exactly as many %d as there are arguments. A result longer than 127
// characters would be cut, and the names built here are far shorter.
std::string fmt(const char* pattern, int a) {
  char buf[128];
  std::snprintf(buf, sizeof buf, pattern, a);
  return buf;
}
std::string fmt(const char* pattern, int a, int b) {
  char buf[128];
  std::snprintf(buf, sizeof buf, pattern, a, b);
  return buf;
}
std::string fmt(const char* pattern, int a, int b, int c) {
  char buf[128];
  std::snprintf(buf, sizeof buf, pattern, a, b, c);
  return buf;
}

// Every image name the game can ask for, expanded from the scenes' patterns.
std::set<std::string> expectedImages() {
  std::set<std::string> names = {
      // Shared
      "Ad_Size.png", "Setting_3_off.png", "setting_Home.png", "setting_Next.png", "thumb_none.png",
      // Splash
      "SP_Bg.png", "SP_Loading_Back.png", "SP_Loading_Progress.png",
      // Main menu
      "mainscreen_Background_2.png", "MS_char_1.png", "mainscreen_title_2.png",
      "mainscreen_Play_2.png", "mainscreen_Sound_2.png", "mainscreen_Sound_off_2.png",
      "mainscreen_More_2.png",
      // Level map
      "Level_Bg.png",
      // Rate-us popup
      "RP_BG.png", "RP_Back_Panel.png", "RP_Rate_Us.png", "Rate_Close_Button.png",
      "RP_Star_Off.png", "RP_Star_On.png", "RP_Contect.png", "RP_Rate.png",
      // Spa
      "spa_bg.png", "Spa_Panel.png", "Spa_Char.png", "spa_hair_1.png", "brow_left.png",
      "brow_right.png", "Char_eye_Blackage_left.png", "Char_eye_Blackage_right.png", "Dirt_1.png",
      "Dirt_2.png", "spa_pimple.png", "Water_Drops.png", "DOT.png", "Setting_replay.png",
      "Dummy_Round.png", "use_tool_7_1.png", "use_tool_9_1.png", "Spa_cucumber_panel_1.png",
      "Spa_cucumber_panel_2.png", "right_hair_1.png", "LevelDone_next.png", "Clock.png",
      "Clock_Small.png", "Clock_Big.png", "Clock_Second.png", "Clock_Round.png",
      // Makeup
      "MV_BG.png", "MV_next_arrow.png", "MV_girl_White_Part.png", "MV_girl_body.png",
      "MV_tool_panel.png", "MV_thumb_panel.png", "Color_Changes_Panle_img_bg.png",
      "Color_Changes_Panle_img.png", "Color_Changes_Panle1_img.png",
      "Color_Changes_Buttons_img.png",
      // Dress-up
      "dressup_Bg.png", "Dress_up_char_white_part.png", "Dress_up_char.png",
      "Drees_up_Boy_Panel.png",
      // Gift box, tree
      "BD_BG.png", "TD_Sub_Panel.png", "TD_Next.png", "TD_Previous.png", "TD_BG.png",
      "TD_Tree_main.png",
      // Parental gate, level-map padlock and celebration, hints, gallery confetti
      "gate_panel.png", "gate_instruction.png", "gate_close.png", "gate_locked.png",
      "lock_padlock.png", "guide_star.png", "guide_hand.png"};
  for (int d = 0; d <= 9; ++d) {
    names.insert(fmt("gate_word_%d.png", d));
    names.insert(fmt("gate_key_%d.png", d));
  }
  for (int n = 1; n <= 6; ++n)
    names.insert(fmt("confetti_%d.png", n));
  for (int n = 1; n <= 4; ++n)
    names.insert(fmt("setting_%d.png", n));
  for (int n = 1; n <= 5; ++n)
    names.insert(fmt("Level_Map_%d.png", n));
  for (int n = 1; n <= 3; ++n)
    names.insert(fmt("mask_%d.png", n));
  for (int t = 1; t <= 11; ++t) {
    names.insert(fmt("Spa_penal_tool_1_%d.png", t));
    names.insert(fmt("use_tool_%d.png", t));
  }
  for (int k = 1; k <= 9; ++k) {
    names.insert(fmt("MV_panel_button_%d.png", k));
    for (int j = 0; j <= 9; ++j)
      names.insert(fmt("MV_use_item_%d_%d.png", k, j));
    for (int j = 1; j <= 9; ++j)
      names.insert(fmt("MV_thumb_item_%d_%d.png", k, j));
  }
  for (int k = 1; k <= 9; ++k) {
    names.insert(fmt("hue_track_makeup_%d.png", k));
    names.insert(fmt("hue_progress_makeup_%d.png", k));
  }
  for (int n = 1; n <= 4; ++n) {
    names.insert(fmt("hue_track_dressup_%d.png", n));
    names.insert(fmt("hue_progress_dressup_%d.png", n));
  }
  for (int n = 1; n <= 4; ++n) {
    names.insert(fmt("Dressup_penal_Tool_%d.png", n));
    for (int j = 1; j <= 9; ++j)
      names.insert(fmt("Dressup_panel_%d_%d.png", n, j));
  }
  for (int n = 1; n <= 13; ++n) {
    for (int j = 0; j <= 9; ++j)
      names.insert(fmt("dressup_use_item_%d_%d.png", n, j));
  }
  for (int layer : {2, 3, 5}) {
    for (int s = 1; s <= 5; ++s) {
      for (int k = 0; k <= 5; ++k)
        names.insert(fmt("BD_Main_%d_%d_%d.png", layer, s, k));
    }
  }
  for (int k = 0; k <= 5; ++k)
    names.insert(fmt("BD_Main_4_%d.png", k));
  for (int k = 0; k <= 10; ++k)
    names.insert(fmt("BD_Main_6_%d.png", k));
  for (int c = 1; c <= 5; ++c) {
    for (int k = 1; k <= 5; ++k)
      names.insert(fmt("BD_Thum_%d_%d.png", c, k));
  }
  for (int k = 1; k <= 10; ++k)
    names.insert(fmt("BD_Thum_6_%d.png", k));
  for (int n = 1; n <= 6; ++n)
    names.insert(fmt("BD_Main_Panel_%d.png", n));
  const int treeCounts[] = {5, 5, 7, 5, 9};
  for (int d = 1; d <= 5; ++d) {
    names.insert(fmt("TD_Main_btn_%d.png", d));
    for (int k = 1; k <= treeCounts[d - 1]; ++k) {
      names.insert(fmt("TD_Main_%d_%d.png", d, k));
      names.insert(fmt("TD_Thum_%d_%d.png", d, k));
    }
  }
  return names;
}

// Collects the lines of each art_*.txt file in `dir`. The result is a vector and not a set, so
// that a name listed twice can still be noticed. Its order follows the directory iteration, which
// is unspecified, so callers must not rely on it.
std::vector<std::string> readManifests(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string file = entry.path().filename().string();
    if (file.rfind("art_", 0) != 0 || entry.path().extension() != ".txt") {
      continue;
    }
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);) {
      // Blank lines are not names and are skipped.
      if (!line.empty()) {
        names.push_back(line);
      }
    }
  }
  return names;
}

// `rgba` is filled only when `rgba8` is true; for other files the size is known but the pixels are
// not. Tests that read single pixels therefore have to check `rgba8` first.
struct Image {
  bool ok = false;
  bool rgba8 = false;
  std::string error;
  int w = 0;
  int h = 0;
  std::vector<unsigned char> rgba;
  // Four bytes per pixel with alpha last, rows from the top. In an image 10 wide, pixel (2, 1) has
  // its alpha at (1 * 10 + 2) * 4 + 3 = 51. There is no range check, so x and y must lie inside
  // the image.
  int alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * w + x) * 4 + 3]; }
};

// Reads a PNG with libpng; `rgba8` tells whether the file itself is 8-bit RGBA.
Image loadPng(const fs::path& path) {
  Image img;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    // A missing file is reported in the result and not by a failure here, so the loading of the
    // other images goes on.
    img.error = "cannot open";
    return img;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back to this point, from any of the calls below. The read
  // structures and the file are released here because the normal cleanup at the end is then
  // skipped.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    img.ok = false;
    img.error = "libpng error";
    return img;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  img.w = static_cast<int>(png_get_image_width(png, info));
  img.h = static_cast<int>(png_get_image_height(png, info));
  // Interlaced files are refused as well, so one png_read_image call is enough to read the
  // picture. Nothing is converted: a palette or 16-bit image keeps `rgba8` false.
  img.rgba8 = png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB_ALPHA &&
              png_get_bit_depth(png, info) == 8 &&
              png_get_interlace_type(png, info) == PNG_INTERLACE_NONE;
  if (img.rgba8) {
    // Widened before multiplying, so that the byte count is not computed in int.
    img.rgba.resize(static_cast<size_t>(img.w) * img.h * 4);
    std::vector<png_bytep> rows(img.h);
    for (int y = 0; y < img.h; ++y) {
      // Each row pointer leads into the one buffer, so the buffer must have its final size before
      // the pointers are taken.
      rows[y] = img.rgba.data() + static_cast<size_t>(y) * img.w * 4;
    }
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  // Means that the file was read, not that its format is right; that is what `rgba8` says.
  img.ok = true;
  return img;
}

// Loaded once for all tests of this file.
const std::map<std::string, Image>& images() {
  // Filled at the first call and kept until the process ends, so the references handed out by
  // image() stay valid.
  static const std::map<std::string, Image> kImages = [] {
    std::map<std::string, Image> m;
    // The keys are the expected names and not the files found. A missing file therefore has an
    // entry with `ok` false, and a surplus file has none.
    for (const std::string& name : expectedImages()) {
      m[name] = loadPng(kResources / name);
    }
    return m;
  }();
  return kImages;
}

// An unknown name gives an empty image with `ok` false, so a lookup never fails by itself and a
// mistyped name shows up as a failed check in the test that uses it.
const Image& image(const std::string& name) {
  static const Image kMissing;
  const auto it = images().find(name);
  return it == images().end() ? kMissing : it->second;
}

bool fullyTransparent(const Image& img) {
  // Starts at the first alpha byte and goes on pixel by pixel. A single alpha above 0 is enough
  // for false; an image without pixels gives true.
  for (size_t i = 3; i < img.rgba.size(); i += 4) {
    if (img.rgba[i] != 0) {
      return false;
    }
  }
  return true;
}

// Opaque bounding box in design units of a sprite centred at `centre` (y up).
struct Box {
  // Edges in the scene's units with y up, so `top` is the larger number.
  double left, right, bottom, top;
};
// A pixel counts when its alpha is above `threshold`. The limits start crossed over, so an image
// with no such pixel gives a box of negative width: right - left is then -w.
Box opaqueBox(const Image& img, double cx, double cy, int threshold) {
  int minX = img.w, maxX = -1, minY = img.h, maxY = -1;
  for (int y = 0; y < img.h; ++y) {
    for (int x = 0; x < img.w; ++x) {
      if (img.alpha(x, y) > threshold) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
    }
  }
  // The left edge and the top edge of the sprite, half its size away from the centre.
  const double x0 = cx - img.w / 2.0;
  const double yTop = cy + img.h / 2.0;
  // Rows count downwards and design units upwards, hence the subtraction from yTop. The + 1 and -
  // 1 include the far side of the last pixel. For a 100 x 100 image centred at (50, 50) with
  // opaque columns 10..19 and rows 0..9, the box is 10..20 by 90..100.
  return {x0 + minX, x0 + maxX + 1, yTop - maxY - 1, yTop - minY};
}

// Alpha of the sprite centred at (cx, cy) at design point (x, y).
int alphaAt(const Image& img, double cx, double cy, double x, double y) {
  // The reverse of the mapping in opaqueBox. For a 100 x 100 image centred at (50, 50), the design
  // point (30.5, 90) is column 30, row 10.
  const int px = static_cast<int>(x - (cx - img.w / 2.0));
  const int py = static_cast<int>((cy + img.h / 2.0) - y);
  if (px < 0 || py < 0 || px >= img.w || py >= img.h) {
    // Outside the image is -1 and not 0, so a test that expects a transparent pixel does not pass
    // on a point that misses the image.
    return -1;
  }
  return img.alpha(px, py);
}

TEST(AssetsArt, ManifestEqualsTheNamedImages) {
  const std::vector<std::string> produced = readManifests(kManifests);
  std::set<std::string> producedSet(produced.begin(), produced.end());
  // The set drops repeated names, so a smaller size means that two manifest lines name the same
  // image.
  EXPECT_EQ(producedSet.size(), produced.size()) << "an image is listed twice";
  const std::set<std::string> expected = expectedImages();
  std::vector<std::string> missing;
  std::vector<std::string> extra;
  // Run in both directions, to find names nobody draws and drawings nobody names. set_difference
  // needs sorted input, which std::set gives.
  std::set_difference(expected.begin(), expected.end(), producedSet.begin(), producedSet.end(),
                      std::back_inserter(missing));
  std::set_difference(producedSet.begin(), producedSet.end(), expected.begin(), expected.end(),
                      std::back_inserter(extra));
  for (const auto& n : missing)
    ADD_FAILURE() << "missing: " << n;
  for (const auto& n : extra)
    ADD_FAILURE() << "not a named image: " << n;
}

TEST(AssetsArt, EveryImageIsAnRgba8Png) {
  // Goes through all images without stopping at the first bad one, so that one run lists every
  // wrong file.
  for (const auto& [name, img] : images()) {
    EXPECT_TRUE(img.ok) << name << ": " << img.error;
    EXPECT_TRUE(img.rgba8) << name << ": not 8-bit RGBA";
    EXPECT_GT(img.w, 0) << name;
  }
}

// The 25 points over the face that a mask stroke must reach, and the mask's position.
constexpr double kCoverage[25][2] = {{189, 716}, {249, 752}, {323, 763}, {391, 744}, {306, 701},
                                     {166, 574}, {192, 510}, {234, 455}, {305, 412}, {374, 440},
                                     {417, 489}, {453, 545}, {473, 602}, {391, 569}, {234, 564},
                                     {310, 630}, {310, 567}, {369, 512}, {257, 511}, {444, 694},
                                     {348, 582}, {268, 586}, {414, 532}, {203, 547}, {286, 745}};
// Centre of the mask sprite in the same units as the points, passed to both opaqueBox and alphaAt.
constexpr double kMaskX = 308;
constexpr double kMaskY = 607;

TEST(AssetsArt, EveryMaskCoversAllCoveragePoints) {
  for (int m = 1; m <= 3; ++m) {
    const std::string name = fmt("mask_%d.png", m);
    const Image& img = image(name);
    // Stops before any pixel is read, since an image in another format has an empty buffer.
    ASSERT_TRUE(img.rgba8) << name;
    // Alpha above 128 counts as covering, here and in the pixel check below, so a faint edge does
    // not help.
    const Box box = opaqueBox(img, kMaskX, kMaskY, 128);
    for (const auto& p : kCoverage) {
      // The box tells at a glance whether the mask is too small or shifted, and the message gives
      // its edges.
      EXPECT_TRUE(p[0] >= box.left && p[0] <= box.right && p[1] >= box.bottom && p[1] <= box.top)
          << name << ": point (" << p[0] << ", " << p[1] << ") outside the opaque box [" << box.left
          << ".." << box.right << "] x [" << box.bottom << ".." << box.top << "]";
      // A point may lie inside the box and still over a hole or outside a rounded edge, so the
      // pixel itself is checked too.
      EXPECT_GT(alphaAt(img, kMaskX, kMaskY, p[0], p[1]), 128)
          << name << ": not opaque at (" << p[0] << ", " << p[1] << ")";
    }
  }
}

// Images meant to run to the edge of their canvas: full-screen backgrounds and the panels and
// strips that run off a screen edge. Every other image ends inside its canvas, so no straight
// cut shows where the canvas ends.
const std::set<std::string> kRunToTheEdge = {
    // Full-screen backgrounds and the dimmer behind the rate-us popup.
    "SP_Bg.png", "mainscreen_Background_2.png", "Level_Bg.png", "RP_BG.png", "spa_bg.png",
    "MV_BG.png", "dressup_Bg.png", "BD_BG.png", "TD_BG.png",
    // The banner's strip along the bottom edge, the tool panels along the bottom edge and the
    // thumbnail panels along the right edge.
    "Ad_Size.png", "Spa_Panel.png", "MV_tool_panel.png", "MV_thumb_panel.png",
    "Drees_up_Boy_Panel.png"};

// Where an image's outermost ring of pixels is not fully transparent: "left 3, top 12" counts
// the opaque pixels per side, empty when the ring is clear.
std::string pixelsOnTheBorder(const Image& img) {
  int left = 0, right = 0, top = 0, bottom = 0;
  for (int x = 0; x < img.w; ++x) {
    top += img.alpha(x, 0) != 0;
    bottom += img.alpha(x, img.h - 1) != 0;
  }
  for (int y = 0; y < img.h; ++y) {
    left += img.alpha(0, y) != 0;
    right += img.alpha(img.w - 1, y) != 0;
  }
  std::string sides;
  for (const auto& [name, count] : {std::pair{"left", left}, std::pair{"right", right},
                                    std::pair{"top", top}, std::pair{"bottom", bottom}}) {
    if (count > 0)
      sides += (sides.empty() ? "" : ", ") + std::string(name) + " " + std::to_string(count);
  }
  return sides;
}

TEST(AssetsArt, OnlyTheNamedImagesRunToTheirCanvasEdge) {
  for (const auto& [name, img] : images()) {
    if (!img.rgba8 || kRunToTheEdge.count(name) > 0)
      continue;
    const std::string sides = pixelsOnTheBorder(img);
    EXPECT_TRUE(sides.empty()) << name
                               << " is cut by its canvas (visible pixels on the border: " << sides
                               << ")";
  }
  // The named ones are real images that do reach their edge, so the list stays short.
  for (const std::string& name : kRunToTheEdge) {
    ASSERT_TRUE(image(name).rgba8) << name;
    EXPECT_FALSE(pixelsOnTheBorder(image(name)).empty())
        << name << " does not reach its edge: take it off the list";
  }
}

// Images a child taps (or, for the level map, whose half-size copy is the hit area), with the
// smallest allowed size of their smaller side.
struct Tappable {
  // The file name, followed by the least width or height allowed in pixels.
  std::string name;
  int minSide;
};
std::vector<Tappable> tappables() {
  constexpr int kFinger = 80;
  std::vector<Tappable> t = {{"setting_Home.png", kFinger},
                             {"setting_Next.png", kFinger},
                             {"Setting_3_off.png", kFinger},
                             {"thumb_none.png", kFinger},
                             {"mainscreen_Play_2.png", kFinger},
                             {"mainscreen_Sound_2.png", kFinger},
                             {"mainscreen_Sound_off_2.png", kFinger},
                             {"mainscreen_More_2.png", kFinger},
                             {"mainscreen_title_2.png", kFinger},
                             {"Rate_Close_Button.png", kFinger},
                             {"RP_Star_Off.png", kFinger},
                             {"RP_Contect.png", kFinger},
                             {"RP_Rate.png", kFinger},
                             {"LevelDone_next.png", kFinger},
                             {"Spa_cucumber_panel_1.png", kFinger},
                             {"Spa_cucumber_panel_2.png", kFinger},
                             {"use_tool_1.png", kFinger},
                             {"use_tool_3.png", kFinger},
                             {"use_tool_5.png", kFinger},
                             {"MV_next_arrow.png", kFinger},
                             {"Color_Changes_Buttons_img.png", kFinger},
                             {"TD_Next.png", kFinger},
                             {"TD_Previous.png", kFinger},
                             {"gate_close.png", kFinger}};
  for (int d = 0; d <= 9; ++d)
    t.push_back({fmt("gate_key_%d.png", d), kFinger});
  for (int n = 1; n <= 4; ++n)
    t.push_back({fmt("setting_%d.png", n), kFinger});
  for (int n = 1; n <= 5; ++n)
    t.push_back({fmt("Level_Map_%d.png", n), 2 * kFinger});
  for (int n = 1; n <= 11; ++n)
    t.push_back({fmt("Spa_penal_tool_1_%d.png", n), kFinger});
  for (int k = 1; k <= 9; ++k) {
    t.push_back({fmt("MV_panel_button_%d.png", k), kFinger});
    for (int j = 1; j <= 9; ++j)
      t.push_back({fmt("MV_thumb_item_%d_%d.png", k, j), kFinger});
  }
  for (int n = 1; n <= 4; ++n) {
    t.push_back({fmt("Dressup_penal_Tool_%d.png", n), kFinger});
    for (int j = 1; j <= 9; ++j)
      t.push_back({fmt("Dressup_panel_%d_%d.png", n, j), kFinger});
  }
  for (int n = 1; n <= 6; ++n)
    t.push_back({fmt("BD_Main_Panel_%d.png", n), kFinger});
  for (int c = 1; c <= 6; ++c) {
    for (int k = 1; k <= (c == 6 ? 10 : 5); ++k) {
      t.push_back({fmt("BD_Thum_%d_%d.png", c, k), kFinger});
    }
  }
  const int treeCounts[] = {5, 5, 7, 5, 9};
  for (int d = 1; d <= 5; ++d) {
    t.push_back({fmt("TD_Main_btn_%d.png", d), kFinger});
    for (int k = 1; k <= treeCounts[d - 1]; ++k) {
      t.push_back({fmt("TD_Thum_%d_%d.png", d, k), kFinger});
    }
  }
  return t;
}

TEST(AssetsArt, TappableImagesAreBigEnoughForFingers) {
  for (const Tappable& t : tappables()) {
    const Image& img = image(t.name);
    // A missing image has size 0 x 0. Stopping here reports it as missing and not as too small.
    ASSERT_TRUE(img.ok) << t.name;
    EXPECT_GE(std::min(img.w, img.h), t.minSide)
        << t.name << ": " << img.w << " x " << img.h << ", smaller side must be >= " << t.minSide;
  }
}

// Thumbnail lists have a 105-unit wide slot; thumbnails must fit across it.
TEST(AssetsArt, ThumbnailsFitTheirListSlot) {
  // Thumbnails may be at most 105 - 10 = 95 wide, which keeps 10 units of the slot free.
  constexpr int kSlotWidth = 105;
  for (const auto& [name, img] : images()) {
    // rfind with position 0 can only match at the start, so it works as a prefix test.
    if (name.rfind("MV_thumb_item_", 0) == 0 || name.rfind("Dressup_panel_", 0) == 0 ||
        name == "thumb_none.png") {
      EXPECT_LE(img.w, kSlotWidth - 10) << name;
    }
  }
}

// Layers drawn over a body must have the body's size so that they land on it.
TEST(AssetsArt, ItemLayersHaveTheSizeOfWhatTheySitOn) {
  // `layers` must each have exactly the size of `body`.
  struct Family {
    std::string body;
    std::vector<std::string> layers;
  };
  // The first five entries are filled by index in the loops below, so their order must not change
  // and new families belong after them. Their empty lists are not finished until those loops have
  // run.
  std::vector<Family> families = {
      {"MV_girl_body.png", {"MV_girl_White_Part.png"}},
      {"Dress_up_char.png", {"Dress_up_char_white_part.png"}},
      {"BD_Main_2_1_0.png", {}},
      {"BD_Main_4_0.png", {}},
      {"BD_Main_6_0.png", {}},
      {"mask_1.png", {"mask_2.png", "mask_3.png"}},
      {"Spa_Char.png", {"spa_hair_1.png", "spa_bg.png"}},
      {"Color_Changes_Panle_img.png", {"Color_Changes_Panle1_img.png"}}};
  for (int k = 1; k <= 9; ++k) {
    for (int j = 0; j <= 9; ++j)
      families[0].layers.push_back(fmt("MV_use_item_%d_%d.png", k, j));
  }
  for (int n = 1; n <= 13; ++n) {
    for (int j = 0; j <= 9; ++j) {
      families[1].layers.push_back(fmt("dressup_use_item_%d_%d.png", n, j));
    }
  }
  // All shapes of the three layers are held to the size of one image, so any of them can be
  // combined. The reference image is also in its own list, where it simply equals itself.
  for (int layer : {2, 3, 5}) {
    for (int s = 1; s <= 5; ++s) {
      for (int k = 0; k <= 5; ++k) {
        families[2].layers.push_back(fmt("BD_Main_%d_%d_%d.png", layer, s, k));
      }
    }
  }
  for (int k = 1; k <= 5; ++k)
    families[3].layers.push_back(fmt("BD_Main_4_%d.png", k));
  for (int k = 1; k <= 10; ++k)
    families[4].layers.push_back(fmt("BD_Main_6_%d.png", k));
  const int treeCounts[] = {5, 5, 7, 5, 9};
  // Each tree category is compared with its own first image, so categories may differ in size from
  // one another. The loop starts at 2 because image 1 is the reference.
  for (int d = 1; d <= 5; ++d) {
    Family f{fmt("TD_Main_%d_1.png", d), {}};
    for (int k = 2; k <= treeCounts[d - 1]; ++k)
      f.layers.push_back(fmt("TD_Main_%d_%d.png", d, k));
    families.push_back(f);
  }
  for (const Family& f : families) {
    const Image& body = image(f.body);
    // Without the reference there is nothing to compare with, and each layer would be reported for
    // the wrong reason.
    ASSERT_TRUE(body.ok) << f.body;
    for (const std::string& layer : f.layers) {
      const Image& img = image(layer);
      // Both dimensions must match. A layer that is missing is 0 x 0 and fails here as well.
      EXPECT_TRUE(img.w == body.w && img.h == body.h)
          << layer << " is " << img.w << " x " << img.h << ", " << f.body << " is " << body.w
          << " x " << body.h;
    }
  }
}

// Item 0 is "nothing chosen": empty for every worn or added layer; items 1..9 each show
// something and differ from one another.
TEST(AssetsArt, ItemZeroIsEmptyAndTheOthersDiffer) {
  // A label for the messages and the images of one choice, with the empty one first.
  std::vector<std::pair<std::string, std::vector<std::string>>> sets;
  auto add = [&](const std::string& label, const std::vector<std::string>& items) {
    sets.push_back({label, items});
  };
  for (int k = 1; k <= 9; ++k) {
    std::vector<std::string> items;
    for (int j = 0; j <= 9; ++j)
      items.push_back(fmt("MV_use_item_%d_%d.png", k, j));
    add(fmt("makeup %d", k), items);
  }
  for (int n = 1; n <= 13; ++n) {
    std::vector<std::string> items;
    for (int j = 0; j <= 9; ++j)
      items.push_back(fmt("dressup_use_item_%d_%d.png", n, j));
    add(fmt("dress-up %d", n), items);
  }
  // Layer 2 is left out because its image 0 is not an empty choice: it is the body the other
  // layers are sized by.
  for (int layer : {3, 5}) {
    for (int s = 1; s <= 5; ++s) {
      std::vector<std::string> items;
      for (int k = 0; k <= 5; ++k)
        items.push_back(fmt("BD_Main_%d_%d_%d.png", layer, s, k));
      add(fmt("box layer %d shape %d", layer, s), items);
    }
  }
  {
    // These two have no shape number, and the stickers run to 10 where the cards end at 5.
    std::vector<std::string> cards;
    for (int k = 0; k <= 5; ++k)
      cards.push_back(fmt("BD_Main_4_%d.png", k));
    add("cards", cards);
    std::vector<std::string> stickers;
    for (int k = 0; k <= 10; ++k)
      stickers.push_back(fmt("BD_Main_6_%d.png", k));
    add("stickers", stickers);
  }
  for (const auto& [label, items] : sets) {
    // Only position 0 is held to be empty, so each list above has to begin with its item 0.
    EXPECT_TRUE(fullyTransparent(image(items[0]))) << label << ": " << items[0];
    for (size_t j = 1; j < items.size(); ++j) {
      const Image& a = image(items[j]);
      EXPECT_FALSE(fullyTransparent(a)) << label << ": " << items[j] << " shows nothing";
      // Compares with the earlier items only, so each pair is checked once: nine items make 36
      // comparisons. Item 0 is left out, as the check above already tells it apart.
      for (size_t i = 1; i < j; ++i) {
        EXPECT_NE(a.rgba, image(items[i]).rgba) << label << ": " << items[i] << " = " << items[j];
      }
    }
  }
}

// The eye layer lies under the body: the body is open where the eyes are and the white part
// fills the opening. Points are design units in the character layer (the eye centres of the
// portrait and of the full-length figure).
TEST(AssetsArt, BodiesAreOpenAtTheEyes) {
  // `eyes` holds two points in the same units as the centre (cx, cy).
  struct Case {
    const char* body;
    const char* white;
    double cx, cy;  // where the scene centres the images
    double eyes[2][2];
  };
  const Case cases[] = {
      {"MV_girl_body.png", "MV_girl_White_Part.png", 305, 568, {{237.1, 766.9}, {375, 766.9}}},
      {"Dress_up_char.png",
       "Dress_up_char_white_part.png",
       340,
       618,
       {{299.3, 969.3}, {382, 969.3}}},
  };
  for (const Case& c : cases) {
    for (const auto& e : c.eyes) {
      // Exactly 0 and, for the white part, exactly 255: a half-transparent edge at the eye centre
      // fails. A point outside the image gives -1 and fails both.
      EXPECT_EQ(alphaAt(image(c.body), c.cx, c.cy, e[0], e[1]), 0)
          << c.body << " at (" << e[0] << ", " << e[1] << ")";
      EXPECT_EQ(alphaAt(image(c.white), c.cx, c.cy, e[0], e[1]), 255)
          << c.white << " at (" << e[0] << ", " << e[1] << ")";
    }
  }
}

// Face parts of the spa land on the face: each is drawn at the scene's position, so its opaque
// part surrounds that position.
TEST(AssetsArt, SpaFacePartsSitWhereTheSceneCentresThem) {
  // The position is where the scene centres the sprite, in design units.
  struct Part {
    const char* name;
    double x, y;
    double reach;  // how far the opaque box may lie from the centre
  };
  // The reach follows the size of the part: 50 to 70 units for small ones such as the brows, 200
  // and more for those spread over the face.
  const Part parts[] = {{"brow_left.png", 204, 705, 70},
                        {"brow_right.png", 411, 700, 70},
                        {"Char_eye_Blackage_left.png", 211, 595, 70},
                        {"Char_eye_Blackage_right.png", 410, 596, 70},
                        {"Dirt_1.png", 321, 638, 200},
                        {"Dirt_2.png", 309, 593, 50},
                        {"Water_Drops.png", 308, 607, 230}};
  for (const Part& p : parts) {
    const Image& img = image(p.name);
    ASSERT_TRUE(img.rgba8) << p.name;
    // A low threshold of 20, so that soft shading and thin drops count as part of the drawing.
    const Box b = opaqueBox(img, p.x, p.y, 20);
    const double midX = (b.left + b.right) / 2;
    const double midY = (b.bottom + b.top) / 2;
    // The middle of the opaque box is measured, not its edges. For the left brow it must lie
    // between 134 and 274 across and between 635 and 775 up.
    EXPECT_LT(std::abs(midX - p.x), p.reach) << p.name;
    EXPECT_LT(std::abs(midY - p.y), p.reach) << p.name;
    // An empty image gives a negative width, which is caught here even if its middle happens to be
    // near enough.
    EXPECT_GT(b.right - b.left, 0) << p.name << " is empty";
  }
}

// Pixel colour (straight RGB) of the sprite centred at (cx, cy) at design point (x, y).
struct Rgb {
  int r, g, b;
};
Rgb colourAt(const Image& img, double cx, double cy, double x, double y) {
  const int px = static_cast<int>(x - (cx - img.w / 2.0));
  const int py = static_cast<int>((cy + img.h / 2.0) - y);
  const unsigned char* p = &img.rgba[(static_cast<size_t>(py) * img.w + px) * 4];
  return {p[0], p[1], p[2]};
}

// The girl is one heroine: her skin, hair and eyes have the same colours wherever she is shown.
// Each case says where the image puts her face centre (girl space, y up) and at what scale.
TEST(AssetsArt, TheHeroineHasTheSameSkinHairAndEyesInEveryScene) {
  struct Shown {
    const char* image;  // the body, or the image that holds her eyes
    double cx, cy;      // where the image's centre is, in its scene
    double faceX, faceY, scale;
  };
  const Shown bodies[] = {
      {"Spa_Char.png", 320, 568, 308, 595, 1.0},
      {"MV_girl_body.png", 305, 568, 305, 748, 0.7},
      {"Dress_up_char.png", 340, 618, 340, 958, 0.42},
      {"MS_char_1.png", 220, 500, 220, 850, 0.44},
  };
  const Shown eyes[] = {
      {"Spa_Char.png", 320, 568, 308, 595, 1.0},
      {"MV_girl_White_Part.png", 305, 568, 305, 748, 0.7},
      {"Dress_up_char_white_part.png", 340, 618, 340, 958, 0.42},
      {"MS_char_1.png", 220, 500, 220, 850, 0.44},
  };
  struct Spot {
    const char* what;
    double x, y;  // girl space
    bool inEyeImage;
  };
  const Spot spots[] = {
      {"skin", 0, 70, false}, {"hair beside the cheek", -180, -120, false}, {"iris", -97, 5, true}};
  constexpr int kTolerance = 14;
  for (const Spot& spot : spots) {
    const Shown* set = spot.inEyeImage ? eyes : bodies;
    std::vector<Rgb> seen;
    for (int i = 0; i < 4; ++i) {
      const Shown& s = set[i];
      const Image& img = image(s.image);
      ASSERT_TRUE(img.rgba8) << s.image;
      const double x = s.faceX + spot.x * s.scale;
      const double y = s.faceY + spot.y * s.scale;
      EXPECT_EQ(alphaAt(img, s.cx, s.cy, x, y), 255) << spot.what << " in " << s.image;
      seen.push_back(colourAt(img, s.cx, s.cy, x, y));
    }
    for (int i = 1; i < 4; ++i) {
      const Rgb& a = seen[0];
      const Rgb& b = seen[i];
      EXPECT_TRUE(std::abs(a.r - b.r) <= kTolerance && std::abs(a.g - b.g) <= kTolerance &&
                  std::abs(a.b - b.b) <= kTolerance)
          << spot.what << ": " << set[0].image << " (" << a.r << ", " << a.g << ", " << a.b
          << ") but " << set[i].image << " (" << b.r << ", " << b.g << ", " << b.b << ")";
    }
  }
}

// Where the scenes put images near a screen edge, all of the picture stays on the screen.
TEST(AssetsArt, ImagesPlacedNearTheEdgeStayOnTheScreen) {
  struct Placed {
    std::string name;
    double x, y;
  };
  std::vector<Placed> placed = {{"Level_Map_1.png", 269, 206},
                                {"Level_Map_2.png", 157, 588},
                                {"Level_Map_3.png", 570, 428},
                                {"Level_Map_4.png", 537, 816},
                                {"Level_Map_5.png", 181, 1017}};
  // Thumbnails in their lists: panel at x 575 (150 wide), list at x 45 in it, thumbnails at
  // x 50 (makeup) and 60 (dress-up) in the list.
  for (int k = 1; k <= 9; ++k) {
    for (int j = 1; j <= 9; ++j)
      placed.push_back({fmt("MV_thumb_item_%d_%d.png", k, j), 500 + 45 + 50, 625});
  }
  for (int n = 1; n <= 4; ++n) {
    for (int j = 1; j <= 9; ++j)
      placed.push_back({fmt("Dressup_panel_%d_%d.png", n, j), 500 + 45 + 60, 625});
  }
  for (const Placed& p : placed) {
    const Image& img = image(p.name);
    ASSERT_TRUE(img.rgba8) << p.name;
    const Box b = opaqueBox(img, p.x, p.y, 8);
    EXPECT_TRUE(b.left >= 0 && b.right <= 640 && b.bottom >= 0 && b.top <= 1136)
        << p.name << " at (" << p.x << ", " << p.y << ") shows over [" << b.left << ".." << b.right
        << "] x [" << b.bottom << ".." << b.top << "]";
  }
}

// The page arrows of the decoration strips keep clear of the first and last thumbnails.
TEST(AssetsArt, StripArrowsKeepClearOfTheThumbnails) {
  struct Strip {
    const char* scene;
    std::string thumbnails;  // pattern of the category's thumbnails
    int categories;
    double y, arrowY;
    double previousX, nextX;
    double firstX, lastX;
  };
  const Strip strips[] = {
      {"gift box", "BD_Thum_%d_%d.png", 6, 203, 204, 31, 611, 101, 541},
      {"tree", "TD_Thum_%d_%d.png", 5, 950, 945, 27, 615, 101, 541},
  };
  constexpr double kGap = 2;
  for (const Strip& s : strips) {
    const Box previous = opaqueBox(image("TD_Previous.png"), s.previousX, s.arrowY, 8);
    const Box next = opaqueBox(image("TD_Next.png"), s.nextX, s.arrowY, 8);
    EXPECT_GE(previous.left, 0) << s.scene << ": the previous arrow runs off the screen";
    EXPECT_LE(next.right, 640) << s.scene << ": the next arrow runs off the screen";
    for (int c = 1; c <= s.categories; ++c) {
      for (int k = 1; k <= 5; ++k) {
        const std::string name = fmt(s.thumbnails.c_str(), c, k);
        ASSERT_TRUE(image(name).rgba8) << name;
        const Box first = opaqueBox(image(name), s.firstX, s.y, 8);
        const Box last = opaqueBox(image(name), s.lastX, s.y, 8);
        EXPECT_LE(previous.right + kGap, first.left)
            << s.scene << ": the previous arrow overlaps " << name << " by "
            << previous.right + kGap - first.left;
        EXPECT_LE(last.right + kGap, next.left) << s.scene << ": the next arrow overlaps " << name
                                                << " by " << last.right + kGap - next.left;
      }
    }
  }
}

// The card and the sticker sit on every box shape: the wrapping is under their centres.
TEST(AssetsArt, TheCardAndTheStickerLieOnEveryBoxShape) {
  struct Places {
    double cardX, cardY, stickerX, stickerY;
  };
  const Places places[5] = {{167, 779, 489, 798},
                            {221, 784, 494, 741},
                            {149, 772, 494, 751},
                            {263, 446, 320, 792},
                            {227, 798, 505, 743}};
  for (int shape = 1; shape <= 5; ++shape) {
    const Places& p = places[shape - 1];
    for (int item = 0; item <= 5; ++item) {
      const std::string name = fmt("BD_Main_2_%d_%d.png", shape, item);
      const Image& wrap = image(name);
      ASSERT_TRUE(wrap.rgba8) << name;
      EXPECT_EQ(alphaAt(wrap, 320, 618, p.cardX, p.cardY), 255) << name << ": the card floats";
      EXPECT_EQ(alphaAt(wrap, 320, 618, p.stickerX, p.stickerY), 255)
          << name << ": the sticker floats";
    }
  }
}

// On the full-length figure the arms hang in front of every dress, so the hands show, and the
// bag hangs from the right hand.
TEST(AssetsArt, HandsShowOverTheDressesAndTheBagHangsFromTheHand) {
  // The hands' centres on the figure: girl (+-238, -918) at scale 0.42 from (340, 958).
  const double handY = 958 - 918 * 0.42;
  const double hands[2] = {340 - 238 * 0.42, 340 + 238 * 0.42};
  for (int j = 1; j <= 9; ++j) {
    const std::string dress = fmt("dressup_use_item_1_%d.png", j);
    for (double x : hands) {
      EXPECT_EQ(alphaAt(image(dress), 340, 618, x, handY), 0)
          << dress << " covers the hand at (" << x << ", " << handY << ")";
    }
    const std::string bag = fmt("dressup_use_item_2_%d.png", j);
    const Image& img = image(bag);
    ASSERT_TRUE(img.rgba8) << bag;
    // Some of the bag (its handle) within the hand's reach.
    constexpr double kReach = 14;
    bool touches = false;
    for (double dx = -kReach; dx <= kReach && !touches; dx += 1) {
      for (double dy = -kReach; dy <= kReach && !touches; dy += 1) {
        touches = dx * dx + dy * dy <= kReach * kReach &&
                  alphaAt(img, 340, 618, hands[1] + dx, handY + dy) > 128;
      }
    }
    EXPECT_TRUE(touches) << bag << " floats beside the hand";
  }
}

// Opaque pieces of an image (alpha above 32), counted with 8-neighbour connectivity.
int pieces(const Image& img) {
  std::vector<int> seen(static_cast<size_t>(img.w) * img.h, 0);
  int count = 0;
  std::vector<std::pair<int, int>> stack;
  for (int y = 0; y < img.h; ++y) {
    for (int x = 0; x < img.w; ++x) {
      if (seen[static_cast<size_t>(y) * img.w + x] || img.alpha(x, y) <= 32)
        continue;
      ++count;
      stack.push_back({x, y});
      seen[static_cast<size_t>(y) * img.w + x] = 1;
      while (!stack.empty()) {
        const auto [px, py] = stack.back();
        stack.pop_back();
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = px + dx, ny = py + dy;
            if (nx < 0 || ny < 0 || nx >= img.w || ny >= img.h)
              continue;
            const size_t i = static_cast<size_t>(ny) * img.w + nx;
            if (!seen[i] && img.alpha(nx, ny) > 32) {
              seen[i] = 1;
              stack.push_back({nx, ny});
            }
          }
        }
      }
    }
  }
  return count;
}

// A hairstyle is one piece of hair: no ties or dots float beside it.
TEST(AssetsArt, EveryHairstyleIsOnePiece) {
  for (int j = 1; j <= 9; ++j) {
    for (const std::string& name :
         {fmt("MV_use_item_5_%d.png", j), fmt("dressup_use_item_9_%d.png", j)}) {
      ASSERT_TRUE(image(name).rgba8) << name;
      EXPECT_EQ(pieces(image(name)), 1) << name;
    }
  }
}

// Held by its (0.9, 0.9) anchor 40 left of and 50 above the finger, a shower's head is where
// the scene lets the water out: 30 left of and 150 above the finger.
TEST(AssetsArt, TheWaterLeavesTheShowerHead) {
  for (int t : {2, 4, 6}) {
    const std::string name = fmt("use_tool_%d.png", t);
    const Image& img = image(name);
    ASSERT_TRUE(img.rgba8) << name;
    // The finger at the origin: the image's centre lies where its anchor point is not.
    const double anchorX = -40, anchorY = 50;
    const double cx = anchorX + img.w * (0.5 - 0.9);
    const double cy = anchorY + img.h * (0.5 - 0.9);
    int near = 0;
    for (double dx = -24; dx <= 24; dx += 4) {
      for (double dy = 0; dy <= 40; dy += 4)
        near += alphaAt(img, cx, cy, -30 + dx, 150 + dy) > 128;
    }
    EXPECT_GT(near, 20) << name << ": no shower head over the water's start";
  }
}

// Images that look filled where the scene relies on it: the splash's loading track behind the
// bar, and the rate-us panel (plain, so nothing on it reads as snow falling in front).
TEST(AssetsArt, TheLoadingTrackIsSolidAndThePopupPanelPlain) {
  const Image& track = image("SP_Loading_Back.png");
  ASSERT_TRUE(track.rgba8);
  for (int x = 20; x < track.w - 20; x += 10)
    EXPECT_EQ(track.alpha(x, track.h / 2), 255) << "the track is see-through at x " << x;

  const Image& panel = image("RP_Back_Panel.png");
  ASSERT_TRUE(panel.rgba8);
  constexpr int kInset = 60;  // inside the rounded corners and the border
  constexpr int kTolerance = 3;
  for (int y = kInset; y < panel.h - kInset; y += 4) {
    // Row y from the top is design y h - y of the image centred on its own middle.
    const Rgb row = colourAt(panel, panel.w / 2.0, panel.h / 2.0, kInset, panel.h - y);
    for (int x = kInset; x < panel.w - kInset; x += 3) {
      const Rgb c = colourAt(panel, panel.w / 2.0, panel.h / 2.0, x, panel.h - y);
      EXPECT_TRUE(std::abs(c.r - row.r) <= kTolerance && std::abs(c.g - row.g) <= kTolerance &&
                  std::abs(c.b - row.b) <= kTolerance)
          << "the panel has a mark at (" << x << ", " << y << ")";
    }
  }
}

// The mask brush is soft: a solid middle and an alpha that falls off gradually to its rim.
TEST(AssetsArt, TheMaskBrushIsSoft) {
  const Image& dot = image("DOT.png");
  ASSERT_TRUE(dot.rgba8);
  const int c = dot.w / 2;
  EXPECT_GT(dot.alpha(c, c), 128) << "the middle must clear the snapshot";
  std::set<int> levels;
  int previous = 255;
  for (int x = c; x < dot.w; ++x) {
    const int a = dot.alpha(x, c);
    EXPECT_LE(a, previous) << "alpha rises again at " << x - c << " from the middle";
    previous = a;
    if (a > 0 && a < dot.alpha(c, c))
      levels.insert(a);
  }
  EXPECT_GE(levels.size(), 6u) << "a hard edge, not a falloff";
}

// Starts a program without waiting for it. Returns 0 or the error number of posix_spawn, and `pid`
// can be used only after a 0. The caller has to collect the process with waitpid.
int run(const std::vector<std::string>& args, pid_t* pid) {
  std::vector<char*> argv;
  // The pointers lead into `args`, which outlives the call. The cast is needed because the
  // argument array takes char*; the strings are not changed.
  for (const auto& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // argv[0] is used as a path and not searched for in PATH. The two null arguments keep the
  // default file handles and attributes.
  return posix_spawn(pid, argv[0], nullptr, nullptr, argv.data(), environ);
}

// Binary, so that the comparison sees the bytes as they are. A file that cannot be opened gives an
// empty string.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(AssetsArt, GeneratorIsRepeatable) {
  const test_support::TempDir tmp("artgen-repeat");
  const fs::path root = tmp.folder();
  const char* kFamilies[] = {"menus", "spa", "makeup", "dressup", "gift", "tree"};
  std::vector<pid_t> children;
  for (int run_i = 0; run_i < 2; ++run_i) {
    const fs::path dir = root / std::to_string(run_i);
    fs::create_directories(dir);
    for (const char* family : kFamilies) {
      pid_t pid = 0;
      ASSERT_EQ(run({GLIMMORA_ARTGEN, dir.string(),
                     (dir / (std::string("art_") + family + ".txt")).string(), family},
                    &pid),
                0);
      children.push_back(pid);
    }
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::vector<std::string> first = readManifests(root / "0");
  const std::vector<std::string> second = readManifests(root / "1");
  EXPECT_EQ(std::set<std::string>(first.begin(), first.end()),
            std::set<std::string>(second.begin(), second.end()));
  for (const std::string& name : first) {
    EXPECT_EQ(readAll(root / "0" / name), readAll(root / "1" / name)) << name << " differs";
    // The build's own copy was made by the same program.
    EXPECT_EQ(readAll(root / "0" / name), readAll(kResources / name)) << name << " is stale";
  }
}

}  // namespace
