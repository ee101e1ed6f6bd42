// PNG decoding for textures: rows premultiplied and measured as they are decoded give what the
// straight decoder plus premultiplying gives, for every colour type, and damaged files are
// refused with a reason by both decoders.

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/texture.h"
#include "tests/render/plain_png.h"

namespace eng::test {
namespace {

// Straight RGBA test art: colour and alpha vary over the image, with a fully transparent
// border of `margin` texels (none when 0).
Image art(int w, int h, int margin, bool opaque) {
  // Both sides must be at least 2, because the gradients divide by w - 1 and h - 1. At 37 wide,
  // red runs from 0 at x = 0 to 255 at x = 36.
  Image image;
  image.width = w;
  image.height = h;
  image.pixels.resize(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = image.pixel(x, y);
      const bool inside = x >= margin && y >= margin && x < w - margin && y < h - margin;
      p[0] = static_cast<uint8_t>(x * 255 / (w - 1));
      p[1] = static_cast<uint8_t>(y * 255 / (h - 1));
      p[2] = static_cast<uint8_t>((x * 7 + y * 13) % 256);
      // Varying alpha starts at 1, so a texel inside the margin is never transparent and the
      // visible box is exactly the inner rectangle. For 37 x 23 with margin 3 that box is (3, 3,
      // 31, 17), and texel (3, 3) gets 1 + (9 + 15) % 255 = 25.
      p[3] = !inside ? 0 : opaque ? 255 : static_cast<uint8_t>(1 + (x * 3 + y * 5) % 255);
    }
  }
  return image;
}

// `image` written by libpng in the given simplified-API format (grey, palette, 16-bit ...).
std::string encodeAs(const Image& image, png_uint_32 format) {
  png_image png;
  // The simplified API wants a zeroed struct with its version set; zeroing also leaves `opaque`
  // null, as a fresh image must have it.
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGBA;
  // Converted to the target format through an in-memory round: read the RGBA bytes back in
  // that format, then write them as they are.
  png_alloc_size_t size = 0;
  // With no buffer given, libpng just reports the size needed. The write below then updates `size`
  // to the bytes produced, and the read is given that count.
  if (!png_image_write_get_memory_size(png, size, 0, image.pixels.data(), 0, nullptr))
    return {};
  std::string rgba(size, '\0');
  if (!png_image_write_to_memory(&png, rgba.data(), &size, 0, image.pixels.data(), 0, nullptr))
    return {};
  png_image in;
  std::memset(&in, 0, sizeof in);
  in.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&in, rgba.data(), size))
    return {};
  // Set after begin_read, which fills in a format of its own, and before the size macros, which
  // compute from this field. The linear format has two bytes per component, so it needs twice the
  // buffer of 8-bit RGBA.
  in.format = format;
  std::vector<uint8_t> converted(PNG_IMAGE_SIZE(in));
  // The macro counts bytes, not entries, so there is room for a four-byte RGBA map although
  // png_color itself is three bytes.
  std::vector<png_color> colormap(PNG_IMAGE_COLORMAP_SIZE(in));
  const png_color black{0, 0, 0};  // what alpha is composed over (opaque art: unused)
  // A format without alpha needs a colour to compose over; one that keeps alpha composes nothing
  // and passes null.
  const png_color* background = (format & PNG_FORMAT_FLAG_ALPHA) ? nullptr : &black;
  if (!png_image_finish_read(&in, background, converted.data(), 0,
                             (format & PNG_FORMAT_FLAG_COLORMAP) ? colormap.data() : nullptr)) {
    ADD_FAILURE() << in.message;
    return {};
  }
  // The copy carries over the size, format and colour map entry count that the read settled; the
  // writer then starts with `opaque` null.
  png_image out = in;
  out.opaque = nullptr;
  png_alloc_size_t outSize = 0;
  const void* map = (format & PNG_FORMAT_FLAG_COLORMAP) ? colormap.data() : nullptr;
  if (!png_image_write_get_memory_size(out, outSize, 0, converted.data(), 0, map)) {
    ADD_FAILURE() << out.message;
    return {};
  }
  std::string bytes(outSize, '\0');
  if (!png_image_write_to_memory(&out, bytes.data(), &outSize, 0, converted.data(), 0, map))
    return {};
  bytes.resize(outSize);
  return bytes;
}

// The CRC-32 that PNG chunks carry (over type and data).
std::uint32_t crc32Of(const char* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    // The cast matters where char is signed: a byte of 0x80 or more would otherwise extend its
    // sign into the upper 24 bits of the CRC. The inner loop then shifts out the lowest bit first,
    // applying the polynomial when that bit is 1.
    crc ^= static_cast<uint8_t>(data[i]);
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xFFFFFFFFu;
}

// The slow, obvious answer: premultiplied straight pixels, every alpha 255, alpha box.
struct Expected {
  Image premultiplied;
  bool opaque = true;
  Rect visible{0, 0, 0, 0};
};
// Taken by value because the pixels are premultiplied in place and then moved into the result; the
// caller's straight image stays as it was.
Expected expectedFrom(Image straight) {
  Expected e;
  // Starting values that the first visible texel replaces. `top` doubles as the found flag: still
  // -1 after the scan means nothing was visible, and the box keeps its empty default.
  int left = straight.width, right = -1, top = -1, bottom = -1;
  for (int y = 0; y < straight.height; ++y) {
    for (int x = 0; x < straight.width; ++x) {
      const uint8_t a = straight.pixel(x, y)[3];
      e.opaque = e.opaque && a == 255;
      if (a == 0)
        continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = top < 0 ? y : top;
      // Rows come in ascending order, so the latest visible row is the bottom one and no max is
      // needed.
      bottom = y;
    }
  }
  // The edges are inclusive, hence the + 1: a lone visible texel gives a 1 x 1 box.
  if (top >= 0)
    e.visible = Rect(static_cast<float>(left), static_cast<float>(top),
                     static_cast<float>(right - left + 1), static_cast<float>(bottom - top + 1));
  premultiplyImage(straight);
  e.premultiplied = std::move(straight);
  return e;
}

// Puts the bands of a decoding together, checking that they come in order.
struct BandCollector final : TextureRows {
  int width = 0, next = 0, largestBand = 0;
  std::vector<uint8_t> pixels;
  bool begin(int w, int h, std::string*) override {
    width = w;
    pixels.assign(static_cast<std::size_t>(w) * h * 4, 0);
    return true;
  }
  void rows(int y, int count, const uint8_t* band) override {
    EXPECT_EQ(y, next);
    next = y + count;
    largestBand = std::max(largestBand, count);
    std::memcpy(&pixels[static_cast<std::size_t>(y) * width * 4], band,
                static_cast<std::size_t>(count) * width * 4);
  }
};

TEST(PngForTexture, EveryColourTypeMatchesTheStraightDecoderPremultiplied) {
  struct Case {
    const char* name;
    png_uint_32 format;
    int margin;
    bool opaque;
    bool inBands;  // the rows decode as stored
  };
  const std::vector<Case> cases = {
      {"rgba with a transparent border", PNG_FORMAT_RGBA, 3, false, true},
      {"rgba opaque", PNG_FORMAT_RGBA, 0, true, true},
      {"rgb", PNG_FORMAT_RGB, 0, true, true},
      {"grey", PNG_FORMAT_GRAY, 0, true, true},
      {"grey and alpha", PNG_FORMAT_GA, 2, false, true},
      {"palette", PNG_FORMAT_RGB_COLORMAP, 0, true, true},
      {"palette with alpha (tRNS)", PNG_FORMAT_RGBA_COLORMAP, 4, false, true},
      {"16-bit linear (gamma to convert)", PNG_FORMAT_LINEAR_RGB_ALPHA, 1, false, false},
  };
  for (const Case& c : cases) {
    const std::string bytes = encodeAs(art(37, 23, c.margin, c.opaque), c.format);
    ASSERT_FALSE(bytes.empty()) << c.name;
    Image straight;
    std::string error;
    ASSERT_TRUE(decodePng(bytes.data(), bytes.size(), &straight, &error)) << c.name << error;
    const Expected e = expectedFrom(straight);
    TextureImage got;
    ASSERT_TRUE(decodePngForTexture(bytes.data(), bytes.size(), &got, &error)) << c.name << error;
    ASSERT_EQ(got.width, 37) << c.name;
    ASSERT_EQ(got.height, 23) << c.name;
    EXPECT_EQ(
        std::memcmp(got.pixels.get(), e.premultiplied.pixels.data(), e.premultiplied.pixels.size()),
        0)
        << c.name;
    EXPECT_EQ(got.opaque, e.opaque) << c.name;
    EXPECT_EQ(got.visible, e.visible) << c.name;
    // In bands of 5 rows (23 = 4 x 5 + 3), and in one band larger than the image.
    for (const int bandRows : {5, 64}) {
      SCOPED_TRACE(std::string(c.name) + ", bands of " + std::to_string(bandRows));
      BandCollector bands;
      TextureImage measured;
      ASSERT_TRUE(decodePngForTextureInBands(bytes.data(), bytes.size(), bandRows, &bands,
                                             &measured, &error))
          << error;
      EXPECT_EQ(bands.next, 23) << "every row once, top first";
      EXPECT_EQ(bands.pixels, e.premultiplied.pixels);
      EXPECT_EQ(measured.width, 37);
      EXPECT_EQ(measured.height, 23);
      EXPECT_EQ(measured.opaque, e.opaque);
      EXPECT_EQ(measured.visible, e.visible);
      // libpng's writer states sRGB for 8-bit files (rows as stored, in bands) and a linear
      // gamma for 16-bit ones (colours to convert, which come whole).
      EXPECT_EQ(bands.largestBand, c.inBands ? std::min(bandRows, 23) : 23);
    }
  }
}

// Files as the asset build writes them (no gamma to apply) come in bands of the rows asked
// for, the last one shorter, and put together they are the whole decoding.
TEST(PngForTexture, PlainFilesComeInBandsOfRows) {
  for (const bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced ? "interlaced: one band" : "plain");
    const Image straight = art(37, 23, 3, false);
    const std::string bytes = encodePlainPng(straight, interlaced);
    std::string error;
    ASSERT_FALSE(bytes.empty());
    const Expected e = expectedFrom(straight);
    BandCollector bands;
    TextureImage measured;
    ASSERT_TRUE(
        decodePngForTextureInBands(bytes.data(), bytes.size(), 5, &bands, &measured, &error))
        << error;
    EXPECT_EQ(bands.next, 23);
    EXPECT_EQ(bands.largestBand, interlaced ? 23 : 5);
    EXPECT_EQ(bands.pixels, e.premultiplied.pixels);
    EXPECT_EQ(measured.visible, e.visible);
    EXPECT_FALSE(measured.opaque);
  }
}

// A stated gamma of sRGB's own needs no conversion and comes in bands; any other is converted
// as the straight decoder does, whole.
TEST(PngForTexture, OnlyAGammaOtherThanSrgbsIsConverted) {
  struct Case {
    const char* name;
    png_fixed_point gamma;
    bool inBands;
  };
  const std::vector<Case> cases = {
      {"sRGB's gamma", 45455, true},
      {"linear", PNG_FP_1, false},
      {"gamma 1.8", 55556, false},
  };
  const Image straightArt = art(37, 23, 3, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = encodePlainPng(straightArt, false, c.gamma);
    ASSERT_FALSE(bytes.empty());
    Image straight;
    std::string error;
    ASSERT_TRUE(decodePng(bytes.data(), bytes.size(), &straight, &error)) << error;
    EXPECT_EQ(straight.pixels == straightArt.pixels, c.inBands) << "converted unless sRGB's";
    const Expected e = expectedFrom(straight);
    BandCollector bands;
    TextureImage measured;
    ASSERT_TRUE(
        decodePngForTextureInBands(bytes.data(), bytes.size(), 5, &bands, &measured, &error))
        << error;
    EXPECT_EQ(bands.next, 23);
    EXPECT_EQ(bands.largestBand, c.inBands ? 5 : 23);
    EXPECT_EQ(bands.pixels, e.premultiplied.pixels);
  }
}

TEST(PngForTexture, WhollyTransparentImageHasAnEmptyVisibleBox) {
  Image clear;
  clear.width = 9;
  clear.height = 5;
  clear.pixels.assign(9 * 5 * 4, 0);
  std::string bytes, error;
  ASSERT_TRUE(encodePng(clear, &bytes, &error)) << error;
  TextureImage got;
  ASSERT_TRUE(decodePngForTexture(bytes.data(), bytes.size(), &got, &error)) << error;
  EXPECT_FALSE(got.opaque);
  // With no visible texel the box has to be all zeros, not leftovers of a search that found no
  // edge.
  EXPECT_EQ(got.visible, Rect(0, 0, 0, 0));
}

TEST(PngForTexture, DamagedFilesAreRefusedWithAReasonByBothDecoders) {
  std::string good, error;
  ASSERT_TRUE(encodePng(art(40, 30, 0, false), &good, &error)) << error;
  // Only the length changes. A PNG chunk's CRC does not cover its length field, so the stored CRC
  // still fits the type and data.
  auto withLength = [&good](std::uint32_t length) {
    std::string bytes = good;  // the IHDR chunk's length field, right after the signature
    bytes[8] = static_cast<char>(length >> 24);
    bytes[9] = static_cast<char>(length >> 16);
    bytes[10] = static_cast<char>(length >> 8);
    bytes[11] = static_cast<char>(length);
    return bytes;
  };
  auto withSize = [&good](std::uint32_t w, std::uint32_t h) {
    std::string bytes = good;  // IHDR's width and height, with its CRC made to match
    for (int i = 0; i < 4; ++i) {
      bytes[16 + i] = static_cast<char>(w >> (24 - 8 * i));
      bytes[20 + i] = static_cast<char>(h >> (24 - 8 * i));
    }
    // IHDR starts at byte 8: length at 8, type at 12, 13 data bytes at 16, CRC at 29. The CRC
    // covers 4 + 13 = 17 bytes from the type on. Renewing it leaves the dimensions as the reason
    // to refuse, not a checksum mismatch.
    const std::uint32_t crc = crc32Of(bytes.data() + 12, 17);  // type and data
    for (int i = 0; i < 4; ++i)
      bytes[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
    return bytes;
  };
  std::string flipped = good;
  // XOR with a non-zero value is certain to change the byte, whatever the encoder put there.
  flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x55);
  // The two size cases differ in kind: 100000 x 10 is a modest million pixels with one long side,
  // while 4000 x 4000 claims 64 MB of RGBA from a file encoded for 40 x 30.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", std::string()},
      {"not a PNG", std::string("GIF89a and then some more bytes")},
      {"signature only", good.substr(0, 8)},
      {"cut in the middle", good.substr(0, good.size() / 2)},
      {"chunk length past the end", withLength(0x7FFFFFF0u)},
      {"a side beyond the cap", withSize(100000, 10)},
      {"more pixels than the file can hold", withSize(4000, 4000)},
      {"a damaged data byte", flipped},
  };
  for (const auto& [name, bytes] : cases) {
    Image straight;
    std::string why;
    EXPECT_FALSE(decodePng(bytes.data(), bytes.size(), &straight, &why)) << name;
    EXPECT_FALSE(why.empty()) << name;
    TextureImage texture;
    // Cleared so that the first decoder's reason cannot satisfy the check on the second.
    why.clear();
    EXPECT_FALSE(decodePngForTexture(bytes.data(), bytes.size(), &texture, &why)) << name;
    EXPECT_FALSE(why.empty()) << name;
  }
}

}  // namespace
}  // namespace eng::test
