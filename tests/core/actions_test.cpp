/*
 * Checks the easing curves on their own and then timed actions running on nodes. The easing tests
 * call the curve function directly, with no scene. The others give a node an action, advance the
 * shared Director by frames or seconds, and read the node's position, scale, opacity or rotation
 * back. Time moves only when a test advances it, so frame counts can be exact. The fixture resets
 * the Director first, because it is one instance for the whole process.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/actions/actions.h"
#include "engine/scene/director.h"

namespace eng {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

TEST(EasingTest, EndPointsAndMidpoints) {
  struct Case {
    Easing curve;
    const char* name;
    float mid;  // value at t = 0.5
  };
  // Back-out mirrors back-in about the midpoint, which shows in the table: 1 - (-0.0877) = 1.0877.
  // The in-out curves are symmetric, so they pass through 0.5.
  const Case cases[] = {
      {Easing::kLinear, "linear", 0.5f},           {Easing::kSineInOut, "sine-in-out", 0.5f},
      {Easing::kBackIn, "back-in", -0.0877f},      {Easing::kBackOut, "back-out", 1.0877f},
      {Easing::kBackInOut, "back-in-out", 0.5f},   {Easing::kElasticOut, "elastic-out", 1.0156f},
      {Easing::kBounceOut, "bounce-out", 0.7656f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ease(c.curve, 0), 0, 1e-5) << c.name;
    EXPECT_NEAR(ease(c.curve, 1), 1, 1e-5) << c.name;
    EXPECT_NEAR(ease(c.curve, 0.5f), c.mid, 2e-3) << c.name;
  }
}

TEST(EasingTest, BackInOutOvershootsAtBothEnds) {
  // Starting from the curve's end values 0 and 1 means that only a real overshoot can move either
  // bound.
  float low = 0, high = 1;
  for (int i = 0; i <= 100; ++i) {
    const float v = ease(Easing::kBackInOut, i / 100.0f);
    low = std::min(low, v);
    high = std::max(high, v);
  }
  EXPECT_LT(low, -0.05f);
  EXPECT_GT(high, 1.05f);
}

class ActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    director.reset();
    scene = Scene::create();
    director.runWithScene(scene);
    node = Node::create();
    scene->addChild(node);
  }
  // Frames until `fn` holds, at most `limit`.
  template <class F>
  int framesUntil(F fn, int limit = 1000) {
    // The frame runs before the check, so a condition that already holds still returns 1. The
    // result is the number of the frame on which it first held, or -1 at the limit.
    for (int i = 1; i <= limit; ++i) {
      director.mainLoop(kFrame);
      if (fn())
        return i;
    }
    return -1;
  }
  Director& director = Director::instance();
  Ref<Scene> scene;
  Ref<Node> node;
};

TEST_F(ActionsTest, MoveEndsExactlyAtItsTarget) {
  node->runAction(MoveTo::create(1.0f, {100, 50}));
  director.runFor(0.5);
  EXPECT_NEAR(node->position().x, 50, 1.0);
  director.runFor(0.5);
  EXPECT_EQ(node->position(), Vec2(100, 50));
  EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, SequenceHandsOnLeftoverTime) {
  int called = 0;
  // 0.5 + 0.25 + 0.25 s: the callback runs on the frame that reaches 0.75 s.
  node->runAction(
      Sequence::create({DelayTime::create(0.5f), ScaleTo::create(0.25f, 2.0f),
                        CallFunc::create([&] { ++called; }), MoveBy::create(0.25f, {10, 0})}));
  // 0.75 s at 60 frames a second is frame 45, and the last 0.25 s takes 15 more. A callback that
  // used up a frame of its own would make the second count too long.
  EXPECT_EQ(framesUntil([&] { return called > 0; }), 45);
  EXPECT_FLOAT_EQ(node->scale(), 2.0f);
  EXPECT_EQ(framesUntil([&] { return node->numberOfRunningActions() == 0; }), 15);
  EXPECT_FLOAT_EQ(node->position().x, 10);
  EXPECT_EQ(called, 1);
}

TEST_F(ActionsTest, SpawnRunsChildrenTogether) {
  node->runAction(Spawn::create({MoveTo::create(0.5f, {10, 0}), FadeTo::create(1.0f, 0)}));
  director.runFor(0.5);
  EXPECT_FLOAT_EQ(node->position().x, 10);
  // Halfway from 255 to 0 is 127.5. The spawn goes on after the shorter move has ended, until the
  // fade is done.
  EXPECT_NEAR(node->opacity(), 128, 2);
  director.runFor(0.5);
  EXPECT_EQ(node->opacity(), 0);
  EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatAndRepeatForever) {
  int rounds = 0;
  node->runAction(Repeat::create(
      Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++rounds; })}), 20));
  // Each round is 0.1 s, or 6 frames, so 20 rounds take 120. Time lost at the seam between rounds
  // would add up and show here.
  EXPECT_EQ(framesUntil([&] { return node->numberOfRunningActions() == 0; }), 120);
  EXPECT_EQ(rounds, 20);

  // A pulse: 0.9 in 0.4 s, back to 1 in 0.4 s, forever.
  node->runAction(RepeatForever::create(
      Sequence::create({ScaleTo::create(0.4f, 0.9f), ScaleTo::create(0.4f, 1.0f)})));
  director.runFor(0.4);
  EXPECT_NEAR(node->scale(), 0.9f, 1e-4);
  // By now 0.4 + 0.4 + 8.0 = 8.8 s have passed, which is eleven whole pulses of 0.8 s, so the
  // scale is back at 1.
  director.runFor(0.4 + 0.8 * 10);
  EXPECT_NEAR(node->scale(), 1.0f, 1e-3);
  EXPECT_EQ(node->numberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, RotateToTakesTheShortWayAndRotateByAdds) {
  node->runAction(Repeat::create(
      Sequence::create({RotateTo::create(1.0f, 180), RotateTo::create(1.0f, 360)}), 2));
  director.runFor(1.5);
  EXPECT_NEAR(node->rotation(), 270, 0.5);  // clockwise all the way
  director.runFor(1.0);
  // 2.5 s is halfway through the first turn of the second round, a quarter turn on. The remainder
  // is taken so that 90 and 450 both count as right.
  EXPECT_NEAR(std::fmod(node->rotation(), 360.0f), 90, 0.5);
  director.runFor(1.5);
  EXPECT_NEAR(std::fmod(node->rotation(), 360.0f), 0, 0.5);
  // Starting again from a plain 0 lets the relative turn be checked without a remainder.
  node->setRotation(0);
  node->runAction(RotateBy::create(4.0f, 30));
  director.runFor(4.0);
  EXPECT_NEAR(node->rotation(), 30, 1e-3);
}

TEST_F(ActionsTest, StoppingFromACallbackAndRemovingTheTargetAreSafe) {
  node->runAction(
      Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { node->stopAllActions(); }),
                        MoveBy::create(1.0f, {100, 0})}));
  Ref<Node> other = Node::create();
  scene->addChild(other);
  // The callback holds a raw pointer because a captured Ref would keep the node alive, and its
  // removal would then not destroy it.
  Node* raw = other.get();
  other->runAction(Sequence::create({DelayTime::create(0.1f),
                                     CallFunc::create([raw] { raw->removeFromParent(); }),
                                     MoveBy::create(1.0f, {100, 0})}));
  other = nullptr;  // only the scene holds it now: removal destroys it mid-action
  director.runFor(2.0);
  EXPECT_EQ(node->position().x, 0);
  EXPECT_EQ(node->numberOfRunningActions(), 0u);
  EXPECT_EQ(scene->children().size(), 1u);
}

TEST_F(ActionsTest, ActionsWaitWhileTheNodeIsNotInTheScene) {
  Ref<Node> loose = Node::create();
  loose->runAction(MoveTo::create(0.5f, {10, 10}));
  director.runFor(1.0);
  // One second is longer than the whole move, yet nothing has happened. Once the node joins the
  // scene the move still needs its full 0.5 s.
  EXPECT_EQ(loose->position(), Vec2(0, 0));
  scene->addChild(loose);
  director.runFor(0.5);
  EXPECT_EQ(loose->position(), Vec2(10, 10));
}

TEST_F(ActionsTest, EasedMoveOvershootsAndLands) {
  node->runAction(EaseAction::create(MoveTo::create(1.0f, {100, 0}), Easing::kBackInOut));
  float lowest = 0;
  // 30 frames cover the first half of the move, where the curve dips below its start. The
  // overshoot past the target comes in the second half.
  for (int i = 0; i < 30; ++i) {
    director.mainLoop(kFrame);
    lowest = std::min(lowest, node->position().x);
  }
  EXPECT_LT(lowest, -1.0f);
  director.runFor(0.5);
  EXPECT_FLOAT_EQ(node->position().x, 100);
}

}  // namespace
}  // namespace eng
