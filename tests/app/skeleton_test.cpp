#include <gtest/gtest.h>

#include "engine/scene/director.h"
#include "game/app/scene_skeleton.h"

namespace {

class LockLayer : public GameLayer {
 public:
  bool init() override {
    addTouchListener();
    addKeyboardListener();
    return true;
  }
};

class BrokenLayer : public GameLayer {
 public:
  bool init() override { return false; }
};

TEST(SceneSkeletonTest, ASecondLockRestartsTheWait) {
  eng::Director& d = eng::Director::instance();
  d.reset();
  eng::Ref<eng::Scene> scene = GameLayer::createSceneWith<LockLayer>();
  d.runWithScene(scene);
  auto* layer = static_cast<LockLayer*>(scene->children().at(0).get());
  layer->setToucheOff(0.5f);
  d.runFor(0.2);
  layer->setToucheOff(0.5f);
  d.runFor(0.45);  // 0.65 s after the first call
  // The first lock alone would have ended at 0.5 s. The second began at 0.2 s, so it holds until
  // 0.7 s.
  EXPECT_FALSE(layer->touchListener()->isEnabled());
  d.runFor(0.1);  // 0.75 s
  EXPECT_TRUE(layer->touchListener()->isEnabled());
}

TEST(SceneSkeletonTest, ALayerThatFailsToBuildLeavesTheSceneEmpty) {
  eng::Director::instance().reset();
  eng::Ref<eng::Scene> scene = GameLayer::createSceneWith<BrokenLayer>();
  EXPECT_TRUE(scene->children().empty());
}

TEST(SceneSkeletonTest, HitTestsUseBoxesInTheLayerSpace) {
  eng::Director::instance().reset();
  eng::Ref<eng::Scene> scene = GameLayer::createSceneWith<LockLayer>();
  auto* layer = static_cast<LockLayer*>(scene->children().at(0).get());
  eng::Ref<eng::Node> panel = eng::Node::create();
  panel->setPosition(-320, 570);
  layer->addChild(panel);
  eng::Ref<eng::Node> button = eng::Node::create();
  button->setContentSize({100, 100});
  button->setAnchorPoint({0.5f, 0.5f});
  button->setPosition(388, 505);
  panel->addChild(button);
  EXPECT_TRUE(layer->hits(button.get(), {68, 1075}));
  EXPECT_FALSE(layer->hits(button.get(), {388, 505}));
  button->setScale(0);
  EXPECT_FALSE(layer->hits(button.get(), {68, 1075}));
}

}  // namespace
