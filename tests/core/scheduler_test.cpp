/*
 * Steps timers at 1/60 s and counts callback runs, so delays and intervals can be checked as frame
 * numbers. The tests call update() on a Scheduler themselves, except the last, which lets the
 * Director advance a node's timer in a running scene. A timer is addressed by its target and key
 * together, so one target can hold several under different keys.
 */
#include <gtest/gtest.h>

#include "engine/scene/director.h"
#include "engine/scene/node.h"

namespace eng {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class SchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override { Director::instance().reset(); }
  Scheduler scheduler;
  int target = 0;  // any address serves as a target
};

// Frames until a once-timer of `delay` fires, and the elapsed time it is handed.
TEST_F(SchedulerTest, OnceTimersFireAfterTheirDelay) {
  struct Case {
    float delay;
    int expectedFrame;
  };
  // A delay of 0 still waits for the first update, just like a delay of one frame; 0.5 s is 30
  // frames.
  const Case cases[] = {{0.0f, 1}, {kFrame, 1}, {0.5f, 30}, {1.0f, 60}};
  for (const Case& c : cases) {
    Scheduler s;
    int firedAt = -1;
    float handed = 0;
    s.scheduleOnce(
        &target, "k",
        [&](float dt) {
          handed = dt;
          // The callback does not know the frame, so 0 only marks that it ran; the loop below then
          // puts the real frame number in its place and ends.
          firedAt = 0;
        },
        c.delay);
    for (int frame = 1; frame <= 100 && firedAt < 0; ++frame) {
      s.update(kFrame);
      if (firedAt == 0)
        firedAt = frame;
    }
    EXPECT_EQ(firedAt, c.expectedFrame) << "delay " << c.delay;
    EXPECT_GT(handed, 0.0f) << "delay " << c.delay;
    EXPECT_FALSE(s.isScheduled(&target, "k"));
  }
}

TEST_F(SchedulerTest, SameKeyRestartsTheTimer) {
  int fired = 0;
  scheduler.scheduleOnce(
      &target, "k", [&](float) { ++fired; }, 0.5f);
  for (int i = 0; i < 12; ++i)
    scheduler.update(kFrame);  // 0.2 s
  scheduler.scheduleOnce(
      &target, "k", [&](float) { ++fired; }, 0.5f);
  // Without the restart the first timer would be due at frame 30, the 18th of these updates.
  for (int i = 0; i < 29; ++i)
    scheduler.update(kFrame);  // 0.2 + 0.483 s
  EXPECT_EQ(fired, 0);
  scheduler.update(kFrame);  // 0.7 s after the first call
  EXPECT_EQ(fired, 1);
  for (int i = 0; i < 60; ++i)
    scheduler.update(kFrame);
  EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, RepeatCountsAndForever) {
  int three = 0, endless = 0;
  // The count is of repeats after the first run, so 2 gives three calls.
  scheduler.schedule(
      &target, "three", [&](float) { ++three; }, 0.1f, 2, 0.0f);
  scheduler.schedule(
      &target, "endless", [&](float) { ++endless; }, 2.0f, Scheduler::kRepeatForever, -1);
  for (int i = 0; i < 600; ++i)
    scheduler.update(kFrame);  // 10 s
  EXPECT_EQ(three, 3);
  EXPECT_EQ(endless, 5);  // at 2, 4, 6, 8 and 10 s
}

TEST_F(SchedulerTest, CallbacksMayChangeTheTableWhileItRuns) {
  int a = 0, b = 0;
  scheduler.schedule(
      &target, "a",
      [&](float) {
        ++a;
        scheduler.unschedule(&target, "a");
        scheduler.scheduleOnce(
            &target, "b", [&](float) { ++b; }, 0.0f);  // next update, not this
      },
      0.0f, Scheduler::kRepeatForever, 0.0f);
  scheduler.update(kFrame);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  scheduler.update(kFrame);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
}

TEST_F(SchedulerTest, PausedTargetsKeepTheirTime) {
  int fired = 0;
  scheduler.scheduleOnce(
      &target, "k", [&](float) { ++fired; }, 0.1f, /*paused=*/true);
  for (int i = 0; i < 60; ++i)
    scheduler.update(kFrame);
  EXPECT_EQ(fired, 0);
  scheduler.resumeTarget(&target);
  // Six frames make up the whole 0.1 s, so the delay is served after the resume.
  for (int i = 0; i < 6; ++i)
    scheduler.update(kFrame);
  EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, NodeTimersEndWhenTheNodeLeaves) {
  Director& d = Director::instance();
  Ref<Scene> scene = Scene::create();
  d.runWithScene(scene);
  d.mainLoop(kFrame);
  Ref<Node> node = Node::create();
  scene->addChild(node);
  int fired = 0;
  node->schedule([&](float) { ++fired; }, 0.1f, "tick");
  // 0.25 s at an interval of 0.1 s gives calls at 0.1 and 0.2 s.
  d.runFor(0.25);
  EXPECT_EQ(fired, 2);
  node->removeFromParent();
  d.runFor(1.0);
  EXPECT_EQ(fired, 2);
  EXPECT_FALSE(node->isScheduled("tick"));
}

}  // namespace
}  // namespace eng
