/*
 * Decodes PNG files into RGBA8 buffers and encodes such buffers back through libpng's low-level
 * interface. Both directions open the file, create the libpng structs with the caller's string as
 * error pointer, set a jump point, then run the libpng calls in their required order. A libpng
 * failure stores its message in that string and jumps back to the jump point, which frees the
 * structs, closes the file and returns false. Failures outside libpng fill the string themselves.
 */
#include "assets/atlas/image_io.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace atlas {

namespace {

// libpng reports through longjmp; the message is kept for the caller.
void onPngError(png_structp png, png_const_charp message) {
  // The error pointer is the string passed when the struct was created, so the message outlives
  // the struct.
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  if (error)
    *error = message;
  png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

}  // namespace

bool readPng(const std::string& path, Image* image, std::string* error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    *error = std::strerror(errno);
    return false;
  }
  png_byte signature[8] = {};
  if (std::fread(signature, 1, sizeof signature, f) != sizeof signature ||
      png_sig_cmp(signature, 0, sizeof signature) != 0) {
    std::fclose(f);
    *error = "not a PNG file";
    return false;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, error, onPngError, onPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    std::fclose(f);
    *error = "out of memory";
    return false;
  }
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  // The signature check has already consumed eight bytes, so libpng must be told to start at the
  // first chunk.
  png_set_sig_bytes(png, sizeof signature);
  png_read_info(png, info);
  // These conversions bring palette, grey and 16-bit files to four bytes a texel, with alpha 255
  // where the file has none. Without them a row would not match its width * 4 bytes: 10 RGB texels
  // fill 30 bytes, not 40.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  image->width = static_cast<int>(png_get_image_width(png, info));
  image->height = static_cast<int>(png_get_image_height(png, info));
  image->rgba.assign(static_cast<std::size_t>(image->width) * image->height * 4, 0);
  rows.resize(static_cast<std::size_t>(image->height));
  // The row pointers lead into rgba, so it must not be resized until the read ends.
  for (int y = 0; y < image->height; ++y)
    rows[static_cast<std::size_t>(y)] = image->at(0, y);
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return true;
}

bool writePng(const std::string& path, const Image& image, std::string* error) {
  const std::string temporary = path + ".tmp";
  std::FILE* f = std::fopen(temporary.c_str(), "wb");
  if (!f) {
    *error = std::strerror(errno);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, error, onPngError, onPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(f);
    std::remove(temporary.c_str());
    *error = "out of memory";
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    std::remove(temporary.c_str());
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y)
    png_write_row(png, image.at(0, y));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes buffered data, so a full disk may show only here; the rename has to wait for
  // it.
  if (std::fclose(f) != 0) {
    *error = std::strerror(errno);
    std::remove(temporary.c_str());
    return false;
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    *error = std::strerror(errno);
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace atlas
