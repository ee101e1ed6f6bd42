#include <gtest/gtest.h>

#include "engine/scene/director.h"

namespace eng {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class SceneSwitchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    director.reset();
    // The callback reads the fixture's ratio when it is called, so a test can change the ratio
    // later. It also captures the fixture, which is why TearDown has to clear it before the
    // fixture is destroyed.
    director.setSceneSqueeze([this] { return ratio; });
  }
  void TearDown() override { director.setSceneSqueeze(nullptr); }
  Director& director = Director::instance();
  float ratio = 1.0f;
};

TEST_F(SceneSwitchTest, NewScenesAreSqueezedAboutTheTopEdgeAndLeavingOnesRestored) {
  ratio = 0.9f;
  Ref<Scene> first = Scene::create();
  director.runWithScene(first);
  director.mainLoop(kFrame);
  EXPECT_FLOAT_EQ(first->scaleY(), 0.9f);
  EXPECT_FLOAT_EQ(first->scaleX(), 1.0f);
  // Top edge stays, bottom edge rises by the banner's share of the height.
  EXPECT_NEAR(first->convertToWorldSpace({0, 1136}).y, 1136, 1e-3);
  // The height lost is 1136 * (1 - 0.9) = 113.6, all of it at the bottom.
  EXPECT_NEAR(first->convertToWorldSpace({0, 0}).y, 113.6, 1e-3);

  Ref<Scene> second = Scene::create();
  Ref<TransitionScene> fade = make<TransitionScene>(0.5f, second);
  director.replaceScene(fade);
  // These scales are checked before another frame runs: the replacement alone restores the old
  // scene and squeezes both the transition and the scene it brings in.
  EXPECT_FLOAT_EQ(first->scaleY(), 1.0f);
  EXPECT_FLOAT_EQ(fade->scaleY(), 0.9f);
  EXPECT_FLOAT_EQ(second->scaleY(), 0.9f);
  director.mainLoop(kFrame);
  EXPECT_EQ(director.runningScene(), fade.get());
  director.runFor(0.5);
  EXPECT_EQ(director.runningScene(), second.get());
  EXPECT_FALSE(first->isRunning());
  EXPECT_TRUE(second->isRunning());
}

// Every owner's hook runs when a replaced scene is let go (not when one is pushed over it);
// an owner's hook set again replaces its last one, an empty one removes it.
TEST_F(SceneSwitchTest, EveryOwnersReleaseHookRunsWhenASceneIsLetGo) {
  int textures = 0, sounds = 0, replaced = 0;
  director.setSceneReleasedHook("test textures", [&] { ++replaced; });
  director.setSceneReleasedHook("test textures", [&] { ++textures; });
  director.setSceneReleasedHook("test sounds", [&] { ++sounds; });
  director.runWithScene(Scene::create());
  director.mainLoop(kFrame);
  director.pushScene(Scene::create());
  director.mainLoop(kFrame);
  EXPECT_EQ(textures + sounds, 0) << "the scene pushed over stays";
  director.replaceScene(Scene::create());
  director.mainLoop(kFrame);
  EXPECT_EQ(textures, 1);
  EXPECT_EQ(sounds, 1);
  EXPECT_EQ(replaced, 0);
  director.setSceneReleasedHook("test sounds", nullptr);
  director.replaceScene(Scene::create());
  director.mainLoop(kFrame);
  EXPECT_EQ(textures, 2);
  EXPECT_EQ(sounds, 1);
  director.setSceneReleasedHook("test textures", nullptr);
}

TEST_F(SceneSwitchTest, RatioOfOneScalesNothing) {
  Ref<Scene> first = Scene::create();
  director.runWithScene(first);
  Ref<Scene> second = Scene::create();
  director.replaceScene(second);
  director.mainLoop(kFrame);
  EXPECT_FLOAT_EQ(first->scaleY(), 1.0f);
  EXPECT_FLOAT_EQ(second->scaleY(), 1.0f);
}

TEST_F(SceneSwitchTest, PushAndPopFollowTheSameRule) {
  Ref<Scene> base = Scene::create();
  director.runWithScene(base);
  director.mainLoop(kFrame);
  // The ratio changes while base is already running. Base was entered at 1, and takes on 0.8 only
  // when the pop brings it back.
  ratio = 0.8f;
  Ref<Scene> pushed = Scene::create();
  director.pushScene(pushed);
  director.mainLoop(kFrame);
  EXPECT_EQ(director.runningScene(), pushed.get());
  EXPECT_FLOAT_EQ(pushed->scaleY(), 0.8f);
  EXPECT_FLOAT_EQ(base->scaleY(), 1.0f);
  EXPECT_FALSE(base->isRunning());
  director.popScene();
  director.mainLoop(kFrame);
  EXPECT_EQ(director.runningScene(), base.get());
  EXPECT_FLOAT_EQ(pushed->scaleY(), 1.0f);
  EXPECT_FLOAT_EQ(base->scaleY(), 0.8f);
  EXPECT_TRUE(base->isRunning());
}

TEST_F(SceneSwitchTest, TimersOfTheIncomingSceneRunDuringTheFadeAndTheOldOnesEnd) {
  Ref<Scene> first = Scene::create();
  director.runWithScene(first);
  int oldTicks = 0, newTicks = 0;
  // An interval of 0 ticks on every frame, so a timer that outlived its scene would soon show in
  // the count.
  first->schedule([&](float) { ++oldTicks; }, 0.0f, "tick");
  Ref<Scene> second = Scene::create();
  second->schedule([&](float) { ++newTicks; }, 0.0f, "tick");
  director.runFor(0.1);
  director.replaceScene(make<TransitionScene>(0.5f, second));
  director.runFor(1.0);
  // The count is taken 1 s after the switch, well past the 0.5 s fade; the next second must add
  // nothing.
  const int oldAfter = oldTicks;
  director.runFor(1.0);
  EXPECT_EQ(oldTicks, oldAfter);
  EXPECT_GT(newTicks, 60);
}

TEST_F(SceneSwitchTest, ReplacingATransitionMidwayRetiresBothOfItsScenes) {
  Ref<Scene> first = Scene::create();
  director.runWithScene(first);
  Ref<Scene> abandoned = Scene::create();
  int abandonedTicks = 0;
  abandoned->schedule([&](float) { ++abandonedTicks; }, 0.0f, "tick");
  director.replaceScene(make<TransitionScene>(0.5f, abandoned));
  // The fade is 0.2 s into its 0.5 s when it is replaced. The later 1 s run is longer than what
  // was left of it, so a transition still at work would have time to bring its scene in.
  director.runFor(0.2);
  Ref<Scene> third = Scene::create();
  director.replaceScene(third);
  director.runFor(0.1);
  const int ticks = abandonedTicks;
  director.runFor(1.0);
  EXPECT_EQ(abandonedTicks, ticks);
  EXPECT_EQ(director.runningScene(), third.get());
  EXPECT_FALSE(first->isRunning());
}

TEST(NodeTest, TreeOrderAndGeometry) {
  Director::instance().reset();
  Ref<Node> parent = Node::create();
  Ref<Node> a = Node::create(), b = Node::create(), c = Node::create();
  // The third argument is a name when it is text and a tag when it is a number.
  parent->addChild(a, 1, "a");
  parent->addChild(b, -1, 7);
  parent->addChild(c, 1);
  std::vector<Node*> order;
  parent->walkInDrawOrder([&](Node* n) { order.push_back(n); });
  // A child with negative z comes before its parent. Children with equal z keep the order in which
  // they were added, so a precedes c.
  EXPECT_EQ(order, (std::vector<Node*>{b.get(), parent.get(), a.get(), c.get()}));
  EXPECT_EQ(parent->getChildByName("a"), a.get());
  EXPECT_EQ(parent->getChildByTag(7), b.get());

  // A 100 x 50 node centred at (200, 300), scaled 2 and turned 90 degrees clockwise.
  a->setContentSize({100, 50});
  a->setAnchorPoint({0.5f, 0.5f});
  a->setPosition(200, 300);
  a->setScale(2);
  // The scaled size is 200 x 100, and the centred anchor puts the corner at 200 - 100 = 100 and
  // 300 - 50 = 250.
  EXPECT_EQ(a->boundingBox(), Rect(100, 250, 200, 100));
  a->setRotation(90);
  // A quarter turn swaps the sides of the box. The content's right edge, 50 * 2 = 100 from the
  // centre, ends up at y = 300 - 100 = 200.
  const Rect box = a->boundingBox();
  EXPECT_NEAR(box.size.width, 100, 1e-3);
  EXPECT_NEAR(box.size.height, 200, 1e-3);
  // Clockwise: the content's right edge now points down.
  EXPECT_NEAR(a->convertToWorldSpace({100, 25}).y, 200, 1e-3);
  const Vec2 back = a->convertToNodeSpace(a->convertToWorldSpace({10, 20}));
  EXPECT_NEAR(back.x, 10, 1e-3);
  EXPECT_NEAR(back.y, 20, 1e-3);
}

TEST(NodeTest, OpacityCascadesOnlyWhereEnabled) {
  Ref<Node> parent = Node::create();
  Ref<Node> child = Node::create();
  parent->addChild(child);
  parent->setOpacity(128);
  EXPECT_EQ(child->displayedOpacity(), 255);
  parent->setCascadeOpacityEnabled(true);
  EXPECT_EQ(child->displayedOpacity(), 128);
  child->setOpacity(128);
  // The two opacities multiply: 128 * 128 / 255 is about 64.25, stored as 64.
  EXPECT_EQ(child->displayedOpacity(), 64);
}

}  // namespace
}  // namespace eng
