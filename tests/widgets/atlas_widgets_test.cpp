// Widgets that name their images by file draw them from atlas pages exactly as from the
// files: the progress bar's cut, image menus (drawing and hit tests), the slider's fill and
// particle emitters.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/particles/particle_system.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/ui/menu.h"
#include "engine/ui/progress_timer.h"
#include "engine/ui/slider.h"
#include "tests/render/atlas_fixture.h"
#include "tests/widgets/widget_test_support.h"

namespace eng::test {
namespace {

// Largest difference accepted between the packed and the plain screen.
constexpr int kTolerance = 1;
constexpr Vec2 kAt{320, 568};

// Fixture that gives each test the atlas files in dir_ and a resolver looking there. Tests hand
// expectSame a builder, which is called once for the packed and once for the plain images.
class AtlasWidgetsTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    atlas::write(dir_);
    const std::string base = dir_.string() + "/";
    // base is captured by copy because the resolver is still called after SetUp has returned.
    TextureCache::instance().setResolver([base](const std::string& name) {
      const std::string p = base + name;
      return std::filesystem::exists(p) ? p : std::string();
    });
    // The frame cache is a singleton shared between tests, so it is emptied on both sides of a
    // test.
    SpriteFrameCache::instance().reset();
    view().renderer().setClearColor({0.1f, 0.2f, 0.3f, 1});
  }
  void TearDown() override {
    // The resolver names files in this test's folder, so it is taken out before the base class
    // cleans up.
    TextureCache::instance().setResolver(nullptr);
    SpriteFrameCache::instance().reset();
    WidgetTest::TearDown();
  }

  // The screen with `build(packed)` alone in the scene, for the packed and the plain images;
  // the two must match.
  // `settle` runs once the node is in the scene.
  void expectSame(const std::function<Ref<Node>(bool packed)>& build, const std::string& label,
                  const std::function<void(Node&)>& settle = {}) {
    SCOPED_TRACE(label);
    Image screens[2];
    for (bool packed : {true, false}) {
      Ref<Node> node = build(packed);
      // A failed ASSERT leaves this helper only; the calling test goes on with its next case.
      ASSERT_TRUE(node);
      scene->addChild(node, 10);
      // The default is an empty std::function, and calling that would throw.
      if (settle)
        settle(*node);
      screens[packed ? 0 : 1] = drawAndRead();
      // Without the removal the packed node would still be on screen when the plain one is drawn.
      node->removeFromParent();
    }
    EXPECT_LE(atlas::maxDifference(screens[0], screens[1]), kTolerance);
  }

  static std::string image(const char* name, bool packed) {
    return packed ? std::string(name) : atlas::plain(name);
  }
};

TEST_F(AtlasWidgetsTest, ProgressBarsCutTheImageAsTheFileWouldBe) {
  struct Case {
    const char* name;
    Vec2 midpoint, rate;
  };
  // As the labels tell, the midpoint is where the fill grows from, and a rate of 0 leaves that
  // axis uncut: {0, 0.5} with {1, 0} grows from the left over the full height.
  const Case cases[] = {
      {"from the left", {0, 0.5f}, {1, 0}},
      {"from the right", {1, 0.5f}, {1, 0}},
      {"from the bottom", {0.5f, 0}, {0, 1}},
      {"from the middle, both ways", {0.5f, 0.5f}, {1, 1}},
  };
  for (const Case& c : cases) {
    // 15 %: only the transparent border; 40 and 62.5 %: inside the visible part.
    for (float percent : {15.0f, 40.0f, 62.5f, 100.0f}) {
      expectSame(
          [&](bool packed) -> Ref<Node> {
            Ref<Sprite> s = Sprite::create(image(atlas::kTrimmed, packed));
            // Proves that the packed run really draws from the page; if both runs used the file,
            // the screens would match and show nothing. EXPECT is used because ASSERT cannot stand
            // in a lambda that returns a value.
            EXPECT_EQ(s->texture()->fileName(),
                      packed ? atlas::kPage0 : atlas::plain(atlas::kTrimmed));
            Ref<ProgressTimer> bar = ProgressTimer::create(s);
            bar->setMidpoint(c.midpoint);
            bar->setBarChangeRate(c.rate);
            bar->setPercentage(percent);
            bar->setPosition(kAt);
            // At scale 6 a cut that is wrong by one image pixel becomes six units wide. The
            // opacity of 220 lets the background through, so blending is compared as well.
            bar->setScale(6);
            bar->setOpacity(220);
            return bar;
          },
          std::string(c.name) + " at " + std::to_string(percent) + " %");
    }
  }
}

TEST_F(AtlasWidgetsTest, MenuItemsDrawAndHitLikeTheirFiles) {
  for (bool pressedShown : {false, true}) {
    expectSame(
        [&](bool packed) -> Ref<Node> {
          Ref<MenuItemImage> item =
              MenuItemImage::create(image(atlas::kTrimmed, packed), image(atlas::kOpaque, packed));
          item->setScale(5);
          item->setPosition(kAt);
          if (pressedShown)
            item->selected();
          Ref<Menu> menu = Menu::create({item});
          menu->setPosition(0, 0);
          return menu;
        },
        pressedShown ? "pressed" : "idle");
  }
  // The item is as large as the whole image, transparent border included.
  int activated = 0;
  Ref<MenuItemImage> item =
      MenuItemImage::create(atlas::kTrimmed, atlas::kOpaque, [&](MenuItem*) { ++activated; });
  EXPECT_EQ(item->contentSize(), Size(40, 30));
  item->setPosition(kAt);
  Ref<Menu> menu = Menu::create({item});
  menu->setPosition(0, 0);
  scene->addChild(menu, 10);
  tap(kAt + Vec2{-19, 14});  // the top-left corner: transparent, but the image's
  EXPECT_EQ(activated, 1);
  tap(kAt + Vec2{-21, 0});
  EXPECT_EQ(activated, 1);
}

TEST_F(AtlasWidgetsTest, SliderFillsLikeItsFiles) {
  for (float value : {0.1f, 0.35f, 0.8f, 1.0f}) {
    expectSame(
        [&](bool packed) -> Ref<Node> {
          // The three parts use three different images, so a mix-up of frames within the atlas
          // would change the picture.
          Ref<Slider> slider =
              Slider::create(image(atlas::kOpaque, packed), image(atlas::kTrimmed, packed),
                             image(atlas::kShared, packed));
          // With a range of 0 to 1 the value reads as a fraction: 0.35 is 35 % of the way. The
          // last value, 1.0, covers the full slider.
          slider->setMinimumValue(0);
          slider->setMaximumValue(1);
          slider->setMaximumAllowedValue(1);
          slider->setValue(value);
          slider->setPosition(kAt);
          slider->setScale(7);
          return slider;
        },
        "at " + std::to_string(value));
  }
}

TEST_F(AtlasWidgetsTest, ParticlesShowTheFramesPartOfThePage) {
  // Writes an emitter description that differs only in its texture name. The file is named after
  // the texture, so the packed and the plain run do not overwrite each other's. Direction and
  // starting rotation vary by 180 degrees, which shows the texture at many angles.
  const auto emitterFile = [this](const std::string& texture) {
    return writeFile(texture + ".plist", std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>emitterType</key><integer>0</integer>
  <key>maxParticles</key><integer>40</integer>
  <key>particleLifespan</key><real>2</real>
  <key>duration</key><real>-1</real>
  <key>speed</key><real>120</real>
  <key>angleVariance</key><real>180</real>
  <key>startParticleSize</key><real>60</real>
  <key>finishParticleSize</key><real>-1</real>
  <key>rotationStartVariance</key><real>180</real>
  <key>textureFileName</key><string>)") + texture +
                                             "</string>\n</dict></plist>\n");
  };
  for (const char* name : {atlas::kTrimmed, atlas::kOpaque}) {
    expectSame(
        [&](bool packed) -> Ref<Node> {
          // The same seed before each build gives both emitters the same random numbers; otherwise
          // their particles would lie in different places and the screens could not match.
          Director::instance().random().seed(7);
          Ref<ParticleSystem> e = ParticleSystem::create(emitterFile(image(name, packed)));
          EXPECT_TRUE(e && e->texture());
          // A null result is passed on so that the ASSERT in expectSame reports it before the node
          // is used.
          if (!e)
            return nullptr;
          EXPECT_EQ(e->texture()->fileName(), packed ? atlas::kPage0 : atlas::plain(name));
          e->setPosition(kAt);
          return e;
        },
        name,
        [](Node& node) {
          // The cast holds because the builder above returns nothing but a ParticleSystem.
          auto& e = static_cast<ParticleSystem&>(node);
          // A fixed number of equal steps brings both emitters to the same age, whatever the real
          // time taken.
          for (int i = 0; i < 30; ++i)
            e.update(static_cast<float>(kFrameSeconds));
          // Two screens without particles would match as well, so a minimum number must be alive.
          EXPECT_GT(e.particleCount(), 5);
        });
  }
}

}  // namespace
}  // namespace eng::test
