#include "engine/render/sprite_frame_cache.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <future>
#include <optional>
#include <utility>

#include "engine/core/log.h"
#include "engine/storage/file_utils.h"
#include "engine/storage/plist.h"

namespace eng {

// --- trimmed frames ---

Ref<SpriteFrame> SpriteFrame::createTrimmed(Texture2D* texture, const Rect& rect, Vec2 offset,
                                            Size originalSize, bool opaque, std::string name) {
  // The constructor sets the original size to the rectangle's own size, so it must be overwritten
  // below for the border that was cut away to count.
  Ref<SpriteFrame> frame = make<SpriteFrame>(texture, rect, false);
  frame->trimmed_ = true;
  frame->offset_ = offset;
  frame->original_ = originalSize;
  frame->opaque_ = opaque;
  frame->name_ = std::move(name);
  return frame;
}

// Intersects the region with the packed texels in image coordinates, then shifts the result onto
// the page. Example: texels of 30 x 40 at (100, 200) on the page with offset (10, 20), and region
// (20, 0) of 10 x 50. The overlap runs from (20, 20) to (30, 50), so the new rectangle is (110,
// 200) of 10 x 30, its offset is (0, 20) and its original size is 10 x 50.
Ref<SpriteFrame> SpriteFrame::subFrame(const Rect& region) const {
  // The packed texels inside the region, in original-image pixels.
  const float x0 = std::max(region.origin.x, offset_.x);
  const float y0 = std::max(region.origin.y, offset_.y);
  const float x1 = std::min(region.origin.x + region.size.width, offset_.x + rect_.size.width);
  const float y1 = std::min(region.origin.y + region.size.height, offset_.y + rect_.size.height);
  // Where the region misses the texels, the far edge lies before the near one; the clamp turns
  // that negative length into 0.
  const Rect part(rect_.origin.x + x0 - offset_.x, rect_.origin.y + y0 - offset_.y,
                  std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
  return createTrimmed(texture_.get(), part, {x0 - region.origin.x, y0 - region.origin.y},
                       region.size, opaque_, name_);
}

// --- the index ---

namespace {

constexpr const char* kLogTag = "render";
constexpr std::int64_t kIndexFormat = 1;

// The value element that follows `<key>key</key>` in a property-list dictionary, or an empty
// node.
pugi::xml_node dictValue(const pugi::xml_node& dict, const char* key) {
  // Stepping by the name "key" passes over the values, and the first match wins. A null dictionary
  // has no children, so it simply gives an empty node. What follows a key need not be of the right
  // type, or even exist, so callers check it with isElement.
  for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
    if (std::strcmp(k.child_value(), key) == 0)
      return k.next_sibling();
  }
  return {};
}

bool isElement(const pugi::xml_node& node, const char* name) {
  return node && std::strcmp(node.name(), name) == 0;
}

bool readInt(const pugi::xml_node& dict, const char* key, int* out, std::string* error) {
  // Leaves *out untouched on failure and puts the reason in *error, which must not be null. A
  // missing key reads as empty text and is reported as no integer.
  const pugi::xml_node v = dictValue(dict, key);
  std::string_view text = v.child_value();
  // from_chars does not skip leading blanks, and the end check below would refuse trailing ones,
  // so both are cut first.
  while (!text.empty() && (text.front() == ' ' || text.front() == '\n' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\t'))
    text.remove_suffix(1);
  std::int64_t i = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), i);
  // Text such as "12px" parses as 12 but stops before the end, so it is refused here. A number too
  // long for 64 bits still consumes all its digits and passes on to the range check.
  if (!isElement(v, "integer") || text.empty() || ec == std::errc::invalid_argument ||
      end != text.data() + text.size()) {
    *error = std::string("no integer \"") + key + "\"";
    return false;
  }
  // Parsing into 64 bits lets 3000000000 be read correctly and then refused, instead of being
  // narrowed to a wrong int.
  if (ec == std::errc::result_out_of_range || i < INT32_MIN || i > INT32_MAX) {
    *error = std::string("\"") + key + "\" is out of range";
    return false;
  }
  *out = static_cast<int>(i);
  return true;
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::instance() {
  static SpriteFrameCache cache;
  return cache;
}

void SpriteFrameCache::reset() {
  if (preloading_.valid())
    preloading_.get();  // not taken: thrown away
  loaded_ = false;
  pages_.clear();
  frames_.clear();
}

SpriteFrameCache::Index SpriteFrameCache::readIndex(const std::string& path) {
  Index index;
  std::string& error = index.error;
  pugi::xml_document document;
  std::optional<std::string> bytes = FileUtils::readFile(path, &error, kMaxPlistBytes);
  if (bytes) {
    const pugi::xml_parse_result parsed = document.load_buffer(bytes->data(), bytes->size());
    if (!parsed)
      error = std::string("not XML: ") + parsed.description();
  }
  const pugi::xml_node root = document.child("plist").first_child();
  if (!bytes || !error.empty() || !parse(root, &index, &error)) {
    if (error.empty())
      error = "unreadable";
    index.pages.clear();
    index.frames.clear();
  }
  return index;
}

void SpriteFrameCache::preload(const std::vector<std::string>& images) {
#ifndef __EMSCRIPTEN__  // the web build has no threads
  const TextureCache& textures = TextureCache::instance();
  if (loaded_ && generation_ == textures.resolverGeneration())
    return;  // read already; its pages load as they are asked for
  reset();
  const std::string path = textures.resolve(kIndexFile);
  if (path.empty())
    return;
  preloadGeneration_ = textures.resolverGeneration();
  preloading_ = std::async(std::launch::async, [path, images, resolve = textures.resolver()] {
    Index index = readIndex(path);
    // The first copy of each image: the one frameFor loads while no page is loaded yet.
    std::vector<int> pages;
    for (const std::string& image : images) {
      const auto it = index.frames.find(image);
      if (it != index.frames.end() &&
          std::find(pages.begin(), pages.end(), it->second.front().page) == pages.end())
        pages.push_back(it->second.front().page);
    }
    for (const int p : pages) {
      const Page& page = index.pages[static_cast<std::size_t>(p)];
      const std::string file = resolve
                                   ? resolve(page.file)
                                   : (FileUtils::fileExists(page.file) ? page.file : std::string());
      TextureImage decoded;
      // A page that fails here loads (and tells why) on the main thread as usual.
      if (!file.empty() && loadPngFileForTexture(file, &decoded) && decoded.width == page.width &&
          decoded.height == page.height)
        index.decoded.emplace_back(file, std::move(decoded));
    }
    return index;
  });
#else
  (void)images;
#endif
}

void SpriteFrameCache::ensureLoaded() {
  TextureCache& textures = TextureCache::instance();
  if (loaded_ && generation_ == textures.resolverGeneration())
    return;
  std::optional<Index> ahead;
  if (preloading_.valid()) {
    ahead = preloading_.get();
    if (preloadGeneration_ != textures.resolverGeneration())
      ahead.reset();  // read through another resolver
  }
  reset();
  loaded_ = true;
  generation_ = textures.resolverGeneration();
  if (!ahead) {
    const std::string path = textures.resolve(kIndexFile);
    if (path.empty())
      return;  // nothing packed: every image has its own file
    ahead = readIndex(path);
  }
  if (!ahead->error.empty()) {
    logf(kLogTag, "atlas index \"%s\" is damaged (%s); images load from their files", kIndexFile,
         ahead->error.c_str());
    return;
  }
  pages_ = std::move(ahead->pages);
  frames_ = std::move(ahead->frames);
  for (auto& [path, image] : ahead->decoded)
    textures.keepDecoded(path, std::move(image));
}

bool SpriteFrameCache::parse(const pugi::xml_node& root, Index* index, std::string* error) {
  int format = 0;
  if (!isElement(root, "dict")) {
    *error = "not a property-list dictionary";
    return false;
  }
  if (!readInt(root, "format", &format, error))
    return false;
  if (format != kIndexFormat) {
    *error = "format " + std::to_string(format) + " is not " + std::to_string(kIndexFormat);
    return false;
  }
  const pugi::xml_node pages = dictValue(root, "pages");
  const pugi::xml_node frames = dictValue(root, "frames");
  if (!isElement(pages, "array") || !isElement(frames, "dict")) {
    *error = "no \"pages\" array or \"frames\" dictionary";
    return false;
  }
  for (const pugi::xml_node& p : pages.children()) {
    Page page;
    const pugi::xml_node file = isElement(p, "dict") ? dictValue(p, "file") : pugi::xml_node();
    if (!isElement(file, "string") || *file.child_value() == 0) {
      *error = "page " + std::to_string(index->pages.size()) + " has no file name";
      return false;
    }
    page.file = file.child_value();
    if (!readInt(p, "width", &page.width, error) || !readInt(p, "height", &page.height, error))
      return false;
    if (page.width <= 0 || page.height <= 0) {
      *error = "page \"" + page.file + "\" has no size";
      return false;
    }
    index->pages.push_back(std::move(page));
  }
  index->frames.reserve(static_cast<std::size_t>(
      std::distance(frames.children("key").begin(), frames.children("key").end())));
  for (pugi::xml_node key = frames.child("key"); key; key = key.next_sibling("key")) {
    const pugi::xml_node value = key.next_sibling();
    const auto where = [&key] { return "frame \"" + std::string(key.child_value()) + "\": "; };
    if (!isElement(value, "array") || !value.first_child()) {
      *error = where() + "no copies";
      return false;
    }
    std::vector<Copy> copies;
    for (const pugi::xml_node& f : value.children()) {
      int x = 0, y = 0, w = 0, h = 0, ox = 0, oy = 0, sw = 0, sh = 0;
      Copy c;
      const pugi::xml_node opaque =
          isElement(f, "dict") ? dictValue(f, "opaque") : pugi::xml_node();
      if (!isElement(opaque, "true") && !isElement(opaque, "false")) {
        *error = where() + "no \"opaque\" flag";
        return false;
      }
      if (!readInt(f, "page", &c.page, error) || !readInt(f, "x", &x, error) ||
          !readInt(f, "y", &y, error) || !readInt(f, "w", &w, error) ||
          !readInt(f, "h", &h, error) || !readInt(f, "offsetX", &ox, error) ||
          !readInt(f, "offsetY", &oy, error) || !readInt(f, "sourceW", &sw, error) ||
          !readInt(f, "sourceH", &sh, error)) {
        *error = where() + *error;
        return false;
      }
      if (c.page < 0 || c.page >= static_cast<int>(index->pages.size())) {
        *error = where() + "no page " + std::to_string(c.page);
        return false;
      }
      const Page& page = index->pages[static_cast<std::size_t>(c.page)];
      // 64-bit sums: hostile values must not wrap into range.
      const auto within = [](std::int64_t start, std::int64_t length, std::int64_t limit) {
        return start >= 0 && length > 0 && start + length <= limit;
      };
      if (!within(x, w, page.width) || !within(y, h, page.height)) {
        *error = where() + "its rectangle lies outside page \"" + page.file + "\"";
        return false;
      }
      if (!within(ox, w, sw) || !within(oy, h, sh)) {
        *error = where() + "its rectangle lies outside the original image";
        return false;
      }
      c.rect = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                    static_cast<float>(h));
      c.offset = {static_cast<float>(ox), static_cast<float>(oy)};
      c.original = {static_cast<float>(sw), static_cast<float>(sh)};
      c.opaque = isElement(opaque, "true");
      copies.push_back(c);
    }
    index->frames[key.child_value()] = std::move(copies);
  }
  return true;
}

Texture2D* SpriteFrameCache::loadPage(Page& page) {
  if (page.failed)
    return nullptr;
  TextureCache& textures = TextureCache::instance();
  if (Texture2D* loaded = textures.textureForKey(page.file))
    return loaded;
  if (textures.resolve(page.file).empty()) {
    logf(kLogTag, "atlas page \"%s\" is missing; its images load from their files",
         page.file.c_str());
    page.failed = true;
    return nullptr;
  }
  Texture2D* texture = textures.addImage(page.file);  // logs why it cannot load
  if (texture && (texture->pixelsWide() != page.width || texture->pixelsHigh() != page.height)) {
    logf(kLogTag, "atlas page \"%s\" is %d x %d, not %d x %d; its images load from their files",
         page.file.c_str(), texture->pixelsWide(), texture->pixelsHigh(), page.width, page.height);
    textures.removeTextureForKey(page.file);
    texture = nullptr;
  }
  page.failed = texture == nullptr;
  if (texture)
    page.loadedAt = ++pageLoads_;
  return texture;
}

Ref<SpriteFrame> SpriteFrameCache::frameFor(const std::string& name) {
  ensureLoaded();
  auto it = frames_.find(name);
  if (it == frames_.end())
    return nullptr;
  const std::vector<Copy>& copies = it->second;
  const TextureCache& textures = TextureCache::instance();
  // A page the scene being built has loaded, then one loaded before (the leaving scene's,
  // kept alive by this frame as long as it is shown).
  const Copy* chosen = nullptr;
  for (const bool sinceSceneBuild : {true, false}) {
    for (const Copy& c : copies) {
      const Page& page = pages_[static_cast<std::size_t>(c.page)];
      if ((!sinceSceneBuild || page.loadedAt > sceneBuildMark_) &&
          textures.textureForKey(page.file)) {
        chosen = &c;
        break;
      }
    }
    if (chosen)
      break;
  }
  Texture2D* texture = chosen ? loadPage(pages_[static_cast<std::size_t>(chosen->page)]) : nullptr;
  // Else the first copy whose page loads.
  for (std::size_t i = 0; !texture && i < copies.size(); ++i) {
    chosen = &copies[i];
    texture = loadPage(pages_[static_cast<std::size_t>(chosen->page)]);
  }
  if (!texture)
    return nullptr;
  // An image without a visible texel is packed as one transparent texel; its ring would make
  // any visible one at least two texels wide. Such frames draw nothing, like their files.
  Rect rect = chosen->rect;
  if ((rect.size.width == 1 && chosen->original.width >= 2) ||
      (rect.size.height == 1 && chosen->original.height >= 2))
    rect.size = {0, 0};
  return SpriteFrame::createTrimmed(texture, rect, chosen->offset, chosen->original, chosen->opaque,
                                    name);
}

}  // namespace eng
