// Sprites, colour layers, draw order, the fade and frame animation, on real GL.

#include <cstring>
#include <functional>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/core/log.h"
#include "engine/render/animate.h"
#include "engine/render/layer_color.h"
#include "engine/render/render_target.h"
#include "engine/render/sprite.h"
#include "engine/render/transition_fade.h"
#include "engine/storage/file_utils.h"
#include "tests/render/gl_test_support.h"
#include "tests/render/plain_png.h"

namespace eng::test {
namespace {

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kBlack{0, 0, 0, 255};

class SpriteTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    writeSolidPng("red.png", 64, 64, kRed);
    writeSolidPng("green.png", 64, 64, kGreen);
    writeSolidPng("blue.png", 32, 16, kBlue);
    writeSolidPng("white.png", 64, 64, kWhite);
    // Left half red, right half blue: shows flips.
    Image split;
    split.width = 64;
    split.height = 64;
    split.pixels.resize(64 * 64 * 4);
    // Row 0 is the top, which gives four distinct quadrants: yellow top left, cyan top right, red
    // bottom left, blue bottom right. A flip or crop on either axis therefore changes the colour
    // at a probe.
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        uint8_t* p = split.pixel(x, y);
        p[0] = x < 32 ? 255 : 0;
        p[2] = x < 32 ? 0 : 255;
        p[1] = y < 32 ? 255 : 0;  // top half gets green mixed in
        p[3] = 255;
      }
    }
    // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
    // without this image.
    ASSERT_TRUE(savePngFile(path("split.png"), split));
  }
};

TEST_F(SpriteTest, PlainSpriteDrawsItsImageCentredOnItsPosition) {
  Ref<Scene> scene = Scene::create();
  Ref<Sprite> red = Sprite::create("red.png");
  ASSERT_TRUE(red);
  red->setPosition(100, 200);
  scene->addChild(red);
  const Image screen = drawScene(scene);
  keepScreenshot("plain_red_sprite");
  EXPECT_EQ(pixelAt(screen, 100, 200), kRed);
  // Anchor (0.5, 0.5): the 64 x 64 image spans 68..132 x 168..232.
  EXPECT_EQ(pixelAt(screen, 69, 169), kRed);
  EXPECT_EQ(pixelAt(screen, 131, 231), kRed);
  EXPECT_EQ(pixelAt(screen, 66, 200), kBlack);
  EXPECT_EQ(pixelAt(screen, 100, 234), kBlack);
  EXPECT_EQ(red->boundingBox(), Rect(68, 168, 64, 64));
}

// A file's texture is uploaded in bands of rows as they are decoded: an image of many bands
// (and a last short one) drawn one texel a pixel shows every row where it belongs.
TEST_F(SpriteTest, TallImageDrawsEveryRowInPlace) {
  constexpr int kWidth = 20, kHeight = 301;
  Image image;
  image.width = kWidth;
  image.height = kHeight;
  image.pixels.resize(static_cast<std::size_t>(kWidth) * kHeight * 4);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      uint8_t* p = image.pixel(x, y);
      p[0] = static_cast<uint8_t>(y % 256);
      p[1] = static_cast<uint8_t>(y / 256 * 100 + x);
      p[2] = static_cast<uint8_t>(255 - y % 256);
      p[3] = 255;
    }
  }
  std::string error;
  ASSERT_TRUE(writeFileAtomically(path("tall.png"), encodePlainPng(image, false), &error)) << error;
  Ref<Scene> scene = Scene::create();
  Ref<Sprite> s = Sprite::create("tall.png");
  ASSERT_TRUE(s);
  s->setAnchorPoint({0, 0});
  s->setPosition(100, 200);
  scene->addChild(s);
  const Image screen = drawScene(scene);
  for (int y = 0; y < kHeight; ++y) {
    // The image's top row is the sprite's top, at design y 200 + kHeight - 1.
    const Rgba got = pixelAt(screen, 105, 200 + kHeight - 1 - y);
    const uint8_t* want = image.pixel(5, y);
    ASSERT_EQ(got, (Rgba{want[0], want[1], want[2], 255})) << "row " << y;
  }
}

TEST_F(SpriteTest, MissingFileGivesNoSpriteAndOneLogLine) {
  std::vector<std::string> lines;
  setLogSink([&](std::string_view, std::string_view line) { lines.emplace_back(line); });
  Ref<Sprite> none = Sprite::create("no_such_image.png");
  // Restored before the assertions: ASSERT_EQ returns on failure, and a sink still installed would
  // refer to a `lines` that no longer exists.
  setLogSink(nullptr);
  EXPECT_FALSE(none);
  // Exactly one line, so the failure is not reported again by each layer it passes through.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("no_such_image.png"), std::string::npos) << lines[0];
}

TEST_F(SpriteTest, OpacityTintFlipsAndBlendTable) {
  struct Case {
    const char* name;
    const char* file;
    std::function<void(Sprite&)> setup;
    Vec2 probe;  // offset from the sprite's centre
    Rgba expected;
    bool greyBackground = false;
  };
  const std::vector<Case> cases = {
      {"opacity 128 over black",
       "white.png",
       [](Sprite& s) { s.setOpacity(128); },
       {0, 0},
       {128, 128, 128, 255}},
      {"opacity 0", "white.png", [](Sprite& s) { s.setOpacity(0); }, {0, 0}, kBlack},
      {"tint red",
       "white.png",
       [](Sprite& s) {
         s.setColor({255, 0, 0});
       },
       {0, 0},
       kRed},
      {"tint and opacity",
       "white.png",
       [](Sprite& s) {
         s.setColor({0, 0, 255});
         s.setOpacity(51);
       },
       {0, 0},
       {0, 0, 51, 255}},
      {"unflipped left bottom", "split.png", [](Sprite&) {}, {-16, -16}, kRed},
      {"flip x puts blue left",
       "split.png",
       [](Sprite& s) { s.setFlippedX(true); },
       {-16, -16},
       kBlue},
      {"flip y puts green bottom",
       "split.png",
       [](Sprite& s) { s.setFlippedY(true); },
       {-16, -16},
       {255, 255, 0, 255}},
      {"texture rect: right half only",
       "split.png",
       [](Sprite& s) { s.setTextureRect(Rect(32, 0, 32, 64)); },
       {-8, 8},
       {0, 255, 255, 255}},
      {"scale 2 reaches further", "red.png", [](Sprite& s) { s.setScale(2); }, {60, 60}, kRed},
      {"additive blend over grey layer",
       "red.png",
       [](Sprite& s) { s.setBlendFunc(BlendFunc::additive()); },
       {0, 0},
       {255, 64, 64, 255},
       true},
  };
  for (const Case& c : cases) {
    Ref<Scene> scene = Scene::create();
    if (c.greyBackground)
      scene->addChild(LayerColor::create({64, 64, 64, 255}));
    Ref<Sprite> s = Sprite::create(c.file);
    ASSERT_TRUE(s) << c.name;
    s->setPosition(320, 568);
    c.setup(*s);
    scene->addChild(s);
    const Image screen = drawScene(scene);
    const Rgba got =
        pixelAt(screen, 320 + static_cast<int>(c.probe.x), 568 + static_cast<int>(c.probe.y));
    EXPECT_TRUE(near(got, c.expected, 1))
        << c.name << ": expected " << c.expected << ", got " << got;
    Director::instance().reset();
  }
}

TEST_F(SpriteTest, SetTextureByFileKeepsEverythingElse) {
  Ref<Scene> scene = Scene::create();
  Ref<Sprite> s = Sprite::create("red.png");
  s->setPosition(300, 400);
  s->setScale(2);
  s->setOpacity(200);
  s->setFlippedX(true);
  s->setAnchorPoint({0, 0});
  s->setBlendFunc(BlendFunc::alphaStraight());
  scene->addChild(s);
  ASSERT_TRUE(s->setTexture("blue.png"));
  EXPECT_EQ(s->contentSize(), Size(32, 16));
  EXPECT_EQ(s->textureRect(), Rect(0, 0, 32, 16));
  EXPECT_EQ(s->position(), Vec2(300, 400));
  EXPECT_EQ(s->scaleX(), 2);
  EXPECT_EQ(s->opacity(), 200);
  EXPECT_TRUE(s->isFlippedX());
  EXPECT_EQ(s->anchorPoint(), Vec2(0, 0));
  EXPECT_EQ(s->blendFunc(), BlendFunc::alphaStraight());
  // A missing file changes nothing.
  Texture2D* before = s->texture();
  EXPECT_FALSE(s->setTexture("gone.png"));
  EXPECT_EQ(s->texture(), before);
  s->setBlendFunc(BlendFunc::alphaPremultiplied());
  s->setOpacity(255);
  const Image screen = drawScene(scene);
  // 32 x 16 at scale 2 from (300, 400): 300..364 x 400..432.
  EXPECT_EQ(pixelAt(screen, 362, 430), kBlue);
  EXPECT_EQ(pixelAt(screen, 366, 410), kBlack);
}

TEST_F(SpriteTest, TextureCacheSharesAndForgets) {
  TextureCache& cache = TextureCache::instance();
  Texture2D* a = cache.addImage("red.png");
  ASSERT_TRUE(a);
  EXPECT_EQ(cache.addImage("red.png"), a);
  EXPECT_TRUE(a->isOpaque());
  writeSolidPng("half.png", 4, 4, {255, 255, 255, 128});
  Texture2D* half = cache.addImage("half.png");
  ASSERT_TRUE(half);
  EXPECT_FALSE(half->isOpaque());
  Ref<Sprite> keeps = Sprite::create("red.png");
  cache.removeAllTextures();
  EXPECT_EQ(cache.size(), 0u);
  // The sprite still holds its texture and draws.
  Ref<Scene> scene = Scene::create();
  keeps->setPosition(50, 50);
  scene->addChild(keeps);
  EXPECT_EQ(pixelAt(drawScene(scene), 50, 50), kRed);
}

// After the cache let go of everything, a file still drawn is taken back when asked for again
// (one copy in memory); one nothing drew any more, or one asked to be forgotten, loads afresh.
TEST_F(SpriteTest, TexturesStillDrawnAreTakenBackAfterTheCacheLetGo) {
  TextureCache& cache = TextureCache::instance();
  Ref<Sprite> keeps = Sprite::create("red.png");
  ASSERT_TRUE(keeps);
  Texture2D* drawn = keeps->texture();
  cache.removeAllTextures();
  EXPECT_EQ(cache.size(), 0u);
  EXPECT_EQ(cache.addImage("red.png"), drawn) << "taken back, not loaded again";
  EXPECT_EQ(cache.addImage("red.png"), drawn);

  // Rewritten and forgotten by name: the next request shows the new file.
  cache.removeAllTextures();
  writeSolidPng("red.png", 4, 4, {0, 255, 0, 255});
  cache.removeTextureForKey("red.png");
  Ref<Sprite> fresh = Sprite::create("red.png");
  ASSERT_TRUE(fresh);
  EXPECT_NE(fresh->texture(), drawn);
  Ref<Scene> scene = Scene::create();
  keeps->setPosition(50, 50);
  fresh->setPosition(150, 50);
  scene->addChild(keeps);
  scene->addChild(fresh);
  const Image screen = drawScene(scene);
  EXPECT_EQ(pixelAt(screen, 50, 50), kRed) << "the old sprite keeps its texture";
  EXPECT_EQ(pixelAt(screen, 150, 50), (Rgba{0, 255, 0, 255}));
  Director::instance().reset();
  view().renderer().installInto(Director::instance());

  // Let go of while drawn, then no longer drawn: gone, and loaded again when asked for.
  cache.removeAllTextures();
  scene = nullptr;
  keeps = nullptr;
  fresh = nullptr;
  Ref<Sprite> again = Sprite::create("red.png");
  ASSERT_TRUE(again);
  EXPECT_EQ(cache.size(), 1u);
  Ref<Scene> next = Scene::create();
  again->setPosition(50, 50);
  next->addChild(again);
  EXPECT_EQ(pixelAt(drawScene(next), 50, 50), (Rgba{0, 255, 0, 255}));
}

// When the director lets go of a replaced scene, the cache drops the textures nothing holds
// any more (the old scene's, and ones only ever cached) and keeps those still drawn or held;
// pushing a scene lets go of nothing.
TEST_F(SpriteTest, SceneReleaseDropsTexturesOnlyTheCacheHolds) {
  TextureCache& cache = TextureCache::instance();
  Director& d = Director::instance();
  auto sceneWith = [](const char* file) {
    Ref<Scene> scene = Scene::create();
    Ref<Sprite> sprite = Sprite::create(file);
    sprite->setPosition(50, 50);
    scene->addChild(sprite);
    return scene;
  };
  Ref<Scene> first = sceneWith("red.png");
  d.runWithScene(first);
  d.mainLoop(0);
  ASSERT_TRUE(cache.addImage("white.png"));       // cached only
  Ref<Sprite> held = Sprite::create("blue.png");  // held outside any scene

  d.pushScene(sceneWith("split.png"));
  d.mainLoop(0);
  EXPECT_TRUE(cache.textureForKey("white.png")) << "a push releases no scene";
  d.popScene();
  d.mainLoop(0);
  EXPECT_FALSE(cache.textureForKey("split.png")) << "the popped scene's image";
  EXPECT_FALSE(cache.textureForKey("white.png"));
  EXPECT_TRUE(cache.textureForKey("red.png")) << "the scene below is running again";

  first = nullptr;
  d.replaceScene(sceneWith("green.png"));
  d.mainLoop(0);
  EXPECT_FALSE(cache.textureForKey("red.png")) << "the replaced scene's image";
  EXPECT_TRUE(cache.textureForKey("green.png"));
  EXPECT_TRUE(cache.textureForKey("blue.png")) << "still held by a sprite";
  EXPECT_EQ(pixelAt(view().readScreen(), 50, 50), kGreen);
}

TEST_F(SpriteTest, PremultipliedAtLoad) {
  // Straight (255, 0, 0, 128) in the file draws as half red over black.
  writeSolidPng("halfred.png", 8, 8, {255, 0, 0, 128});
  Ref<Scene> scene = Scene::create();
  Ref<Sprite> s = Sprite::create("halfred.png");
  s->setPosition(20, 20);
  scene->addChild(s);
  EXPECT_TRUE(near(pixelAt(drawScene(scene), 20, 20), {128, 0, 0, 255}, 1));
}

// Which of two overlapping sprites (red added first, then green) is on top.
TEST_F(SpriteTest, DrawOrderTable) {
  struct Case {
    const char* name;
    std::function<void(Scene&, const Ref<Sprite>& red, const Ref<Sprite>& green)> build;
    Rgba expected;
  };
  const std::vector<Case> cases = {
      {"equal z: later added on top",
       [](Scene& s, const Ref<Sprite>& r, const Ref<Sprite>& g) {
         s.addChild(r);
         s.addChild(g);
       },
       kGreen},
      {"local z 1 beats later addition",
       [](Scene& s, const Ref<Sprite>& r, const Ref<Sprite>& g) {
         s.addChild(r, 1);
         s.addChild(g, 0);
       },
       kRed},
      {"reordered local z",
       [](Scene& s, const Ref<Sprite>& r, const Ref<Sprite>& g) {
         s.addChild(r, 5);
         s.addChild(g, 0);
         r->setLocalZOrder(-1);
       },
       kGreen},
      {"global z 1 beats local order",
       [](Scene& s, const Ref<Sprite>& r, const Ref<Sprite>& g) {
         s.addChild(r);
         s.addChild(g, 10);
         r->setGlobalZOrder(1);
       },
       kRed},
      {"negative global z draws before the rest",
       [](Scene& s, const Ref<Sprite>& r, const Ref<Sprite>& g) {
         s.addChild(r);
         s.addChild(g);
         g->setGlobalZOrder(-30);
       },
       kRed},
      {"negative global z hidden under a full-screen background",
       [](Scene& s, const Ref<Sprite>& r, const Ref<Sprite>& g) {
         s.addChild(LayerColor::create({255, 255, 255, 255}));
         s.addChild(r);
         r->setGlobalZOrder(-300);
         s.addChild(g);
         g->setGlobalZOrder(-30);
       },
       kWhite},
      {"child with negative local z goes behind its parent",
       [](Scene& s, const Ref<Sprite>& r, const Ref<Sprite>& g) {
         s.addChild(r);
         r->addChild(g, -1);
         g->setPosition(32, 32);
       },
       kRed},
      {"child with local z 0 goes over its parent",
       [](Scene& s, const Ref<Sprite>& r, const Ref<Sprite>& g) {
         s.addChild(r);
         r->addChild(g);
         g->setPosition(32, 32);
       },
       kGreen},
      {"nested layers: the later layer covers the earlier one's child",
       [](Scene& s, const Ref<Sprite>& r, const Ref<Sprite>& g) {
         Ref<Layer> back = Layer::create();
         Ref<Layer> front = Layer::create();
         s.addChild(back);
         s.addChild(front);
         front->addChild(r);
         back->addChild(g, 100);
       },
       kRed},
  };
  for (const Case& c : cases) {
    Ref<Scene> scene = Scene::create();
    Ref<Sprite> red = Sprite::create("red.png");
    Ref<Sprite> green = Sprite::create("green.png");
    red->setPosition(320, 568);
    green->setPosition(320, 568);
    c.build(*scene, red, green);
    const Rgba got = pixelAt(drawScene(scene), 320, 568);
    EXPECT_EQ(got, c.expected) << c.name << ": expected " << c.expected << ", got " << got;
    Director::instance().reset();
  }
}

TEST_F(SpriteTest, ColourLayerAndItsOpacity) {
  Ref<Scene> scene = Scene::create();
  Ref<LayerColor> layer = LayerColor::create({0, 0, 255, 255});
  scene->addChild(layer);
  Ref<LayerColor> overlay = LayerColor::create({0, 0, 0, 150}, 100, 100);
  overlay->setPosition(10, 10);
  scene->addChild(overlay);
  const Image screen = drawScene(scene);
  EXPECT_EQ(pixelAt(screen, 600, 1100), kBlue);
  EXPECT_TRUE(near(pixelAt(screen, 50, 50), {0, 0, 105, 255}, 1)) << pixelAt(screen, 50, 50);
  EXPECT_EQ(pixelAt(screen, 115, 50), kBlue);
}

TEST_F(SpriteTest, FadeTransitionGoesThroughTheColour) {
  const struct {
    float progress;
    int opacity;
  } table[] = {{0, 0}, {0.25f, 128}, {0.5f, 255}, {0.75f, 128}, {1, 0}};
  for (const auto& row : table) {
    EXPECT_EQ(TransitionFade::overlayOpacity(row.progress), row.opacity) << row.progress;
  }

  Director& d = Director::instance();
  Ref<Scene> out = Scene::create();
  out->addChild(LayerColor::create({255, 255, 255, 255}));
  Ref<Scene> in = Scene::create();
  in->addChild(LayerColor::create({255, 0, 0, 255}));
  d.runWithScene(out);
  d.mainLoop(0);
  d.replaceScene(TransitionFade::create(1.0f, in));
  d.mainLoop(0);
  d.runFor(0.25);
  Image screen = view().readScreen();
  EXPECT_TRUE(near(pixelAt(screen, 320, 568), {127, 127, 127, 255}, 3))
      << pixelAt(screen, 320, 568);
  d.runFor(0.5);
  screen = view().readScreen();
  EXPECT_TRUE(near(pixelAt(screen, 320, 568), {127, 0, 0, 255}, 3)) << pixelAt(screen, 320, 568);
  d.runFor(0.5);
  EXPECT_EQ(d.runningScene(), in.get());
  EXPECT_EQ(pixelAt(view().readScreen(), 320, 568), kRed);
}

TEST_F(SpriteTest, AnimateShowsEachFrameForItsDelay) {
  Director& d = Director::instance();
  Ref<Scene> scene = Scene::create();
  Ref<Sprite> s = Sprite::create("white.png");
  s->setPosition(100, 100);
  scene->addChild(s);
  d.runWithScene(scene);
  d.mainLoop(0);
  s->runAction(Animate::create({"red.png", "green.png", "blue.png"}, 0.1f));
  d.mainLoop(0.05f);
  EXPECT_EQ(s->texture()->fileName(), "red.png");
  d.mainLoop(0.1f);
  EXPECT_EQ(s->texture()->fileName(), "green.png");
  d.mainLoop(0.1f);
  EXPECT_EQ(s->texture()->fileName(), "blue.png");
  d.mainLoop(0.1f);
  EXPECT_EQ(s->numberOfRunningActions(), 0u);
  EXPECT_EQ(s->texture()->fileName(), "blue.png");
  EXPECT_EQ(pixelAt(view().readScreen(), 100, 100), kBlue);
}

// Draws `shown` into a render target from inside the frame, before the rest of the scene: the
// sprite is then submitted twice a frame, through two projections.
class TargetPainter : public Node {
 public:
  Ref<RenderTarget> target;
  Node* shown = nullptr;
  void draw(Renderer&, const AffineTransform&) override {
    if (!target || !shown || busy)
      return;
    busy = true;  // `shown` may hold this painter
    target->begin();
    target->visitNode(shown);
    target->end();
    busy = false;
  }
  bool busy = false;
};

// A sprite keeps its quad in clip space from frame to frame while nothing it is drawn from
// changes. After any change, the screen must show what sprites drawn for the first time show.
TEST_F(SpriteTest, KeptQuadsFollowEveryChange) {
  struct World {
    Ref<Scene> scene;
    Ref<Node> parent;
    Ref<Sprite> child, root;
    Ref<TargetPainter> painter;
  };
  const auto build = [] {
    World w;
    w.scene = Scene::create();
    w.scene->addChild(LayerColor::create({64, 64, 64, 255}), -2);
    w.painter = make<TargetPainter>();
    w.scene->addChild(w.painter, -1);
    w.parent = Node::create();
    w.parent->setPosition(200, 300);
    w.child = Sprite::create("split.png");
    w.child->setPosition(40, 60);
    w.parent->addChild(w.child);
    w.scene->addChild(w.parent);
    w.root = Sprite::create("split.png");
    w.root->setPosition(420, 700);
    w.scene->addChild(w.root);
    return w;
  };
  struct Case {
    const char* name;
    std::function<void(World&)> before;  // applied before the frames that fill the caches
    std::function<void(World&)> change;
  };
  const std::vector<Case> cases = {
      {"position", nullptr, [](World& w) { w.child->setPosition(90, 20); }},
      {"scale", nullptr, [](World& w) { w.child->setScale(1.5f, 0.75f); }},
      {"rotation", nullptr, [](World& w) { w.child->setRotation(30); }},
      {"anchor", nullptr,
       [](World& w) {
         w.child->setAnchorPoint({0, 1});
       }},
      {"the parent moves", nullptr, [](World& w) { w.parent->setPosition(230, 260); }},
      {"the parent turns", nullptr, [](World& w) { w.parent->setRotation(-20); }},
      {"the parent scales", nullptr, [](World& w) { w.parent->setScale(2); }},
      {"the parent moves and its box is asked for before the frame", nullptr,
       [](World& w) {
         w.parent->setPosition(150, 330);
         (void)w.parent->boundingBox();  // the local transform is recomputed outside the visit
       }},
      {"another parent", nullptr,
       [](World& w) {
         Ref<Sprite> keep = w.child;
         w.child->removeFromParent(false);
         w.scene->addChild(keep);
       }},
      {"frame", nullptr, [](World& w) { w.child->setTextureRect(Rect(32, 0, 32, 64)); }},
      {"texture", nullptr, [](World& w) { ASSERT_TRUE(w.child->setTexture("blue.png")); }},
      {"colour", nullptr,
       [](World& w) {
         w.child->setColor({0, 0, 255});
       }},
      {"opacity", nullptr, [](World& w) { w.child->setOpacity(100); }},
      {"opacity of a cascading parent", nullptr,
       [](World& w) {
         w.parent->setCascadeOpacityEnabled(true);
         w.parent->setOpacity(80);
       }},
      {"flip x", nullptr, [](World& w) { w.child->setFlippedX(true); }},
      {"flip y", nullptr, [](World& w) { w.child->setFlippedY(true); }},
      {"blend", nullptr, [](World& w) { w.child->setBlendFunc(BlendFunc::additive()); }},
      {"back from outside the screen", [](World& w) { w.child->setPosition(5000, 40); },
       [](World& w) { w.child->setPosition(40, 60); }},
      {"outside the screen while another moves", [](World& w) { w.child->setPosition(5000, 40); },
       [](World& w) {
         w.child->setPosition(5000, 40);
         w.root->setPosition(400, 650);
       }},
      {"the design size shown", nullptr,
       [](World&) {
         Director::instance().setDesignResolution({480, 852});
       }},
      {"also drawn into a render target within the frame", nullptr,
       [](World& w) {
         w.painter->target = RenderTarget::create(128, 128);
         w.painter->shown = w.root.get();
       }},
  };
  Renderer& r = view().renderer();
  const auto reset = [] {
    Director::instance().reset();
    Director::instance().setDesignResolution({kViewWidth, kViewHeight});
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World kept = build();
    if (c.before)
      c.before(kept);
    for (int i = 0; i < 3; ++i)
      drawScene(kept.scene);
    c.change(kept);
    const Image afterChange = drawScene(kept.scene);
    const Image nextFrame = drawScene(kept.scene);
    const FrameStats keptStats = r.lastFrameStats();
    reset();
    World fresh = build();
    if (c.before)
      c.before(fresh);
    c.change(fresh);
    r.invalidateScreen();
    const Image expected = drawScene(fresh.scene);
    const FrameStats freshStats = r.lastFrameStats();
    reset();
    EXPECT_EQ(screenDifference(afterChange, expected), "");
    EXPECT_EQ(screenDifference(nextFrame, expected), "");
    EXPECT_EQ(keptStats.submittedQuads, freshStats.submittedQuads);
    EXPECT_EQ(keptStats.culled, freshStats.culled);
  }
}

// A child that draws its own parent into a render target within the frame visits the parent
// again from there: the siblings after it still take the parent's place on the screen.
TEST_F(SpriteTest, ANodeVisitedAgainByItsChildKeepsItsChildrenInPlace) {
  Ref<Scene> scene = Scene::create();
  Ref<Node> grandparent = Node::create();
  grandparent->setPosition(100, 100);
  Ref<Node> parent = Node::create();
  parent->setPosition(100, 200);  // visited into the target, from (0, 0)
  Ref<TargetPainter> painter = make<TargetPainter>();
  painter->target = RenderTarget::create(128, 128);
  painter->shown = parent.get();
  parent->addChild(painter);
  Ref<Sprite> red = Sprite::create("red.png");
  red->setPosition(40, 60);
  parent->addChild(red, 1);
  grandparent->addChild(parent);
  scene->addChild(grandparent);
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame);
    const Image screen = drawScene(scene);
    EXPECT_EQ(pixelAt(screen, 240, 360), kRed);
    EXPECT_EQ(pixelAt(screen, 40, 60), kBlack);
  }
}

}  // namespace
}  // namespace eng::test
