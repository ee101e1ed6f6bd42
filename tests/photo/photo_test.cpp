// takeScenePhoto on a small scene of solid-colour sprites: what ends up in the PNG, and that
// the scene looks as before afterwards.

#include "game/activities/photo/scene_photo.h"

#include <filesystem>

#include "engine/render/layer_cache.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "tests/common/activity_fixture.h"
#include "tests/support/pixels.h"

namespace {

using activity_test::ActivityTest;

using test_support::pixelAt;
using test_support::Rgba;

constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kYellow{255, 255, 0, 255}, kClear{0, 0, 0, 0};

eng::Ref<eng::Sprite> solid(Rgba c, int w, int h) {
  eng::Ref<eng::Texture2D> texture =
      eng::Texture2D::createFromImage(test_support::solidImage(w, h, c));
  return eng::Sprite::createWithTexture(texture.get());
}

class PhotoTest : public ActivityTest {
 protected:
  void SetUp() override {
    ActivityTest::SetUp();
    scene_ = eng::Scene::create();
    layer_ = eng::Layer::create();
    scene_->addChild(layer_);
    background_ = solid(kRed, 640, 1136);
    background_->setPosition(320, 568);
    layer_->addChild(background_);
    // The figure reaches up to y 1100, where a squeezed scene would have moved it.
    figure_ = solid(kGreen, 100, 200);
    figure_->setPosition(320, 1000);
    layer_->addChild(figure_);
    panel_ = solid(kBlue, 80, 80);
    panel_->setPosition(60, 1080);
    layer_->addChild(panel_, 100);
    arrow_ = solid(kYellow, 60, 60);
    arrow_->setPosition(600, 60);
    layer_->addChild(arrow_);
    run(scene_);
  }

  bool capture() {
    return photo::takeScenePhoto(
        layer_.get(), photo::kDressupFile,
        {{background_.get()}, {panel_.get()}, {nullptr}, {arrow_.get(), photo::Leave::kScaleZero}});
  }
  eng::Image saved() {
    eng::Image image;
    std::string error;
    EXPECT_TRUE(eng::loadPngFile(photo::photoPath(photo::kDressupFile), &image, &error)) << error;
    return image;
  }

  eng::Ref<eng::Scene> scene_;
  eng::Ref<eng::Layer> layer_;
  eng::Ref<eng::Sprite> background_, figure_, panel_, arrow_;
};

TEST_F(PhotoTest, FullHeightTransparentPngWithoutTheInterface) {
  // With a banner shown the scene is squeezed; the photo is still the whole design space and
  // the squeeze is back afterwards. With no banner the scene stays at 1.
  for (float ratio : {0.9f, 1.0f}) {
    SCOPED_TRACE(ratio);
    eng::engine().settings().setFloat(keys::kAdScaleRatio, ratio);
    scene_->setScaleY(ratio);
    eng::TextureCache::instance().addImage("Ad_Size.png");
    ASSERT_TRUE(capture());
    EXPECT_FLOAT_EQ(scene_->scaleY(), ratio);
    EXPECT_FLOAT_EQ(scene_->scaleX(), 1.0f);
    EXPECT_EQ(eng::TextureCache::instance().size(), 0u) << "the capture empties the cache";

    const eng::Image image = saved();
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 1136);
    struct Probe {
      int x, y;
      Rgba expected;
      const char* what;
    } probes[] = {
        {320, 1000, kGreen, "figure centre"},    {275, 1095, kGreen, "figure top-left"},
        {320, 1105, kClear, "above the figure"}, {5, 5, kClear, "corner: background hidden"},
        {60, 1080, kClear, "panel hidden"},      {600, 60, kClear, "arrow at scale 0"},
    };
    for (const Probe& p : probes)
      EXPECT_EQ(pixelAt(image, p.x, p.y), p.expected) << p.what << " at " << p.x << ", " << p.y;
  }
}

// The capture lets go of memory first: the texture cache's and the screen's layer cache; a
// scene that stays caches its still layers again and looks as before.
TEST_F(PhotoTest, TheCaptureLetsGoOfTheLayerCacheAndTheSceneCachesAgain) {
  eng::Renderer& renderer = view().renderer();
  frames(eng::LayerCache::kStableFrames + 2);
  ASSERT_GT(renderer.layerCacheBytes(), 0u) << "the still scene is drawn from its cache";
  const eng::Image before = view().readScreen();
  ASSERT_TRUE(capture());
  EXPECT_EQ(renderer.layerCacheBytes(), 0u);
  frames(eng::LayerCache::kStableFrames + 2);
  EXPECT_GT(renderer.layerCacheBytes(), 0u) << "made again";
  EXPECT_TRUE(view().readScreen().pixels == before.pixels);
}

TEST_F(PhotoTest, InterfaceComesBackWhateverItsStateWas) {
  panel_->setVisible(false);  // e.g. hidden by a share that is still running
  arrow_->setScale(0.5f);
  ASSERT_TRUE(capture());
  EXPECT_TRUE(background_->isVisible());
  EXPECT_TRUE(panel_->isVisible());
  EXPECT_FLOAT_EQ(arrow_->scaleX(), 1.0f);
  EXPECT_FLOAT_EQ(arrow_->scaleY(), 1.0f);
  EXPECT_TRUE(figure_->isVisible());
  EXPECT_FLOAT_EQ(figure_->scaleX(), 1.0f);

  // The screen after the capture shows the scene as it was: background, panel and arrow.
  frames(1);
  const eng::Image screen = view().readScreen();
  EXPECT_EQ(pixelAt(screen, 5, 5), kRed);
  EXPECT_EQ(pixelAt(screen, 60, 1080), kBlue);
  EXPECT_EQ(pixelAt(screen, 600, 60), kYellow);
}

TEST_F(PhotoTest, SecondCaptureReplacesTheFirst) {
  ASSERT_TRUE(capture());
  figure_->setPosition(320, 300);
  ASSERT_TRUE(capture());
  const eng::Image image = saved();
  EXPECT_EQ(pixelAt(image, 320, 300), kGreen);
  EXPECT_EQ(pixelAt(image, 320, 1000), kClear);
  // Only the photo and the settings are left in the directory: no temporary files.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dataDir()))
    names.push_back(entry.path().filename().string());
  for (const std::string& name : names)
    EXPECT_TRUE(name == photo::kDressupFile || name.rfind("settings.plist", 0) == 0) << name;
}

TEST_F(PhotoTest, FailedSaveKeepsTheOlderPhotoAndRestoresTheScene) {
  ASSERT_TRUE(capture());
  // The file name now names a folder that cannot be written into: the save fails.
  eng::engine().settings().setFloat(keys::kAdScaleRatio, 0.8f);
  scene_->setScaleY(0.8f);
  const std::string old = photo::photoPath(photo::kDressupFile);
  figure_->setPosition(320, 300);
  EXPECT_FALSE(
      photo::takeScenePhoto(layer_.get(), "missing-folder/Dressup_Photo.png",
                            {{background_.get()}, {arrow_.get(), photo::Leave::kScaleZero}}));
  EXPECT_FLOAT_EQ(scene_->scaleY(), 0.8f);
  EXPECT_TRUE(background_->isVisible());
  EXPECT_FLOAT_EQ(arrow_->scaleX(), 1.0f);
  const eng::Image image = saved();
  EXPECT_EQ(pixelAt(image, 320, 1000), kGreen) << "the older photo is whole";
}

}  // namespace
