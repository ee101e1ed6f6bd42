// The makeup scene's touch rules: paging, switching category, choosing items, sounds and the
// completion that unlocks level 3.

#include <cmath>

#include "engine/storage/settings_store.h"
#include "makeup_fixture.h"

namespace makeup_test {
namespace {

using makeup::category;

// Index of the thumbnail that takes the worn item off again. Tests pass it to tapThumbnail like an
// item number, yet it never becomes the category's stored number.
constexpr int kNone = Makeup::kItemCount;

std::string wornImage(int k, int item) {
  char name[64];
  std::snprintf(name, sizeof name, makeup::layer(k).wornImage, item);
  return name;
}

// A choice is heard as a particle sound; the burst restarts on the girl.
struct Heard {
  int particle, praise, tap;
};
// Counts since the last clearStartedEffects(), so a test clears first when it wants the sounds of
// one step only. Particle and praise files carry a number in their name and are matched by prefix;
// the tap sound has one fixed name.
Heard heard() {
  return {effectsStartingWith("particle "), effectsStartingWith("Appri_vocal_"),
          effectsStarted(makeup::sounds::kTap)};
}

TEST_F(MakeupTest, ChoosingAnItemWearsItInItsOwnColours) {
  Makeup* scene = openSettled();
  ASSERT_NE(scene, nullptr);
  // Moved off zero first: a choice has to bring the slider, the stored colour and the layer's hue
  // back to 0, and that would go unnoticed if they were still there.
  scene->colourSlider()->setValue(0.4f);
  tapThumbnail(scene, 3);
  EXPECT_EQ(scene->selectedItem(), 3);
  EXPECT_EQ(Blush_count, 3);
  EXPECT_TRUE(scene->categoryDone(1));
  EXPECT_EQ(textureOf(scene->itemLayer(1)), wornImage(1, 3));
  EXPECT_FLOAT_EQ(scene->colourSlider()->value(), 0.0f);
  EXPECT_FLOAT_EQ(MakeUpItemColor[1], 0.0f);
  EXPECT_FLOAT_EQ(scene->itemLayer(1)->getHue(), 0.0f);
  EXPECT_TRUE(scene->itemBurst()->isActive());
  EXPECT_EQ(scene->itemBurst()->position().x, makeup::kGirlPosition.x);
  EXPECT_EQ(scene->itemBurst()->position().y, makeup::kGirlPosition.y);
  const Heard h = heard();
  EXPECT_EQ(h.particle, 1);
  EXPECT_EQ(h.praise, 1);
  // The numbers in the file names vary, so the ranges are checked instead of exact names. sscanf
  // returns 1 only when the text before the number matches, which lets other effects pass through
  // both checks.
  for (const eng::StartedEffect& e : eng::engine().audio().startedEffects()) {
    int n = 0;
    if (std::sscanf(e.name.c_str(), "particle %d.mp3", &n) == 1) {
      EXPECT_TRUE(n >= 1 && n <= 4) << e.name;
    }
    if (std::sscanf(e.name.c_str(), "Appri_vocal_%d.mp3", &n) == 1) {
      EXPECT_TRUE(n >= 1 && n <= 6) << e.name;
    }
  }
}

TEST_F(MakeupTest, TheSelectedItemIsSkippedUntilTheCategoryChanges) {
  Makeup* scene = openSettled();
  ASSERT_NE(scene, nullptr);
  tapThumbnail(scene, 4);
  run(6);  // the praise lock is over
  // Slider, burst and sound log are put into states that a fresh choice would change, so each
  // check after the second tap can tell "ignored" from "chosen again".
  scene->colourSlider()->setValue(0.6f);
  scene->itemBurst()->stopSystem();
  eng::engine().audio().clearStartedEffects();

  tapThumbnail(scene, 4);
  EXPECT_EQ(heard().particle, 0) << "no sound";
  EXPECT_EQ(heard().praise, 0);
  EXPECT_FALSE(scene->itemBurst()->isActive()) << "no burst";
  EXPECT_FLOAT_EQ(scene->colourSlider()->value(), 0.6f) << "no colour reset";
  EXPECT_EQ(scene->currentCategory(), 0) << "a tap in the list is not a category tap";

  // Away and back: the same item is a new choice.
  tap(buttonPoint(2));
  // Coming back clears the selected item to 0 but leaves Blush_count alone. That is why item 4
  // counts as new although it is still worn.
  tap(buttonPoint(1));
  ASSERT_EQ(scene->currentCategory(), 0);
  EXPECT_FLOAT_EQ(scene->colourSlider()->value(), 0.6f) << "the slider restores the value";
  EXPECT_EQ(scene->selectedItem(), 0);
  // A value other than 4, so that finding 4 afterwards proves a write and not a leftover from the
  // first choice.
  Blush_count = 7;
  eng::engine().audio().clearStartedEffects();
  tapThumbnail(scene, 4);
  EXPECT_EQ(Blush_count, 4) << "the global is written again";
  EXPECT_EQ(heard().particle, 1);
  EXPECT_EQ(heard().praise, 1);
  EXPECT_TRUE(scene->itemBurst()->isActive());
  EXPECT_FLOAT_EQ(scene->colourSlider()->value(), 0.0f);
}

TEST_F(MakeupTest, NoneEmptiesTheLayerButKeepsTheNumberAndTheFlag) {
  Makeup* scene = openSettled();
  ASSERT_NE(scene, nullptr);
  goToCategory(scene, 4);
  tapThumbnail(scene, 2);
  scene->colourSlider()->setValue(0.5f);
  // The slider's 0..1 value is scaled by kFullTurn: 0.5 turns the hue halfway round.
  ASSERT_NEAR(scene->itemLayer(4)->getHue(), 0.5 * makeup::kFullTurn, 1e-5);
  eng::engine().audio().clearStartedEffects();

  tapThumbnail(scene, kNone);
  // What is worn and what is remembered part ways here: the layer shows image 0 and the colour
  // returns to 0, while EyeLash_Count keeps 2.
  EXPECT_EQ(textureOf(scene->itemLayer(4)), wornImage(4, 0));
  EXPECT_FLOAT_EQ(MakeUpItemColor[4], 0.0f);
  EXPECT_FLOAT_EQ(scene->itemLayer(4)->getHue(), 0.0f);
  EXPECT_EQ(EyeLash_Count, 2) << "the dress-up scene and the next visit show item 2 again";
  EXPECT_TRUE(scene->categoryDone(4));
  EXPECT_EQ(scene->selectedItem(), 0);
  EXPECT_EQ(heard().particle, 0);

  // The next visit shows the item chosen before.
  Makeup* again = open();
  // open() has replaced the running scene, so only the new pointer is used from here on. The new
  // scene builds its layers from the globals, which still hold 2.
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(textureOf(again->itemLayer(4)), wornImage(4, 2));
}

TEST_F(MakeupTest, ASwipeInTheListNeverChooses) {
  Makeup* scene = openSettled();
  ASSERT_NE(scene, nullptr);
  const eng::Vec2 at = thumbPoint(scene, 8);
  struct Case {
    float distance;
    int chosen;  // the item worn afterwards
  };
  // From 10 units on it is a swipe; just under the limit it is still a tap.
  const Case cases[] = {{10.0f, 0}, {40.0f, 0}, {9.5f, 8}};
  // The cases share one scene, so their order matters. Both swipes come first and must leave
  // Blush_count at 0; the 9.5 unit tap comes last because it stores 8, which a later case would
  // inherit.
  for (const Case& c : cases) {
    eng::engine().audio().clearStartedEffects();
    touch(eng::TouchPhase::kBegan, at);
    frames(1);
    // No move is sent in between, so the distance from touch-down to release alone has to decide
    // between tap and swipe.
    touch(eng::TouchPhase::kEnded, {at.x, at.y + c.distance});
    frames(1);
    EXPECT_EQ(Blush_count, c.chosen) << "distance " << c.distance;
    EXPECT_EQ(heard().particle, c.chosen ? 1 : 0) << "distance " << c.distance;
    EXPECT_EQ(scene->currentCategory(), 0);
  }

  // A swipe that ends on a tappable button switches category.
  drag(thumbPoint(scene, 8), buttonPoint(2), 0.3);
  EXPECT_EQ(scene->currentCategory(), 1);
  // The list of the category just left is parked at kListOut while the new one takes its place at
  // kListShown.
  EXPECT_EQ(scene->thumbnailList(1)->position().x, makeup::kListOut.x);
  EXPECT_EQ(scene->thumbnailList(1)->position().y, makeup::kListOut.y);
  EXPECT_EQ(scene->thumbnailList(2)->position().x, makeup::kListShown.x);
}

TEST_F(MakeupTest, CategorySwitchMovesTheListsAndTheGlow) {
  Makeup* scene = openSettled();
  ASSERT_NE(scene, nullptr);
  // The current category's button does nothing.
  tap(buttonPoint(1));
  EXPECT_EQ(effectsStarted(makeup::sounds::kTap), 0);
  EXPECT_EQ(scene->currentCategory(), 0);

  // Written straight into the global, as an earlier visit to category 2 would leave it. The switch
  // must both load it into the slider and tint the layer: 0.75 gives three quarters of kFullTurn.
  MakeUpItemColor[2] = 0.75f;
  tap(buttonPoint(2));
  EXPECT_EQ(effectsStarted(makeup::sounds::kTap), 1);
  EXPECT_EQ(scene->currentCategory(), 1);
  EXPECT_EQ(scene->selectionGlow()->position().x, category(2).button.x);
  EXPECT_FLOAT_EQ(scene->colourSlider()->value(), 0.75f);
  EXPECT_NEAR(scene->itemLayer(2)->getHue(), 0.75 * makeup::kFullTurn, 1e-5)
      << "the restored value is applied again";
  EXPECT_EQ(scene->thumbnailList(1)->position().y, makeup::kListOut.y);
  EXPECT_EQ(scene->thumbnailList(2)->position().x, makeup::kListShown.x);
  EXPECT_EQ(scene->thumbnailList(2)->position().y, makeup::kListShown.y);
}

TEST_F(MakeupTest, ButtonsOnHiddenPagesNeverReact) {
  Makeup* scene = openSettled();
  ASSERT_NE(scene, nullptr);
  // Paging does not select anything: category index 0 stays current throughout, so a changed index
  // in the loop could only come from a hidden button.
  goToPage(scene, 4);
  eng::engine().audio().clearStartedEffects();
  // Where the buttons of pages 0..3 lie in their own pages: on page 4 only button 9 is there.
  for (int k = 1; k <= 8; ++k) {
    tap(buttonPoint(k));
    EXPECT_EQ(scene->currentCategory(), 0) << "button " << k;
  }
  EXPECT_EQ(effectsStarted(makeup::sounds::kTap), 0);
  // The counterpart to the loop: the page does take touches, and the one button shown on it
  // reacts.
  tap(buttonPoint(9));
  EXPECT_EQ(scene->currentCategory(), 8);
}

TEST_F(MakeupTest, PagingRefusesWhileTheStripSlidesAndAtTheEnds) {
  Makeup* scene = openSettled();
  ASSERT_NE(scene, nullptr);
  // At page 0 the previous arrow refuses.
  tap(centreOf(scene->previousArrow()));
  EXPECT_EQ(scene->pageIndex(), 0);
  EXPECT_EQ(effectsStarted(makeup::sounds::kTap), 0);

  // Two quick taps: one page.
  tap(centreOf(scene->nextArrow()));
  // Well inside the slide, which goToPage gives 0.6 s to finish.
  run(0.1);
  tap(centreOf(scene->nextArrow()));
  tap(centreOf(scene->previousArrow()));
  // Page index and arrow opacity change as soon as the tap is accepted. The category buttons
  // follow only after the slide, so button 3, on the arriving page, is still untappable here.
  EXPECT_EQ(scene->pageIndex(), 1);
  EXPECT_EQ(scene->previousArrow()->opacity(), makeup::kArrowUsable);
  EXPECT_EQ(scene->categoryButton(3)->opacity(), makeup::kNotTappable)
      << "buttons change when the slide ends";
  run(0.5);
  // Page p rests at x = -p * kPageWidth, so page 1 is one width to the left and page 4 four
  // widths.
  EXPECT_FLOAT_EQ(scene->pageStrip()->position().x, -makeup::kPageWidth);
  for (int k = 1; k <= Makeup::kCategoryCount; ++k)
    EXPECT_EQ(scene->categoryButton(k)->opacity(),
              category(k).page == 1 ? makeup::kTappable : makeup::kNotTappable)
        << "button " << k;

  goToPage(scene, 4);
  EXPECT_EQ(scene->nextArrow()->opacity(), makeup::kArrowDimmed);
  tap(centreOf(scene->nextArrow()));
  run(0.6);
  EXPECT_EQ(scene->pageIndex(), 4);
  EXPECT_FLOAT_EQ(scene->pageStrip()->position().x, -4 * makeup::kPageWidth);
  goToPage(scene, 0);
  EXPECT_EQ(scene->previousArrow()->opacity(), makeup::kArrowDimmed);
  EXPECT_EQ(scene->nextArrow()->opacity(), makeup::kArrowUsable);
}

TEST_F(MakeupTest, TheGlowIsHiddenAfterPagingUnlessItsButtonIsShown) {
  Makeup* scene = openSettled();
  ASSERT_NE(scene, nullptr);
  // Reads the position anew at each call, since the glow moves between the checks.
  const auto glowAt = [scene] { return scene->selectionGlow()->position(); };
  tap(centreOf(scene->nextArrow()));
  EXPECT_TRUE(Makeup::isOffScreen(glowAt())) << "hidden as the slide starts";
  run(0.6);
  EXPECT_TRUE(Makeup::isOffScreen(glowAt())) << "category 1 is not on page 1";
  tap(buttonPoint(3));
  EXPECT_EQ(glowAt().x, category(3).button.x);
  tap(centreOf(scene->nextArrow()));
  run(0.6);
  EXPECT_TRUE(Makeup::isOffScreen(glowAt()));
  tap(centreOf(scene->previousArrow()));
  // Hidden even though the slide leads back to the glow's own page; it returns only once the strip
  // has come to rest.
  EXPECT_TRUE(Makeup::isOffScreen(glowAt()));
  run(0.6);
  EXPECT_EQ(glowAt().x, category(3).button.x) << "back on category 3's page";
  EXPECT_EQ(glowAt().y, category(3).button.y);
}

TEST_F(MakeupTest, QuickChoicesPlayOneVocalPerFiveSeconds) {
  Makeup* scene = openSettled();
  ASSERT_NE(scene, nullptr);
  // Choice times in seconds from the first; a vocal only when the lock has run out.
  struct Step {
    double at;
    int praise;  // vocals heard so far
  };
  // The first vocal locks out others for five seconds. Each tap runs two frames itself, so the
  // fourth choice falls about 4.9 s after the first and stays silent. The fifth, at about 5.3 s,
  // is praised and starts a new lock, which silences the last.
  const Step steps[] = {{0, 1}, {1, 1}, {2.5, 1}, {4.8, 1}, {5.2, 2}, {6, 2}};
  double now = 0;
  int item = 1;
  for (const Step& s : steps) {
    run(s.at - now);
    now = s.at;
    tapThumbnail(scene, item);
    // Cycles through 1..9 so that no choice repeats the one before it; a repeated item would be
    // ignored and make no particle sound.
    item = item % 9 + 1;
    const Heard h = heard();
    // The sound log is not cleared between steps, so the counts add up: the particle count must
    // equal the step's position in the table, counted from 1.
    EXPECT_EQ(h.particle, &s - steps + 1) << "at " << s.at;
    EXPECT_EQ(h.praise, s.praise) << "at " << s.at;
  }
}

TEST_F(MakeupTest, AllNineCategoriesCompleteOnceAndOpenLevelThree) {
  Makeup* scene = openSettled();
  ASSERT_NE(scene, nullptr);
  for (int k = 1; k <= Makeup::kCategoryCount; ++k) {
    goToCategory(scene, k);
    ASSERT_EQ(scene->currentCategory(), k - 1);
    EXPECT_EQ(scene->background()->opacity(), makeup::kUnfinishedOpacity) << "before " << k;
    tapThumbnail(scene, k);
    EXPECT_EQ(*makeup::layer(k).itemNumber, k);
  }
  EXPECT_EQ(scene->background()->opacity(), makeup::kCompletedOpacity);
  EXPECT_TRUE(scene->completionEmitter()->isActive());
  EXPECT_EQ(scene->settingPanel()->openFlag(), 1);
  EXPECT_TRUE(scene->settingPanel()->isScheduled(SettingPanel::kLevelButtonEffectKey));
  {
    eng::SettingsStore disk(settingsPath());  // what was flushed
    EXPECT_EQ(disk.getInt(keys::levelOpen(3)), 1);
  }

  // Later touches write the key again but never fire the completion a second time.
  run(2);
  scene->completionEmitter()->stopSystem();
  eng::engine().settings().setInt(keys::levelOpen(3), 0);
  eng::engine().audio().clearStartedEffects();
  tapThumbnail(scene, 1);
  tap({320, 600});
  EXPECT_FALSE(scene->completionEmitter()->isActive());
  EXPECT_EQ(effectsStarted(makeup::sounds::kTap), 0) << "the panel is not opened again";
  eng::SettingsStore disk(settingsPath());
  EXPECT_EQ(disk.getInt(keys::levelOpen(3)), 1);
}

}  // namespace
}  // namespace makeup_test
