// The spa as built, its pages and arrows, picking tools up and putting them down, and the
// face snapshot's pixels.

#include "engine/render/texture.h"
#include "game/activities/spa/spa_rules.h"
#include "tests/spa/spa_fixture.h"

namespace {

using namespace spa_test;
using spa::kAvailable;
using spa::kUnavailable;

TEST_F(SpaTest, BuildStateShowsPageZeroWithEverythingElseParked) {
  build();
  ASSERT_NE(spa_, nullptr);
  for (int t = 1; t <= spa::kToolCount; ++t) {
    EXPECT_EQ(spa_->icon(t)->opacity(), t <= 2 ? kAvailable : kUnavailable) << "icon " << t;
    EXPECT_EQ(spa_->stepDone(t), false) << t;
  }
  EXPECT_EQ(spa_->inHand(1)->opacity(), kAvailable);
  EXPECT_EQ(spa_->inHand(3)->opacity(), kUnavailable);
  EXPECT_EQ(spa_->inHand(5)->opacity(), kUnavailable);
  EXPECT_EQ(spa_->nextArrow()->opacity(), kAvailable);
  EXPECT_EQ(spa_->previousArrow()->opacity(), spa::kArrowDimmed);
  EXPECT_EQ(spa_->selectedTool(), spa::Tool::kNone);
  EXPECT_EQ(spa_->toolPage(), 0);
  EXPECT_EQ(spa_->background()->opacity(), kAvailable);
  EXPECT_TRUE(spa_->touchListener()->isEnabled());
  EXPECT_FALSE(spa_->sparkleEmitter()->isActive());
  EXPECT_FALSE(spa_->completionEmitter()->isActive());
  EXPECT_EQ(spa_->restOverlay()->scaleX(), 0.0f);

  struct Parked {
    const char* what;
    eng::Node* node;
  };
  const Parked parked[] = {
      {"in-hand 2", spa_->inHand(2)},          {"in-hand 7", spa_->inHand(7)},
      {"in-hand 9", spa_->inHand(9)},          {"in-hand 11", spa_->inHand(11)},
      {"cucumber A", spa_->cucumberAInHand()}, {"probe", spa_->probe()},
      {"falling hair", spa_->fallingHair()},   {"shower", spa_->showerEmitter()},
      {"steam", spa_->steamEmitter()},
  };
  for (const Parked& p : parked)
    EXPECT_TRUE(spa_View::isOffScreen(p.node->position()))
        << p.what << " at " << p.node->position().x << ", " << p.node->position().y;
  for (int t : {1, 3, 5, 10})
    EXPECT_EQ(spa_->inHand(t)->position(), spa::tool(t).rest) << t;

  // Drawn before the background, which covers them.
  EXPECT_LT(spa_->probe()->globalZOrder(), 0);
  EXPECT_LT(spa_->waterDrops()->globalZOrder(), 0);
}

// A page turn is refused at either end and while the strip is still moving. If taps were queued
// instead, the quick second tap would lead to page 2.
TEST_F(SpaTest, PageArrowsStopAtTheEndsAndIgnoreTapsWhileTheStripMoves) {
  build();
  tap(spa::kPreviousArrow);  // page 0: dimmed
  seconds(kPageTurnWait);
  EXPECT_EQ(spa_->toolPage(), 0);

  tap(spa::kNextArrow);
  // 0.2 s is well inside the 0.5 s move, so the next tap has to be dropped; the full wait after it
  // would show a late second turn.
  seconds(0.2);
  tap(spa::kNextArrow);  // within the strip's 0.5 s move
  seconds(kPageTurnWait);
  EXPECT_EQ(spa_->toolPage(), 1);
  EXPECT_EQ(spa_->previousArrow()->opacity(), kAvailable);
  // One page is 768 units wide, and turning forward moves the strip to the left.
  EXPECT_EQ(spa_->toolStrip()->position(), (eng::Vec2{-768, 0}));

  turnTo(5);
  EXPECT_EQ(spa_->nextArrow()->opacity(), spa::kArrowDimmed);
  tap(spa::kNextArrow);
  seconds(kPageTurnWait);
  EXPECT_EQ(spa_->toolPage(), 5);
  for (int t = 1; t <= spa::kToolCount; ++t)
    EXPECT_EQ(spa_->icon(t)->opacity(), t == 11 ? kAvailable : kUnavailable) << t;

  turnTo(0);
  EXPECT_EQ(spa_->previousArrow()->opacity(), spa::kArrowDimmed);
  EXPECT_EQ(spa_->nextArrow()->opacity(), kAvailable);
}

TEST_F(SpaTest, SharedIconSpotPicksTheToolOfThePageShown) {
  build();
  turnTo(1);
  down({458, 106});
  EXPECT_EQ(spa_->selectedTool(), spa::Tool::kShower2);
  up({458, 106});
  EXPECT_EQ(spa_->selectedTool(), spa::Tool::kNone);
}

TEST_F(SpaTest, ShowerSoundLoopsWhileTheShowerIsHeld) {
  build();
  eng::AudioEngine& audio = eng::engine().audio();
  down(spa::tool(2).icon);
  EXPECT_EQ(spa_->selectedTool(), spa::Tool::kShower1);
  ASSERT_EQ(started(spa::kShowerSound, true), 1);
  const int id = audio.startedEffects().back().id;
  EXPECT_TRUE(audio.isEffectPlaying(id));
  move({300, 300});
  frames(5);
  EXPECT_TRUE(audio.isEffectPlaying(id));
  up({300, 300});
  EXPECT_FALSE(audio.isEffectPlaying(id));
  EXPECT_TRUE(spa_View::isOffScreen(spa_->inHand(2)->position()));
  EXPECT_TRUE(spa_->icon(2)->isVisible());
}

TEST_F(SpaTest, MaskToolGoesBackToItsRestWhenLifted) {
  build();
  down(spa::tool(1).rest);
  EXPECT_EQ(spa_->selectedTool(), spa::Tool::kMask1);
  move({300, 600});
  EXPECT_EQ(spa_->inHand(1)->position(), (eng::Vec2{300, 600}));
  EXPECT_EQ(spa_->inHand(1)->globalZOrder(), spa::kDraggedGz);
  up({300, 600});
  EXPECT_EQ(spa_->inHand(1)->position(), spa::tool(1).rest);
  EXPECT_EQ(spa_->selectedTool(), spa::Tool::kNone);
}

TEST_F(SpaTest, SliceLiftedInHandFliesBackAndLocksTouchesForHalfASecond) {
  build();
  turnTo(4);
  down(spa::kCucumberAPanel);
  EXPECT_EQ(spa_->selectedTool(), spa::Tool::kCucumberA);
  EXPECT_FALSE(spa_->cucumberSlice(true)->isVisible());
  move({300, 300});
  up({300, 300});
  EXPECT_FALSE(spa_->touchListener()->isEnabled());
  seconds(0.45);
  EXPECT_FALSE(spa_->cucumberSlice(true)->isVisible());
  seconds(0.1);
  EXPECT_TRUE(spa_->touchListener()->isEnabled());
  EXPECT_TRUE(spa_->cucumberSlice(true)->isVisible());
  EXPECT_TRUE(spa_View::isOffScreen(spa_->cucumberAInHand()->position()));
}

TEST_F(SpaTest, SqueezeIsLiftedWhileTheSnapshotIsDrawnAndComesBack) {
  for (float ratio : {0.9f, 1.0f}) {
    build();
    // The setting and the scene's own scale get the same ratio, so the expected value after the
    // redraw is the same whichever of them it is restored from. At 1.0 there is no squeeze to
    // lift.
    eng::engine().settings().setFloat(keys::kAdScaleRatio, ratio);
    running()->setScaleY(ratio);
    spa_->layer_opacity();  // redraws the snapshot of page 0
    EXPECT_FLOAT_EQ(running()->scaleY(), ratio) << ratio;
  }
}

TEST_F(SpaTest, PartialMaskStrokeLeavesTheSavedSnapshotTransparentAlongItOnly) {
  build();
  const std::string path = dataDir() + "/snapshot.png";
  eng::Image before;
  ASSERT_TRUE(spa_->faceSnapshot()->saveToFile(path));
  ASSERT_TRUE(eng::loadPngFile(path, &before));

  // A straight stroke across the face: the dots sit 30 left of and 65 above the finger.
  const eng::Vec2 from{260, 500}, to{420, 500};
  down(spa::tool(1).rest);
  move(from);
  move(to);
  EXPECT_EQ(spa_->lastStrokeDots(), 160);
  eng::Image after;
  ASSERT_TRUE(spa_->faceSnapshot()->saveToFile(path));
  ASSERT_TRUE(eng::loadPngFile(path, &after));
  ASSERT_EQ(after.width, 640);
  ASSERT_EQ(after.height, 1136);
  const auto alpha = [](const eng::Image& image, int x, int y) {
    return image.pixel(x, image.height - 1 - y)[3];
  };
  // Points of the face: on the stroke (y 565), and well away from it.
  const int strokeY = 565;
  for (int x : {250, 300, 350, 380}) {
    ASSERT_EQ(alpha(before, x, strokeY), 255) << x;
    EXPECT_EQ(alpha(after, x, strokeY), 0) << "on the stroke at x " << x;
  }
  for (eng::Vec2 p : {eng::Vec2{300, 700}, eng::Vec2{300, 420}, eng::Vec2{470, 640}}) {
    const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    ASSERT_EQ(alpha(before, x, y), 255) << x << ", " << y;
    EXPECT_EQ(alpha(after, x, y), 255) << "away from the stroke at " << x << ", " << y;
  }
  // The brush is soft: across the stroke the snapshot goes from kept to cleared through
  // partly cleared pixels on each side, not in one step.
  int partly = 0;
  for (int y = strokeY - 45; y <= strokeY + 45; ++y) {
    const int a = alpha(after, 340, y);
    partly += a > 0 && a < 255;
  }
  EXPECT_GE(partly, 6) << "a hard-edged stroke";
  // Turning pages redraws the snapshot whole.
  up(to);
  turnTo(1);
  turnTo(0);
  eng::Image redrawn = spa_->faceSnapshot()->readPixels();
  EXPECT_EQ(alpha(redrawn, 300, strokeY), 255);
}

TEST_F(SpaTest, EveryToolLiftedWithoutFinishingGoesBackAsItsStepSays) {
  enum class Goes { kToRest, kAway };
  struct Case {
    int t;
    Goes goes;
    bool stopsSounds;
    eng::ParticleSystem* (spa_View::*emitter)() const;
  };
  const Case cases[] = {
      {1, Goes::kToRest, true, nullptr},  {2, Goes::kAway, true, &spa_View::showerEmitter},
      {3, Goes::kToRest, true, nullptr},  {4, Goes::kAway, true, &spa_View::showerEmitter},
      {5, Goes::kToRest, true, nullptr},  {6, Goes::kAway, true, &spa_View::showerEmitter},
      {7, Goes::kAway, true, nullptr},    {8, Goes::kAway, true, nullptr},
      {10, Goes::kToRest, true, nullptr}, {11, Goes::kAway, false, &spa_View::steamEmitter},
  };
  // Far from every target: no step finishes on the way.
  constexpr eng::Vec2 kNowhere{600, 1000};
  build();
  eng::AudioEngine& audio = eng::engine().audio();
  for (const Case& c : cases) {
    SCOPED_TRACE("tool " + std::to_string(c.t));
    turnTo(spa::tool(c.t).page);
    down(spa::tool(c.t).icon);
    ASSERT_EQ(spa::number(spa_->selectedTool()), c.t);
    move(kNowhere);
    const int loop = audio.playEffect(spa::kShowerSound, true, 1.0f, 0.0f, 1.0f);
    up(kNowhere);
    EXPECT_EQ(spa_->selectedTool(), spa::Tool::kNone);
    EXPECT_FALSE(spa_->stepDone(c.t));
    if (c.goes == Goes::kToRest) {
      EXPECT_EQ(spa_->inHand(c.t)->position(), spa::tool(c.t).rest);
    } else {
      EXPECT_TRUE(spa_View::isOffScreen(spa_->inHand(c.t)->position()));
      EXPECT_TRUE(spa_->icon(c.t)->isVisible());
    }
    if (c.emitter) {
      EXPECT_TRUE(spa_View::isOffScreen((spa_->*c.emitter)()->position()));
    }
    EXPECT_EQ(audio.isEffectPlaying(loop), !c.stopsSounds);
    audio.stopAllEffects();
  }
}

}  // namespace
