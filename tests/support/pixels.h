#pragma once
// Pixels as the rendering tests read them back: a colour with channels 0..255 (printable, for
// failure messages), a comparison within a tolerance, the pixel at a design point of an image
// read from the screen, where two screens differ, and plain images to write as fixtures.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>

#include "engine/render/texture.h"

namespace test_support {

struct Rgba {
  int r, g, b, a;
  bool operator==(const Rgba&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// Every channel within `tolerance`.
inline bool near(const Rgba& a, const Rgba& b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

// The pixel of a top-row-first image (as read from the screen) at design point (x, y), y up.
inline Rgba pixelAt(const eng::Image& image, int x, int y) {
  const uint8_t* p = image.pixel(x, image.height - 1 - y);
  return {p[0], p[1], p[2], p[3]};
}

// Where two top-row-first screens differ: empty when they are equal, else the number of pixels
// and the first one (design space, y up).
inline std::string screenDifference(const eng::Image& a, const eng::Image& b) {
  if (a.width != b.width || a.height != b.height)
    return "sizes differ";
  int count = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (std::memcmp(a.pixel(x, y), b.pixel(x, y), 4) != 0 && count++ == 0) {
        firstX = x;
        firstY = a.height - 1 - y;
      }
    }
  }
  if (count == 0)
    return "";
  return std::to_string(count) + " pixels, the first at (" + std::to_string(firstX) + ", " +
         std::to_string(firstY) + ")";
}

// A `width` x `height` image of one straight-alpha colour.
inline eng::Image solidImage(int width, int height, Rgba c) {
  eng::Image image;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
    image.pixels[i] = static_cast<uint8_t>(c.r);
    image.pixels[i + 1] = static_cast<uint8_t>(c.g);
    image.pixels[i + 2] = static_cast<uint8_t>(c.b);
    image.pixels[i + 3] = static_cast<uint8_t>(c.a);
  }
  return image;
}

}  // namespace test_support
