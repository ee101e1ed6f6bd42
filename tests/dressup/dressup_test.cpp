// The dress-up scene as the player meets it: real touches through the engine's dispatcher,
// the scene's own timers, and the settings and photo files on disk.

#include "game/activities/dressup/dressup.h"

#include <cmath>
#include <filesystem>

#include "engine/render/texture.h"
#include "engine/scene/director.h"
#include "game/activities/photo/scene_photo.h"
#include "game/menus/level_screen.h"
#include "tests/common/activity_fixture.h"

namespace {

using activity_test::ActivityTest;
constexpr double kTwoPi = 6.283185307179586;
// The tool panel has bounced in 2 s after the build, the thumbnail panel 1.4 s.
constexpr double kPanelsInSeconds = 2.1;

std::string imageOf(const eng::Sprite* s) {
  return s && s->texture() ? s->imageName() : std::string("<none>");
}
std::string worn(int n, int j) {
  return "dressup_use_item_" + std::to_string(n) + "_" + std::to_string(j) + ".png";
}
// The middle of a node on screen (the fixture runs unsqueezed, so world = design space).
eng::Vec2 centre(const eng::Node* node) {
  const eng::Size s = node->contentSize();
  return node->convertToWorldSpace({s.width / 2, s.height / 2});
}

void resetGlobals() {
  for (const items::ItemLayer& l : dressup::kLayers)
    *l.itemNumber = 0;
  for (float& c : DressUpItemColor)
    c = 0;
  for (float& c : MakeUpItemColor)
    c = 0;
}

class DressupTest : public ActivityTest {
 protected:
  void SetUp() override {
    ActivityTest::SetUp();
    // Frames only update; pixels are drawn where a test asks (the photo draws on its own).
    eng::Director::instance().setFrameDrawer(nullptr);
    resetGlobals();
    which_phase = 3;
  }
  void TearDown() override {
    resetGlobals();
    ActivityTest::TearDown();
  }

  Dressup* build(bool waitForPanels = true) {
    run(Dressup::createScene());
    scene_ = layerOf<Dressup>(running());
    if (waitForPanels)
      seconds(kPanelsInSeconds);
    return scene_;
  }
  eng::Vec2 button(int n) const { return centre(scene_->categoryButton(n)); }
  eng::Vec2 thumb(int j) const {
    return centre(scene_->thumbnail(scene_->currentCategory() + 1, j));
  }
  // Scrolls the current list so that thumbnail j is in view, then taps it.
  void tapThumb(int j) {
    eng::ScrollView* list = scene_->thumbnailList(scene_->currentCategory() + 1);
    const float y = scene_->thumbnail(scene_->currentCategory() + 1, j)->position().y;
    list->setContentOffset({0, list->viewSize().height / 2 - y});
    tap(thumb(j));
  }
  // Chooses item j of category n and lets it land.
  void dress(int n, int j) {
    if (scene_->currentCategory() != n - 1)
      tap(button(n));
    seconds(1.1);  // the list has scrolled to its top
    tapThumb(j);
    seconds(0.6);
  }
  bool dispatching() const { return eng::Director::instance().eventDispatcher().isEnabled(); }
  eng::Vec2 levelMapButton() const {
    return centre(scene_->settingPanel()->item(SettingPanel::kLevelMapTag));
  }
  int flyingCopies() const {
    int n = 0;
    for (const auto& child : scene_->children())
      if (child->localZOrder() == dressup::kFlyInZ && dynamic_cast<eng::Sprite*>(child.get()))
        ++n;
    return n;
  }

  Dressup* scene_ = nullptr;
};

TEST_F(DressupTest, FigureShowsTheWornItemsAndTheMakeupInItsColours) {
  // A new game shows the item-0 image of every layer; after the makeup scene the makeup
  // layers show its items in its colours; the dress-up layers start at hue 0.
  struct Case {
    const char* what;
    int32_t makeup;  // every makeup global
    float colour;    // every MakeUpItemColor
    int32_t dress;   // every dress-up global
  } cases[] = {{"new game", 0, 0, 0}, {"after makeup and an earlier visit", 4, 0.25f, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int n = 1; n <= 13; ++n)
      *dressup::layer(n).itemNumber = n <= 4 ? c.dress : c.makeup;
    for (int k = 1; k <= 9; ++k)
      MakeUpItemColor[k] = c.colour;
    DressUpItemColor[1] = 0.5f;  // stored, but not applied until the button is tapped
    build(false);
    for (int n = 1; n <= 13; ++n) {
      SpriteWithHue* l = scene_->itemLayer(n);
      ASSERT_NE(l, nullptr) << n;
      EXPECT_EQ(imageOf(l), worn(n, n <= 4 ? c.dress : c.makeup)) << "layer " << n;
      const float hue = n <= 4 ? 0.0f : static_cast<float>(c.colour * kTwoPi);
      EXPECT_FLOAT_EQ(l->getHue(), hue) << "layer " << n;
      EXPECT_EQ(l->position(), dressup::kFigurePosition) << n;
      EXPECT_EQ(l->localZOrder(), n == 10 ? 0 : 2) << n;
    }
  }
}

TEST_F(DressupTest, DrawingOrderAndTheNecklaceImageSet) {
  Earring_Count = 3;
  Necklash_Count = 5;
  build(false);
  EXPECT_EQ(imageOf(scene_->itemLayer(12)), "dressup_use_item_12_3.png");
  EXPECT_EQ(imageOf(scene_->itemLayer(13)), "dressup_use_item_13_5.png");

  // White part, eyes, body, then the z-2 layers in their order.
  std::vector<eng::Node*> expected = {scene_->girlWhitePart(), scene_->itemLayer(10),
                                      scene_->girlBody()};
  for (int n : dressup::kOverBodyOrder)
    expected.push_back(scene_->itemLayer(n));
  std::vector<eng::Node*> drawn;
  scene_->characterLayer()->walkInDrawOrder([&](eng::Node* node) {
    if (node != scene_->characterLayer())
      drawn.push_back(node);
  });
  EXPECT_EQ(drawn, expected);

  // The necklace on the figure differs from the earrings of the same number (the art is not
  // a second pair of earrings).
  Earring_Count = 5;
  run(Dressup::createScene());
  scene_ = layerOf<Dressup>(running());
  const eng::Sprite* earrings = scene_->itemLayer(12);
  const eng::Sprite* necklace = scene_->itemLayer(13);
  ASSERT_TRUE(earrings->texture() && necklace->texture());
  EXPECT_NE(earrings->imageName(), necklace->imageName());
}

TEST_F(DressupTest, BuildLeavesThePanelsHiddenOrSlidingIn) {
  build(false);
  EXPECT_EQ(scene_->toolPanel()->opacity(), 0);
  for (int n = 1; n <= 4; ++n)
    EXPECT_EQ(scene_->categoryButton(n)->displayedOpacity(), 255) << n;
  EXPECT_FLOAT_EQ(scene_->colourPanel()->scaleX(), 0.0f);
  EXPECT_EQ(scene_->background()->opacity(), dressup::kUnfinishedOpacity);
  EXPECT_EQ(scene_->settingPanel()->position(), dressup::kPanelPosition);
  EXPECT_EQ(scene_->settingPanel()->layoutMode(), SettingPanel::kUnfoldRight);
  EXPECT_EQ(scene_->thumbnailList(1)->position(), dressup::kListShown);
  for (int n = 2; n <= 4; ++n)
    EXPECT_EQ(scene_->thumbnailList(n)->position(), dressup::kListParked) << n;
  // The list shows its top end ("none" and the last items) first.
  eng::ScrollView* list = scene_->thumbnailList(1);
  EXPECT_EQ(list->contentOffset(), list->minContainerOffset());
  seconds(kPanelsInSeconds);
  EXPECT_EQ(scene_->toolPanel()->position(), dressup::kToolPanelRest);
  EXPECT_EQ(scene_->thumbPanel()->position(), dressup::kThumbPanelRest);
  EXPECT_FLOAT_EQ(scene_->colourPanel()->scaleX(), 0.0f) << "hidden until first used";
}

TEST_F(DressupTest, ChosenItemLandsAfterHalfASecondWithEverythingDeaf) {
  build();
  tapThumb(9);
  EXPECT_EQ(Dress_Count, 9);
  EXPECT_EQ(scene_->selectedItem(), 9);
  EXPECT_EQ(flyingCopies(), 1);
  EXPECT_FALSE(dispatching());
  EXPECT_EQ(imageOf(scene_->itemLayer(1)), worn(1, 0)) << "not yet on";

  // While it flies: the settings button, a category button and the back key are ignored.
  tap({58, 1075});
  tap(button(3));
  key(eng::KeyCode::kBack);
  seconds(0.2);
  EXPECT_EQ(scene_->settingPanel()->openFlag(), 0);
  EXPECT_EQ(scene_->currentCategory(), 0);
  EXPECT_EQ(layerOf<Dressup>(running()), scene_);
  EXPECT_EQ(imageOf(scene_->itemLayer(1)), worn(1, 0));

  seconds(0.3);
  EXPECT_TRUE(dispatching());
  EXPECT_EQ(imageOf(scene_->itemLayer(1)), worn(1, 9));
  EXPECT_TRUE(scene_->categoryDone(1));
  EXPECT_EQ(started(dressup::sounds::kItemOn), 1);
  EXPECT_TRUE(scene_->praiseLocked());
  EXPECT_TRUE(scene_->itemBurst()->isActive());
  EXPECT_FLOAT_EQ(scene_->colourPanel()->scaleX(), 1.0f) << "the new item resets the colour";
  // The copy has landed and is parked off screen.
  seconds(0.1);
  for (const auto& child : scene_->children())
    if (child->localZOrder() == dressup::kFlyInZ && dynamic_cast<eng::Sprite*>(child.get())) {
      EXPECT_TRUE(Dressup::isOffScreen(child->position()));
    }
}

TEST_F(DressupTest, SelectedThumbnailDoesNothingAndNoneEmptiesAtOnce) {
  build();
  dress(1, 8);
  const int sounds = started(dressup::sounds::kItemOn);
  tapThumb(8);
  EXPECT_TRUE(dispatching());
  EXPECT_EQ(flyingCopies(), 1);
  EXPECT_EQ(started(dressup::sounds::kItemOn), sounds);

  DressUpItemColor[1] = 0.4f;
  scene_->itemLayer(1)->setHue(1.0f);
  tapThumb(dressup::kNone);
  EXPECT_TRUE(dispatching());
  EXPECT_EQ(imageOf(scene_->itemLayer(1)), worn(1, 0));
  EXPECT_EQ(scene_->selectedItem(), 0);
  EXPECT_EQ(Dress_Count, 8) << "the next visit shows the dress again";
  EXPECT_FLOAT_EQ(DressUpItemColor[1], 0.0f);
  EXPECT_FLOAT_EQ(scene_->itemLayer(1)->getHue(), 0.0f);
  EXPECT_EQ(started(dressup::sounds::kItemOn), sounds);

  // "none" in a category never chosen does not count.
  tap(button(2));
  seconds(1.1);
  tapThumb(dressup::kNone);
  seconds(0.6);
  EXPECT_FALSE(scene_->categoryDone(2));

  run(Dressup::createScene());
  scene_ = layerOf<Dressup>(running());
  EXPECT_EQ(imageOf(scene_->itemLayer(1)), worn(1, 8));
}

TEST_F(DressupTest, ShoesGoBehindTheLongDressesOnly) {
  build();
  for (int dress : {8, 1, 9, 7}) {
    tapThumb(dress);
    seconds(0.6);
    EXPECT_EQ(scene_->itemLayer(4)->localZOrder(), dress == 8 || dress == 9 ? 1 : 3)
        << "dress " << dress;
  }
}

TEST_F(DressupTest, CategoryButtonAppliesItsStoredColourAndScrollsToTheTop) {
  build();
  DressUpItemColor[2] = 0.25f;
  tap(button(2));
  EXPECT_EQ(scene_->currentCategory(), 1);
  EXPECT_EQ(scene_->thumbnailList(1)->position(), dressup::kListOut);
  EXPECT_EQ(scene_->thumbnailList(2)->position(), dressup::kListShown);
  EXPECT_FLOAT_EQ(scene_->itemLayer(2)->getHue(), static_cast<float>(0.25 * kTwoPi));
  EXPECT_FLOAT_EQ(scene_->colourPanel()->scaleX(), 1.0f);
  EXPECT_FLOAT_EQ(scene_->itemLayer(1)->getHue(), 0.0f);

  // The current category's button too: its list scrolls back to the top in 1 s.
  eng::ScrollView* list = scene_->thumbnailList(2);
  list->setContentOffset(list->maxContainerOffset());
  scene_->colourSlider()->setValue(0.6f);
  tap(button(2));
  seconds(1.1);
  EXPECT_EQ(list->contentOffset(), list->minContainerOffset());
  EXPECT_FLOAT_EQ(scene_->itemLayer(2)->getHue(), static_cast<float>(0.6f * kTwoPi));
}

// The colour slider's track is the current category's: its colour through the hue rotation.
TEST_F(DressupTest, TheSliderShowsTheCurrentCategorysTrack) {
  build();
  const auto shown = [](const eng::Sprite* s) {
    return s && s->texture() ? s->imageName() : std::string("(none)");
  };
  eng::Slider* slider = scene_->colourSlider();
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(shown(slider->trackSprite()), "hue_track_dressup_1.png");
  for (int n : {3, 2, 4, 1}) {
    tap(button(n));
    seconds(0.5);
    EXPECT_EQ(shown(slider->trackSprite()), "hue_track_dressup_" + std::to_string(n) + ".png");
    EXPECT_EQ(shown(slider->progressSprite()),
              "hue_progress_dressup_" + std::to_string(n) + ".png");
  }
}

TEST_F(DressupTest, DragOrLiftOutsideTheListNeverChooses) {
  build();
  const eng::Vec2 at = thumb(9);
  down(at);
  frames(1);
  move({at.x, at.y - 40});
  frames(1);
  up({at.x, at.y - 40});
  frames(1);
  // Lifted outside the list, on the figure.
  tap({300, 600});
  EXPECT_EQ(scene_->selectedItem(), 0);
  EXPECT_EQ(Dress_Count, 0);
  EXPECT_TRUE(dispatching());
}

TEST_F(DressupTest, LastFingerOfABatchCounts) {
  build();
  auto batch = [](eng::TouchPhase phase, eng::Vec2 a, eng::Vec2 b) {
    eng::Director::instance().eventDispatcher().dispatchTouches(
        phase, {{1, {a.x, 1136 - a.y}}, {2, {b.x, 1136 - b.y}}});
  };
  batch(eng::TouchPhase::kBegan, button(3), {300, 600});
  batch(eng::TouchPhase::kEnded, button(3), {300, 600});
  frames(1);
  EXPECT_EQ(scene_->currentCategory(), 0);
  batch(eng::TouchPhase::kBegan, {300, 600}, button(3));
  batch(eng::TouchPhase::kEnded, {300, 600}, button(3));
  frames(1);
  EXPECT_EQ(scene_->currentCategory(), 2);
}

TEST_F(DressupTest, CompletionOnceThenPhotoThroughTheLevelMapButton) {
  build();
  dress(1, 3);
  dress(2, 9);
  dress(3, 5);
  EXPECT_EQ(scene_->background()->opacity(), dressup::kUnfinishedOpacity);
  EXPECT_EQ(eng::engine().settings().getInt("Level_4_open"), 0);
  dress(4, 6);
  EXPECT_EQ(scene_->background()->opacity(), dressup::kCompletedOpacity);
  EXPECT_EQ(scene_->settingPanel()->openFlag(), 1);
  EXPECT_TRUE(scene_->completionEmitter()->isActive());
  // Written and flushed: a fresh store on the same file reads it.
  EXPECT_EQ(eng::SettingsStore(dataDir() + "/settings.plist").getInt("Level_4_open"), 1);

  // Not written again on later choices of the visit.
  eng::engine().settings().setInt("Level_4_open", 0);
  dress(4, 7);
  EXPECT_EQ(eng::engine().settings().getInt("Level_4_open"), 0);

  const std::string photo = photo::photoPath(photo::kDressupFile);
  EXPECT_FALSE(std::filesystem::exists(photo));
  seconds(1.0);  // the panel's buttons are enabled
  tap(levelMapButton());
  seconds(0.6);
  ASSERT_TRUE(std::filesystem::exists(photo));
  eng::Image image;
  ASSERT_TRUE(eng::loadPngFile(photo, &image));
  EXPECT_EQ(image.width, 640);
  EXPECT_EQ(image.height, 1136);
  EXPECT_EQ(image.pixel(2, 2)[3], 0) << "no background in the photo";
  EXPECT_GT(image.pixel(340, 1136 - 618)[3], 0) << "the figure is";
  seconds(0.6);
  EXPECT_NE(layerOf<Level_Screen>(running()), nullptr);
}

TEST_F(DressupTest, LeavingUnfinishedOrByTheBackKeyWritesNoPhoto) {
  const std::string photo = photo::photoPath(photo::kDressupFile);
  // Unfinished, through the level-map button.
  build();
  dress(1, 2);
  tap({58, 1075});
  seconds(1.0);
  tap(levelMapButton());
  seconds(1.2);
  EXPECT_NE(layerOf<Level_Screen>(running()), nullptr);
  EXPECT_FALSE(std::filesystem::exists(photo));

  // Finished, through the back key.
  build();
  for (int n = 1; n <= 4; ++n)
    dress(n, 1);
  ASSERT_EQ(scene_->background()->opacity(), dressup::kCompletedOpacity);
  key(eng::KeyCode::kBack);
  seconds(1.2);
  EXPECT_NE(layerOf<Level_Screen>(running()), nullptr);
  EXPECT_FALSE(std::filesystem::exists(photo));
}

}  // namespace
