// The colour slider on the real GL frame, and screenshots of the girl for looking at.

#include <algorithm>
#include <cmath>

#include "engine/ui/slider.h"
#include "game/layout/item_colours.h"

#include "makeup_fixture.h"

namespace makeup_test {
namespace {

struct Rgb {
  int r, g, b;
};

Rgb pixelAt(const eng::Image& image, eng::Vec2 design) {
  const int x = static_cast<int>(std::lround(design.x));
  const int y = image.height - 1 - static_cast<int>(std::lround(design.y));
  const uint8_t* p = image.pixel(x, y);
  return {p[0], p[1], p[2]};
}

// A square of one colour, to stand in for an item image.
eng::Ref<eng::Texture2D> solidTexture(uint8_t r, uint8_t g, uint8_t b, int side) {
  eng::Image image;
  image.width = image.height = side;
  image.pixels.resize(static_cast<std::size_t>(side) * side * 4);
  for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
    image.pixels[i] = r;
    image.pixels[i + 1] = g;
    image.pixels[i + 2] = b;
    image.pixels[i + 3] = 255;
  }
  return eng::Texture2D::createFromImage(image);
}

// The slider's own point for value v (its track runs along its local x axis), on screen.
eng::Vec2 sliderPoint(const eng::Slider* slider, float v) {
  const eng::Size s = slider->contentSize();
  return slider->convertToWorldSpace({s.width * v, s.height / 2});
}

TEST_F(MakeupTest, DraggingTheSliderRecoloursAPureRedItem) {
  Makeup* scene = openSettled();
  ASSERT_NE(scene, nullptr);
  SpriteWithHue* item = scene->itemLayer(1);
  constexpr int kSide = 40;
  eng::Ref<eng::Texture2D> red = solidTexture(255, 0, 0, kSide);
  ASSERT_TRUE(red);
  item->setTexture(red.get());
  item->setTextureRect(eng::Rect(0, 0, kSide, kSide));
  const eng::Vec2 at = centreOf(item);

  struct Case {
    float value;
    Rgb expected;
  };
  // A third of a turn takes red to green, two thirds to blue.
  const Case cases[] = {{0.0f, {255, 0, 0}}, {1.0f / 3, {0, 255, 0}}, {2.0f / 3, {0, 0, 255}}};
  constexpr int kTolerance = 4;
  eng::Slider* slider = scene->colourSlider();
  for (const Case& c : cases) {
    // The finger goes down on the track and drags the thumb to the value.
    drag(sliderPoint(slider, 0.1f), sliderPoint(slider, c.value), 0.2);
    EXPECT_NEAR(slider->value(), c.value, 1e-3);
    EXPECT_FLOAT_EQ(MakeUpItemColor[1], slider->value());
    const Rgb got = pixelAt(screenshot("slider.png"), at);
    EXPECT_NEAR(got.r, c.expected.r, kTolerance) << "value " << c.value;
    EXPECT_NEAR(got.g, c.expected.g, kTolerance) << "value " << c.value;
    EXPECT_NEAR(got.b, c.expected.b, kTolerance) << "value " << c.value;
  }
  EXPECT_EQ(scene->currentCategory(), 0) << "a slider touch is no category tap";
  EXPECT_EQ(scene->selectedItem(), 0);
}

// The slider's track shows what the worn item becomes: an item in its category's colour,
// recoloured with the thumb at v, looks on the screen like the track does at v.
TEST_F(MakeupTest, TheTrackShowsTheColourTheItemBecomes) {
  Makeup* scene = openSettled();
  ASSERT_NE(scene, nullptr);
  eng::Slider* slider = scene->colourSlider();
  ASSERT_NE(slider, nullptr);
  constexpr int kSide = 40;
  constexpr int kTolerance = 8;
  for (int k : {1, 2, 5}) {
    SCOPED_TRACE(testing::Message() << "category " << k);
    goToCategory(scene, k);
    const std::string trackName = textureOf(slider->trackSprite());
    EXPECT_EQ(trackName, "hue_track_makeup_" + std::to_string(k) + ".png");
    eng::Image track;
    ASSERT_TRUE(eng::loadPngFile(std::string(GLIMMORA_RESOURCES_DIR) + "/" + trackName, &track));
    const unsigned c = layout::kMakeupColours[k - 1];
    eng::Ref<eng::Texture2D> solid =
        solidTexture(static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                     static_cast<uint8_t>(c), kSide);
    ASSERT_TRUE(solid);
    SpriteWithHue* item = scene->itemLayer(k);
    item->setTexture(solid.get());
    item->setTextureRect(eng::Rect(0, 0, kSide, kSide));
    const eng::Vec2 at = centreOf(item);
    for (float v : {0.15f, 0.4f, 0.7f, 0.9f}) {
      drag(sliderPoint(slider, 0.5f), sliderPoint(slider, v), 0.2);
      const Rgb got = pixelAt(screenshot("track.png"), at);
      const int column = std::min(track.width - 1, static_cast<int>(slider->value() * track.width));
      const uint8_t* shown = track.pixel(column, track.height / 2);
      EXPECT_NEAR(got.r, shown[0], kTolerance) << "value " << slider->value();
      EXPECT_NEAR(got.g, shown[1], kTolerance) << "value " << slider->value();
      EXPECT_NEAR(got.b, shown[2], kTolerance) << "value " << slider->value();
    }
    // The next category's item lies under this one: put its own image back.
    item->setTexture(std::string("MV_use_item_") + std::to_string(k) + "_0.png");
  }
}

// Not a check of pixels: pictures of the girl to look at (build/screenshots/makeup/).
TEST_F(MakeupTest, ScreenshotsOfTheGirl) {
  Makeup* scene = openSettled();
  ASSERT_NE(scene, nullptr);
  screenshot("01-first-visit.png");

  struct Choice {
    int k, item;
    float colour;
  };
  const Choice choices[] = {{1, 2, 0},    {2, 5, 0.3f}, {3, 1, 0},    {4, 3, 0}, {5, 4, 0.55f},
                            {6, 2, 0.2f}, {7, 6, 0},    {8, 3, 0.7f}, {9, 5, 0}};
  for (const Choice& c : choices) {
    goToCategory(scene, c.k);
    tapThumbnail(scene, c.item);
    if (c.colour > 0)
      scene->colourSlider()->setValue(c.colour);
    if (c.k == 5) {
      run(0.6);
      screenshot("02-some-items.png");
    }
  }
  run(1.0);
  screenshot("03-all-categories.png");
  run(3.0);
  screenshot("04-completed.png");
  EXPECT_EQ(scene->background()->opacity(), makeup::kCompletedOpacity);
}

}  // namespace
}  // namespace makeup_test
