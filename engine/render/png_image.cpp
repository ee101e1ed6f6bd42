// PNG reading and writing through libpng's simplified API, and alpha conversions.

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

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

// The size caps of every decoder: sides, pixel count, and what the file's length can hold.
bool sizeAccepted(png_uint_32 width, png_uint_32 height, std::size_t fileSize, std::string* error) {
  if (width == 0 || height == 0 || width > kMaxPngSide || height > kMaxPngSide) {
    setError(error,
             "PNG size out of range: " + std::to_string(width) + " x " + std::to_string(height));
    return false;
  }
  const std::uint64_t pixels = static_cast<std::uint64_t>(width) * height;
  if (pixels > kMaxPngPixels || pixels * 4 > fileSize * kMaxRgbaBytesPerFileByte) {
    setError(error, "PNG of " + std::to_string(width) + " x " + std::to_string(height) +
                        (pixels > kMaxPngPixels
                             ? " pixels is too large"
                             : " pixels cannot fit in " + std::to_string(fileSize) + " bytes"));
    return false;
  }
  return true;
}

// libpng's simplified API reading RGBA8 (it converts every colour type, bit depth and gamma),
// with the size caps of every decoder. On failure the read is freed.
bool beginSimplifiedRead(const void* data, std::size_t size, png_image* png, std::string* error) {
  std::memset(png, 0, sizeof *png);
  png->version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(png, data, size)) {
    setError(error, std::string("not a readable PNG: ") + png->message);
    return false;
  }
  if (!sizeAccepted(png->width, png->height, size, error)) {
    png_image_free(png);
    return false;
  }
  png->format = PNG_FORMAT_RGBA;
  return true;
}

bool finishSimplifiedRead(png_image* png, uint8_t* pixels, std::string* error) {
  if (!png_image_finish_read(png, nullptr, pixels, 0, nullptr)) {
    setError(error, std::string("PNG decoding failed: ") + png->message);
    png_image_free(png);
    return false;
  }
  return true;
}

// --- row-by-row reading for textures (libpng's low-level API) ---
//
// libpng reports errors by longjmp: the functions that call into it below hold no C++ objects
// that need destroying, and everything that outlives an error lives in the caller.

constexpr std::size_t kPngMessageBytes = 200;

struct RowReader {
  const unsigned char* data;
  std::size_t size;
  std::size_t at;
  char message[kPngMessageBytes];
};

void readFromMemory(png_structp png, png_bytep out, png_size_t count) {
  auto* r = static_cast<RowReader*>(png_get_io_ptr(png));
  if (count > r->size - r->at)
    png_error(png, "the file ends early");
  std::memcpy(out, r->data + r->at, count);
  r->at += count;
}

void onPngError(png_structp png, png_const_charp message) {
  auto* r = static_cast<RowReader*>(png_get_error_ptr(png));
  std::snprintf(r->message, sizeof r->message, "%s", message);
  png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

struct RowLayout {
  png_uint_32 width = 0, height = 0;
  int passes = 1;
  bool direct = false;  // 8 bits a channel, no gamma to apply: rows as stored, expanded
};

// The gamma an sRGB file states (1 / 2.2 in libpng's fixed point): read into sRGB rows, it
// needs no conversion.
constexpr png_fixed_point kSrgbFileGamma = 45455;

// Whether the rows decode to sRGB as they are stored: no gamma stated, or sRGB's own (an sRGB
// chunk, as libpng's writer and so our photos and screenshots have, states it and sRGB's end
// points); no colour profile.
bool storedAsSrgb(png_structp png, png_infop info) {
  if (png_get_valid(png, info, PNG_INFO_iCCP))
    return false;
  const bool srgb = png_get_valid(png, info, PNG_INFO_sRGB) != 0;
  if (png_get_valid(png, info, PNG_INFO_cHRM) && !srgb)
    return false;
  png_fixed_point gamma = 0;
  return !png_get_valid(png, info, PNG_INFO_gAMA) ||
         (png_get_gAMA_fixed(png, info, &gamma) && gamma == kSrgbFileGamma);
}

// Reads the header and asks for RGBA8 rows. `direct` is false for files whose colours need
// converting (16-bit channels, another gamma, end points or a colour profile): those are left
// to the simplified API, which converts them as decodePng does.
bool readLayout(png_structp png, png_infop info, RowLayout* layout) {
  if (setjmp(png_jmpbuf(png)))
    return false;
  png_read_info(png, info);
  layout->width = png_get_image_width(png, info);
  layout->height = png_get_image_height(png, info);
  const int depth = png_get_bit_depth(png, info);
  const int type = png_get_color_type(png, info);
  layout->direct = depth <= 8 && storedAsSrgb(png, info);
  if (!layout->direct)
    return true;
  if (type == PNG_COLOR_TYPE_PALETTE)
    png_set_palette_to_rgb(png);
  if (type == PNG_COLOR_TYPE_GRAY && depth < 8)
    png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS))
    png_set_tRNS_to_alpha(png);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA)
    png_set_gray_to_rgb(png);
  if (!(type & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  layout->passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<png_size_t>(layout->width) * 4)
    png_error(png, "unexpected row layout");
  return true;
}

// What the premultiplying pass finds: whether every alpha is 255, and the box of the texels
// whose alpha is above 0.
struct RowScan {
  bool opaque = true;
  int left = 0, right = -1, top = -1, bottom = -1;
  explicit RowScan(int width) : left(width) {}

  void row(uint8_t* p, int width, int y) {
    int first = -1, last = -1;
    for (int x = 0; x < width; ++x, p += 4) {
      const unsigned a = p[3];
      if (a == 255) {
        if (first < 0)
          first = x;
        last = x;
        continue;
      }
      opaque = false;
      if (a == 0) {
        p[0] = p[1] = p[2] = 0;
        continue;
      }
      if (first < 0)
        first = x;
      last = x;
      for (int c = 0; c < 3; ++c)
        p[c] = static_cast<uint8_t>((p[c] * a + 127) / 255);
    }
    if (first < 0)
      return;
    if (top < 0)
      top = y;
    bottom = y;
    left = std::min(left, first);
    right = std::max(right, last);
  }

  void finish(TextureImage* out) const {
    out->opaque = opaque;
    out->visible =
        top < 0 ? Rect(0, 0, 0, 0)
                : Rect(static_cast<float>(left), static_cast<float>(top),
                       static_cast<float>(right - left + 1), static_cast<float>(bottom - top + 1));
  }
};

// Decodes every row into `pixels`; a non-interlaced image is premultiplied and measured row by
// row while the row is still in cache.
bool readRows(png_structp png, const RowLayout* layout, uint8_t* pixels, RowScan* scan) {
  if (setjmp(png_jmpbuf(png)))
    return false;
  const std::size_t stride = static_cast<std::size_t>(layout->width) * 4;
  const int width = static_cast<int>(layout->width);
  const int height = static_cast<int>(layout->height);
  for (int pass = 0; pass < layout->passes; ++pass) {
    for (int y = 0; y < height; ++y) {
      uint8_t* row = pixels + stride * static_cast<std::size_t>(y);
      png_read_row(png, row, nullptr);
      if (layout->passes == 1)
        scan->row(row, width, y);
    }
  }
  if (layout->passes > 1) {
    for (int y = 0; y < height; ++y)
      scan->row(pixels + stride * static_cast<std::size_t>(y), width, y);
  }
  return true;
}

// Frees libpng's reading state however the read ends.
struct PngReadGuard {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngReadGuard() {
    if (png)
      png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }
};

}  // namespace

namespace {

// Checks the file and reads its header into `guard` and `layout`.
bool openPng(const unsigned char* bytes, std::size_t size, RowReader* reader, PngReadGuard* guard,
             RowLayout* layout, std::string* error) {
  if (size < 8 || png_sig_cmp(bytes, 0, 8) != 0) {
    setError(error, "not a readable PNG: no PNG signature");
    return false;
  }
  if (!chunksFit(bytes, size, error))
    return false;
  guard->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, reader, onPngError, onPngWarning);
  if (guard->png)
    guard->info = png_create_info_struct(guard->png);
  if (!guard->png || !guard->info) {
    setError(error, "PNG decoding failed: out of memory");
    return false;
  }
  png_set_read_fn(guard->png, reader, readFromMemory);
  png_set_sig_bytes(guard->png, 8);
  png_set_user_limits(guard->png, kMaxPngSide, kMaxPngSide);
#ifdef PNG_IGNORE_ADLER32
  // Each chunk's CRC already guards the compressed bytes; zlib's second checksum over every
  // decompressed byte is a tenth of the decoding time.
  png_set_option(guard->png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
  if (!readLayout(guard->png, guard->info, layout)) {
    setError(error, std::string("not a readable PNG: ") + reader->message);
    return false;
  }
  return sizeAccepted(layout->width, layout->height, size, error);
}

// Rows `first` .. `first + count - 1` of a non-interlaced image into `pixels`, premultiplied
// and measured.
bool readBand(png_structp png, int width, int first, int count, uint8_t* pixels, RowScan* scan) {
  if (setjmp(png_jmpbuf(png)))
    return false;
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  for (int i = 0; i < count; ++i) {
    uint8_t* row = pixels + stride * static_cast<std::size_t>(i);
    png_read_row(png, row, nullptr);
    scan->row(row, width, first + i);
  }
  return true;
}

}  // namespace

bool decodePngForTexture(const void* data, std::size_t size, TextureImage* out,
                         std::string* error) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  RowReader reader{bytes, size, 8, {}};
  PngReadGuard guard;
  RowLayout layout;
  if (!openPng(bytes, size, &reader, &guard, &layout, error))
    return false;
  const std::size_t byteCount = static_cast<std::size_t>(layout.width) * layout.height * 4;
  TextureImage image;
  image.width = static_cast<int>(layout.width);
  image.height = static_cast<int>(layout.height);
  image.pixels.reset(new uint8_t[byteCount]);
  RowScan scan(image.width);
  if (layout.direct) {
    if (!readRows(guard.png, &layout, image.pixels.get(), &scan)) {
      setError(error, std::string("PNG decoding failed: ") + reader.message);
      return false;
    }
  } else {
    // Colours to convert: the simplified API, as decodePng, then the same pass over the rows.
    png_image png;
    if (!beginSimplifiedRead(data, size, &png, error) ||
        !finishSimplifiedRead(&png, image.pixels.get(), error))
      return false;
    const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y)
      scan.row(image.pixels.get() + stride * static_cast<std::size_t>(y), image.width, y);
  }
  scan.finish(&image);
  *out = std::move(image);
  return true;
}

bool decodePngForTextureInBands(const void* data, std::size_t size, int bandRows, TextureRows* sink,
                                TextureImage* measured, std::string* error) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  RowReader reader{bytes, size, 8, {}};
  PngReadGuard guard;
  RowLayout layout;
  if (!openPng(bytes, size, &reader, &guard, &layout, error))
    return false;
  const int width = static_cast<int>(layout.width), height = static_cast<int>(layout.height);
  if (!layout.direct || layout.passes > 1) {
    // Converted or interlaced: the rows come whole.
    TextureImage whole;
    if (!decodePngForTexture(data, size, &whole, error))
      return false;
    if (!sink->begin(width, height, error))
      return false;
    sink->rows(0, height, whole.pixels.get());
    whole.pixels.reset();
    *measured = std::move(whole);
    return true;
  }
  if (!sink->begin(width, height, error))
    return false;
  const int band = std::clamp(bandRows, 1, height);
  std::unique_ptr<uint8_t[]> pixels(new uint8_t[static_cast<std::size_t>(width) * band * 4]);
  RowScan scan(width);
  for (int y = 0; y < height; y += band) {
    const int count = std::min(band, height - y);
    if (!readBand(guard.png, width, y, count, pixels.get(), &scan)) {
      setError(error, std::string("PNG decoding failed: ") + reader.message);
      return false;
    }
    sink->rows(y, count, pixels.get());
  }
  measured->width = width;
  measured->height = height;
  scan.finish(measured);
  return true;
}

void premultiplyAndMeasure(uint8_t* pixels, int width, int height, bool* opaque, Rect* visible) {
  RowScan scan(width);
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    scan.row(pixels + stride * static_cast<std::size_t>(y), width, y);
  TextureImage measured;
  scan.finish(&measured);
  *opaque = measured.opaque;
  *visible = measured.visible;
}

namespace {

// Reads the file and decodes it with `decode`; a failure names the path.
template <typename Out, typename Decode>
bool loadFile(const std::string& path, Out* out, std::string* error, Decode decode) {
  std::string readError;
  const auto bytes = FileUtils::readFile(path, &readError);
  if (!bytes) {
    setError(error, path + ": " + readError);
    return false;
  }
  std::string decodeError;
  if (!decode(bytes->data(), bytes->size(), out, &decodeError)) {
    setError(error, path + ": " + decodeError);
    return false;
  }
  return true;
}

}  // namespace

bool loadPngFileForTexture(const std::string& path, TextureImage* out, std::string* error) {
  return loadFile(path, out, error, decodePngForTexture);
}

bool loadPngFileForTextureInBands(const std::string& path, int bandRows, TextureRows* sink,
                                  TextureImage* measured, std::string* error) {
  return loadFile(
      path, measured, error,
      [bandRows, sink](const void* data, std::size_t size, TextureImage* out, std::string* why) {
        return decodePngForTextureInBands(data, size, bandRows, sink, out, why);
      });
}

bool decodePng(const void* data, std::size_t size, Image* out, std::string* error) {
  if (size >= 8 && !chunksFit(static_cast<const unsigned char*>(data), size, error))
    return false;
  png_image png;
  if (!beginSimplifiedRead(data, size, &png, error))
    return false;
  Image image;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.pixels.resize(PNG_IMAGE_SIZE(png));
  if (!finishSimplifiedRead(&png, image.pixels.data(), error))
    return false;
  *out = std::move(image);
  return true;
}

bool loadPngFile(const std::string& path, Image* out, std::string* error) {
  return loadFile(path, out, error, decodePng);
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
  // One pass into room for the largest PNG these pixels can make: asking for the exact size
  // first would compress the whole image twice (half the time of every photo and screenshot).
  // The room is left uninitialised: only the pages the encoder writes (a photo's 0.2 of its
  // 2.9 MB) are ever touched, and the result is copied out at its size.
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
  const std::unique_ptr<char[]> room(new char[size]);
  if (!png_image_write_to_memory(&png, room.get(), &size, 0, image.pixels.data(), 0, nullptr)) {
    setError(error, std::string("PNG encoding failed: ") + png.message);
    return false;
  }
  out->assign(room.get(), size);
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
