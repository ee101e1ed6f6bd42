#include <gtest/gtest.h>

#include <map>

#include "engine/actions/actions.h"
#include "game/common/helper_class.h"
#include "menu_fixture.h"

namespace menus_test {
namespace {

class HelperTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // An empty scene keeps other nodes from adding sounds or emitters to the counts.
    launchInto([] { return eng::Scene::create(); });
    helper_ = helper_class::create();
    ASSERT_TRUE(helper_);
    eng::Director::instance().runningScene()->addChild(helper_, 1001);
    eng::engine().audio().clearStartedEffects();
  }

  // Looks at direct children only, which is where the helper puts its emitters.
  static int emittersIn(const eng::Node* node) {
    int n = 0;
    for (const auto& child : node->children())
      n += dynamic_cast<const eng::ParticleSystem*>(child.get()) != nullptr;
    return n;
  }

  eng::Ref<helper_class> helper_;
};

TEST_F(HelperTest, TwoBurstsInOneFrameFireOnlyTheSecond) {
  helper_->parti_main({100, 200}, 0.0f);
  eng::ParticleSystem* first = helper_->burstEmitter();
  helper_->parti_main({400, 700}, 0.0f);
  eng::ParticleSystem* second = helper_->burstEmitter();
  ASSERT_NE(first, nullptr) << "burst files missing from the resources";
  ASSERT_NE(second, nullptr);
  ASSERT_NE(first, second);
  EXPECT_EQ(emittersIn(helper_.get()), 2) << "the earlier emitter stays in the helper";

  EXPECT_EQ(eng::engine().audio().startedEffects().size(), 0u) << "nothing before the frame";
  frames(1);
  EXPECT_EQ(eng::engine().audio().startedEffects().size(), 2u) << "fired on the next frame";
  frames(30);
  const auto& started = eng::engine().audio().startedEffects();
  ASSERT_EQ(started.size(), 2u) << "one pair of sounds";
  EXPECT_TRUE(started[0].name == helper_class::kParticleSound ||
              started[0].name == helper_class::kSparkleSound)
      << started[0].name;
  EXPECT_EQ(started[1].name, helper_class::kSparkleSound);
  EXPECT_EQ(first->emittedCount(), 0) << "the replaced burst never fires";
  EXPECT_GT(second->emittedCount(), 0);
  EXPECT_EQ(second->position(), (eng::Vec2{400, 700}));
}

TEST_F(HelperTest, EveryEffectFileMakesAnEmitterAndBothSoundPairsOccur) {
  // Sixty bursts pick each of the three files many times over (seeded: reproducible).
  eng::engine().random().seed(7);
  std::map<std::string, int> firstSounds;
  for (int i = 0; i < 60; ++i) {
    eng::engine().audio().clearStartedEffects();
    helper_->parti_main({320, 568}, 0.0f);
    ASSERT_NE(helper_->burstEmitter(), nullptr) << "burst " << i;
    frames(2);
    ASSERT_EQ(eng::engine().audio().startedEffects().size(), 2u) << "burst " << i;
    firstSounds[eng::engine().audio().startedEffects().front().name]++;
  }
  EXPECT_EQ(firstSounds.size(), 2u);
  EXPECT_EQ(emittersIn(helper_.get()), 60) << "every burst keeps its emitter until the scene ends";
}

TEST_F(HelperTest, PulsesEndAtFullSize) {
  struct Case {
    const char* what;
    float startScale;
    bool endlessFirst;
  };
  const Case cases[] = {{"from scale 0.5", 0.5f, false}, {"during an endless pulse", 1.0f, true}};
  for (const Case& c : cases) {
    eng::Ref<eng::Node> node = eng::Node::create();
    eng::Director::instance().runningScene()->addChild(node);
    node->setScale(c.startScale);
    if (c.endlessFirst) {
      helper_class::Scale_in_out(node.get());
      run(1.0);
      ASSERT_LT(node->scale(), 1.0f) << c.what << ": the endless pulse is under way";
    }
    helper_class::Scale_in_out_once(node.get());
    run(0.2);
    EXPECT_NEAR(node->scale(), 0.93f, 1e-3f) << c.what;
    run(0.2 + kFrameSeconds);
    EXPECT_FLOAT_EQ(node->scale(), 1.0f) << c.what;
    EXPECT_EQ(node->numberOfRunningActions(), 0u) << c.what << ": nothing keeps running";
    run(1.0);
    EXPECT_FLOAT_EQ(node->scale(), 1.0f) << c.what;
  }
}

}  // namespace
}  // namespace menus_test
