// Images drawn from atlas pages: a packed frame looks like its file, however the sprite is
// placed, and a missing or damaged atlas falls back to the files.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/storage/file_utils.h"
#include "game/common/sprite_with_hue.h"
#include "tests/render/atlas_fixture.h"
#include "tests/render/gl_test_support.h"

namespace eng::test {
namespace {

namespace fs = std::filesystem;

// Within 1/255 of the original file's picture.
constexpr int kTolerance = 1;

// Writes the atlas fixture anew for each test and compares screens drawn from its pages with
// screens drawn from the "plain_" copies, which the index does not list. The sprite frame cache
// and the Director are singletons, so the tests reset them whenever earlier frames or scenes must
// not carry over.
class AtlasTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    atlas::write(dir_);
    // Reset after the files are written, so that lookups in the test work from this index and not
    // from one an earlier test left in the singleton.
    SpriteFrameCache::instance().reset();
    // A background that is neither black nor grey makes a wrongly blended or wrongly opaque texel
    // differ from the reference.
    view().renderer().setClearColor({0.1f, 0.2f, 0.3f, 1});
  }
  void TearDown() override {
    // The sink made by captureLog() holds this fixture's pointer, so it has to go before the
    // fixture does, also when a test stopped early on a failed assertion.
    setLogSink(nullptr);
    GlTest::TearDown();
    SpriteFrameCache::instance().reset();
  }

  // The screen with `make(name)` built, placed by `setup`, alone in a scene.
  Image drawOne(const std::function<Ref<Sprite>(const std::string&)>& make, const std::string& name,
                const std::function<void(Sprite&)>& setup) {
    // Returns an empty image when the sprite cannot be made. That case is an EXPECT because
    // gtest's ASSERT macros need a function returning void.
    Ref<Scene> scene = Scene::create();
    Ref<Sprite> s = make(name);
    EXPECT_TRUE(s) << name;
    if (!s)
      return {};
    // The middle of the 640 x 1136 design area. The position is set before `setup` runs, so a
    // placement can still override it.
    s->setPosition(320, 568);
    setup(*s);
    scene->addChild(s);
    const Image screen = drawScene(scene);
    // Drops the scene just drawn so that the next call starts without it. The reset Director then
    // needs the renderer installed again before anything else can be drawn.
    Director::instance().reset();
    view().renderer().installInto(Director::instance());
    return screen;
  }

  // The packed and the plain image under the same setup; also checks that the packed one
  // really came from its page.
  void expectLikeTheFile(const std::function<Ref<Sprite>(const std::string&)>& make,
                         const std::string& name, const std::string& page,
                         const std::function<void(Sprite&)>& setup, const std::string& label) {
    // Names the placement and the image in every failure below, since one test calls this helper
    // many times.
    SCOPED_TRACE(label + " / " + name);
    Ref<Sprite> probe = make(name);
    ASSERT_TRUE(probe);
    ASSERT_TRUE(probe->texture());
    // Without this check the comparison would prove nothing: a sprite that had fallen back to its
    // own file would match the plain copy perfectly.
    EXPECT_EQ(probe->texture()->fileName(), page);
    EXPECT_EQ(probe->imageName(), name);
    Ref<Sprite> reference = make(atlas::plain(name));
    ASSERT_TRUE(reference);
    // The packed sprite reports the size of the whole image, not of its trimmed part: 40 x 30 for
    // the trimmed image, although only 22 x 19 texels are on the page.
    EXPECT_EQ(probe->contentSize(), reference->contentSize());
    const Image packed = drawOne(make, name, setup);
    const Image file = drawOne(make, atlas::plain(name), setup);
    EXPECT_LE(atlas::maxDifference(packed, file), kTolerance);
  }

  // Starts with an empty list and collects each line logged from here on. The reference stays tied
  // to `lines_`, so it sees later lines, and another call empties it.
  std::vector<std::string>& captureLog() {
    lines_.clear();
    setLogSink([this](std::string_view, std::string_view line) { lines_.emplace_back(line); });
    return lines_;
  }

  std::vector<std::string> lines_;
};

Ref<Sprite> plainSprite(const std::string& name) {
  return Sprite::create(name);
}

// A failed creation is passed on as null, so that the caller's own check reports it.
Ref<Sprite> hueSprite(const std::string& name, float hue) {
  Ref<SpriteWithHue> s = SpriteWithHue::create(name);
  if (s)
    s->setHue(hue);
  return s;
}

struct PlacementCase {
  const char* name;
  std::function<void(Sprite&)> setup;
};

// The trimmed image has 6 columns cut off on the left and 12 on the right, 4 rows at the top and 7
// at the bottom. The margins differ, so a flip that mirrors the texels but not the offset moves
// the picture and shows up in the comparison.
const std::vector<PlacementCase>& placements() {
  static const std::vector<PlacementCase> cases = {
      {"as it is", [](Sprite&) {}},
      {"flipped x", [](Sprite& s) { s.setFlippedX(true); }},
      {"flipped y", [](Sprite& s) { s.setFlippedY(true); }},
      {"flipped both, anchored at a corner",
       [](Sprite& s) {
         s.setFlippedX(true);
         s.setFlippedY(true);
         // An anchor off the centre makes the flips and the image's full size matter together:
         // anchoring by the trimmed size would shift the sprite.
         s.setAnchorPoint({0, 1});
       }},
      {"scaled 2.7 x 4.3", [](Sprite& s) { s.setScale(2.7f, 4.3f); }},
      {"rotated 33 degrees and scaled",
       [](Sprite& s) {
         s.setRotation(33);
         s.setScale(3.1f);
       }},
      {"flipped x, rotated, scaled",
       [](Sprite& s) {
         s.setFlippedX(true);
         s.setRotation(-71);
         s.setScale(2.2f, 1.6f);
       }},
      {"tinted",
       [](Sprite& s) {
         s.setColor({200, 120, 60});
       }},
      {"at opacity 140, scaled",
       [](Sprite& s) {
         s.setOpacity(140);
         s.setScale(5);
       }},
  };
  return cases;
}

TEST_F(AtlasTest, PackedFramesDrawLikeTheirFiles) {
  for (const PlacementCase& c : placements()) {
    expectLikeTheFile(plainSprite, atlas::kTrimmed, atlas::kPage0, c.setup, c.name);
    expectLikeTheFile(plainSprite, atlas::kOpaque, atlas::kPage0, c.setup, c.name);
  }
}

TEST_F(AtlasTest, HueSpritesOfPackedFramesDrawLikeTheirFiles) {
  // Each placement runs at both hues, so the hue sprite is compared with and without an actual
  // shift.
  for (float hue : {0.0f, 2.0f}) {
    const auto make = [hue](const std::string& name) { return hueSprite(name, hue); };
    for (const PlacementCase& c : placements())
      expectLikeTheFile(make, atlas::kTrimmed, atlas::kPage0, c.setup,
                        std::string(c.name) + " at hue " + std::to_string(hue));
  }
}

// Sub-rectangles of the image, and swapping the image of a placed sprite.
TEST_F(AtlasTest, PartsOfImagesAndSwappedImagesDrawLikeTheirFiles) {
  // The whole image, a part inside the visible texels, two parts that cross the trimmed edge, and
  // a strip without a visible texel. The third, for example, takes columns 0 to 8, of which just 7
  // and 8 are visible.
  const Rect parts[] = {
      {0, 0, 40, 30}, {10, 8, 12, 9}, {0, 0, 9, 30}, {20, 0, 20, 12}, {0, 25, 40, 5}};
  for (const Rect& part : parts) {
    const auto make = [part](const std::string& name) { return Sprite::create(name, part); };
    expectLikeTheFile(
        make, atlas::kTrimmed, atlas::kPage0, [](Sprite& s) { s.setScale(4); },
        "part " + std::to_string(static_cast<int>(part.origin.x)) + "," +
            std::to_string(static_cast<int>(part.origin.y)));
  }

  // setTexture keeps position, anchor, scale, opacity, colour and flips; the size follows.
  const auto swapped = [](const std::string& name) {
    // Begins as a plain 8 x 8 image so that the swap changes both the size and, for a packed name,
    // the kind of source. The reference goes through the same swap with a plain name.
    Ref<Sprite> s = Sprite::create(atlas::plain(atlas::kShared));
    s->setFlippedX(true);
    s->setAnchorPoint({0.2f, 0.7f});
    s->setScale(3.5f);
    s->setOpacity(200);
    s->setColor({255, 180, 90});
    EXPECT_TRUE(s->setTexture(name));
    return s;
  };
  expectLikeTheFile(
      swapped, atlas::kTrimmed, atlas::kPage0, [](Sprite&) {}, "swapped in");
  Ref<Sprite> s = swapped(atlas::kTrimmed);
  EXPECT_TRUE(s->isFlippedX());
  EXPECT_EQ(s->contentSize(), Size(40, 30));
  EXPECT_EQ(s->scaleX(), 3.5f);
  // And back to a plain file: the whole texture again.
  ASSERT_TRUE(s->setTexture(atlas::plain(atlas::kOpaque)));
  // A frame left over from the packed image would keep its trim offsets and page coordinates. The
  // quad's right edge at 24 shows that it spans the full width of the new file.
  EXPECT_EQ(s->spriteFrame(), nullptr);
  EXPECT_EQ(s->imageName(), atlas::plain(atlas::kOpaque));
  EXPECT_EQ(s->quad().tr.x, 24.0f);
}

// Opaque frames keep the renderer's shortcuts although their page is not opaque as a whole.
TEST_F(AtlasTest, OpaqueFramesDrawUnblendedAndHideWhatIsUnder) {
  Ref<Scene> scene = Scene::create();
  Ref<Sprite> under = Sprite::create(atlas::kTrimmed);
  under->setPosition(100, 100);
  scene->addChild(under);
  Ref<Sprite> cover = Sprite::create(atlas::kOpaque);
  // Page 0 also holds transparent texels of the other images, so the shortcut can only come from
  // the frame's own "opaque" entry.
  ASSERT_FALSE(cover->texture()->isOpaque()) << "the page as a whole";
  cover->setAnchorPoint({0, 0});
  // One extra unit of scale takes the cover past the screen: 24 texels become 664 units against
  // 640, and 16 become 1152 against 1136. Being added last, it is drawn over the other sprite.
  cover->setScale(640 / 24.0f + 1, 1136 / 16.0f + 1);
  scene->addChild(cover);
  drawScene(scene);
  FrameStats st = view().renderer().lastFrameStats();
  EXPECT_EQ(st.unblendedQuads, 1);
  EXPECT_EQ(st.coveredQuads, 1);

  // A large trimmed frame is not opaque: blended, and hides nothing.
  cover->removeFromParent();
  // At 400 x 300 units the frame is large, so it is its transparency and not a small size that has
  // to keep the shortcuts off.
  under->setScale(10);
  drawScene(scene);
  st = view().renderer().lastFrameStats();
  EXPECT_EQ(st.unblendedQuads, 0);
  EXPECT_EQ(st.coveredQuads, 0);
}

// An image without a visible texel is packed as one transparent texel: its sprite keeps the
// image's size and, like the file's, submits nothing.
TEST_F(AtlasTest, AnEmptyImageDrawsNothing) {
  for (const std::string& name : {std::string(atlas::kEmpty), atlas::plain(atlas::kEmpty)}) {
    SCOPED_TRACE(name);
    Ref<Scene> scene = Scene::create();
    Ref<Sprite> s = Sprite::create(name);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->contentSize(), Size(12, 10));
    s->setPosition(320, 568);
    s->setScale(8);
    scene->addChild(s);
    drawScene(scene);
    EXPECT_EQ(view().renderer().lastFrameStats().quadCommands, 0);
    // The second name must be drawn in a scene of its own, as in drawOne().
    Director::instance().reset();
    view().renderer().installInto(Director::instance());
  }
  // The loop would also pass if the packed name had fallen back to its file, so the page is
  // checked separately.
  EXPECT_EQ(Sprite::create(atlas::kEmpty)->texture()->fileName(), atlas::kPage0);
}

TEST_F(AtlasTest, CopiesPreferAPageAlreadyLoaded) {
  Ref<Sprite> first = Sprite::create(atlas::kShared);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->texture()->fileName(), atlas::kPage1) << "nothing loaded: the first copy";
  expectLikeTheFile(
      plainSprite, atlas::kShared, atlas::kPage1, [](Sprite& s) { s.setScale(6); }, "first copy");
  // Page 1 has to be forgotten before the second half. Creating the trimmed sprite then loads page
  // 0, which makes the copy listed second the preferred one.
  first = nullptr;
  TextureCache::instance().removeAllTextures();
  Ref<Sprite> other = Sprite::create(atlas::kTrimmed);
  expectLikeTheFile(
      plainSprite, atlas::kShared, atlas::kPage0, [](Sprite& s) { s.setScale(6); },
      "the copy on the loaded page");
}

// A scene is built while the one it replaces still holds its pages: the new scene takes the
// shared images from a page it loaded itself, so that the leaving scene's page goes with it.
TEST_F(AtlasTest, ANewSceneTakesCopiesFromThePagesItLoaded) {
  TextureCache& textures = TextureCache::instance();
  SpriteFrameCache& frames = SpriteFrameCache::instance();
  Ref<Sprite> leaving = Sprite::create(atlas::kShared);
  ASSERT_TRUE(leaving);
  ASSERT_EQ(leaving->texture()->fileName(), atlas::kPage1) << "nothing loaded: the first copy";

  frames.beginSceneBuild();
  const Ref<Sprite> own = Sprite::create(atlas::kTrimmed);
  const Ref<Sprite> shared = Sprite::create(atlas::kShared);
  ASSERT_TRUE(own && shared);
  EXPECT_EQ(shared->texture()->fileName(), atlas::kPage0)
      << "the page the new scene loaded, not the leaving scene's first copy";
  leaving = nullptr;
  textures.removeUnusedTextures();
  EXPECT_FALSE(textures.textureForKey(atlas::kPage1)) << "the leaving scene's page went with it";

  // Only pages from before the build hold a copy: one of them is still taken rather than
  // loading another page for it.
  frames.beginSceneBuild();
  const Ref<Sprite> next = Sprite::create(atlas::kShared);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->texture()->fileName(), atlas::kPage0);
  EXPECT_FALSE(textures.textureForKey(atlas::kPage1));
  expectLikeTheFile(
      plainSprite, atlas::kShared, atlas::kPage0, [](Sprite& s) { s.setScale(6); },
      "the copy on the page the new scene loaded");
}

// Without a usable atlas every image comes from its file, and draws as before.
TEST_F(AtlasTest, MissingOrDamagedAtlasFallsBackToTheFiles) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& dir)> damage;
    std::size_t logLines;
    const char* logged;  // part of the line
  };
  const auto editIndex = [](std::function<void(PlistValue&)> edit) {
    return [edit](const fs::path& dir) {
      PlistValue index = atlas::writeImagesAndPages(dir);
      edit(index);
      atlas::writeIndex(dir, index);
    };
  };
  const auto firstCopy = [](PlistValue& index, const char* image) -> PlistValue& {
    return index.find("frames")->find(image)->items()[0];
  };
  const std::vector<Case> cases = {
      {"no index", [](const fs::path& dir) { fs::remove(dir / atlas::kIndex); }, 0, ""},
      {"not a property list",
       [](const fs::path& dir) {
         ASSERT_TRUE(writeFileAtomically((dir / atlas::kIndex).string(), "<plist><dict>"));
       },
       1, "damaged"},
      {"a missing key",
       editIndex([&](PlistValue& index) { firstCopy(index, atlas::kOpaque).erase("sourceW"); }), 1,
       "sourceW"},
      {"a rectangle outside its page",
       editIndex([&](PlistValue& index) { firstCopy(index, atlas::kTrimmed).set("x", 50); }), 1,
       "outside page"},
      {"no such page",
       editIndex([&](PlistValue& index) { firstCopy(index, atlas::kTrimmed).set("page", 7); }), 1,
       "no page 7"},
      {"another format", editIndex([](PlistValue& index) { index.set("format", 2); }), 1, "format"},
      {"a page missing", [](const fs::path& dir) { fs::remove(dir / atlas::kPage0); }, 1,
       "atlas_test_0.png"},
      {"a page of another size",
       [](const fs::path& dir) { atlas::save(dir, atlas::kPage0, atlas::magentaPage(32, 32)); }, 1,
       "32 x 32"},
  };
  // Read when first asked, and read ahead on a worker: the same outcome.
  for (const bool ahead : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(ahead ? "read ahead" : "read when asked");
      atlas::write(dir_);
      c.damage(dir_);
      SpriteFrameCache::instance().reset();
      TextureCache::instance().removeAllTextures();
      std::vector<std::string>& log = captureLog();
      if (ahead)
        SpriteFrameCache::instance().preload({atlas::kTrimmed, atlas::kOpaque});
      for (const char* name : {atlas::kTrimmed, atlas::kOpaque, atlas::kTrimmed}) {
        Ref<Sprite> s = Sprite::create(name);
        ASSERT_TRUE(s) << name;
        EXPECT_EQ(s->texture()->fileName(), name);
        EXPECT_EQ(s->contentSize(), s->texture()->contentSize());
      }
      ASSERT_EQ(log.size(), c.logLines) << (log.empty() ? "" : log.front());
      if (c.logLines) {
        EXPECT_NE(log.front().find(c.logged), std::string::npos) << log.front();
      }
      setLogSink(nullptr);
      const auto scaled = [](Sprite& s) {
        s.setScale(3);
        s.setFlippedX(true);
      };
      const Image fallback = drawOne(plainSprite, atlas::kTrimmed, scaled);
      const Image file = drawOne(plainSprite, atlas::plain(atlas::kTrimmed), scaled);
      EXPECT_EQ(atlas::maxDifference(fallback, file), 0);
    }
  // A page that fails leaves the other pages' frames alone.
  atlas::write(dir_);
  fs::remove(dir_ / atlas::kPage1);
  SpriteFrameCache::instance().reset();
  TextureCache::instance().removeAllTextures();
  captureLog();
  Ref<Sprite> shared = Sprite::create(atlas::kShared);
  EXPECT_EQ(shared->texture()->fileName(), atlas::kPage0) << "the copy on the page that loads";
  EXPECT_EQ(lines_.size(), 1u);
}

// A preload decodes the pages of the images it is given on a worker; the sprites made after it
// show those pixels (the page is not decoded again) and draw as the files do.
TEST_F(AtlasTest, PreloadedPagesAreTakenInsteadOfTheFiles) {
  atlas::write(dir_);
  SpriteFrameCache::instance().reset();
  TextureCache::instance().removeAllTextures();
  SpriteFrameCache::instance().preload({atlas::kTrimmed, atlas::kOpaque, "not_packed.png"});
  SpriteFrameCache::instance().takePreload();
  EXPECT_EQ(TextureCache::instance().decodedAhead(), 1u) << "both images lie on page 0";
  // Spoilt on disk after it was read: only a page decoded again would show it.
  atlas::save(dir_, atlas::kPage0, atlas::magentaPage(64, 48));
  const Ref<Sprite> holdsThePage = Sprite::create(atlas::kTrimmed);
  ASSERT_TRUE(holdsThePage);
  EXPECT_EQ(holdsThePage->texture()->fileName(), atlas::kPage0);
  EXPECT_EQ(TextureCache::instance().decodedAhead(), 0u) << "taken, not kept twice";
  for (const char* name : {atlas::kTrimmed, atlas::kOpaque}) {
    SCOPED_TRACE(name);
    const auto scaled = [](Sprite& s) { s.setScale(5); };
    const Image packed = drawOne(plainSprite, name, scaled);
    EXPECT_LE(atlas::maxDifference(packed, drawOne(plainSprite, atlas::plain(name), scaled)),
              kTolerance);
  }
  // A preload nobody takes is dropped with the cache's textures.
  SpriteFrameCache::instance().reset();
  TextureCache::instance().removeAllTextures();
  SpriteFrameCache::instance().preload({atlas::kShared});
  SpriteFrameCache::instance().takePreload();
  EXPECT_EQ(TextureCache::instance().decodedAhead(), 1u);
  EXPECT_EQ(TextureCache::instance().removeUnusedTextures(), 0u);
  EXPECT_EQ(TextureCache::instance().decodedAhead(), 0u);
}

}  // namespace
}  // namespace eng::test
