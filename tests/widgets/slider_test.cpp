#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/slider.h"
#include "tests/widgets/widget_test_support.h"

namespace eng::test {
namespace {

constexpr float kTrackWidth = 200;
constexpr Vec2 kSliderAt{320, 300};

class SliderTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    below = std::make_unique<TouchRecorder>(*scene, 0);
    panel = Node::create();
    panel->setPosition(kSliderAt);
    scene->addChild(panel, 10);
    slider = Slider::create(writeSolidPng("track.png", 200, 20, {90, 90, 90, 255}),
                            writeSolidPng("progress.png", 200, 20, {255, 0, 0, 255}),
                            writeSolidPng("thumb.png", 30, 30, {255, 255, 255, 255}));
    ASSERT_TRUE(slider);
    slider->setMinimumValue(0);
    slider->setMaximumValue(1);
    slider->setMinimumAllowedValue(0);
    slider->setMaximumAllowedValue(1);
    slider->addHandler(Control::Event::kValueChanged, [this](Control* sender, Control::Event) {
      EXPECT_EQ(sender, slider.get());
      fired.push_back(slider->value());
    });
    panel->addChild(slider);
  }

  std::unique_ptr<TouchRecorder> below;
  Ref<Node> panel;
  Ref<Slider> slider;
  std::vector<float> fired;
};

// Every setting fires once with the value it ended at, also when the value does not change
// (the scenes show their colour panel from the handler).
TEST_F(SliderTest, SetValueFiresOnceWithThatValue) {
  struct Case {
    float set, allowedMin, allowedMax;
    float expected;
  };
  const Case cases[] = {
      {0.25f, 0, 1, 0.25f},
      {0.25f, 0, 1, 0.25f},
      {0, 0, 1, 0},
      {1, 0, 1, 1},
      {1.5f, 0, 1, 1},
      {-2, 0, 1, 0},
      {0.1f, 0.2f, 0.8f, 0.2f},
      {0.9f, 0.2f, 0.8f, 0.8f},
  };
  for (const Case& c : cases) {
    slider->setMinimumAllowedValue(c.allowedMin);
    slider->setMaximumAllowedValue(c.allowedMax);
    fired.clear();
    slider->setValue(c.set);
    SCOPED_TRACE(testing::Message()
                 << "set " << c.set << " allowed " << c.allowedMin << ".." << c.allowedMax);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0], c.expected);
    EXPECT_EQ(slider->value(), c.expected);
  }
}

TEST_F(SliderTest, TheProgressImageFillsUpToTheThumb) {
  slider->setValue(0.5f);
  const Image screen = drawAndRead();
  // Slider spans x 220..420 at y 300; the thumb (30 wide) sits at x 320.
  EXPECT_EQ(pixelAt(screen, 260, 292), (Rgba{255, 0, 0, 255})) << "progress left of the thumb";
  EXPECT_EQ(pixelAt(screen, 380, 292), (Rgba{90, 90, 90, 255})) << "bare track right of it";
  EXPECT_EQ(pixelAt(screen, 320, 300), (Rgba{255, 255, 255, 255})) << "the thumb";
  EXPECT_NEAR(slider->progressSprite()->contentSize().width, kTrackWidth / 2, 0.01);
  EXPECT_EQ(slider->thumbSprite()->position().x, kTrackWidth / 2);
}

// Other track and progress images (a colour slider showing the current category's colours):
// the value, the thumb and the handlers stay; the new images draw, the progress still cut at
// the thumb. A missing image changes nothing.
TEST_F(SliderTest, OtherTrackImagesShowAtTheSameValueWithoutFiring) {
  slider->setValue(0.5f);
  fired.clear();
  ASSERT_TRUE(slider->setTrackImages(writeSolidPng("track2.png", 200, 20, {0, 0, 200, 255}),
                                     writeSolidPng("progress2.png", 200, 20, {0, 200, 0, 255})));
  EXPECT_TRUE(fired.empty());
  EXPECT_EQ(slider->value(), 0.5f);
  const Image screen = drawAndRead();
  EXPECT_EQ(pixelAt(screen, 260, 292), (Rgba{0, 200, 0, 255})) << "new progress left of the thumb";
  EXPECT_EQ(pixelAt(screen, 380, 292), (Rgba{0, 0, 200, 255})) << "new track right of it";
  EXPECT_NEAR(slider->progressSprite()->contentSize().width, kTrackWidth / 2, 0.01);

  slider->setValue(0.75f);
  EXPECT_NEAR(slider->progressSprite()->contentSize().width, kTrackWidth * 0.75f, 0.01);

  EXPECT_FALSE(slider->setTrackImages(path("no-such-track.png"), path("progress2.png")));
  EXPECT_FALSE(slider->setTrackImages(path("track2.png"), path("no-such-progress.png")));
  const Image after = drawAndRead();
  EXPECT_EQ(pixelAt(after, 400, 292), (Rgba{0, 0, 200, 255})) << "unchanged track";
  EXPECT_EQ(pixelAt(after, 260, 292), (Rgba{0, 200, 0, 255})) << "unchanged progress";
}

// Dragging the thumb from one end to the other sweeps the whole range, in order, claiming the
// touch; a turned slider (the makeup scene's, rotated -90 degrees) works along its own axis.
TEST_F(SliderTest, DraggingFromOneEndToTheOtherSweepsTheRange) {
  struct Case {
    const char* what;
    float rotation;
    Vec2 from, to;  // in the panel's space
  };
  const Case cases[] = {
      {"level", 0, {-100, 0}, {100, 0}},
      {"turned -90", -90, {0, -100}, {0, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    slider->setRotation(c.rotation);
    slider->setValue(0);
    fired.clear();
    below->heard.clear();
    drag(kSliderAt + c.from, kSliderAt + c.to, 20);
    ASSERT_GE(fired.size(), 10u);
    EXPECT_NEAR(fired.front(), 0, 1e-4);
    EXPECT_NEAR(fired.back(), 1, 1e-4);
    EXPECT_TRUE(std::is_sorted(fired.begin(), fired.end()));
    EXPECT_EQ(std::adjacent_find(fired.begin(), fired.end()), fired.end())
        << "no event without a change while dragging";
    EXPECT_TRUE(below->heard.empty());
  }
}

TEST_F(SliderTest, TappingTheTrackMovesTheThumbThere) {
  tap(kSliderAt + Vec2{50, 0});
  ASSERT_FALSE(fired.empty());
  EXPECT_NEAR(slider->value(), 0.75f, 1e-4);
  EXPECT_TRUE(below->heard.empty());
  // Off the slider the touch belongs to the scene.
  fired.clear();
  tap(kSliderAt + Vec2{0, 100});
  EXPECT_TRUE(fired.empty());
  EXPECT_EQ(below->heard, (std::vector<std::string>{"began", "ended"}));
}

// A finger that takes the slider is announced once, before the value it sets (the scenes give
// their tap sound there); a drag on from it, and values set by code, are not.
TEST_F(SliderTest, AFingerTakingTheSliderIsAnnouncedOnceBeforeItsValue) {
  std::vector<std::string> events;
  slider->addHandler(Control::Event::kTouchDown,
                     [&](Control*, Control::Event) { events.push_back("touch down"); });
  slider->addHandler(Control::Event::kValueChanged,
                     [&](Control*, Control::Event) { events.push_back("value"); });
  slider->setValue(0.5f);
  EXPECT_EQ(events, std::vector<std::string>{"value"});
  events.clear();
  drag(kSliderAt + Vec2{-50, 0}, kSliderAt + Vec2{60, 0}, 5);
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[0], "touch down");
  EXPECT_EQ(std::count(events.begin(), events.end(), "touch down"), 1);
  events.clear();
  tap(kSliderAt + Vec2{0, 100});  // off the slider
  EXPECT_TRUE(events.empty());
}

// The dress-up colour panel hides the slider at scale 0 until first used.
TEST_F(SliderTest, AHiddenOrDisabledSliderLeavesTouchesAlone) {
  struct Case {
    const char* what;
    std::function<void()> hide, show;
  };
  const Case cases[] = {
      {"panel at scale 0", [this] { panel->setScale(0); }, [this] { panel->setScale(1); }},
      {"invisible", [this] { slider->setVisible(false); }, [this] { slider->setVisible(true); }},
      {"disabled", [this] { slider->setEnabled(false); }, [this] { slider->setEnabled(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.hide();
    fired.clear();
    below->heard.clear();
    tap(kSliderAt);
    tap({0, 0});
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(below->heard.size(), 4u);
    c.show();
  }
}

}  // namespace
}  // namespace eng::test
