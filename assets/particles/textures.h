#pragma once
// The small white particle textures (tinted by the particles' colours), drawn with cairo. Their
// names start with "fx_" so that they cannot clash with the art set.

#include <cairo.h>

#include <string>
#include <vector>

namespace fx {

struct TextureDef {
  std::string fileName;
  int size;  // square, in pixels
  void (*draw)(cairo_t* cr, double size);
};

const std::vector<TextureDef>& textureSet();

// Draws `def` and writes it as a PNG with alpha; false with a reason on failure.
bool writeTexture(const TextureDef& def, const std::string& path, std::string* error);

}  // namespace fx
