#pragma once
// A small atlas written at test time, packed by the rules of the asset build: three images
// (one trimmed with an offset, one opaque, one copied onto two pages), the two pages and the
// index "atlases.plist", plus each image again under "plain_<name>" (not in the index) to
// draw the original file beside the packed frame. The pages are filled with opaque magenta
// around the gutters, so a texture coordinate a texel off shows at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "engine/storage/plist.h"

namespace eng::test::atlas {

inline constexpr const char* kTrimmed = "trimmed.png";
inline constexpr const char* kOpaque = "opaque.png";
inline constexpr const char* kShared = "shared.png";
inline constexpr const char* kEmpty = "empty.png";
inline constexpr const char* kPage0 = "atlas_test_0.png";
inline constexpr const char* kPage1 = "atlas_test_1.png";
inline constexpr const char* kIndex = "atlases.plist";

inline std::string plain(const std::string& name) {
  return "plain_" + name;
}

struct Texel {
  uint8_t r, g, b, a;
};

inline Image makeImage(int w, int h, Texel (*colour)(int x, int y)) {
  Image image;
  image.width = w;
  image.height = h;
  image.pixels.resize(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Texel t = colour(x, y);
      uint8_t* p = image.pixel(x, y);
      p[0] = t.r;
      p[1] = t.g;
      p[2] = t.b;
      p[3] = t.a;
    }
  }
  return image;
}

// 40 x 30; visible texels in x 7..26, y 5..21 (half transparent on their outer ring), a
// gradient that shows any flip.
inline Image trimmedImage() {
  return makeImage(40, 30, [](int x, int y) -> Texel {
    if (x < 7 || x > 26 || y < 5 || y > 21)
      return {0, 0, 0, 0};
    const bool ring = x == 7 || x == 26 || y == 5 || y == 21;
    return {static_cast<uint8_t>(60 + x * 6), static_cast<uint8_t>(30 + y * 9),
            static_cast<uint8_t>(220 - x * 5), static_cast<uint8_t>(ring ? 128 : 255)};
  });
}

// 24 x 16, every texel opaque.
inline Image opaqueImage() {
  return makeImage(24, 16, [](int x, int y) -> Texel {
    return {static_cast<uint8_t>(x * 10), static_cast<uint8_t>(y * 15), 128, 255};
  });
}

// 8 x 8; visible texels in 2..5.
inline Image sharedImage() {
  return makeImage(8, 8, [](int x, int y) -> Texel {
    const bool in = x >= 2 && x <= 5 && y >= 2 && y <= 5;
    return in ? Texel{250, static_cast<uint8_t>(150 + x * 20), 30, 255} : Texel{0, 0, 0, 0};
  });
}

// 12 x 10, wholly transparent.
inline Image emptyImage() {
  return makeImage(12, 10, [](int, int) { return Texel{0, 0, 0, 0}; });
}

// The visible texels plus a one-texel ring, clamped to the image (1 x 1 when none).
inline Rect trimRect(const Image& image) {
  int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (image.pixel(x, y)[3]) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
    }
  }
  if (x1 < 0)
    return {0, 0, 1, 1};
  x0 = std::max(0, x0 - 1);
  y0 = std::max(0, y0 - 1);
  x1 = std::min(image.width - 1, x1 + 1);
  y1 = std::min(image.height - 1, y1 + 1);
  return {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0 + 1),
          static_cast<float>(y1 - y0 + 1)};
}

inline Image magentaPage(int w, int h) {
  Image page;
  page.width = w;
  page.height = h;
  page.pixels.resize(static_cast<std::size_t>(w) * h * 4);
  for (std::size_t i = 0; i < page.pixels.size(); i += 4) {
    page.pixels[i] = 255;
    page.pixels[i + 1] = 0;
    page.pixels[i + 2] = 255;
    page.pixels[i + 3] = 255;
  }
  return page;
}

// Copies the trimmed part of `image` to (px, py) of `page` with a one-texel gutter of its
// edge texels extruded; returns the frame's index entry.
inline PlistValue place(Image& page, int pageIndex, const Image& image, int px, int py) {
  const Rect r = trimRect(image);
  const int rx = static_cast<int>(r.origin.x), ry = static_cast<int>(r.origin.y);
  const int rw = static_cast<int>(r.size.width), rh = static_cast<int>(r.size.height);
  bool opaque = true;
  for (int y = -1; y <= rh; ++y) {
    for (int x = -1; x <= rw; ++x) {
      const int sx = rx + std::clamp(x, 0, rw - 1), sy = ry + std::clamp(y, 0, rh - 1);
      const uint8_t* s = image.pixel(sx, sy);
      std::copy(s, s + 4, page.pixel(px + x, py + y));
      if (x >= 0 && x < rw && y >= 0 && y < rh)
        opaque = opaque && s[3] == 255;
    }
  }
  PlistValue f = PlistValue::makeDict();
  f.set("page", pageIndex);
  f.set("x", px);
  f.set("y", py);
  f.set("w", rw);
  f.set("h", rh);
  f.set("offsetX", rx);
  f.set("offsetY", ry);
  f.set("sourceW", image.width);
  f.set("sourceH", image.height);
  f.set("opaque", opaque);
  return f;
}

inline void save(const std::filesystem::path& dir, const std::string& name, const Image& image) {
  std::string error;
  ASSERT_TRUE(savePngFile((dir / name).string(), image, &error)) << error;
}

// The index as the packer writes it; tests damage it before writing when they need to.
inline PlistValue writeImagesAndPages(const std::filesystem::path& dir) {
  const Image trimmed = trimmedImage(), opaque = opaqueImage(), shared = sharedImage(),
              empty = emptyImage();
  for (const auto& [name, image] : {std::pair{kTrimmed, &trimmed}, std::pair{kOpaque, &opaque},
                                    std::pair{kShared, &shared}, std::pair{kEmpty, &empty}}) {
    save(dir, name, *image);
    save(dir, plain(name), *image);
  }
  Image page0 = magentaPage(64, 48), page1 = magentaPage(16, 16);
  PlistValue frames = PlistValue::makeDict();
  const auto copies = [](std::initializer_list<PlistValue> entries) {
    PlistValue a = PlistValue::makeArray();
    for (const PlistValue& e : entries)
      a.push(e);
    return a;
  };
  frames.set(kTrimmed, copies({place(page0, 0, trimmed, 2, 2)}));
  frames.set(kOpaque, copies({place(page0, 0, opaque, 30, 2)}));
  frames.set(kEmpty, copies({place(page0, 0, empty, 12, 30)}));
  // The second page's copy comes first: the first copy wins unless another's page is loaded.
  frames.set(kShared, copies({place(page1, 1, shared, 5, 5), place(page0, 0, shared, 2, 30)}));
  save(dir, kPage0, page0);
  save(dir, kPage1, page1);

  PlistValue pages = PlistValue::makeArray();
  for (const auto& [file, image] : {std::pair{kPage0, &page0}, std::pair{kPage1, &page1}}) {
    PlistValue p = PlistValue::makeDict();
    p.set("file", file);
    p.set("width", image->width);
    p.set("height", image->height);
    pages.push(p);
  }
  PlistValue index = PlistValue::makeDict();
  index.set("format", 1);
  index.set("pages", pages);
  index.set("frames", frames);
  return index;
}

inline void writeIndex(const std::filesystem::path& dir, const PlistValue& index) {
  std::string error;
  ASSERT_TRUE(writePlistFile((dir / kIndex).string(), index, &error)) << error;
}

// The whole fixture, index included.
inline void write(const std::filesystem::path& dir) {
  writeIndex(dir, writeImagesAndPages(dir));
}

// The largest channel difference between two screens of the same size.
inline int maxDifference(const Image& a, const Image& b) {
  if (a.width != b.width || a.height != b.height)
    return 256;
  int worst = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i)
    worst = std::max(worst, std::abs(a.pixels[i] - b.pixels[i]));
  return worst;
}

}  // namespace eng::test::atlas
