#include <gtest/gtest.h>

#include "engine/scene/director.h"

namespace eng {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    director.reset();
    director.setDesignResolution({640, 1136});
    director.setViewSize({320, 568});  // half-size window: exact fit scales by 2
    scene = Scene::create();
    director.runWithScene(scene);
    director.mainLoop(kFrame);
  }
  // The view size belongs to the shared Director, so it is put back to the design size for tests
  // that run later.
  void TearDown() override { director.setViewSize({640, 1136}); }

  // A listener on a new child of the scene that records what it hears.
  Ref<TouchListener> listen(int z, std::vector<std::string>& log, const std::string& who,
                            bool claim = false) {
    Ref<Node> node = Node::create();
    scene->addChild(node, z);
    Ref<TouchListener> l = TouchListener::create();
    l->onTouchesBegan = [&log, who, claim](const std::vector<Touch*>& t, TouchEvent& e) {
      log.push_back(who + " began " + std::to_string(t.size()));
      if (claim)
        e.claim(t[0]);
    };
    l->onTouchesEnded = [&log, who](const std::vector<Touch*>& t, TouchEvent&) {
      log.push_back(who + " ended " + std::to_string(t.size()));
    };
    director.eventDispatcher().addListener(l, node.get());
    return l;
  }
  void tap(Vec2 view) {
    director.eventDispatcher().dispatchTouches(TouchPhase::kBegan, {{1, view}});
    director.eventDispatcher().dispatchTouches(TouchPhase::kEnded, {{1, view}});
  }

  Director& director = Director::instance();
  Ref<Scene> scene;
};

TEST_F(InputTest, TopmostListenerHearsFirstAndCanClaim) {
  std::vector<std::string> log;
  listen(0, log, "below");
  listen(100, log, "panel", /*claim=*/true);
  tap({10, 10});
  EXPECT_EQ(log, (std::vector<std::string>{"panel began 1", "panel ended 1"}));

  log.clear();
  std::vector<std::string> other;
  Ref<Node> node = Node::create();
  scene->addChild(node, 50);
  Ref<TouchListener> l = TouchListener::create();
  director.eventDispatcher().addListener(l, node.get());  // no handlers: hears and does nothing
  tap({10, 10});
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(InputTest, DisabledListenersGlobalSwitchAndTransitionsHoldInputBack) {
  std::vector<std::string> log;
  Ref<TouchListener> l = listen(0, log, "scene");
  l->setEnabled(false);
  tap({10, 10});
  l->setEnabled(true);
  director.eventDispatcher().setEnabled(false);
  tap({10, 10});
  director.eventDispatcher().setEnabled(true);
  // Neither the disabled listener nor the disabled dispatcher let its tap through.
  EXPECT_TRUE(log.empty());
  tap({10, 10});
  // Two lines are the last tap's beginning and end, so the earlier taps were dropped and not kept
  // for later.
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(InputTest, ViewToDesignConversionFollowsExactFit) {
  Vec2 got;
  Ref<TouchListener> l = TouchListener::create();
  l->onTouchesBegan = [&](const std::vector<Touch*>& t, TouchEvent&) { got = t[0]->location(); };
  director.eventDispatcher().addListener(l, scene.get());
  tap({160, 142});  // view y grows downwards
  EXPECT_EQ(got, Vec2(320, 852));
}

TEST_F(InputTest, ListenersOfNodesOutsideTheSceneHearNothingAndRemovalIsSafe) {
  std::vector<std::string> log;
  Ref<Node> loose = Node::create();
  Ref<TouchListener> l = TouchListener::create();
  l->onTouchesBegan = [&](const std::vector<Touch*>&, TouchEvent&) { log.push_back("loose"); };
  director.eventDispatcher().addListener(l, loose.get());

  // A handler that removes its own node (and so its listener) mid-dispatch.
  Ref<Node> selfRemoving = Node::create();
  scene->addChild(selfRemoving, 10);
  Ref<TouchListener> r = TouchListener::create();
  r->onTouchesBegan = [&](const std::vector<Touch*>&, TouchEvent&) {
    log.push_back("removing");
    selfRemoving->removeFromParent();
  };
  director.eventDispatcher().addListener(r, selfRemoving.get());
  listen(0, log, "below");
  tap({1, 1});
  tap({1, 1});
  EXPECT_EQ(log, (std::vector<std::string>{"removing", "below began 1", "below ended 1",
                                           "below began 1", "below ended 1"}));
}

TEST_F(InputTest, KeysReachEveryEnabledListenerTopFirst) {
  std::vector<std::string> log;
  for (auto [z, who] : {std::pair{0, "scene"}, std::pair{100, "panel"}}) {
    Ref<Node> node = Node::create();
    scene->addChild(node, z);
    Ref<KeyboardListener> k = KeyboardListener::create();
    k->onKeyReleased = [&log, w = std::string(who)](KeyCode key) {
      if (key == KeyCode::kBack)
        log.push_back(w);
    };
    director.eventDispatcher().addListener(k, node.get());
  }
  director.eventDispatcher().dispatchKey(KeyCode::kBack, false);
  EXPECT_EQ(log, (std::vector<std::string>{"panel", "scene"}));
}

}  // namespace
}  // namespace eng
