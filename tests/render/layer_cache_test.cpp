// The layer cache: the run of quads a frame draws first, once it stayed the same for a few
// frames, is drawn from one texture. Whatever changes in it, the next frame must show exactly
// the picture drawn without the cache, and nothing is cached while it animates.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/layer_cache.h"
#include "engine/render/render_target.h"
#include "engine/render/sprite.h"
#include "engine/render/transition_fade.h"
#include "game/common/sprite_with_hue.h"
#include "tests/render/gl_test_support.h"

namespace eng::test {
namespace {

constexpr int kFlakes = 10;
// Frames played at rest before a change: enough for the run to be cached.
constexpr int kSettleFrames = LayerCache::kStableFrames + 2;
// The cache's whole budget: one screen of colour and of depth-stencil.
constexpr std::size_t kCacheBytes = static_cast<std::size_t>(kViewWidth) * kViewHeight * 8;

class LayerCacheTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    Image image;
    image.width = kViewWidth;
    image.height = kViewHeight;
    image.pixels.resize(static_cast<std::size_t>(kViewWidth) * kViewHeight * 4);
    for (int y = 0; y < kViewHeight; ++y) {
      for (int x = 0; x < kViewWidth; ++x) {
        uint8_t* p = image.pixel(x, y);
        p[0] = static_cast<uint8_t>(x * 255 / kViewWidth);
        p[1] = static_cast<uint8_t>(y * 255 / kViewHeight);
        p[2] = static_cast<uint8_t>((x * 3 + y) % 256);
        p[3] = 255;
      }
    }
    std::string error;
    ASSERT_TRUE(savePngFile(path("background.png"), image, &error)) << error;
    writeSolidPng("red.png", 60, 60, {255, 0, 0, 150});
    writeSolidPng("green.png", 50, 50, {0, 255, 0, 255});
    writeSolidPng("blue.png", 40, 40, {0, 0, 255, 190});
    writeSolidPng("flake.png", 8, 8, {255, 255, 255, 210});
  }

  void TearDown() override {
    view().renderer().setLayerCaching(true);
    view().renderer().setClearColor({0, 0, 0, 1});
    GlTest::TearDown();
  }

  // A background with still layers on it (a figure, a hue sprite, a group, a render target),
  // and flakes over everything that move every frame, as the makeup's blink does.
  struct World {
    Ref<Scene> scene;
    Ref<Sprite> background, figure, translucent;
    Ref<SpriteWithHue> hue;
    Ref<Node> group;
    Ref<RenderTarget> target;
    std::vector<Ref<Sprite>> flakes;
    int frame = 0;
  };

  World build() {
    World w;
    w.scene = Scene::create();
    w.background = Sprite::create("background.png");
    w.background->setPosition(kViewWidth / 2.0f, kViewHeight / 2.0f);
    w.scene->addChild(w.background);
    w.figure = Sprite::create("red.png");
    w.figure->setPosition(220, 320);
    w.figure->setScale(3);
    w.scene->addChild(w.figure);
    w.translucent = Sprite::create("blue.png");
    w.translucent->setPosition(240, 340);
    w.scene->addChild(w.translucent);
    w.hue = SpriteWithHue::create("green.png");
    w.hue->setPosition(400, 700);
    w.scene->addChild(w.hue);
    w.group = Node::create();
    w.group->setPosition(300, 900);
    for (int i = 0; i < 3; ++i) {
      Ref<Sprite> s = Sprite::create(i % 2 ? "red.png" : "blue.png");
      s->setPosition(static_cast<float>(i * 30), 0);
      w.group->addChild(s);
    }
    w.scene->addChild(w.group);
    w.target = RenderTarget::create(64, 64);
    w.target->setPosition(500, 200);
    w.target->beginWithClear({0.2f, 0.4f, 0.6f, 1});
    w.target->end();
    w.scene->addChild(w.target);
    for (int i = 0; i < kFlakes; ++i) {
      Ref<Sprite> flake = Sprite::create("flake.png");
      w.scene->addChild(flake, 10);
      w.flakes.push_back(flake);
    }
    placeFlakes(w);
    return w;
  }

  // Round small circles, another place every frame.
  static void placeFlakes(World& w) {
    const float turn = static_cast<float>(w.frame) * 0.4f;
    for (int i = 0; i < kFlakes; ++i) {
      const Vec2 home{static_cast<float>(40 + (i * 211) % 560),
                      static_cast<float>(60 + (i * 397) % 1000)};
      w.flakes[static_cast<std::size_t>(i)]->setPosition(
          home + Vec2{20 * std::cos(turn + i), 20 * std::sin(turn + i)});
    }
  }

  Image nextFrame(World& w) {
    ++w.frame;
    placeFlakes(w);
    return drawScene(w.scene);
  }

  // Draws `frames` frames; the caches built meanwhile, and the last screen.
  struct Settled {
    int builds = 0;
    Image screen;
  };
  Settled settle(World& w, int frames) {
    Settled settled;
    for (int f = 0; f < frames; ++f) {
      settled.screen = nextFrame(w);
      settled.builds += view().renderer().lastFrameStats().layerCacheBuilds;
    }
    return settled;
  }

  // The screen as drawn without the cache.
  Image uncached(World& w) {
    Renderer& r = view().renderer();
    r.setLayerCaching(false);
    r.invalidateScreen();
    const Image screen = drawScene(w.scene);
    r.setLayerCaching(true);
    return screen;
  }
};

TEST_F(LayerCacheTest, EveryChangeInTheCachedRunShowsInTheNextFrame) {
  struct Case {
    const char* name;
    std::function<void(World&)> change;
  };
  const std::vector<Case> cases = {
      {"nothing", [](World&) {}},
      {"move", [](World& w) { w.translucent->setPosition(250, 330); }},
      {"rotation", [](World& w) { w.figure->setRotation(12); }},
      {"scale", [](World& w) { w.figure->setScale(2.5f); }},
      {"opacity", [](World& w) { w.translucent->setOpacity(100); }},
      {"colour",
       [](World& w) {
         w.figure->setColor({0, 200, 255});
       }},
      {"texture", [](World& w) { w.translucent->setTexture("green.png"); }},
      {"frame",
       [](World& w) {
         w.figure->setTextureRect({10, 10, 30, 30});
       }},
      {"hue", [](World& w) { w.hue->setHue(2.0f); }},
      {"hidden", [](World& w) { w.translucent->setVisible(false); }},
      {"child added",
       [](World& w) {
         Ref<Sprite> s = Sprite::create("green.png");
         s->setPosition(-40, 10);
         w.group->addChild(s);
       }},
      {"child removed", [](World& w) { w.group->children()[1]->removeFromParent(); }},
      {"reordered", [](World& w) { w.figure->setLocalZOrder(5); }},
      {"a parent moves", [](World& w) { w.group->setPosition(320, 880); }},
      {"render target drawn into",
       [](World& w) {
         Ref<Sprite> dot = Sprite::create("flake.png");
         dot->setPosition(20, 20);
         w.target->begin();
         w.target->visitNode(dot.get());
         w.target->end();
       }},
      {"clear colour",
       [this](World&) {
         view().renderer().setClearColor({0.5f, 0, 0, 1});
       }},
  };
  Renderer& r = view().renderer();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w = build();
    for (int f = 0; f < kSettleFrames; ++f)
      nextFrame(w);
    ASSERT_GT(r.lastFrameStats().cachedQuads, 0) << "the still layers are drawn from the cache";
    ASSERT_LT(r.lastFrameStats().redrawnPixels, kViewWidth * kViewHeight / 4.0);
    c.change(w);
    const Image changed = nextFrame(w);
    EXPECT_EQ(screenDifference(changed, uncached(w)), "");
    // And once the changed run is cached again.
    for (int f = 0; f < kSettleFrames; ++f)
      nextFrame(w);
    EXPECT_GT(r.lastFrameStats().cachedQuads, 0);
    const Image recached = nextFrame(w);
    EXPECT_EQ(screenDifference(recached, uncached(w)), "");
    r.setClearColor({0, 0, 0, 1});
    Director::instance().reset();
  }
}

TEST_F(LayerCacheTest, NothingIsCachedWhileItAnimates) {
  struct Case {
    const char* name;
    std::function<void(World&, int)> animate;
    int mostCached;  // quads a frame may draw from the cache: the still ones before it
  };
  const std::vector<Case> cases = {
      // The background alone is one quad already.
      {"a figure turning", [](World& w, int f) { w.figure->setRotation(static_cast<float>(f)); },
       0},
      {"the background pulsing",
       [](World& w, int f) { w.background->setOpacity(static_cast<uint8_t>(200 + f % 2 * 55)); },
       0},
      // Last of the run: the background and the six sprites before it may be cached.
      {"a render target drawn into every frame",
       [](World& w, int f) {
         Ref<Sprite> dot = Sprite::create("flake.png");
         dot->setPosition(static_cast<float>(8 + f), 20);
         w.target->begin();
         w.target->visitNode(dot.get());
         w.target->end();
       },
       7},
  };
  Renderer& r = view().renderer();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w = build();
    int mostCached = 0;
    for (int f = 0; f < 4 * kSettleFrames; ++f) {
      c.animate(w, f);
      const Image screen = nextFrame(w);
      mostCached = std::max(mostCached, r.lastFrameStats().cachedQuads);
      if (f == 3 * kSettleFrames) {
        EXPECT_EQ(screenDifference(screen, uncached(w)), "");
      }
    }
    EXPECT_EQ(mostCached, c.mostCached);
    Director::instance().reset();
  }
}

TEST_F(LayerCacheTest, AStillRunIsDrawnIntoTheCacheOnceAndGoesWithItsScene) {
  Renderer& r = view().renderer();
  World w = build();
  EXPECT_EQ(settle(w, 6 * kSettleFrames).builds, 1);
  // The background, figure, translucent, hue sprite, the group's three and the target.
  EXPECT_EQ(r.lastFrameStats().cachedQuads, 8);
  EXPECT_EQ(r.layerCacheBytes(), kCacheBytes);
  // The next scene, alike but for one sprite, shows nothing of the last one's cache and gets
  // a cache of its own in the same budget.
  World next = build();
  next.translucent->setPosition(100, 500);
  Director& d = Director::instance();
  d.replaceScene(next.scene);
  d.mainLoop(0);
  const Settled settled = settle(next, 2 * kSettleFrames);
  EXPECT_EQ(settled.builds, 1);
  EXPECT_EQ(r.layerCacheBytes(), kCacheBytes);
  EXPECT_EQ(screenDifference(settled.screen, uncached(next)), "");
  Director::instance().reset();
}

// A scene is built while the one it replaces still shows: the cache goes before the build and
// none is made or drawn while the fade runs; the new scene makes its own once it is alone.
TEST_F(LayerCacheTest, NoCacheIsHeldWhileScenesChange) {
  Renderer& r = view().renderer();
  World w = build();
  settle(w, 2 * kSettleFrames);
  ASSERT_EQ(r.layerCacheBytes(), kCacheBytes);
  r.releaseLayerCache();
  EXPECT_EQ(r.layerCacheBytes(), 0u);

  World next = build();
  next.translucent->setPosition(100, 500);
  constexpr float kFadeSeconds = 0.5f, kFrame = 1.0f / 60;
  Director& d = Director::instance();
  d.replaceScene(TransitionFade::create(kFadeSeconds, next.scene));
  int fadeFrames = 0;
  for (; d.runningScene() != next.scene.get() && fadeFrames < 60; ++fadeFrames) {
    d.mainLoop(kFrame);
    if (d.runningScene() == next.scene.get())
      break;  // the fade ended in this frame, which the new scene drew alone
    EXPECT_EQ(r.layerCacheBytes(), 0u) << "fade frame " << fadeFrames;
    EXPECT_EQ(r.lastFrameStats().cachedQuads, 0);
  }
  ASSERT_EQ(d.runningScene(), next.scene.get()) << "the fade ends";
  EXPECT_GE(fadeFrames, LayerCache::kStableFrames + 1) << "long enough to have cached";
  const Settled settled = settle(next, 2 * kSettleFrames);
  EXPECT_EQ(settled.builds, 1);
  EXPECT_EQ(r.layerCacheBytes(), kCacheBytes);
  EXPECT_EQ(screenDifference(settled.screen, uncached(next)), "");
  Director::instance().reset();
}

}  // namespace
}  // namespace eng::test
