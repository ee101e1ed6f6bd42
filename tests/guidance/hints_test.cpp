// The activities' hints, played as a child would: wait until the hand shows, do what it shows
// (a tap on the point, or a drag from the point to where it leads), and again. The same touches
// are played with the hints off; both runs must give the same scene and the same settings at
// every step, and following the hand must finish the activities it can lead through.

#include <functional>
#include <optional>

#include "game/activities/decoration/box_decoration.h"
#include "game/activities/decoration/tree_decoration.h"
#include "game/activities/dressup/dressup.h"
#include "game/activities/makeup/makeup.h"
#include "game/activities/spa/spa_view.h"
#include "game/app/settings_keys.h"
#include "game/common/activity_hint.h"
#include "game/menus/game_over_scene.h"
#include "game/menus/main_menu.h"
#include "tests/guidance/scene_fingerprint.h"
#include "tests/menus/menu_fixture.h"

namespace {

using menus_test::MenuTest;

// The longest a child waits for the hand: its quiet time after a scene's start-up lock.
constexpr double kLongestWaitSeconds = ActivityHint::kIdleSeconds + 3;
constexpr double kLookSeconds = 0.25;
// What one gesture sets going has ended (a fly-in, a page slide, a category switch).
constexpr double kAfterSeconds = 1.2;
constexpr int kDragSteps = 12;

struct Gesture {
  eng::Vec2 at;
  std::optional<eng::Vec2> to;
  double waitedSeconds = 0;  // before it
};

class HintsTest : public MenuTest {
 protected:
  void TearDown() override {
    ActivityHint::setOn(true);
    MenuTest::TearDown();
  }

  // A launch with every level open, hints on or off, and `factory`'s scene on screen.
  void enter(eng::Ref<eng::Scene> (*factory)(), bool hints) {
    std::filesystem::remove(settingsPath());
    launch();
    ActivityHint::setOn(hints);
    for (int level = 1; level <= keys::kLevelCount; ++level)
      eng::engine().settings().setInt(keys::levelOpen(level), 1);
    eng::engine().settings().setInt(keys::kIsReviewCancle, keys::kReviewDone);
    eng::engine().settings().flush();
    // The main menu starts a play-through: the choices of every activity begin empty.
    show(Main_Scrren::createScene());
    show(factory());
  }
  // Waits until the hand shows (or the longest wait is over); returns the seconds waited.
  static double waitForHand() {
    double waited = 0;
    while (waited < kLongestWaitSeconds) {
      if (hint() && hint()->hand().isShown())
        break;
      run(kLookSeconds);
      waited += kLookSeconds;
    }
    return waited;
  }
  static ActivityHint* hint() {
    eng::Scene* scene = eng::Director::instance().runningScene();
    if (!scene || scene->children().empty())
      return nullptr;
    return dynamic_cast<ActivityHint*>(
        scene->children().front()->getChildByName(ActivityHint::kName));
  }
  static void play(const Gesture& g) {
    eng::Director& d = eng::Director::instance();
    const auto at = [&d](eng::Vec2 p) {
      return std::vector<eng::TouchInput>{{1, d.convertToUI(p)}};
    };
    d.eventDispatcher().dispatchTouches(eng::TouchPhase::kBegan, at(g.at));
    frames(1);
    if (g.to) {
      for (int i = 1; i <= kDragSteps; ++i) {
        const float t = static_cast<float>(i) / kDragSteps;
        d.eventDispatcher().dispatchTouches(eng::TouchPhase::kMoved, at(g.at + (*g.to - g.at) * t));
        frames(1);
      }
    }
    d.eventDispatcher().dispatchTouches(eng::TouchPhase::kEnded, at(g.to.value_or(g.at)));
  }
  // The scene and the settings, as the child and the next visit see them.
  static std::string state() {
    std::string out = guidance_test::describe(*eng::Director::instance().runningScene());
    for (const auto& [key, value] : eng::engine().settings().entries())
      out += key + "=" + value + "\n";
    return out;
  }
};

struct Activity {
  const char* name;
  eng::Ref<eng::Scene> (*factory)();
  int maxSteps;
  const char* unlocks;  // the key that following the hand must set; null: only compared
};

TEST_F(HintsTest, FollowingTheHandGivesTheSameRunAsTheSameTouchesWithoutIt) {
  const Activity activities[] = {
      {"makeup", &Makeup::createScene, 40, "Level_3_open"},
      {"dress-up", &Dressup::createScene, 12, "Level_4_open"},
      {"gift box", &Box_Decoration::createScene, 16, "Level_5_open"},
      {"tree", &Tree_Decoration::createScene, 14, nullptr},
      {"spa", &spa_View::createScene, 6, nullptr},
  };
  for (const Activity& activity : activities) {
    SCOPED_TRACE(activity.name);
    // With hints: the hand shows, it goes at the first touch, its gesture is played.
    enter(activity.factory, true);
    if (activity.unlocks)
      eng::engine().settings().setInt(activity.unlocks, 0);
    std::vector<Gesture> gestures;
    std::vector<std::string> states;
    for (int step = 0; step < activity.maxSteps; ++step) {
      const double waited = waitForHand();
      ActivityHint* shown = hint();
      if (!shown)
        break;  // the hand led out of the activity (to the map or the gallery)
      const std::optional<ActivityHint::Hint> h = shown->shown();
      if (!h)
        break;  // nothing more to show
      ASSERT_TRUE(shown->hand().isShown());
      const Gesture g{h->at, h->to, waited};
      play(g);
      EXPECT_FALSE(shown->hand().isShown()) << "the hand leaves at the first touch";
      run(kAfterSeconds);
      gestures.push_back(g);
      states.push_back(state());
    }
    ASSERT_FALSE(gestures.empty()) << "the hand never showed";
    if (activity.unlocks) {
      EXPECT_EQ(eng::engine().settings().getInt(activity.unlocks), 1)
          << "following the hand finishes the activity";
    }
    // Without hints: the same waits and touches, the same results.
    enter(activity.factory, false);
    if (activity.unlocks)
      eng::engine().settings().setInt(activity.unlocks, 0);
    EXPECT_EQ(hint(), nullptr);
    for (std::size_t i = 0; i < gestures.size(); ++i) {
      run(gestures[i].waitedSeconds);
      play(gestures[i]);
      run(kAfterSeconds);
      const std::string now = state();
      ASSERT_EQ(now, states[i]) << "step " << i << ": "
                                << guidance_test::firstDifference(states[i], now);
    }
  }
}

// Following the tree's hand ends on its next button, which leads to the gallery.
TEST_F(HintsTest, TheTreesHandEndsOnTheWayToTheGallery) {
  enter(&Tree_Decoration::createScene, true);
  for (int step = 0; step < 14 && !running<Game_Over_Scean>(); ++step) {
    waitForHand();
    ActivityHint* shown = hint();
    if (!shown || !shown->shown())
      break;
    const ActivityHint::Hint h = *shown->shown();
    play({h.at, h.to});
    run(kAfterSeconds);
  }
  run(1.5);
  EXPECT_NE(running<Game_Over_Scean>(), nullptr);
}

}  // namespace
