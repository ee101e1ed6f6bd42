#pragma once
// Straight-alpha RGBA8 images read from and written to PNG files with libpng.

#include <cstdint>
#include <string>
#include <vector>

namespace atlas {

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // rows top to bottom, 4 bytes a texel

  std::uint8_t* at(int x, int y) {
    return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
  }
  const std::uint8_t* at(int x, int y) const {
    return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
  }
};

// Any PNG, converted to 8-bit RGBA. False with a reason on failure.
bool readPng(const std::string& path, Image* image, std::string* error);

// Writes 8-bit RGBA with no time chunk (equal images give equal bytes), through a temporary
// file renamed into place so that a failed run leaves no half-written file.
bool writePng(const std::string& path, const Image& image, std::string* error);

}  // namespace atlas
