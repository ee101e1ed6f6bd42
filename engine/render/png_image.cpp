// PNG reading and writing through libpng's simplified API, and alpha conversions.

#include <png.h>

#include <cstdint>
#include <cstring>

#include "engine/render/texture.h"
#include "engine/storage/file_utils.h"

namespace eng {
namespace {

// Largest side accepted from a file; GL's texture limit is lower on every device we target.
constexpr png_uint_32 kMaxPngSide = 16384;
// Largest image accepted (4096 x 4096, 64 MiB as RGBA): more than any device we target can
// hold as one texture, and a damaged header cannot make us allocate gigabytes.
constexpr std::uint64_t kMaxPngPixels = 4096ull * 4096ull;
// Most RGBA bytes one byte of a PNG can turn into: deflate expands at most 1032 times, and a
// 1-bit pixel becomes 32 bits. A file shorter than its size allows is damaged; refusing it
// before decoding saves allocating for pixels that are not there.
constexpr std::uint64_t kMaxRgbaBytesPerFileByte = 1032ull * 32ull;

void setError(std::string* error, const std::string& text) {
  if (error)
    *error = text;
}

// Every chunk's declared length fits in the data. libpng allocates a chunk's declared length
// before reading it, so a damaged length could otherwise ask for gigabytes.
bool chunksFit(const unsigned char* data, std::size_t size, std::string* error) {
  constexpr std::size_t kSignatureBytes = 8;
  constexpr std::size_t kChunkOverheadBytes = 12;  // length, type, CRC
  std::size_t at = kSignatureBytes;
  while (at < size) {
    if (size - at < kChunkOverheadBytes) {
      setError(error, "not a readable PNG: the file ends inside a chunk header");
      return false;
    }
    const std::uint32_t length = (std::uint32_t{data[at]} << 24) |
                                 (std::uint32_t{data[at + 1]} << 16) |
                                 (std::uint32_t{data[at + 2]} << 8) | data[at + 3];
    if (length > size - at - kChunkOverheadBytes) {
      setError(error, "not a readable PNG: a chunk of " + std::to_string(length) +
                          " bytes runs past the end of the file");
      return false;
    }
    if (std::memcmp(data + at + 4, "IEND", 4) == 0)
      return true;
    at += kChunkOverheadBytes + length;
  }
  return true;  // no IEND: libpng says what is missing
}

}  // namespace

bool decodePng(const void* data, std::size_t size, Image* out, std::string* error) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (size >= 8 && !chunksFit(static_cast<const unsigned char*>(data), size, error))
    return false;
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
  const std::uint64_t pixels = static_cast<std::uint64_t>(png.width) * png.height;
  if (pixels > kMaxPngPixels || pixels * 4 > size * kMaxRgbaBytesPerFileByte) {
    png_image_free(&png);
    setError(error, "PNG of " + std::to_string(png.width) + " x " + std::to_string(png.height) +
                        (pixels > kMaxPngPixels
                             ? " pixels is too large"
                             : " pixels cannot fit in " + std::to_string(size) + " bytes"));
    return false;
  }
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
