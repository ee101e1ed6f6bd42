// The settings panel in a scene of its own, driven by real touches through its menu.

#include "game/common/setting_panel.h"

#include <filesystem>
#include <fstream>

#include "engine/render/texture.h"
#include "game/app/app_delegate.h"
#include "game/common/parental_gate.h"
#include "game/menus/level_screen.h"
#include "tests/common/activity_fixture.h"

namespace {

using activity_test::ActivityTest;

constexpr eng::Vec2 kPanelAt{-320, 570};
// Item 1 on screen; items unfolded downwards stand one image height (100) apart.
constexpr eng::Vec2 kSettingsButton{68, 1075};
constexpr float kItemHeight = 100;
eng::Vec2 unfoldedDown(int tag) {
  return {kSettingsButton.x, kSettingsButton.y - (tag - SettingPanel::kSettingsTag) * kItemHeight};
}

// A layer that can take a photo, counting how often it did.
class PhotoLayer : public GameLayer, public PhotoScene {
 public:
  bool init() override {
    background_ = eng::Sprite::create();
    addChild(background_);
    return GameLayer::init();
  }
  void Take_Photo() override { ++photos; }
  eng::Node* background() const override { return background_.get(); }
  int photos = 0;
  eng::Ref<eng::Sprite> background_;
};

class SettingPanelTest : public ActivityTest {
 protected:
  // The share button as it acts without a parental gate (the gate's own tests put it in front).
  void SetUp() override {
    ActivityTest::SetUp();
    ParentalGate::setOn(false);
  }
  void TearDown() override {
    ParentalGate::setOn(ParentalGate::isBuiltOn());
    ActivityTest::TearDown();
  }

  // A scene whose layer (a PhotoLayer when asked) carries a panel placed as the spa does.
  SettingPanel* build(bool photoLayer = false) {
    eng::Ref<eng::Scene> scene = eng::Scene::create();
    eng::Ref<GameLayer> layer;
    if (photoLayer) {
      auto photo = eng::make<PhotoLayer>();
      photo->init();
      photo_ = photo.get();
      layer = photo;
    } else {
      layer = eng::make<GameLayer>();
      layer->init();
    }
    scene->addChild(layer);
    panel_ = SettingPanel::create();
    panel_->setPosition(kPanelAt);
    layer->addChild(panel_, 100);
    run(scene);
    return panel_.get();
  }
  eng::Vec2 itemPosition(int tag) const { return panel_->item(tag)->position(); }

  eng::Ref<SettingPanel> panel_;
  PhotoLayer* photo_ = nullptr;
};

TEST_F(SettingPanelTest, BuildsFoldedWithOnlyTheSettingsButtonShown) {
  build();
  for (int tag = SettingPanel::kSettingsTag; tag <= SettingPanel::kShareTag; ++tag) {
    eng::MenuItemImage* item = panel_->item(tag);
    ASSERT_NE(item, nullptr) << tag;
    EXPECT_EQ(item->position(), SettingPanel::kItemPosition) << tag;
    const bool first = tag == SettingPanel::kSettingsTag;
    EXPECT_EQ(item->isVisible(), first) << tag;
    EXPECT_EQ(item->isEnabled(), first) << tag;
  }
  EXPECT_EQ(panel_->openFlag(), 0);
  EXPECT_EQ(panel_->layoutMode(), SettingPanel::kUnfoldDown);
}

TEST_F(SettingPanelTest, SettingsButtonTwiceQuicklyEndsFolded) {
  build();
  tap(kSettingsButton);
  EXPECT_EQ(panel_->openFlag(), 1);
  EXPECT_EQ(started(SettingPanel::kTapSound), 2);  // unfolding taps twice
  tap(kSettingsButton);
  seconds(1.0);
  EXPECT_EQ(panel_->openFlag(), 0);
  for (int tag = SettingPanel::kLevelMapTag; tag <= SettingPanel::kShareTag; ++tag) {
    EXPECT_FALSE(panel_->item(tag)->isVisible()) << tag;
    EXPECT_EQ(itemPosition(tag), SettingPanel::kItemPosition) << tag;
  }
}

TEST_F(SettingPanelTest, UnfoldTargetsPerLayoutMode) {
  // Mode 1 goes down by one image height per item; mode 2 goes right from where the item
  // stands, 1.2 widths per item from the button, 1 width from penal_open, so penal_open on an
  // open panel pushes the items one more set to the right.
  build();
  tap(kSettingsButton);
  seconds(1.0);
  for (int tag = SettingPanel::kLevelMapTag; tag <= SettingPanel::kShareTag; ++tag) {
    const int i = tag - SettingPanel::kSettingsTag;
    EXPECT_EQ(itemPosition(tag), (eng::Vec2{388, 505 - i * kItemHeight})) << tag;
  }
  tap(kSettingsButton);
  seconds(1.0);

  panel_->setLayoutMode(SettingPanel::kUnfoldRight);
  tap(kSettingsButton);
  seconds(1.0);
  for (int tag = SettingPanel::kLevelMapTag; tag <= SettingPanel::kShareTag; ++tag) {
    const float i = static_cast<float>(tag - SettingPanel::kSettingsTag);
    const float w = panel_->item(tag)->contentSize().width;
    EXPECT_NEAR(itemPosition(tag).x, 388 + 1.2f * i * w, 1e-3) << tag;
  }
  panel_->penal_open();
  seconds(1.0);
  for (int tag = SettingPanel::kLevelMapTag; tag <= SettingPanel::kShareTag; ++tag) {
    const float i = static_cast<float>(tag - SettingPanel::kSettingsTag);
    const float w = panel_->item(tag)->contentSize().width;
    EXPECT_NEAR(itemPosition(tag).x, 388 + 2.2f * i * w, 1e-3) << tag;
    EXPECT_EQ(itemPosition(tag).y, 505) << tag;
  }
}

TEST_F(SettingPanelTest, LevelButtonWaitsHalfASecondAfterPenalOpenThenLeadsToTheLevelMap) {
  build();
  panel_->penal_open();
  seconds(0.3);
  tap(unfoldedDown(SettingPanel::kLevelMapTag));
  EXPECT_FALSE(panel_->isScheduled(SettingPanel::kNavigationKey));
  seconds(1.0);
  EXPECT_EQ(layerOf<Level_Screen>(running()), nullptr);
  // The pulse has begun (1 s after penal_open) and the items are enabled now.
  EXPECT_GT(panel_->item(SettingPanel::kLevelMapTag)->numberOfRunningActions(), 0u);

  tap(unfoldedDown(SettingPanel::kLevelMapTag));
  EXPECT_TRUE(panel_->isScheduled(SettingPanel::kNavigationKey));
  seconds(0.5 + 0.5 + 0.1);  // the delay, then the fade
  EXPECT_NE(layerOf<Level_Screen>(running()), nullptr);
}

TEST_F(SettingPanelTest, MusicButtonSwitchesMusicOnlyAndSwapsItsImage) {
  build();
  eng::AudioEngine& audio = eng::engine().audio();
  AppDelegate::setMusicStatus(1.0f);
  const float effects = audio.effectsVolume();
  tap(kSettingsButton);
  seconds(0.9);
  eng::engine().audio().clearStartedEffects();
  eng::MenuItemImage* music = panel_->item(SettingPanel::kMusicTag);

  tap(unfoldedDown(SettingPanel::kMusicTag));
  EXPECT_EQ(started(SettingPanel::kTapSound), 1);
  EXPECT_FALSE(isMusicOn);
  EXPECT_EQ(audio.backgroundMusicVolume(), 0.0f);
  EXPECT_EQ(audio.effectsVolume(), effects);
  EXPECT_EQ(music->normalImage()->imageName(), SettingPanel::kMusicOffImage);
  EXPECT_FALSE(music->isEnabled());  // for 0.3 s

  seconds(0.4);
  eng::engine().audio().clearStartedEffects();
  tap(unfoldedDown(SettingPanel::kMusicTag));
  EXPECT_EQ(started(SettingPanel::kTapSound), 0);  // switching on plays no tap
  EXPECT_TRUE(isMusicOn);
  EXPECT_GT(audio.backgroundMusicVolume(), 0.0f);
  EXPECT_EQ(music->normalImage()->imageName(), SettingPanel::kMusicOnImage);
}

TEST_F(SettingPanelTest, ShareCapturesUnsqueezedSharesAndRestoresTheSqueeze) {
  build();
  eng::engine().settings().setFloat(keys::kAdScaleRatio, 0.9f);
  running()->setScaleY(0.9f);
  tap(kSettingsButton);
  seconds(0.9);
  down(unfoldedDown(SettingPanel::kShareTag));
  frames(1);
  up(unfoldedDown(SettingPanel::kShareTag));
  EXPECT_EQ(loadingBars_, 1);
  EXPECT_TRUE(isShareRunning);
  EXPECT_FALSE(panel_->isVisible());
  EXPECT_EQ(running()->scaleY(), 1.0f);
  frames(1);  // the capture is taken after this frame is drawn
  ASSERT_EQ(shared_.size(), 1u);
  EXPECT_EQ(shared_[0], dataDir() + "/" + SettingPanel::kScreenshotFile);
  EXPECT_TRUE(std::filesystem::exists(shared_[0]));
  EXPECT_TRUE(panel_->isVisible());
  EXPECT_FLOAT_EQ(running()->scaleY(), 0.9f);
  EXPECT_TRUE(isShareRunning);  // until the host says the sheet closed

  // A second share while the first runs does nothing.
  seconds(0.4);
  tap(unfoldedDown(SettingPanel::kShareTag));
  frames(2);
  EXPECT_EQ(loadingBars_, 1);
  EXPECT_EQ(shared_.size(), 1u);
  EXPECT_TRUE(panel_->isVisible());
}

TEST_F(SettingPanelTest, FailedCaptureShowsThePanelRestoresTheSqueezeAndEndsTheShare) {
  build();
  eng::engine().settings().setFloat(keys::kAdScaleRatio, 0.9f);
  running()->setScaleY(0.9f);
  tap(kSettingsButton);
  seconds(0.9);
  // A plain file where the writable directory was: the screenshot cannot be written.
  std::filesystem::remove_all(dataDir());
  std::ofstream(dataDir()) << "in the way";
  tap(unfoldedDown(SettingPanel::kShareTag));
  frames(1);
  EXPECT_TRUE(shared_.empty());
  EXPECT_TRUE(panel_->isVisible());
  EXPECT_FLOAT_EQ(running()->scaleY(), 0.9f);
  EXPECT_FALSE(isShareRunning);

  // The button works again.
  std::filesystem::remove(dataDir());
  std::filesystem::create_directories(dataDir());
  seconds(0.4);
  tap(unfoldedDown(SettingPanel::kShareTag));
  frames(1);
  EXPECT_EQ(loadingBars_, 2);
  EXPECT_EQ(shared_.size(), 1u);
}

TEST_F(SettingPanelTest, PhotoBeforeTheLevelMapOnlyForFinishedPhotoPhases) {
  struct Case {
    int phase;
    uint8_t backgroundOpacity;
    int photos;
  };
  const Case cases[] = {{3, 254, 1}, {4, 254, 1}, {5, 254, 1},
                        {3, 255, 0}, {1, 254, 0}, {2, 254, 0}};
  for (const Case& c : cases) {
    build(true);
    which_phase = c.phase;
    photo_->background_->setOpacity(c.backgroundOpacity);
    panel_->navigationLevel();
    EXPECT_EQ(photo_->photos, c.photos)
        << "phase " << c.phase << ", background " << int(c.backgroundOpacity);
    eng::Director::instance().reset();
    view().renderer().installInto(eng::Director::instance());
  }
  which_phase = 1;
}

TEST_F(SettingPanelTest, BackKeyLeadsToTheLevelMapUnlessTheRatePopupIsUp) {
  build();
  isReviewRunning = true;
  key(eng::KeyCode::kBack);
  seconds(0.7);
  EXPECT_EQ(layerOf<Level_Screen>(running()), nullptr);
  isReviewRunning = false;
  key(eng::KeyCode::kBack);
  EXPECT_FALSE(panel_->keyboardListener()->isEnabled());
  seconds(0.7);
  EXPECT_NE(layerOf<Level_Screen>(running()), nullptr);
}

}  // namespace
