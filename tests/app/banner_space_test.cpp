#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "app_fixture.h"
#include "engine/scene/director.h"
#include "game/app/banner_space.h"
#include "game/app/settings_keys.h"

namespace {

class BannerSpaceTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    eng::engine().openSettings(settingsPath());
  }
};

TEST_F(BannerSpaceTest, OnlyARatioBetweenZeroAndOneSqueezes) {
  struct Case {
    std::optional<float> stored;  // nothing: the key was never written
    float squeeze;
  };
  const Case cases[] = {
      {std::nullopt, 1.0f}, {1.0f, 1.0f},
      {0.9f, 0.9f},         {0.25f, 0.25f},
      {0.0f, 1.0f},         {-0.5f, 1.0f},
      {1.5f, 1.0f},         {std::numeric_limits<float>::quiet_NaN(), 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
    eng::engine().openSettings(settingsPath() + ".case");
    if (c.stored)
      eng::engine().settings().setFloat(keys::kAdScaleRatio, *c.stored);
    EXPECT_FLOAT_EQ(banner_space::ratio(), c.squeeze);

    eng::Ref<eng::Scene> scene = eng::Scene::create();
    scene->setScale(1.0f, 0.5f);
    banner_space::squeeze(scene.get());
    EXPECT_FLOAT_EQ(scene->scaleY(), c.squeeze);
    EXPECT_FLOAT_EQ(scene->scaleX(), 1.0f) << "the width is never touched";
    banner_space::lift(scene.get());
    EXPECT_FLOAT_EQ(scene->scaleY(), 1.0f);
  }
  banner_space::squeeze(nullptr);
  banner_space::lift(nullptr);
}

TEST_F(BannerSpaceTest, AStoredRatioReachesTheFileAndAnUnchangedOneWritesNothing) {
  EXPECT_TRUE(banner_space::store(0.8f));
  EXPECT_FLOAT_EQ(storeOnDisk().getFloat(keys::kAdScaleRatio), 0.8f);

  // A value set behind the store's back is not flushed by storing the same ratio again.
  eng::engine().settings().setInt(keys::kIsReviewCancle, keys::kReviewDone);
  EXPECT_FALSE(banner_space::store(0.8f));
  EXPECT_FALSE(storeOnDisk().contains(keys::kIsReviewCancle));

  banner_space::clear();
  EXPECT_FLOAT_EQ(storeOnDisk().getFloat(keys::kAdScaleRatio), 1.0f);
  EXPECT_TRUE(storeOnDisk().contains(keys::kIsReviewCancle));
}

TEST_F(BannerSpaceTest, SceneSwitchesGiveTheNewSceneTheRoom) {
  eng::Director& director = eng::Director::instance();
  director.reset();
  banner_space::keepOnSceneSwitches(director);
  banner_space::store(0.75f);
  eng::Ref<eng::Scene> first = eng::Scene::create();
  director.runWithScene(first);
  director.mainLoop(1.0f / 60);
  EXPECT_FLOAT_EQ(first->scaleY(), 0.75f);

  banner_space::store(1.0f);
  eng::Ref<eng::Scene> second = eng::Scene::create();
  director.replaceScene(second);
  director.mainLoop(1.0f / 60);
  EXPECT_FLOAT_EQ(first->scaleY(), 1.0f) << "the leaving scene at full height";
  EXPECT_FLOAT_EQ(second->scaleY(), 1.0f);
  director.reset();
}

}  // namespace
