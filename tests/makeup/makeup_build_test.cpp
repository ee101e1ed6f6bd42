// What the makeup scene shows before and right after the first touch.

#include <cmath>

#include "makeup_fixture.h"

namespace makeup_test {
namespace {

using makeup::category;

// Leaves room for float rounding, as the scene may work out the hue in other steps than the test
// does.
constexpr float kHueTolerance = 1e-6f;

std::string wornImage(int k, int item) {
  char name[64];
  std::snprintf(name, sizeof name, makeup::layer(k).wornImage, item);
  return name;
}

TEST_F(MakeupTest, FirstVisitStartsOnPageZeroWithCategoryOne) {
  Makeup* scene = open();
  ASSERT_NE(scene, nullptr);

  // Only the two buttons of page 0 are tappable.
  for (int k = 1; k <= Makeup::kCategoryCount; ++k) {
    const int expected = k <= 2 ? makeup::kTappable : makeup::kNotTappable;
    EXPECT_EQ(scene->categoryButton(k)->opacity(), expected) << "button " << k;
    EXPECT_EQ(scene->categoryButton(k)->parent(), scene->buttonPage(category(k).page))
        << "button " << k;
  }
  EXPECT_EQ(scene->previousArrow()->opacity(), makeup::kArrowDimmed);
  EXPECT_EQ(scene->nextArrow()->opacity(), makeup::kArrowUsable);
  EXPECT_TRUE(scene->nextArrow()->isFlippedX());
  EXPECT_FALSE(scene->previousArrow()->isFlippedX());

  // Only category 1's list is in the visible slot, showing its top end ("none" last).
  for (int k = 1; k <= Makeup::kCategoryCount; ++k) {
    eng::ScrollView* list = scene->thumbnailList(k);
    const eng::Vec2 expected = k == 1 ? makeup::kListShown : makeup::kListParked;
    EXPECT_EQ(list->position().x, expected.x) << "list " << k;
    EXPECT_EQ(list->position().y, expected.y) << "list " << k;
    EXPECT_FLOAT_EQ(list->contentOffset().y, list->minContainerOffset().y) << "list " << k;
    EXPECT_EQ(textureOf(scene->thumbnail(k, Makeup::kItemCount)), items::files::kThumbnailNone);
  }
  const eng::Sprite* none = scene->thumbnail(1, Makeup::kItemCount);
  EXPECT_GT(none->position().y, scene->thumbnail(1, 1)->position().y) << "stacked upwards";

  // The colour panel is at full size from the first frame, the slider on category 1's value.
  EXPECT_FLOAT_EQ(scene->colourPanel()->scale(), 1.0f);
  EXPECT_FLOAT_EQ(scene->colourPanel()->rotation(), makeup::kColourPanelRotation);
  EXPECT_FLOAT_EQ(scene->colourSlider()->value(), 0.0f);

  // A new game: nothing worn, nothing coloured, nothing done.
  for (int k = 1; k <= Makeup::kCategoryCount; ++k) {
    EXPECT_EQ(textureOf(scene->itemLayer(k)), wornImage(k, 0)) << "category " << k;
    EXPECT_FLOAT_EQ(scene->itemLayer(k)->getHue(), 0.0f) << "category " << k;
    EXPECT_FALSE(scene->categoryDone(k));
  }

  EXPECT_EQ(scene->settingPanel()->layoutMode(), SettingPanel::kUnfoldRight);
  EXPECT_EQ(scene->settingPanel()->openFlag(), 0);
  EXPECT_EQ(scene->background()->opacity(), makeup::kUnfinishedOpacity);
  EXPECT_FALSE(scene->itemBurst()->isActive());
  EXPECT_FALSE(scene->completionEmitter()->isActive());
  EXPECT_TRUE(scene->selectionGlow()->isActive());
  EXPECT_FLOAT_EQ(scene->selectionGlow()->duration(), makeup::kGlowEndless);
  EXPECT_EQ(scene->selectionGlow()->totalParticles(), makeup::kGlowParticles);
  EXPECT_EQ(scene->selectionGlow()->position().x, category(1).button.x);
  EXPECT_EQ(scene->selectionGlow()->position().y, category(1).button.y);
}

TEST_F(MakeupTest, ItemLayersAreDrawnInRankOrderAboveTheGirl) {
  Makeup* scene = open();
  ASSERT_NE(scene, nullptr);
  const auto& children = scene->girlLayer()->children();
  // The two sprites of the girl come first, followed by one layer per category. The size is
  // asserted because the indexing below relies on it.
  ASSERT_EQ(children.size(), 2u + Makeup::kCategoryCount);
  EXPECT_EQ(textureOf(static_cast<eng::Sprite*>(children[0].get())), makeup::files::kGirlWhitePart);
  EXPECT_EQ(textureOf(static_cast<eng::Sprite*>(children[1].get())), makeup::files::kGirlBody);
  // order[i] is the category at place i, from back to front: category 6 lies directly on the girl
  // and category 8 on top. The numbers count from 1, as itemLayer expects.
  const int order[Makeup::kCategoryCount] = {6, 2, 4, 3, 1, 7, 9, 5, 8};
  for (int i = 0; i < Makeup::kCategoryCount; ++i)
    EXPECT_EQ(children[2 + i].get(), scene->itemLayer(order[i])) << "place " << i;
}

TEST_F(MakeupTest, ThumbnailPanelSlidesInAfterItsWait) {
  Makeup* scene = open();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->thumbPanel()->position().x, makeup::kThumbPanelStart.x);
  // Stops 0.1 s before the wait ends; the next 0.2 s therefore reach 0.1 s into the slide. With
  // the full slide time added, the last check falls 0.1 s after the panel should be at rest.
  run(makeup::kThumbPanelDelaySeconds - 0.1);
  EXPECT_EQ(scene->thumbPanel()->position().x, makeup::kThumbPanelStart.x) << "still waiting";
  run(0.2);
  EXPECT_GT(scene->thumbPanel()->position().x, makeup::kThumbPanelStart.x)
      << "the back-in curve first pulls outwards";
  run(makeup::kThumbPanelSlideSeconds);
  EXPECT_FLOAT_EQ(scene->thumbPanel()->position().x, makeup::kThumbPanelRest.x);
  EXPECT_FLOAT_EQ(scene->thumbPanel()->position().y, makeup::kThumbPanelRest.y);
  // The queued grow-in of the colour panel (1 to 1) changes nothing.
  run(2.0);
  EXPECT_FLOAT_EQ(scene->colourPanel()->scale(), 1.0f);
}

TEST_F(MakeupTest, TouchesAreIgnoredForTheFirstSecondAndAHalf) {
  Makeup* scene = open();
  ASSERT_NE(scene, nullptr);
  // 1.4 s lies just inside the blocked time, and the further 0.2 s below lead past 1.5 s. The same
  // button is tapped both times, so only the time differs.
  run(1.4);
  tap(centreOf(scene->nextArrow()));
  tap(buttonPoint(2));
  EXPECT_EQ(scene->pageIndex(), 0);
  EXPECT_EQ(scene->currentCategory(), 0);
  // An ignored touch must be silent too, not just without effect on the page or category.
  EXPECT_EQ(effectsStarted(makeup::sounds::kTap), 0);

  run(0.2);
  tap(buttonPoint(2));
  // currentCategory counts from 0 while buttonPoint counts from 1, so button 2 gives 1.
  EXPECT_EQ(scene->currentCategory(), 1);
  EXPECT_EQ(effectsStarted(makeup::sounds::kTap), 1);
}

TEST_F(MakeupTest, RevisitShowsTheChosenItemsWithTheirHues) {
  // Chosen in an earlier visit (the globals outlive the scene).
  const int items[Makeup::kCategoryCount] = {3, 1, 9, 2, 5, 7, 4, 6, 8};
  const float colours[Makeup::kCategoryCount] = {0.25f, 0, 0.5f, 0.1f, 0.9f, 0, 1.0f, 0.33f, 0};
  for (int k = 1; k <= Makeup::kCategoryCount; ++k) {
    *makeup::layer(k).itemNumber = items[k - 1];
    MakeUpItemColor[k] = colours[k - 1];
  }
  Makeup* scene = open();
  ASSERT_NE(scene, nullptr);
  for (int k = 1; k <= Makeup::kCategoryCount; ++k) {
    EXPECT_EQ(textureOf(scene->itemLayer(k)), wornImage(k, items[k - 1])) << "category " << k;
    const float hue = static_cast<float>(colours[k - 1] * makeup::kFullTurn);
    EXPECT_NEAR(scene->itemLayer(k)->getHue(), hue, kHueTolerance) << "category " << k;
    EXPECT_FALSE(scene->categoryDone(k)) << "every category must be chosen again";
  }
  EXPECT_FLOAT_EQ(scene->colourSlider()->value(), colours[0]);
  EXPECT_FLOAT_EQ(MakeUpItemColor[1], colours[0]) << "the build's callback stores it back";
}

TEST_F(MakeupTest, AnItemNumberWithoutAnImageShowsNothingButIsKept) {
  // Hair_Count holds the item number of category 5. The unusable 42 must make the layer fall back
  // to the image of item 0, while the stored number is left alone.
  Hair_Count = 42;
  Makeup* scene = open();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(textureOf(scene->itemLayer(5)), wornImage(5, 0));
  EXPECT_EQ(Hair_Count, 42);
}

}  // namespace
}  // namespace makeup_test
