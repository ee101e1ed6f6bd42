// Images as a damaged asset or photo file may hold them: decoding (straight, and premultiplied
// for textures) never crashes and either gives a whole image or refuses with a reason; a
// decoded image encodes and decodes back to the same pixels.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/render/texture.h"

namespace {

// The texture decoder refuses with a reason or gives premultiplied texels (no colour above its
// alpha) whose opacity flag and visible box are what the texels say.
void checkTextureDecoding(const std::uint8_t* data, std::size_t size) {
  eng::TextureImage texture;
  std::string error;
  if (!eng::decodePngForTexture(data, size, &texture, &error)) {
    if (error.empty())
      std::abort();
    return;
  }
  if (texture.width <= 0 || texture.height <= 0 || !texture.pixels)
    std::abort();
  bool opaque = true;
  int left = texture.width, right = -1, top = -1, bottom = -1;
  const std::uint8_t* p = texture.pixels.get();
  for (int y = 0; y < texture.height; ++y) {
    for (int x = 0; x < texture.width; ++x, p += 4) {
      if (p[0] > p[3] || p[1] > p[3] || p[2] > p[3])
        std::abort();
      opaque = opaque && p[3] == 255;
      if (p[3] == 0)
        continue;
      left = x < left ? x : left;
      right = x > right ? x : right;
      top = top < 0 ? y : top;
      bottom = y;
    }
  }
  const eng::Rect box = top < 0 ? eng::Rect(0, 0, 0, 0)
                                : eng::Rect(static_cast<float>(left), static_cast<float>(top),
                                            static_cast<float>(right - left + 1),
                                            static_cast<float>(bottom - top + 1));
  if (opaque != texture.opaque || !(box == texture.visible))
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  checkTextureDecoding(data, size);
  eng::Image image;
  std::string error;
  if (!eng::decodePng(data, size, &image, &error)) {
    if (error.empty())
      std::abort();
    return 0;
  }
  if (image.empty() ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4)
    std::abort();
  std::string bytes;
  if (!eng::encodePng(image, &bytes, &error))
    std::abort();
  eng::Image back;
  if (!eng::decodePng(bytes.data(), bytes.size(), &back, &error) || back.width != image.width ||
      back.height != image.height || back.pixels != image.pixels)
    std::abort();
  return 0;
}
