#pragma once
// Images, textures, sprite frames and the texture cache.
//
// Textures hold premultiplied alpha: PNG files (straight alpha) are multiplied out at load, so
// every sprite blends with ONE / ONE_MINUS_SRC_ALPHA. Texture rectangles are in texture
// pixels with the origin at the top-left corner of the image, y growing downwards.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/gl.h"
#include "engine/render/graphics_resources.h"

namespace eng {

// 8-bit RGBA pixels, top row first, 4 bytes per pixel, no padding.
struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;

  bool empty() const { return width <= 0 || height <= 0; }
  uint8_t* pixel(int x, int y) { return &pixels[(static_cast<std::size_t>(y) * width + x) * 4]; }
  const uint8_t* pixel(int x, int y) const {
    return &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
  }
};

// Decodes a PNG of any colour type into straight-alpha RGBA8.
bool decodePng(const void* data, std::size_t size, Image* out, std::string* error = nullptr);
bool loadPngFile(const std::string& path, Image* out, std::string* error = nullptr);
// Encodes straight-alpha RGBA8 as a PNG with alpha.
bool encodePng(const Image& image, std::string* out, std::string* error = nullptr);
// Writes the PNG crash-safely (the old file stays whole if writing fails).
bool savePngFile(const std::string& path, const Image& image, std::string* error = nullptr);
// In place: straight alpha to premultiplied, and back (pixels with alpha 0 become 0, 0, 0, 0).
void premultiplyImage(Image& image);
void unpremultiplyImage(Image& image);

// Premultiplied RGBA8 pixels as a texture uploads them (top row first, no padding), with what
// the texture learns from them in the same pass. The buffer is left uninitialised until
// decoded into: a full-screen image is not cleared only to be overwritten.
struct TextureImage {
  int width = 0, height = 0;
  std::unique_ptr<uint8_t[]> pixels;
  bool opaque = true;  // every alpha 255
  Rect visible;        // bounds of the texels with alpha above 0 (origin top-left; 0 x 0: none)
};
// Decodes a PNG (the same checks and limits as decodePng) row by row straight into `out`,
// premultiplying and measuring each row as it arrives.
bool decodePngForTexture(const void* data, std::size_t size, TextureImage* out,
                         std::string* error = nullptr);
bool loadPngFileForTexture(const std::string& path, TextureImage* out,
                           std::string* error = nullptr);
// Receives a texture's rows as they are decoded.
class TextureRows {
 public:
  virtual ~TextureRows() = default;
  // The size, before any row; false (with the reason) stops the decoding.
  virtual bool begin(int width, int height, std::string* error) = 0;
  // Rows y .. y + count - 1, premultiplied, top first, no padding.
  virtual void rows(int y, int count, const uint8_t* pixels) = 0;
};
// The same decoding handed to `sink` in bands of at most `bandRows` rows, so that no buffer of
// the whole image is needed (converted or interlaced files come in one band). `measured` gets
// the size, opacity and visible bounds, without pixels.
bool decodePngForTextureInBands(const void* data, std::size_t size, int bandRows, TextureRows* sink,
                                TextureImage* measured, std::string* error = nullptr);
bool loadPngFileForTextureInBands(const std::string& path, int bandRows, TextureRows* sink,
                                  TextureImage* measured, std::string* error = nullptr);
// Premultiplies RGBA8 pixels in place, telling whether every alpha is 255 and the bounds of the
// texels with alpha above 0 (0 x 0 when there is none).
void premultiplyAndMeasure(uint8_t* pixels, int width, int height, bool* opaque, Rect* visible);

// After a GL context loss a texture rebuilds itself in place (graphics_resources.h): from its
// file when it came from one, from a kept copy of its pixels when it was made in code, and
// empty (for its render target to fill) when it was made empty.
// A fresh value at every call (never 0): names of drawn content that the renderer compares
// between frames.
uint64_t newContentId();

class Texture2D : public RefCounted, private GraphicsResource {
 public:
  Texture2D();
  // Uploads a straight-alpha image, premultiplying it. Null with a reason when GL refuses.
  static Ref<Texture2D> createFromImage(const Image& straight, std::string* error = nullptr);
  // An uninitialised RGBA8 texture of the given pixel size (render targets draw into it).
  static Ref<Texture2D> createEmpty(int widthPixels, int heightPixels,
                                    std::string* error = nullptr);
  ~Texture2D() override;

  GLuint name() const { return name_; }
  int pixelsWide() const { return width_; }
  int pixelsHigh() const { return height_; }
  // Size in design units; one unit per pixel.
  Size contentSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  // Every texel had alpha 255 at load (such art may be drawn without blending).
  bool isOpaque() const { return opaque_; }
  // The smallest rectangle (texture pixels, origin top-left) holding every texel that is not
  // wholly transparent, found at load; negative size when not known (render targets: all of
  // it may be drawn). Sprites draw only this part of their rectangle.
  const Rect& visibleRect() const { return visible_; }
  bool hasPremultipliedAlpha() const { return true; }
  // The file the texture came from (empty for render targets).
  const std::string& fileName() const { return fileName_; }
  void setFileName(const std::string& name) { fileName_ = name; }
  // Names the texels as they are now: no other texture has it, and it changes whenever they do
  // (a render target drawn into), so equal ids show equal pixels.
  uint64_t contentId() const { return contentId_; }
  void markContentChanged() { contentId_ = newContentId(); }

 private:
  friend class TextureCache;
  // What a lost texture is rebuilt from.
  enum class Origin { Pixels, File, Surface };

  void releaseGraphics(bool contextCurrent) override;
  bool restoreGraphics(std::string* error) override;
  // A texture of the PNG at `path`, cached as `fileName`: decoded straight into the buffer
  // that is uploaded, which is not kept.
  static Ref<Texture2D> createFromFile(const std::string& fileName, const std::string& path,
                                       std::string* error);
  // The same of the file's pixels decoded already.
  static Ref<Texture2D> createFromDecoded(const std::string& fileName, const TextureImage& image,
                                          std::string* error);
  // A texture of `width` x `height` premultiplied pixels that the caller has measured.
  static Ref<Texture2D> createUploaded(int width, int height, const uint8_t* pixels, bool opaque,
                                       const Rect& visible, std::string* error);

  GLuint name_ = 0;
  int width_ = 0, height_ = 0;
  bool opaque_ = false;
  Rect visible_{0, 0, -1, -1};
  std::string fileName_;
  Origin origin_ = Origin::Pixels;
  bool releasedByCache_ = false;  // let go by removeAllTextures while drawn elsewhere
  Image kept_;                    // premultiplied, for Origin::Pixels only
  uint64_t contentId_ = newContentId();
};

// A texture and a rectangle of it (texture pixels, origin top-left). `rotated` means the
// rectangle holds the image turned 90 degrees clockwise, as texture packers store it.
//
// A trimmed frame is an image packed onto an atlas page without its transparent border: the
// rectangle holds only part of an image of `originalSize`, with its top-left texel at `offset`
// (pixels from the image's top-left). Sprites of it keep the original size and place the
// rectangle where it was.
class SpriteFrame : public RefCounted {
 public:
  static Ref<SpriteFrame> create(Texture2D* texture, const Rect& rect, bool rotated = false) {
    return make<SpriteFrame>(texture, rect, rotated);
  }
  // `opaque`: every texel of the rectangle has alpha 255. `name`: the image's file name.
  static Ref<SpriteFrame> createTrimmed(Texture2D* texture, const Rect& rect, Vec2 offset,
                                        Size originalSize, bool opaque, std::string name);
  SpriteFrame(Texture2D* texture, const Rect& rect, bool rotated)
      : texture_(texture), rect_(rect), rotated_(rotated), original_(rect.size) {}
  Texture2D* texture() const { return texture_.get(); }
  const Rect& rect() const { return rect_; }
  bool isRotated() const { return rotated_; }
  bool isTrimmed() const { return trimmed_; }
  Vec2 offset() const { return offset_; }
  Size originalSize() const { return original_; }
  bool isOpaque() const { return opaque_; }
  // The image file the frame shows (empty for frames made of a texture rectangle).
  const std::string& name() const { return name_; }
  // The part `region` of the original image (pixels, origin top-left) as a trimmed frame of
  // that size; a region beside the packed texels gives an empty rectangle.
  Ref<SpriteFrame> subFrame(const Rect& region) const;

 private:
  Ref<Texture2D> texture_;
  Rect rect_;
  bool rotated_;
  bool trimmed_ = false;
  bool opaque_ = false;
  Vec2 offset_;
  Size original_;
  std::string name_;
};

// Textures keyed by file name. Needs a current GL context.
class TextureCache {
 public:
  // Maps a file name to a readable path; empty when there is no such resource.
  using Resolver = std::function<std::string(const std::string& fileName)>;

  static TextureCache& instance();

  TextureCache() = default;
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;
  ~TextureCache();

  // Without a resolver a file name is used as a path as it stands.
  void setResolver(Resolver resolver) {
    resolver_ = std::move(resolver);
    decoded_.clear();
    forgetReleased();
    ++resolverGeneration_;
  }
  std::string resolve(const std::string& fileName) const;
  const Resolver& resolver() const { return resolver_; }
  // Changes whenever the resolver is set (what was read through the old one may be stale).
  unsigned resolverGeneration() const { return resolverGeneration_; }

  // The cached texture of `fileName`, loading it on first use. Null (and one log line) when
  // the file is missing or cannot be decoded.
  Texture2D* addImage(const std::string& fileName);
  // Pixels of the file at `path` decoded ahead (on another thread): the next addImage of a
  // name that resolves to `path` uploads them instead of decoding the file again. Dropped
  // with the cached textures and when the resolver changes.
  void keepDecoded(const std::string& path, TextureImage image);
  std::size_t decodedAhead() const { return decoded_.size(); }
  // Caches a texture made elsewhere under `key`.
  void addTexture(const std::string& key, Texture2D* texture);
  Texture2D* textureForKey(const std::string& fileName) const;
  // The next request of `fileName` loads the file again (it may have been rewritten).
  void removeTextureForKey(const std::string& fileName);
  // Drops every cached texture; textures still used by sprites live on until those let go,
  // and one of a file asked for again meanwhile is taken back rather than loaded a second time.
  void removeAllTextures();
  // Drops the textures that only the cache holds (nothing draws with them); returns how many.
  std::size_t removeUnusedTextures();
  std::size_t size() const { return textures_.size(); }

 private:
  friend class Texture2D;
  // Forgets the textures let go of (all, or the one being destroyed).
  void forgetReleased();
  void forgetReleased(Texture2D* texture);

  std::unordered_map<std::string, Ref<Texture2D>> textures_;
  // What removeAllTextures let go of while sprites still draw it, by file name; a texture
  // leaves when it is destroyed. The photo's capture empties the cache while its scene and the
  // gallery built next both show the tree's background.
  std::unordered_map<std::string, Texture2D*> released_;
  std::unordered_map<std::string, TextureImage> decoded_;
  Resolver resolver_;
  unsigned resolverGeneration_ = 0;
};

}  // namespace eng
