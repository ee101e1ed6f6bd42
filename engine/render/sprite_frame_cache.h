#pragma once
// Images packed onto atlas pages, found by their file names.
//
// The asset build packs many images onto a few pages and describes them in one index,
// "atlases.plist", among the resources (per image: its page, the rectangle of its visible
// texels there, where that rectangle sat in the original image, the original size and whether
// every texel is opaque). Sprites, menus and emitters that name an image ask here first and
// draw it from its page, so a scene's images share a texture and batch; a name the index does
// not hold loads from its own file as before.
//
// The index is read through the texture cache's resolver the first time a frame is asked for,
// and again after the resolver changes. No index: every image comes from its file, without a
// word (a build before packing, a test's own resources). A damaged index (not a property list,
// a missing key, a rectangle outside its page) or a page that cannot be loaded: one log line,
// and the images concerned come from their files. Main thread only, like the texture cache.

#include <cstdint>
#include <future>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/texture.h"

namespace pugi {
class xml_node;
}

namespace eng {

class SpriteFrameCache {
 public:
  // The index's file name among the resources.
  static constexpr const char* kIndexFile = "atlases.plist";

  static SpriteFrameCache& instance();

  // The packed frame of the image `name` (its page loaded through the texture cache), or null
  // when the image is to be loaded from its file. Among several copies of an image the one
  // whose page is already loaded wins (one loaded since the last beginSceneBuild before one
  // loaded earlier), else the first. Needs a current GL context.
  Ref<SpriteFrame> frameFor(const std::string& name);
  // A scene that replaces the one on screen is about to be built. The pages loaded now are the
  // leaving scene's: they go with it, unless the new scene draws images from them, so a copy on
  // a page loaded from now on wins over a copy on one of them.
  void beginSceneBuild() { sceneBuildMark_ = ++pageLoads_; }
  // Forgets the index; the next request reads it again.
  void reset();
  // Reads the index and decodes the pages holding `images` on a worker thread while the
  // caller goes on (at start-up: while the GL context starts); the next request takes both,
  // waiting for the worker if it has not finished. Pages of other images load as they are
  // asked for. The web build (no threads) reads everything when it is asked for.
  void preload(const std::vector<std::string>& images);
  // Waits for a preload and takes what it read, as the next request would.
  void takePreload() { ensureLoaded(); }

 private:
  struct Page {
    std::string file;
    int width = 0, height = 0;
    bool failed = false;         // missing or unusable: its images come from their files
    std::uint64_t loadedAt = 0;  // pageLoads_ when it was last loaded; 0: not through here
  };
  struct Copy {
    int page = 0;
    Rect rect;
    Vec2 offset;
    Size original;
    bool opaque = false;
  };

  // What reading the index gave: its pages and frames, or the error that makes every image
  // load from its file; with the pages a preload decoded (by path).
  struct Index {
    std::vector<Page> pages;
    std::unordered_map<std::string, std::vector<Copy>> frames;
    std::string error;
    std::vector<std::pair<std::string, TextureImage>> decoded;
  };

  void ensureLoaded();
  // Touches nothing of the cache: runs on the preload's worker too.
  static Index readIndex(const std::string& path);
  // The index is walked as XML where it stands: it holds thousands of entries, and a property
  // list tree of it would cost more than the walk at every start.
  static bool parse(const pugi::xml_node& root, Index* index, std::string* error);
  Texture2D* loadPage(Page& page);

  bool loaded_ = false;
  unsigned generation_ = 0;
  std::vector<Page> pages_;
  std::unordered_map<std::string, std::vector<Copy>> frames_;
  std::uint64_t pageLoads_ = 0;
  std::uint64_t sceneBuildMark_ = 0;
  std::future<Index> preloading_;
  unsigned preloadGeneration_ = 0;
};

}  // namespace eng
