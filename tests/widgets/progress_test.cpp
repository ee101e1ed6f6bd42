#include <gtest/gtest.h>

#include "engine/actions/actions.h"
#include "engine/render/sprite.h"
#include "engine/ui/progress_timer.h"
#include "tests/widgets/widget_test_support.h"

namespace eng::test {
namespace {

bool isRed(Rgba c) {
  return c.r > 200 && c.g < 50 && c.b < 50;
}
bool isGreen(Rgba c) {
  return c.g > 200 && c.r < 50 && c.b < 50;
}

class ProgressTest : public WidgetTest {
 protected:
  // A 100 x 20 bar, red on its left half and green on its right, centred at (320, 568) and
  // filling from the left like the splash screen's loading bar.
  Ref<ProgressTimer> addBar() {
    const std::string file = writePng("bar.png", 100, 20, [](int x, int) {
      return x < 50 ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 255};
    });
    Ref<ProgressTimer> bar = ProgressTimer::create(Sprite::create(file));
    EXPECT_TRUE(bar);
    bar->setMidpoint({0, 0.5f});
    bar->setBarChangeRate({1, 0});
    bar->setPosition(320, 568);
    scene->addChild(bar, 10);
    return bar;
  }
};

// The bar shows the left `percent` of the image, not the whole image squeezed: at 50 % only
// red shows.
TEST_F(ProgressTest, ShowsTheRightFractionOfTheImage) {
  Ref<ProgressTimer> bar = addBar();
  struct Case {
    float percent;
    int red, green;  // columns of each colour on the bar's middle row
  };
  const Case cases[] = {{0, 0, 0}, {25, 25, 0}, {50, 50, 0}, {75, 50, 25}, {100, 50, 50}};
  for (const Case& c : cases) {
    bar->setPercentage(c.percent);
    const Image screen = drawAndRead();
    const int red = countPixels(screen, 260, 568, 380, 569, isRed);
    const int green = countPixels(screen, 260, 568, 380, 569, isGreen);
    EXPECT_NEAR(red, c.red, 1) << c.percent << " %";
    EXPECT_NEAR(green, c.green, 1) << c.percent << " %";
    if (c.red > 0) {
      EXPECT_TRUE(isRed(pixelAt(screen, 271, 568))) << c.percent << " %: fills from the left";
    }
    // Full height whatever the percentage.
    EXPECT_EQ(countPixels(screen, 271, 550, 272, 590, isRed), c.red > 0 ? 20 : 0)
        << c.percent << " %";
  }
}

TEST_F(ProgressTest, ProgressToAnimatesOnTheEngineClock) {
  Ref<ProgressTimer> bar = addBar();
  EXPECT_EQ(bar->percentage(), 0.0f);
  bar->runAction(ProgressTo::create(3.0f, 100));
  Director::instance().runFor(1.5);
  EXPECT_NEAR(bar->percentage(), 50, 0.5);
  Director::instance().runFor(1.5);
  EXPECT_EQ(bar->percentage(), 100.0f);
  // From wherever it stands.
  bar->runAction(ProgressTo::create(1.0f, 60));
  Director::instance().runFor(0.5);
  EXPECT_NEAR(bar->percentage(), 80, 0.5);
  bar->setPercentage(150);
  EXPECT_EQ(bar->percentage(), 100.0f);
}

// Other midpoints and rates grow the bar from elsewhere; rate 0 on an axis keeps it whole.
TEST_F(ProgressTest, MidpointAndRateDecideWhereTheShownPartGrowsFrom) {
  struct Case {
    Vec2 midpoint, rate;
    float percent;
    Rect shown;
  };
  const Case cases[] = {
      {{0, 0.5f}, {1, 0}, 40, {0, 0, 0.4f, 1}},
      {{1, 0.5f}, {1, 0}, 40, {0.6f, 0, 0.4f, 1}},
      {{0.5f, 0.5f}, {1, 0}, 40, {0.3f, 0, 0.4f, 1}},
      {{0.5f, 0}, {0, 1}, 25, {0, 0, 1, 0.25f}},
      {{0.5f, 0.5f}, {1, 1}, 50, {0.25f, 0.25f, 0.5f, 0.5f}},
  };
  Ref<ProgressTimer> bar = addBar();
  for (const Case& c : cases) {
    bar->setMidpoint(c.midpoint);
    bar->setBarChangeRate(c.rate);
    bar->setPercentage(c.percent);
    const Rect got = bar->shownFraction();
    SCOPED_TRACE(testing::Message() << "midpoint (" << c.midpoint.x << ", " << c.midpoint.y
                                    << ") rate (" << c.rate.x << ", " << c.rate.y << ")");
    EXPECT_NEAR(got.minX(), c.shown.minX(), 1e-5);
    EXPECT_NEAR(got.minY(), c.shown.minY(), 1e-5);
    EXPECT_NEAR(got.size.width, c.shown.size.width, 1e-5);
    EXPECT_NEAR(got.size.height, c.shown.size.height, 1e-5);
  }
}

}  // namespace
}  // namespace eng::test
