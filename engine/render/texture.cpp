#include "engine/render/texture.h"

#include <set>

#include "engine/core/log.h"
#include "engine/storage/file_utils.h"

namespace eng {
namespace {

// Callers that do not want the reason may pass null.
void setError(std::string* error, const std::string& text) {
  if (error)
    *error = text;
}

// Uploads RGBA8 pixels (or allocates when `pixels` is null); false when GL refuses.
bool upload(GLuint name, int width, int height, const void* pixels) {
  while (kAskGlErrorsAfterUploads && glGetError() != GL_NO_ERROR) {
  }
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  return !kAskGlErrorsAfterUploads || glGetError() == GL_NO_ERROR;
}

bool sizeFits(int width, int height, std::string* error) {
  // Starting at 0 means that if the query leaves the value unset, every size is refused.
  GLint maxSide = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
  if (width <= 0 || height <= 0 || width > maxSide || height > maxSide) {
    setError(error, "texture size " + std::to_string(width) + " x " + std::to_string(height) +
                        " is outside 1.." + std::to_string(maxSide));
    return false;
  }
  return true;
}

// A file's texture is uploaded this many rows at a time as they are decoded: no buffer of the
// whole image lives beside the driver's copy (an atlas page is up to 13 MB).
constexpr int kUploadBandRows = 64;

// Uploads the rows of a decoding into a texture allocated at the image's size.
class UploadRows final : public TextureRows {
 public:
  ~UploadRows() override {
    if (name_)
      glDeleteTextures(1, &name_);
  }
  bool begin(int width, int height, std::string* error) override {
    if (!sizeFits(width, height, error))
      return false;
    glGenTextures(1, &name_);
    if (!upload(name_, width, height, nullptr)) {
      setError(error, "the device could not store the texture");
      return false;
    }
    width_ = width;
    return true;
  }
  void rows(int y, int count, const uint8_t* pixels) override {
    glBindTexture(GL_TEXTURE_2D, name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width_, count, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  }
  // The texture, now the caller's.
  GLuint release() {
    const GLuint name = name_;
    name_ = 0;
    return name;
  }

 private:
  GLuint name_ = 0;
  int width_ = 0;
};

}  // namespace

Ref<Texture2D> Texture2D::createUploaded(int width, int height, const uint8_t* pixels, bool opaque,
                                         const Rect& visible, std::string* error) {
  if (!sizeFits(width, height, error))
    return nullptr;
  Ref<Texture2D> t = make<Texture2D>();
  // The name is stored in the object before the upload, so on failure the destructor deletes it
  // when the reference goes.
  glGenTextures(1, &t->name_);
  if (!upload(t->name_, width, height, pixels)) {
    setError(error, "the device could not store the texture");
    return nullptr;
  }
  t->width_ = width;
  t->height_ = height;
  t->opaque_ = opaque;
  // An opaque image has no transparent border, so its visible part is the whole texture whatever
  // the caller passed.
  t->visible_ =
      opaque ? Rect(0, 0, static_cast<float>(width), static_cast<float>(height)) : visible;
  return t;
}

Ref<Texture2D> Texture2D::createFromImage(const Image& straight, std::string* error) {
  // empty() looks only at the sides; the pixel vector must really hold width x height x 4 bytes.
  if (straight.empty()) {
    setError(error, "empty image");
    return nullptr;
  }
  // Kept for a context loss: made in code, there is no file to reload it from.
  Image premultiplied = straight;
  bool opaque = true;
  Rect visible;
  premultiplyAndMeasure(premultiplied.pixels.data(), straight.width, straight.height, &opaque,
                        &visible);
  Ref<Texture2D> t = createUploaded(straight.width, straight.height, premultiplied.pixels.data(),
                                    opaque, visible, error);
  // Moved only after the upload, which still needed the buffer.
  if (t)
    t->kept_ = std::move(premultiplied);
  return t;
}

Ref<Texture2D> Texture2D::createFromFile(const std::string& fileName, const std::string& path,
                                         std::string* error) {
  UploadRows rows;
  TextureImage measured;
  if (!loadPngFileForTextureInBands(path, kUploadBandRows, &rows, &measured, error))
    return nullptr;
  Ref<Texture2D> t = make<Texture2D>();
  t->name_ = rows.release();
  t->width_ = measured.width;
  t->height_ = measured.height;
  t->opaque_ = measured.opaque;
  t->visible_ = measured.opaque ? Rect(0, 0, static_cast<float>(measured.width),
                                       static_cast<float>(measured.height))
                                : measured.visible;
  t->fileName_ = fileName;
  // Reloaded from the file after a context loss: no copy of the pixels is kept.
  t->origin_ = Origin::File;
  return t;
}

Ref<Texture2D> Texture2D::createFromDecoded(const std::string& fileName, const TextureImage& image,
                                            std::string* error) {
  Ref<Texture2D> t = createUploaded(image.width, image.height, image.pixels.get(), image.opaque,
                                    image.visible, error);
  if (!t)
    return nullptr;
  t->fileName_ = fileName;
  // Reloaded from the file after a context loss: no copy of the pixels is kept.
  t->origin_ = Origin::File;
  return t;
}

Ref<Texture2D> Texture2D::createEmpty(int width, int height, std::string* error) {
  if (!sizeFits(width, height, error))
    return nullptr;
  Ref<Texture2D> t = make<Texture2D>();
  glGenTextures(1, &t->name_);
  if (!upload(t->name_, width, height, nullptr)) {
    setError(error, "the device could not allocate a " + std::to_string(width) + " x " +
                        std::to_string(height) + " texture");
    return nullptr;
  }
  t->width_ = width;
  t->height_ = height;
  // The visible rectangle keeps its negative size, meaning unknown, since what gets drawn into the
  // texture cannot be measured here.
  t->origin_ = Origin::Surface;
  return t;
}

uint64_t newContentId() {
  static uint64_t last = 0;
  return ++last;
}

Texture2D::Texture2D() : GraphicsResource(Stage::Texture) {}

Texture2D::~Texture2D() {
  if (releasedByCache_)
    TextureCache::instance().forgetReleased(this);
  if (name_)
    glDeleteTextures(1, &name_);
}

void Texture2D::releaseGraphics(bool contextCurrent) {
  // Without a current context no GL call may be made, so the name is only forgotten. Setting it to
  // 0 also stops the destructor from deleting it again and tells restoreGraphics that there is
  // work to do.
  if (name_ && contextCurrent)
    glDeleteTextures(1, &name_);
  name_ = 0;
}

bool Texture2D::restoreGraphics(std::string* error) {
  // A texture that still has its name, or was never given a size, needs nothing and counts as
  // restored.
  if (name_ || width_ <= 0 || height_ <= 0)
    return true;
  // A surface is filled by its render target; a texture whose source is gone keeps its size
  // (sprites keep their rectangles) and shows nothing rather than taking the game down.
  TextureImage fromFile;
  const uint8_t* pixels = nullptr;
  bool ok = true;
  // pixels only points into kept_ or fromFile, which is why fromFile is declared outside this
  // branch: it must live until the upload.
  if (origin_ == Origin::Pixels) {
    pixels = kept_.pixels.data();
  } else if (origin_ == Origin::File) {
    const TextureCache& cache = TextureCache::instance();
    std::string path = cache.resolve(fileName_);
    if (path.empty() && FileUtils::fileExists(fileName_))
      path = fileName_;  // loaded by its path, not through the resolver
    std::string why = "the file is gone";
    if (!path.empty() && loadPngFileForTexture(path, &fromFile, &why)) {
      // The stored size is what upload uses, so a buffer of another size would be read wrongly or
      // past its end. A 64 x 64 texture whose file is now 32 x 32 is therefore left transparent.
      if (fromFile.width == width_ && fromFile.height == height_)
        pixels = fromFile.pixels.get();
      else
        why = "the file changed size to " + std::to_string(fromFile.width) + " x " +
              std::to_string(fromFile.height);
    }
    if (!pixels) {
      setError(error, "texture \"" + fileName_ + "\": " + why + "; it stays transparent");
      ok = false;
    }
  }
  glGenTextures(1, &name_);
  if (!upload(name_, width_, height_, pixels)) {
    setError(error, "the device could not store a " + std::to_string(width_) + " x " +
                        std::to_string(height_) + " texture again");
    return false;
  }
  // A null pointer made the upload allocate storage without filling it. Surfaces are left that
  // way, as their render target draws into them.
  if (!pixels && origin_ != Origin::Surface) {
    // Uninitialised texels could show anything; transparent is the honest picture.
    const std::vector<uint8_t> clear(static_cast<std::size_t>(width_) * height_ * 4, 0);
    upload(name_, width_, height_, clear.data());
  }
  // False here still leaves a usable, transparent texture; it only tells the caller that the
  // picture was lost.
  return ok;
}

// --- cache ---

TextureCache& TextureCache::instance() {
  static TextureCache cache;
  return cache;
}

std::string TextureCache::resolve(const std::string& fileName) const {
  if (resolver_)
    return resolver_(fileName);
  return FileUtils::fileExists(fileName) ? fileName : std::string();
}

// Scenes ask for their images again every time they are built: a missing or broken file is
// named in the log once, not once per request. Main thread only, like the cache.
static bool firstFailureOf(const std::string& fileName) {
  static std::set<std::string> reported;
  // insert() reports true only when the name was new. Missing and undecodable files share the set,
  // so a name logged for one reason is not logged later for the other.
  return reported.insert(fileName).second;
}

TextureCache::~TextureCache() {
  forgetReleased();
}

void TextureCache::forgetReleased() {
  for (auto& entry : released_)
    entry.second->releasedByCache_ = false;
  released_.clear();
}

void TextureCache::forgetReleased(Texture2D* texture) {
  texture->releasedByCache_ = false;
  if (auto it = released_.find(texture->fileName_); it != released_.end() && it->second == texture)
    released_.erase(it);
  else  // renamed since
    std::erase_if(released_, [texture](const auto& entry) { return entry.second == texture; });
}

Texture2D* TextureCache::addImage(const std::string& fileName) {
  if (auto it = textures_.find(fileName); it != textures_.end())
    return it->second.get();
  if (auto it = released_.find(fileName); it != released_.end()) {
    Texture2D* kept = it->second;
    forgetReleased(kept);
    textures_[fileName] = Ref<Texture2D>(kept);
    return kept;
  }
  const std::string path = resolve(fileName);
  if (path.empty()) {
    if (firstFailureOf(fileName))
      logf("render", "texture: no image file \"%s\"", fileName.c_str());
    return nullptr;
  }
  std::string error;
  Ref<Texture2D> texture;
  if (auto ahead = decoded_.find(path); ahead != decoded_.end()) {
    const TextureImage image = std::move(ahead->second);
    decoded_.erase(ahead);
    texture = Texture2D::createFromDecoded(fileName, image, &error);
  } else {
    texture = Texture2D::createFromFile(fileName, path, &error);
  }
  if (!texture) {
    if (firstFailureOf(fileName))
      logf("render", "texture: cannot load \"%s\": %s", fileName.c_str(), error.c_str());
    return nullptr;
  }
  Texture2D* raw = texture.get();
  textures_[fileName] = std::move(texture);
  return raw;
}

void TextureCache::keepDecoded(const std::string& path, TextureImage image) {
  decoded_[path] = std::move(image);
}

void TextureCache::addTexture(const std::string& key, Texture2D* texture) {
  if (texture)
    textures_[key] = Ref<Texture2D>(texture);
}

Texture2D* TextureCache::textureForKey(const std::string& fileName) const {
  // Never loads, so it can be used to ask whether a texture is already in memory.
  auto it = textures_.find(fileName);
  return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& fileName) {
  textures_.erase(fileName);
  if (auto it = released_.find(fileName); it != released_.end())
    forgetReleased(it->second);
}

void TextureCache::removeAllTextures() {
  for (auto& [key, texture] : textures_) {
    // Only the cache's own files: a texture cached under another key is not that file's.
    if (texture->refCount() > 1 && texture->origin_ == Texture2D::Origin::File &&
        texture->fileName_ == key) {
      texture->releasedByCache_ = true;
      released_[key] = texture.get();
    }
  }
  textures_.clear();
  decoded_.clear();
}

std::size_t TextureCache::removeUnusedTextures() {
  decoded_.clear();
  return std::erase_if(textures_, [](const auto& entry) { return entry.second->refCount() == 1; });
}

}  // namespace eng
