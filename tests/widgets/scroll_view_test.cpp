#include <gtest/gtest.h>

#include "engine/render/sprite.h"
#include "engine/ui/scroll_view.h"
#include "tests/widgets/widget_test_support.h"

namespace eng::test {
namespace {

// A thumbnail list as the makeup scene builds it: view 105 x 570 at (45, 70) in a panel,
// content 100 x 1200 (taller than the view).
constexpr Size kView{105, 570};
constexpr Size kContent{100, 1200};
constexpr Vec2 kListAt{45, 70};
constexpr Vec2 kInside{95, 350};
constexpr float kTopEnd = -(kContent.height - kView.height);

class ScrollViewTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    below = std::make_unique<TouchRecorder>(*scene, 0);
    panel = Node::create();
    scene->addChild(panel, 10);
    list = ScrollView::create(kView);
    list->setContentSize(kContent);
    list->setPosition(kListAt);
    panel->addChild(list);
  }

  float offsetY() const { return list->contentOffset().y; }

  std::unique_ptr<TouchRecorder> below;
  Ref<Node> panel;
  Ref<ScrollView> list;
};

TEST_F(ScrollViewTest, ContentOffsetToTheTopEndWithAndWithoutAnimation) {
  EXPECT_EQ(list->contentSize(), kContent);
  EXPECT_EQ(list->container()->contentSize(), kContent);
  EXPECT_EQ(list->minContainerOffset(), Vec2(0, kTopEnd));
  EXPECT_EQ(list->maxContainerOffset(), Vec2(0, 0));

  list->setContentOffset({0, kTopEnd});
  EXPECT_EQ(list->contentOffset(), Vec2(0, kTopEnd));
  // The scene's own hit test: touch in the list's space minus the offset lands in the content.
  const Vec2 inContent = list->convertToNodeSpace(Vec2{95, 600}) - list->contentOffset();
  EXPECT_EQ(inContent, list->container()->convertToNodeSpace(Vec2{95, 600}));

  list->setContentOffset({0, 0});
  list->setContentOffset({0, kTopEnd}, 1.0f);
  EXPECT_EQ(offsetY(), 0.0f) << "an animation starts where the content stands";
  Director::instance().runFor(0.5);
  EXPECT_NEAR(offsetY(), kTopEnd / 2, 1);
  Director::instance().runFor(0.5);
  EXPECT_EQ(offsetY(), kTopEnd);
  EXPECT_FALSE(list->isMovingOn());

  // From code the offset stays within the ends.
  list->setContentOffset({0, 500});
  EXPECT_EQ(offsetY(), 0.0f);
  list->setContentOffset({0, -5000});
  EXPECT_EQ(offsetY(), kTopEnd);

  // Content shorter than the view sits at its top end and does not move.
  list->setContentSize({100, 400});
  list->setContentOffset({0, 0});
  EXPECT_EQ(offsetY(), kView.height - 400);
  EXPECT_FALSE(list->isScrollable());
}

// A drag moves the content with the finger; the scene below still hears the whole touch (it
// decides by the distance whether it was a tap).
TEST_F(ScrollViewTest, ADragScrollsAndTheSceneStillHearsTheTouch) {
  list->setContentOffset({0, kTopEnd});
  drag(kInside, kInside + Vec2{0, 200}, 20);
  const float released = offsetY();
  // The first few units only tell a drag from a tap.
  EXPECT_NEAR(released, kTopEnd + 200, 12);
  EXPECT_EQ(below->heard, (std::vector<std::string>{"began", "moved", "ended"}));
  // The content glides on upwards and comes to rest, within the ends.
  Director::instance().runFor(3);
  EXPECT_FALSE(list->isMovingOn());
  EXPECT_GT(offsetY(), released);
  EXPECT_LE(offsetY(), 0.0f);

  // A tap does not scroll.
  const float before = offsetY();
  tap(kInside);
  EXPECT_EQ(offsetY(), before);

  // A touch outside the view does not scroll it.
  drag(Vec2{400, 350}, Vec2{400, 550}, 10);
  EXPECT_EQ(offsetY(), before);
}

TEST_F(ScrollViewTest, DraggingPastAnEndSpringsBack) {
  list->setContentOffset({0, 0});             // the bottom end shows
  drag(kInside, kInside + Vec2{0, 200}, 10);  // push the content up past that end
  EXPECT_GT(offsetY(), 0.0f);
  EXPECT_LT(offsetY(), 200.0f) << "past the end the content lags the finger";
  Director::instance().runFor(2);
  EXPECT_EQ(offsetY(), 0.0f);

  list->setBounceable(false);
  drag(kInside, kInside + Vec2{0, 200}, 10);
  EXPECT_EQ(offsetY(), 0.0f);
}

TEST_F(ScrollViewTest, ClaimingDragsIsAChoice) {
  list->setClaimsDrags(true);
  list->setContentOffset({0, kTopEnd});
  drag(kInside, kInside + Vec2{0, 200}, 20);
  EXPECT_GT(offsetY(), kTopEnd);
  EXPECT_EQ(below->heard, (std::vector<std::string>{"began"}));
  below->heard.clear();
  tap(kInside);
  EXPECT_EQ(below->heard, (std::vector<std::string>{"began", "ended"})) << "taps still pass";
}

// Content outside the view rectangle is not drawn; a view inside another draws only where
// both are.
TEST_F(ScrollViewTest, DrawingIsClippedToTheView) {
  const std::string white = writeSolidPng("white.png", 100, 1200, {255, 255, 255, 255});
  Ref<Sprite> content = Sprite::create(white);
  ASSERT_TRUE(content);
  content->setAnchorPoint({0, 0});
  list->container()->addChild(content);
  list->setContentOffset({0, -300});
  Image screen = drawAndRead();
  // View: x 45..150, y 70..640. The content covers x 45..145 and y -230..970.
  EXPECT_EQ(countPixels(screen, 45, 70, 145, 640, isLit), 100 * 570);
  EXPECT_EQ(countPixels(screen, 0, 0, kViewWidth, 70, isLit), 0) << "below the view";
  EXPECT_EQ(countPixels(screen, 0, 640, kViewWidth, 1000, isLit), 0) << "above the view";

  // Nested: an outer view from y 300 to 500 on the same panel.
  Ref<ScrollView> outer = ScrollView::create({640, 200});
  outer->setPosition(0, 300);
  list->removeFromParent(false);
  list->setPosition(kListAt.x, kListAt.y - 300);  // same place on screen
  outer->addChild(list);
  panel->addChild(outer);
  screen = drawAndRead();
  EXPECT_EQ(countPixels(screen, 45, 300, 145, 500, isLit), 100 * 200);
  EXPECT_EQ(countPixels(screen, 0, 0, kViewWidth, 300, isLit), 0);
  EXPECT_EQ(countPixels(screen, 0, 500, kViewWidth, kViewHeight, isLit), 0);

  // The scissor is off again after the views: later drawing is whole.
  Ref<Sprite> after = Sprite::create(writeSolidPng("after.png", 40, 40, {255, 255, 255, 255}));
  after->setPosition(500, 1000);
  scene->addChild(after, 100);
  screen = drawAndRead();
  EXPECT_EQ(countPixels(screen, 480, 980, 520, 1020, isLit), 40 * 40);
}

}  // namespace
}  // namespace eng::test
