// Render targets (draw, erase, save, load back) and the screen capture, on real GL.

#include <optional>

#include "engine/core/log.h"
#include "engine/render/layer_color.h"
#include "engine/render/render_target.h"
#include "engine/render/sprite.h"
#include "tests/render/gl_test_support.h"

namespace eng::test {
namespace {

constexpr Rgba kClear{0, 0, 0, 0};
constexpr Rgba kRed{255, 0, 0, 255};

// Fixture whose image sizes the probe points below depend on: resizing red.png, dot.png or
// halfgreen.png moves the edges that the tests sample on both sides.
class RenderTargetTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    writeSolidPng("red.png", 100, 100, kRed);
    // The brush dot's own transparency must not matter to the eraser.
    writeSolidPng("dot.png", 20, 20, {255, 255, 255, 40});
    writeSolidPng("halfgreen.png", 40, 40, {0, 255, 0, 128});
  }
  Renderer& renderer() { return view().renderer(); }
};

TEST_F(RenderTargetTest, DrawsANodeWithItsOwnTransformAndRendersNow) {
  Ref<RenderTarget> target =
      RenderTarget::create(200, 200, RenderTarget::DepthStencil::Depth24Stencil8);
  ASSERT_TRUE(target);
  Ref<Sprite> red = Sprite::create("red.png");
  red->setPosition(50, 150);
  red->setScale(0.5f);
  target->beginWithClear({0, 0, 0, 0});
  target->visitNode(red.get());
  target->end();
  renderer().render();
  // Read straight from the framebuffer: nothing left queued.
  const Image image = target->readPixels();
  EXPECT_EQ(pixelAt(image, 50, 150), kRed);
  EXPECT_EQ(pixelAt(image, 26, 126), kRed);
  EXPECT_EQ(pixelAt(image, 23, 150), kClear);
  EXPECT_EQ(pixelAt(image, 150, 50), kClear);
}

// Outside a frame nothing else keeps a queued sprite's texture: the pass does until it runs.
TEST_F(RenderTargetTest, DrawingQueuedOutsideAFrameKeepsItsTexturesUntilRendered) {
  Ref<RenderTarget> target = RenderTarget::create(100, 100);
  ASSERT_TRUE(target);
  {
    Image image;
    image.width = image.height = 20;
    image.pixels.resize(20 * 20 * 4);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
      image.pixels[i] = 255;
      image.pixels[i + 3] = 255;
    }
    Ref<Texture2D> texture = Texture2D::createFromImage(image);
    ASSERT_TRUE(texture);
    Ref<Sprite> sprite = Sprite::createWithTexture(texture.get());
    sprite->setPosition(50, 50);
    target->beginWithClear({0, 0, 0, 0});
    target->visitNode(sprite.get());
    target->end();
  }
  const Image image = target->readPixels();
  EXPECT_EQ(pixelAt(image, 50, 50), kRed);
  EXPECT_EQ(pixelAt(image, 5, 5), kClear);
}

TEST_F(RenderTargetTest, EraserDotClearsOpaquePixelsUnderItsWholeRectangle) {
  Ref<RenderTarget> target = RenderTarget::create(200, 200);
  ASSERT_TRUE(target);
  Ref<Sprite> red = Sprite::create("red.png");
  red->setPosition(100, 100);
  Ref<Sprite> half = Sprite::create("halfgreen.png");
  half->setPosition(160, 160);
  target->beginWithClear({0, 0, 0, 0});
  target->visitNode(red.get());
  target->visitNode(half.get());
  target->end();
  renderer().render();

  const BlendFunc eraser{GL_ZERO, GL_ONE_MINUS_DST_ALPHA};
  target->begin();
  for (Vec2 p : {Vec2(100, 100), Vec2(160, 160)}) {
    // Created, drawn once and dropped before the render, as the brush does.
    Ref<Sprite> dot = Sprite::create("dot.png");
    dot->setBlendFunc(eraser);
    dot->setScale(0.85f);
    dot->setPosition(p);
    target->visitNode(dot.get());
  }
  target->end();
  renderer().render();
  const Image image = target->readPixels();
  if (const char* out = std::getenv("GLIMMORA_RENDER_OUTPUT")) {
    target->saveToFile(std::string(out) + "/render_target_erased.png");
  }
  EXPECT_EQ(pixelAt(image, 100, 100), kClear);
  EXPECT_EQ(pixelAt(image, 92, 92), kClear);  // the dot's corner, where its texel alpha is 40 too
  EXPECT_EQ(pixelAt(image, 88, 100), kRed);   // just outside the 17-unit dot
  EXPECT_EQ(pixelAt(image, 60, 60), kRed);
  // Half-covered pixels keep alpha a * (1 - a): 128 -> about 64, colour straight again.
  const Rgba softened = pixelAt(image, 160, 160);
  EXPECT_NEAR(softened.a, 64, 2) << softened;
  EXPECT_NEAR(softened.g, 255, 4) << softened;
  EXPECT_EQ(pixelAt(image, 150, 176), (Rgba{0, 255, 0, 128}));
}

TEST_F(RenderTargetTest, SavedPngHasStraightAlphaTopRowFirstAndLooksTheSameLoadedBack) {
  Ref<RenderTarget> target =
      RenderTarget::create(640, 1136, RenderTarget::DepthStencil::Depth24Stencil8);
  ASSERT_TRUE(target);
  Ref<Sprite> red = Sprite::create("red.png");
  red->setPosition(320, 1086);  // top edge
  Ref<Sprite> half = Sprite::create("halfgreen.png");
  half->setPosition(320, 568);
  target->beginWithClear({0, 0, 0, 0});
  target->visitNode(red.get());
  target->visitNode(half.get());
  target->end();
  renderer().render();
  std::string error;
  ASSERT_TRUE(target->saveToFile(path("photo.png"), &error)) << error;

  Image loaded;
  ASSERT_TRUE(loadPngFile(path("photo.png"), &loaded, &error)) << error;
  ASSERT_EQ(loaded.width, 640);
  ASSERT_EQ(loaded.height, 1136);
  const uint8_t* topRow = loaded.pixel(320, 0);
  EXPECT_EQ((Rgba{topRow[0], topRow[1], topRow[2], topRow[3]}), kRed);
  const uint8_t* bottomRow = loaded.pixel(320, 1135);
  EXPECT_EQ((Rgba{bottomRow[0], bottomRow[1], bottomRow[2], bottomRow[3]}), kClear);
  const uint8_t* mid = loaded.pixel(320, 1136 - 1 - 568);
  EXPECT_TRUE(near({mid[0], mid[1], mid[2], mid[3]}, {0, 255, 0, 128}, 1));

  // On screen, the target shown as a sprite and the loaded photo give the same pixels.
  Ref<Scene> shown = Scene::create();
  shown->addChild(LayerColor::create({0, 0, 255, 255}));
  target->setPosition(320, 568);
  shown->addChild(target);
  const Image viaTarget = drawScene(shown);
  keepScreenshot("render_target_shown");
  Director::instance().reset();
  Ref<Scene> reloaded = Scene::create();
  reloaded->addChild(LayerColor::create({0, 0, 255, 255}));
  Ref<Sprite> photo = Sprite::create("photo.png");
  ASSERT_TRUE(photo);
  photo->setPosition(320, 568);
  reloaded->addChild(photo);
  const Image viaFile = drawScene(reloaded);
  keepScreenshot("render_target_reloaded");
  int worst = 0;
  for (std::size_t i = 0; i < viaTarget.pixels.size(); ++i) {
    worst = std::max(worst, std::abs(viaTarget.pixels[i] - viaFile.pixels[i]));
  }
  EXPECT_LE(worst, 1);
  EXPECT_EQ(pixelAt(viaTarget, 320, 1100), kRed);
  EXPECT_EQ(pixelAt(viaTarget, 320, 200), (Rgba{0, 0, 255, 255}));
}

TEST_F(RenderTargetTest, ImpossibleSizesFailCleanly) {
  std::vector<std::string> lines;
  setLogSink([&](std::string_view, std::string_view line) { lines.emplace_back(line); });
  const struct { int w, h; } sizes[] = {{0, 10}, {10, -1}, {1 << 20, 16}, {100000, 100000}};
  for (const auto& s : sizes) {
    std::string error;
    EXPECT_FALSE(
        RenderTarget::create(s.w, s.h, RenderTarget::DepthStencil::Depth24Stencil8, &error))
        << s.w << " x " << s.h;
    EXPECT_FALSE(error.empty()) << s.w << " x " << s.h;
  }
  setLogSink(nullptr);
  EXPECT_EQ(lines.size(), std::size(sizes));
  // The renderer still works afterwards.
  Ref<RenderTarget> fine = RenderTarget::create(16, 16);
  ASSERT_TRUE(fine);
  fine->clear({1, 0, 0, 1});
  EXPECT_EQ(pixelAt(fine->readPixels(), 8, 8), kRed);
}

TEST_F(RenderTargetTest, ScreenCaptureCallsBackAfterTheFrameWithTheFile) {
  Director& d = Director::instance();
  Ref<Scene> scene = Scene::create();
  scene->addChild(LayerColor::create({0, 0, 255, 255}));
  Ref<Sprite> red = Sprite::create("red.png");
  red->setPosition(100, 1000);
  scene->addChild(red);
  d.runWithScene(scene);
  d.mainLoop(0);

  std::optional<std::pair<bool, std::string>> result;
  uint64_t frameAtCallback = 0;
  renderer().captureScreen(dir_.string(), "Saved_Image.png", [&](bool ok, const std::string& p) {
    result = {ok, p};
    frameAtCallback = d.frameCount();
  });
  EXPECT_FALSE(result);
  red->setPosition(540, 1000);  // the frame drawn next is the one captured
  d.mainLoop(1.0f / 60);
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->first);
  EXPECT_EQ(result->second, path("Saved_Image.png"));
  EXPECT_EQ(frameAtCallback, d.frameCount());

  Image file;
  ASSERT_TRUE(loadPngFile(result->second, &file));
  ASSERT_EQ(file.width, kViewWidth);
  ASSERT_EQ(file.height, kViewHeight);
  EXPECT_EQ(pixelAt(file, 540, 1000), kRed);
  EXPECT_EQ(pixelAt(file, 100, 1000), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(file.pixels, view().readScreen().pixels);

  result.reset();
  renderer().captureScreen(dir_.string() + "/missing/dir", "x.png",
                           [&](bool ok, const std::string& p) {
                             result = {ok, p};
                           });
  d.mainLoop(1.0f / 60);
  ASSERT_TRUE(result);
  EXPECT_FALSE(result->first);
}

}  // namespace
}  // namespace eng::test
