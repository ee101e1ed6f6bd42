// Images as a damaged asset or photo file may hold them: decoding never crashes and either
// gives a whole image or refuses with a reason; a decoded image encodes and decodes back to
// the same pixels.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/render/texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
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
