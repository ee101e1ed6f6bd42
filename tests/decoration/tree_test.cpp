// The tree as the player meets it: the two paged categories, swapping an item, a fresh tree on
// every visit, the next button, the photo, the gallery and the back key.

#include "decoration_fixture.h"
#include "game/menus/game_over_scene.h"

namespace decoration_test {
namespace {

// Each test works through tree_, which stays null until enterTree() runs, so that call has to come
// before chooseAll() or anyLayerShown().
class TreeTest : public DecorationTest {
 protected:
  // Every call replaces tree_ with the layer of the new visit; a strip or layer pointer taken
  // before it belongs to the earlier one.
  Tree_Decoration* enterTree(bool pastGate = true) {
    tree_ = enter<Tree_Decoration>(pastGate);
    return tree_;
  }
  // Putting item 2 in each category is enough to finish the tree, which the tests below rely on.
  // Categories count from 1.
  void chooseAll() {
    for (int c = 1; c <= Tree_Decoration::kCategoryCount; ++c)
      choose(c, 2);
  }
  bool anyLayerShown() const {
    for (int c = 1; c <= Tree_Decoration::kCategoryCount; ++c)
      if (tree_->decorationLayer(c)->isVisible())
        return true;
    return false;
  }

  Tree_Decoration* tree_ = nullptr;
};

TEST_F(TreeTest, BuildPutsTheLayersInPlaceHiddenAndThePanelOutOfReach) {
  enterTree(false);
  for (int c = 1; c <= 5; ++c) {
    const eng::Sprite* layer = tree_->decorationLayer(c);
    EXPECT_FALSE(layer->isVisible()) << c;
    // Categories count from 1 but the table from 0, so category 5 is compared with kLayers[4].
    EXPECT_EQ(layer->position(), tree::kLayers[c - 1].position) << c;
    EXPECT_EQ(layer->localZOrder(), tree::kLayers[c - 1].localZ) << c;
  }
  EXPECT_FALSE(tree_->nextButton()->isVisible());
  EXPECT_GT(tree_->nextButton()->numberOfRunningActions(), 0u) << "pulsing while hidden";
  SettingPanel* panel = tree_->settingPanel();
  EXPECT_EQ(panel->layoutMode(), SettingPanel::kUnfoldDown);
  // Every panel button, unfolded or not, is far above the screen.
  panel->penal_open();
  seconds(0.5);
  // The loop relies on the panel's tags being consecutive from kSettingsTag to kShareTag.
  for (int tag = SettingPanel::kSettingsTag; tag <= SettingPanel::kShareTag; ++tag) {
    const eng::Node* item = panel->item(tag);
    // World space includes the offset of the panel itself. The limit is 2272, two screen heights
    // of 1136.
    EXPECT_GT(item->convertToWorldSpace({0, 0}).y, 2 * 1136) << tag;
  }
}

TEST_F(TreeTest, NextButtonsPlaceDoesNothingBeforeTheTreeIsFinished) {
  enterTree();
  // Four of the five categories leave the tree one short of finished.
  for (int c = 1; c <= 4; ++c)
    choose(c, 1);
  // Empties the record, so that the count below covers only the tap on the button's place.
  eng::engine().audio().clearStartedEffects();
  tap(tree::kNextButtonPosition);
  // Longer than the 0.5 s after which a finished tree leaves for the gallery, so a wrongly
  // accepted tap would show.
  seconds(1.2);
  EXPECT_EQ(layerOf<Tree_Decoration>(running()), tree_);
  EXPECT_EQ(started(kTapSound), 0);
  EXPECT_FALSE(fileExists(photo::kTreeDecorationFile));
}

TEST_F(TreeTest, PagedCategoriesReopenOnPageOneWithTheChosenItemStillOnTheTree) {
  enterTree();
  decoration::ThumbnailStrip& strip = tree_->strip();
  struct Case {
    int category, item;  // an item of page 2
  } cases[] = {{3, 7}, {5, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.category);
    tapNode(strip.categoryButton(c.category));
    seconds(kLockSeconds);
    EXPECT_TRUE(strip.nextArrow()->isVisible());
    EXPECT_TRUE(strip.previousArrow()->isVisible());
    choose(c.category, c.item);
    EXPECT_EQ(imageOf(tree_->decorationLayer(c.category)),
              name(tree::kLayerImage, c.category, c.item));
    EXPECT_TRUE(tree_->decorationLayer(c.category)->isVisible());

    // Category 1 has a single page. Going there and back makes the paged category open anew, while
    // its chosen item lies on page 2.
    tapNode(strip.categoryButton(1));
    seconds(kLockSeconds);
    EXPECT_FALSE(strip.nextArrow()->isVisible());
    tapNode(strip.categoryButton(c.category));
    seconds(kLockSeconds);
    // Thumbnails off the page are scaled to 0, not removed: after choosing item 7, thumbnails 1 to
    // 5 have scale 1 and number 7 has scale 0.
    for (int k = 1; k <= strip.itemCount(c.category); ++k)
      EXPECT_EQ(strip.thumbnail(c.category, k)->scaleX(), k <= 5 ? 1.0f : 0.0f) << k;
    EXPECT_EQ(strip.nextArrow()->opacity(), decoration::kArrowBright);
    EXPECT_EQ(strip.previousArrow()->opacity(), decoration::kArrowDim);
    EXPECT_EQ(imageOf(tree_->decorationLayer(c.category)),
              name(tree::kLayerImage, c.category, c.item))
        << "still on the tree";
  }
  for (int c : {1, 2, 4}) {
    tapNode(strip.categoryButton(c));
    seconds(kLockSeconds);
    EXPECT_FALSE(strip.nextArrow()->isVisible()) << c;
  }
}

TEST_F(TreeTest, SecondItemSwapsTheImageAndANewVisitStartsUndecorated) {
  enterTree();
  choose(4, 2);
  choose(4, 5);
  EXPECT_EQ(imageOf(tree_->decorationLayer(4)), "TD_Main_4_5.png");
  EXPECT_TRUE(tree_->strip().categoryDone(4));
  // Swapping in category 4 must not touch the layers of the other categories.
  for (int c : {1, 2, 3, 5})
    EXPECT_FALSE(tree_->decorationLayer(c)->isVisible()) << c;

  chooseAll();
  // Without a finished first tree, the checks on the new visit would prove nothing, hence the
  // assertion.
  ASSERT_EQ(tree_->background()->opacity(), decoration::kCompletedOpacity);
  enterTree();
  EXPECT_FALSE(anyLayerShown());
  EXPECT_EQ(tree_->background()->opacity(), decoration::kUnfinishedOpacity);
  EXPECT_FALSE(tree_->nextButton()->isVisible());
  for (int c = 1; c <= 5; ++c)
    EXPECT_FALSE(tree_->strip().categoryDone(c)) << c;
}

TEST_F(TreeTest, FinishedTreeShowsTheNextButtonWhichSavesThePhotoAndOpensTheGallery) {
  enterTree();
  chooseAll();
  EXPECT_EQ(tree_->background()->opacity(), decoration::kCompletedOpacity);
  EXPECT_TRUE(tree_->completionEmitter()->isActive());
  EXPECT_TRUE(tree_->nextButton()->isVisible());
  EXPECT_GT(tree_->nextButton()->numberOfRunningActions(), 0u);
  // A second store on the same file sees the value only if it has reached the disk.
  EXPECT_EQ(eng::SettingsStore(dataDir() + "/settings.plist").getInt("Level_5_open"), 1);

  tap(tree::kNextButtonPosition);
  ASSERT_TRUE(fileExists(photo::kTreeDecorationFile)) << "at once";
  eng::Image image;
  ASSERT_TRUE(eng::loadPngFile(photo::photoPath(photo::kTreeDecorationFile), &image));
  auto alpha = [&](eng::Vec2 p) {
    // Design y grows upwards while image rows run down from the top, so design point (3, 3) is
    // read at column 3, row 1132. Index 3 is the alpha byte.
    return image.pixel(static_cast<int>(p.x), 1135 - static_cast<int>(p.y))[3];
  };
  EXPECT_EQ(alpha({3, 3}), 0) << "no background";
  EXPECT_EQ(alpha(tree::kNextButtonPosition), 0) << "no next button";
  EXPECT_EQ(alpha(tree::kStrip.categories[0].buttonPosition), 0) << "no strip";
  EXPECT_GT(alpha(tree::kTreePosition), 0) << "the tree";
  // Everything left out is back.
  EXPECT_TRUE(tree_->nextButton()->isVisible());
  EXPECT_TRUE(tree_->background()->isVisible());
  EXPECT_EQ(tree_->strip().nextArrow()->scaleX(), 1.0f);

  seconds(0.4);
  EXPECT_EQ(layerOf<Tree_Decoration>(running()), tree_) << "the gallery comes after 0.5 s";
  // Makes 1.1 s since the tap: the 0.5 s delay and 0.6 s for the change of scene.
  seconds(0.7);
  Game_Over_Scean* gallery = layerOf<Game_Over_Scean>(running());
  ASSERT_NE(gallery, nullptr);
  // The gallery returns null for a photo whose file is missing, so this also shows that it found
  // the saved one.
  EXPECT_NE(gallery->photo(Game_Over_Scean::kTreePhoto), nullptr);
}

TEST_F(TreeTest, BackKeyLeadsToTheLevelMapWithoutAPhoto) {
  enterTree();
  chooseAll();
  // The tree must be finished here, or the missing photo could be put down to an unfinished tree
  // instead of the back key.
  ASSERT_TRUE(tree_->nextButton()->isVisible());
  key(eng::KeyCode::kBack);
  seconds(1.2);
  EXPECT_NE(layerOf<Level_Screen>(running()), nullptr);
  EXPECT_FALSE(fileExists(photo::kTreeDecorationFile));
}

}  // namespace
}  // namespace decoration_test
