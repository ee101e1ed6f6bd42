// The gift box as the player meets it: what a visit shows, the start-up gate, the strip's
// rules, the shape change, completion and the ways out.

#include "decoration_fixture.h"
#include "game/bridge/common_bridge.h"
#include "game/menus/main_menu.h"

namespace decoration_test {
namespace {

using box::kShapePlaces;

// The world point of the middle of a node (the fixture runs unsqueezed: world = design).
eng::Vec2 centre(const eng::Node* node) {
  // The middle is taken in the node's own space and converted, so the places of its parents count.
  // tapNode() uses position() as it is, which does not suit a button inside the setting panel.
  const eng::Size s = node->contentSize();
  return node->convertToWorldSpace({s.width / 2, s.height / 2});
}

// Adds the box layer and checks on its images, places and stored level to the shared fixture.
// enterBox() has to come first, because the helpers that look at the box go through box_.
class BoxTest : public DecorationTest {
 protected:
  Box_Decoration* enterBox(bool pastGate = true) {
    box_ = enter<Box_Decoration>(pastGate);
    return box_;
  }
  // The images the five layers show, categories 2..6.
  std::vector<std::string> layerImages() const {
    std::vector<std::string> images;
    for (int c = 2; c <= 6; ++c)
      images.push_back(imageOf(box_->boxLayer(c)));
    return images;
  }
  void expectCardAndStickerOnShape(int shape) const {
    // Shapes count from 1 and the table from 0, so shape 3 reads kShapePlaces[2]. Only the card
    // (4) and the sticker (6) are looked up by shape; the tests expect layers 2, 3 and 5 at
    // kWrapPosition.
    EXPECT_EQ(box_->boxLayer(4)->position(), kShapePlaces[shape - 1].card) << "shape " << shape;
    EXPECT_EQ(box_->boxLayer(6)->position(), kShapePlaces[shape - 1].sticker) << "shape " << shape;
  }
  // Shape 3 is chosen first, so the wrap images picked after it are those of shape 3. Sticker 9
  // lies on the second page, which choose() reaches through the next arrow.
  void chooseAll() {
    choose(1, 3);
    choose(2, 2);
    choose(3, 4);
    choose(4, 1);
    choose(5, 5);
    choose(6, 9);
  }
  int storedLevel5() const {
    // A new store reads the file on disk, so a value that the running game has set but not flushed
    // does not show here.
    return eng::SettingsStore(dataDir() + "/settings.plist").getInt("Level_5_open");
  }
  eng::Vec2 levelMapButton() const {
    return centre(box_->settingPanel()->item(SettingPanel::kLevelMapTag));
  }

  // Replaced by each enterBox(). It points into the running scene, so once that scene has been
  // left it must not be dereferenced.
  Box_Decoration* box_ = nullptr;
};

TEST_F(BoxTest, SecondVisitShowsTheEarlierBoxButNeedsAllSixCategoriesAgain) {
  enterBox();
  chooseAll();
  ASSERT_EQ(box_->background()->opacity(), decoration::kCompletedOpacity);
  // The names for categories 2, 3 and 5 hold category, shape and item: BD_Main_2_3_2 is category
  // 2, shape 3, item 2. Categories 4 and 6 have no shape in theirs, so BD_Main_6_9 is just sticker
  // 9.
  const std::vector<std::string> finished = {"BD_Main_2_3_2.png", "BD_Main_3_3_4.png",
                                             "BD_Main_4_1.png", "BD_Main_5_3_5.png",
                                             "BD_Main_6_9.png"};
  EXPECT_EQ(layerImages(), finished);

  // Back in without the main menu: the same box, but nothing of the visit's progress.
  eng::engine().settings().setInt("Level_5_open", 0);
  // storedLevel5() reads the file, so the 0 has to be flushed; otherwise the 1 from the first
  // visit would still be found there.
  eng::engine().settings().flush();
  // The choices live in the Check_ globals, which are not reset between the two visits; that is
  // how the new layer can show the old box.
  enterBox();
  EXPECT_EQ(layerImages(), finished);
  expectCardAndStickerOnShape(3);
  for (int c = 2; c <= 6; ++c)
    EXPECT_TRUE(box_->boxLayer(c)->isVisible()) << c;
  EXPECT_EQ(box_->boxLayer(5)->localZOrder(), 2) << "the ribbon over the other layers";
  EXPECT_EQ(box_->background()->opacity(), decoration::kUnfinishedOpacity);
  EXPECT_EQ(box_->settingPanel()->openFlag(), 0);

  // Five categories again do not finish it, and the level button then saves no photo.
  for (int c = 1; c <= 5; ++c)
    choose(c, 1);
  EXPECT_EQ(box_->background()->opacity(), decoration::kUnfinishedOpacity);
  EXPECT_EQ(box_->settingPanel()->openFlag(), 0);
  EXPECT_EQ(storedLevel5(), 0);
  tap({68, 1075});  // unfold by hand
  seconds(1.0);
  tap(levelMapButton());
  seconds(1.2);
  EXPECT_NE(layerOf<Level_Screen>(running()), nullptr);
  EXPECT_FALSE(fileExists(photo::kBoxDecorationFile));
}

TEST_F(BoxTest, AfterTheMainMenuTheBoxStartsFromShapeOneOnItsValueZeroImages) {
  // Each global gets a value other than the one expected later, so the images below prove that
  // passing through the main menu reset them.
  Check_Which_Panel_Sub = 4;
  Check_Shape_Main = 5;
  Check_Shape_texture = 2;
  Check_Shape_Card = 3;
  Check_Shape_Ribben = 1;
  Check_Shape_Stricker = 10;
  run(Main_Scrren::createScene());
  // Only the freshly built scene is looked at and nothing is tapped, so there is no need to wait
  // for the gate.
  enterBox(false);
  EXPECT_EQ(layerImages(),
            (std::vector<std::string>{"BD_Main_2_1_0.png", "BD_Main_3_1_0.png", "BD_Main_4_0.png",
                                      "BD_Main_5_1_0.png", "BD_Main_6_0.png"}));
  expectCardAndStickerOnShape(1);
  for (int c : {2, 3, 5})
    EXPECT_EQ(box_->boxLayer(c)->position(), box::kWrapPosition) << c;
  EXPECT_EQ(box_->settingPanel()->position(), box::kPanelPosition);
  EXPECT_EQ(box_->settingPanel()->layoutMode(), SettingPanel::kUnfoldRight);
}

TEST_F(BoxTest, TapsDuringTheStartUpOrWithThePopupUpDoNothing) {
  enterBox(false);
  // Taps the button of category 2 and tells whether the strip switched. Clearing the effects first
  // makes the sound count that follows belong to this tap alone.
  auto switchesTo2 = [&] {
    eng::engine().audio().clearStartedEffects();
    tapNode(box_->strip().categoryButton(2));
    return box_->strip().currentCategory() == 2;
  };
  seconds(1.9);
  EXPECT_FALSE(switchesTo2()) << "1.9 s after the build";
  EXPECT_EQ(started(kTapSound), 0);

  // Now 2.1 s after the build, past the 2 s gate, so the popup flag alone can be what refuses the
  // next tap.
  seconds(0.2);
  isReviewRunning = true;
  EXPECT_FALSE(switchesTo2()) << "rate-us popup up";
  EXPECT_EQ(started(kTapSound), 0);

  isReviewRunning = false;
  EXPECT_TRUE(switchesTo2());
  EXPECT_EQ(started(kTapSound), 1);
}

TEST_F(BoxTest, CategorySwitchLocksTouchesForFourTenths) {
  enterBox();
  tapNode(box_->strip().categoryButton(2));
  seconds(0.3);
  tapNode(box_->strip().thumbnail(2, 4));
  EXPECT_EQ(Check_Shape_Main, 0) << "0.3 s after the switch";
  // 0.3 + 0.15 = 0.45 s, just past the lock, so the same tap now counts.
  seconds(0.15);
  tapNode(box_->strip().thumbnail(2, 4));
  EXPECT_EQ(Check_Shape_Main, 4);
  EXPECT_EQ(imageOf(box_->boxLayer(2)), "BD_Main_2_1_4.png");
}

TEST_F(BoxTest, SelectedThumbnailDoesNothingUntilTheCategoryIsLeft) {
  enterBox();
  choose(2, 3);
  EXPECT_EQ(box_->strip().selectedItem(), 3);
  eng::engine().audio().clearStartedEffects();
  // Kept only for comparing: a choice that counts puts another emitter in place, so an unchanged
  // pointer means that no burst was started.
  const eng::ParticleSystem* burst = box_->helper()->burstEmitter();

  tapNode(box_->strip().thumbnail(2, 3));
  seconds(kLockSeconds);
  EXPECT_EQ(started(kTapSound), 0);
  EXPECT_EQ(started(kSparkle), 0);
  EXPECT_EQ(box_->helper()->burstEmitter(), burst) << "no new burst";

  // Another category and back: the same item can be chosen again.
  choose(3, 1);
  choose(2, 3);
  EXPECT_EQ(box_->strip().selectedItem(), 3);
  EXPECT_GE(started(kTapSound), 4);  // two buttons, two thumbnails
  EXPECT_NE(box_->helper()->burstEmitter(), burst);
  EXPECT_GE(started(kSparkle), 2);
}

TEST_F(BoxTest, PageArrowsOnlyForTheStickersAndDimArrowsDoNotReact) {
  enterBox();
  decoration::ThumbnailStrip& strip = box_->strip();
  // Thumbnails of a page that is not shown have a scaleX of 0, so the first item of each page
  // tells which one is up. isPaged() is asked before item 6, where page 2 begins.
  auto page = [&](int c, int p) {  // 1 or 2 shown, 0 for none
    const bool first = strip.thumbnail(c, 1)->scaleX() > 0;
    const bool second = strip.isPaged(c) && strip.thumbnail(c, 6)->scaleX() > 0;
    EXPECT_FALSE(first && second) << c;
    EXPECT_EQ(first ? 1 : second ? 2 : 0, p) << "category " << c;
  };
  for (int c = 1; c <= 5; ++c) {
    // The strip opens on category 1, so only the later ones need their button tapped.
    if (c > 1) {
      tapNode(strip.categoryButton(c));
      seconds(kLockSeconds);
    }
    EXPECT_FALSE(strip.nextArrow()->isVisible()) << c;
    EXPECT_FALSE(strip.previousArrow()->isVisible()) << c;
    // The hidden next arrow's place does nothing.
    eng::engine().audio().clearStartedEffects();
    tap(box::kStrip.nextArrow);
    EXPECT_EQ(started(kTapSound), 0) << c;
    page(c, 1);
  }

  tapNode(strip.categoryButton(6));
  seconds(kLockSeconds);
  EXPECT_TRUE(strip.nextArrow()->isVisible());
  EXPECT_TRUE(strip.previousArrow()->isVisible());
  EXPECT_EQ(strip.nextArrow()->opacity(), decoration::kArrowBright);
  EXPECT_EQ(strip.previousArrow()->opacity(), decoration::kArrowDim);
  page(6, 1);
  for (int c = 1; c <= 5; ++c)
    page(c, 0);

  // The order matters, as each step starts on the page the one before it left: 1 stays 1, goes to
  // 2, stays 2, then returns to 1.
  struct Step {
    const char* what;
    bool next;  // which arrow is tapped
    bool reacts;
    int pageAfter;
  } steps[] = {{"dim previous on page 1", false, false, 1},
               {"next", true, true, 2},
               {"dim next on page 2", true, false, 2},
               {"previous", false, true, 1}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    eng::engine().audio().clearStartedEffects();
    tapNode(s.next ? strip.nextArrow() : strip.previousArrow());
    seconds(kLockSeconds);
    EXPECT_EQ(started(kTapSound), s.reacts ? 1 : 0);
    page(6, s.pageAfter);
    EXPECT_EQ(strip.nextArrow()->opacity(), s.pageAfter == 1 ? 255 : 150);
    EXPECT_EQ(strip.previousArrow()->opacity(), s.pageAfter == 1 ? 150 : 255);
  }

  // Items 6..10 sit on the slots of 1..5: only the page shown is chosen from.
  choose(6, 8);
  EXPECT_EQ(Check_Shape_Stricker, 8);
  EXPECT_EQ(imageOf(box_->boxLayer(6)), "BD_Main_6_8.png");
  // With five items to a page, item 8 shares the slot of 8 - 5 = 3.
  EXPECT_EQ(strip.thumbnail(6, 8)->position(), strip.thumbnail(6, 3)->position());

  // Leaving hides the arrows; coming back opens page 1.
  tapNode(strip.categoryButton(2));
  seconds(kLockSeconds);
  EXPECT_FALSE(strip.nextArrow()->isVisible());
  tapNode(strip.categoryButton(6));
  seconds(kLockSeconds);
  // choose(6, 8) had left page 2 open, so finding page 1 shows that the page is not remembered.
  page(6, 1);
}

TEST_F(BoxTest, ShapeChangeRetexturesOnlyTheLayersWithAChoice) {
  // One row is a set of choices, then a shape, then the images expected. Layer 2 follows the shape
  // even when nothing was chosen for it: shape 4 gives BD_Main_2_4_0, while the unchosen layers 3
  // and 5 stay on their shape 1 images. With items 1, 2 and 3 chosen, shape 5 gives 2_5_1, 3_5_2
  // and 5_5_3.
  struct Case {
    const char* what;
    int main, texture, ribbon;  // chosen before the shape (0 = never)
    int shape;
    std::vector<std::string> images;  // categories 2..6 afterwards
  } cases[] = {
      {"texture and ribbon unchosen",
       0,
       0,
       0,
       4,
       {"BD_Main_2_4_0.png", "BD_Main_3_1_0.png", "BD_Main_4_0.png", "BD_Main_5_1_0.png",
        "BD_Main_6_0.png"}},
      {"all three chosen",
       1,
       2,
       3,
       5,
       {"BD_Main_2_5_1.png", "BD_Main_3_5_2.png", "BD_Main_4_0.png", "BD_Main_5_5_3.png",
        "BD_Main_6_0.png"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp() resets the globals once per test, not per row; without this the second row would
    // start from shape 4 of the first.
    resetBoxGlobals();
    enterBox();
    if (c.main)
      choose(2, c.main);
    if (c.texture)
      choose(3, c.texture);
    if (c.ribbon)
      choose(5, c.ribbon);
    choose(1, c.shape);
    EXPECT_EQ(Check_Which_Panel_Sub, c.shape);
    EXPECT_EQ(layerImages(), c.images);
    expectCardAndStickerOnShape(c.shape);
    for (int layer : {2, 3, 5})
      EXPECT_EQ(box_->boxLayer(layer)->position(), box::kWrapPosition) << layer;
  }
}

TEST_F(BoxTest, CompletionOnceThenLevel5OnEveryChoiceAndThePhotoThroughTheLevelButton) {
  enterBox();
  chooseAll();
  EXPECT_EQ(box_->background()->opacity(), decoration::kCompletedOpacity);
  EXPECT_TRUE(box_->completionEmitter()->isActive());
  EXPECT_EQ(box_->settingPanel()->openFlag(), 1);
  EXPECT_EQ(storedLevel5(), 1) << "written and flushed";

  // A further choice stores the key again but never replays the celebration.
  eng::engine().settings().setInt("Level_5_open", 0);
  // The emitter is still active from the completion, so it is stopped here; if it were active
  // after the next choice, the celebration would have been replayed.
  box_->completionEmitter()->stopSystem();
  choose(6, 2);
  EXPECT_EQ(storedLevel5(), 1);
  EXPECT_FALSE(box_->completionEmitter()->isActive());

  ASSERT_FALSE(fileExists(photo::kBoxDecorationFile));
  seconds(1.0);
  // No tap to unfold the panel is needed, since the completion has already opened it.
  tap(levelMapButton());
  // The photo has to be on disk by 0.6 s after the tap; the level screen is checked only after
  // another 0.6 s.
  seconds(0.6);
  ASSERT_TRUE(fileExists(photo::kBoxDecorationFile));
  eng::Image image;
  ASSERT_TRUE(eng::loadPngFile(photo::photoPath(photo::kBoxDecorationFile), &image));
  EXPECT_EQ(image.width, 640);
  EXPECT_EQ(image.height, 1136);
  // Design points have their origin at the bottom left, while image rows count from the top, so y
  // is flipped: y = 3 reads row 1132. Byte 3 of a pixel is its alpha, and 0 means that nothing was
  // drawn there.
  auto alpha = [&](eng::Vec2 p) {
    return image.pixel(static_cast<int>(p.x), 1135 - static_cast<int>(p.y))[3];
  };
  EXPECT_EQ(alpha({3, 3}), 0) << "no background";
  EXPECT_EQ(alpha(box::kStrip.categories[0].buttonPosition), 0) << "no category buttons";
  EXPECT_EQ(alpha(box::kStrip.thumbnailStrip), 0) << "no thumbnails";
  EXPECT_GT(alpha(box::kWrapPosition), 0) << "the box";
  seconds(0.6);
  EXPECT_NE(layerOf<Level_Screen>(running()), nullptr);
}

TEST_F(BoxTest, BackKeyLeavesWithoutAPhotoOrClosesThePopup) {
  enterBox();
  chooseAll();
  ASSERT_EQ(box_->background()->opacity(), decoration::kCompletedOpacity);

  // The flag alone stands for the popup here. The first back key only clears it, and the second
  // one leaves the scene.
  isReviewRunning = true;
  key(eng::KeyCode::kBack);
  seconds(1.2);
  EXPECT_EQ(layerOf<Box_Decoration>(running()), box_) << "the popup goes, the scene stays";
  EXPECT_FALSE(isReviewRunning);

  key(eng::KeyCode::kBack);
  seconds(1.2);
  EXPECT_NE(layerOf<Level_Screen>(running()), nullptr);
  // The box was complete, so a photo would have been saved through the level button; the back key
  // leaves without one.
  EXPECT_FALSE(fileExists(photo::kBoxDecorationFile));
}

}  // namespace
}  // namespace decoration_test
