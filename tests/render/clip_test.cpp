// The renderer's scissor clip stack on real GL: what is drawn between pushClip and popClip
// stays inside the box, nested boxes intersect, and a clip holds across custom commands and
// render-target passes drawn in between (which are not clipped themselves).

#include <functional>
#include <vector>

#include "engine/render/render_target.h"
#include "engine/render/sprite.h"
#include "tests/render/gl_test_support.h"

namespace eng::test {
namespace {

constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kGreen{0, 255, 0, 255};

// Clips its children (and whatever `inside` submits first) to `box`, as a scroll view does.
class ClipNode : public Node {
 public:
  Rect box;
  std::function<void(Renderer&)> inside;

  void visit(Renderer& renderer, const AffineTransform& parentToWorld) override {
    renderer.pushClip(globalZOrder(), box);
    if (inside)
      inside(renderer);
    Node::visit(renderer, parentToWorld);
    renderer.popClip(globalZOrder());
  }
};

// Pixels of `image` (design points, y up) in [x0, x1) x [y0, y1) that equal `colour`.
int countOf(const Image& image, int x0, int y0, int x1, int y1, Rgba colour) {
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x)
      n += pixelAt(image, x, y) == colour ? 1 : 0;
  }
  return n;
}

class ClipTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    writeSolidPng("white.png", 640, 1136, kWhite);
    writeSolidPng("green.png", 50, 50, kGreen);
  }

  // A full-screen white sprite.
  static Ref<Sprite> fullScreen() {
    Ref<Sprite> s = Sprite::create("white.png");
    s->setAnchorPoint({0, 0});
    return s;
  }
};

TEST_F(ClipTest, DrawingStaysInTheBoxAcrossCustomCommandsAndPasses) {
  Ref<RenderTarget> target = RenderTarget::create(50, 50);
  ASSERT_TRUE(target);
  struct Case {
    const char* name;
    std::function<void(Renderer&)> inside;
    bool fillsTarget;
  };
  const std::vector<Case> cases = {
      {"nothing between", nullptr, false},
      {"a custom command that turns the scissor off",
       [](Renderer& r) {
         r.addCustomCommand(0, [](Renderer&) {
           glDisable(GL_SCISSOR_TEST);
           glScissor(0, 0, 1, 1);
         });
       },
       false},
      {"a render target's pass, itself unclipped",
       [&target](Renderer&) {
         target->beginWithClear({0, 1, 0, 1});
         target->end();
       },
       true},
  };
  for (const Case& c : cases) {
    Ref<Scene> scene = Scene::create();
    Ref<ClipNode> clip = make<ClipNode>();
    clip->box = Rect(100, 200, 200, 300);
    clip->inside = c.inside;
    clip->addChild(fullScreen());
    scene->addChild(clip);
    // The target's surface shown outside the box, after it: all of it green if its pass
    // (its clear) was not clipped by the box around it.
    target->setPosition(500, 1000);
    scene->addChild(target);
    const Image screen = drawScene(scene);
    EXPECT_EQ(countOf(screen, 0, 0, 640, 1136, kWhite), 200 * 300) << c.name;
    EXPECT_EQ(countOf(screen, 100, 200, 300, 500, kWhite), 200 * 300) << c.name;
    if (c.fillsTarget) {
      EXPECT_EQ(countOf(screen, 475, 975, 525, 1025, kGreen), 50 * 50) << c.name;
    }
    target->removeFromParent(false);
    Director::instance().reset();
  }
}

TEST_F(ClipTest, NestedClipsIntersectAndTheOuterComesBack) {
  Ref<Scene> scene = Scene::create();
  Ref<ClipNode> outer = make<ClipNode>();
  outer->box = Rect(100, 100, 300, 300);  // x 100..400, y 100..400
  Ref<ClipNode> inner = make<ClipNode>();
  inner->box = Rect(300, 50, 300, 200);  // x 300..600, y 50..250
  inner->addChild(fullScreen());
  outer->addChild(inner);
  // Drawn after the inner clip ends: clipped by the outer one only.
  Ref<Sprite> after = Sprite::create("green.png");
  after->setPosition(150, 350);
  outer->addChild(after);
  scene->addChild(outer);
  // After both: not clipped at all.
  Ref<Sprite> outside = Sprite::create("green.png");
  outside->setPosition(500, 1000);
  scene->addChild(outside);

  const Image screen = drawScene(scene);
  keepScreenshot("clip_nested");
  EXPECT_EQ(countOf(screen, 0, 0, 640, 1136, kWhite), 100 * 150) << "the intersection only";
  EXPECT_EQ(countOf(screen, 300, 100, 400, 250, kWhite), 100 * 150);
  EXPECT_EQ(countOf(screen, 125, 325, 175, 375, kGreen), 50 * 50) << "inside the outer box";
  EXPECT_EQ(countOf(screen, 475, 975, 525, 1025, kGreen), 50 * 50) << "no clip left on";
}

}  // namespace
}  // namespace eng::test
