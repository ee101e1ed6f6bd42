// PNG reading and writing through libpng's simplified API, and alpha conversions.

#include <png.h>

#include <cstring>

#include "engine/render/texture.h"
#include "engine/storage/file_utils.h"

namespace eng {
namespace {

// Largest side accepted from a file; GL's texture limit is lower on every device we target.
constexpr png_uint_32 kMaxPngSide = 16384;

void setError(std::string* error, const std::string& text) {
  if (error)
    *error = text;
}

}  // namespace

bool decodePng(const void* data, std::size_t size, Image* out, std::string* error) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, data, size)) {
    setError(error, std::string("not a readable PNG: ") + png.message);
    return false;
  }
  if (png.width == 0 || png.height == 0 || png.width > kMaxPngSide || png.height > kMaxPngSide) {
    png_image_free(&png);
    setError(error, "PNG size out of range: " + std::to_string(png.width) + " x " +
                        std::to_string(png.height));
    return false;
  }
  png.format = PNG_FORMAT_RGBA;
  Image image;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.pixels.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
    setError(error, std::string("PNG decoding failed: ") + png.message);
    png_image_free(&png);
    return false;
  }
  *out = std::move(image);
  return true;
}

bool loadPngFile(const std::string& path, Image* out, std::string* error) {
  std::string readError;
  const auto bytes = FileUtils::readFile(path, &readError);
  if (!bytes) {
    setError(error, path + ": " + readError);
    return false;
  }
  std::string decodeError;
  if (!decodePng(bytes->data(), bytes->size(), out, &decodeError)) {
    setError(error, path + ": " + decodeError);
    return false;
  }
  return true;
}

bool encodePng(const Image& image, std::string* out, std::string* error) {
  if (image.empty() || image.pixels.size() != static_cast<std::size_t>(image.width) *
                                                  static_cast<std::size_t>(image.height) * 4) {
    setError(error, "image has no pixels or the wrong number of them");
    return false;
  }
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  if (!png_image_write_get_memory_size(png, size, 0, image.pixels.data(), 0, nullptr)) {
    setError(error, std::string("PNG encoding failed: ") + png.message);
    return false;
  }
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, image.pixels.data(), 0, nullptr)) {
    setError(error, std::string("PNG encoding failed: ") + png.message);
    return false;
  }
  bytes.resize(size);
  *out = std::move(bytes);
  return true;
}

bool savePngFile(const std::string& path, const Image& image, std::string* error) {
  std::string bytes;
  if (!encodePng(image, &bytes, error))
    return false;
  return writeFileAtomically(path, bytes.data(), bytes.size(), error);
}

void premultiplyImage(Image& image) {
  uint8_t* p = image.pixels.data();
  const std::size_t n = image.pixels.size() / 4;
  for (std::size_t i = 0; i < n; ++i, p += 4) {
    const unsigned a = p[3];
    if (a == 255)
      continue;
    for (int c = 0; c < 3; ++c)
      p[c] = static_cast<uint8_t>((p[c] * a + 127) / 255);
  }
}

void unpremultiplyImage(Image& image) {
  uint8_t* p = image.pixels.data();
  const std::size_t n = image.pixels.size() / 4;
  for (std::size_t i = 0; i < n; ++i, p += 4) {
    const unsigned a = p[3];
    if (a == 255)
      continue;
    if (a == 0) {
      p[0] = p[1] = p[2] = 0;
      continue;
    }
    for (int c = 0; c < 3; ++c) {
      const unsigned v = (p[c] * 255u + a / 2) / a;
      p[c] = static_cast<uint8_t>(v > 255 ? 255 : v);
    }
  }
}

}  // namespace eng
