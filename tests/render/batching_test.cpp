// Batching and culling, read from the renderer's per-frame statistics.

#include <functional>
#include <vector>

#include "engine/render/sprite.h"
#include "game/common/sprite_with_hue.h"
#include "tests/render/gl_test_support.h"

namespace eng::test {
namespace {

class BatchingTest : public GlTest {
 protected:
  // The base SetUp comes first because it creates the directory that the two images are written
  // to.
  void SetUp() override {
    GlTest::SetUp();
    writeSolidPng("a.png", 8, 8, {255, 0, 0, 255});
    writeSolidPng("b.png", 8, 8, {0, 255, 0, 255});
  }

  Ref<Sprite> sprite(const char* file, int i) {
    // Positions stay inside the 640 x 1136 view for any non-negative i, so none of these sprites
    // is lost to culling: x runs from 10 to 629 and y goes up by one every 68 sprites. For i =
    // 100, x is 10 + 900 % 620 = 290 and y is 11.
    Ref<Sprite> s = Sprite::create(file);
    s->setPosition(static_cast<float>(10 + (i * 9) % 620),
                   static_cast<float>(10 + (i / 68) % 1100));
    return s;
  }

  // A whole frame (damage tracking would draw only what changed since the case before).
  FrameStats frame(const Ref<Scene>& scene) {
    view().renderer().invalidateScreen();
    drawScene(scene);
    return view().renderer().lastFrameStats();
  }
};

TEST_F(BatchingTest, BatchTable) {
  struct Case {
    const char* name;
    std::function<void(Scene&)> build;
    int drawCalls, quads;
    // One kind of break is counted per row; the draw-call total catches a split for some other
    // reason.
    BatchBreak reason;
    int breaks;
  };
  const std::vector<Case> cases = {
      {"100 sprites of one texture: one call",
       [this](Scene& s) {
         for (int i = 0; i < 100; ++i)
           s.addChild(sprite("a.png", i));
       },
       1, 100, BatchBreak::Texture, 0},
      {"alternating textures: one call each",
       [this](Scene& s) {
         // Twenty sprites have 19 neighbouring pairs and each pair changes texture, so there are
         // 19 breaks and 20 calls.
         for (int i = 0; i < 20; ++i)
           s.addChild(sprite(i % 2 ? "b.png" : "a.png", i));
       },
       20, 20, BatchBreak::Texture, 19},
      {"runs of a texture batch",
       [this](Scene& s) {
         // Sprites 0-9 use a, 10-19 use b and 20-29 use a again: two changes, three calls. The two
         // runs of a are not merged across b, since all share one global z.
         for (int i = 0; i < 30; ++i)
           s.addChild(sprite(i < 10 || i >= 20 ? "a.png" : "b.png", i));
       },
       3, 30, BatchBreak::Texture, 2},
      {"a hue sprite breaks the batch",
       [this](Scene& s) {
         for (int i = 0; i < 5; ++i)
           s.addChild(sprite("a.png", i));
         // Same image as its neighbours, so only the program state can break the batch: once going
         // into the hue sprite and once coming out.
         Ref<SpriteWithHue> hue = SpriteWithHue::create("a.png");
         hue->setPosition(300, 300);
         s.addChild(hue);
         for (int i = 0; i < 5; ++i)
           s.addChild(sprite("a.png", i));
       },
       3, 11, BatchBreak::ProgramState, 2},
      {"hue sprites at the same hue and opacity batch with each other",
       [](Scene& s) {
         for (int i = 0; i < 3; ++i) {
           Ref<SpriteWithHue> hue = SpriteWithHue::create("a.png");
           hue->setPosition(300, 300);
           hue->setHue(1.5f);
           s.addChild(hue);
         }
       },
       1, 3, BatchBreak::ProgramState, 0},
      {"hue sprites at another hue or opacity do not",
       [](Scene& s) {
         // Each sprite differs from the one before it: (hue 0, 255), (0.5, 255), (0, 255), (0,
         // 200). The first and third are equal but not adjacent, so they do not join.
         for (int i = 0; i < 4; ++i) {
           Ref<SpriteWithHue> hue = SpriteWithHue::create("a.png");
           hue->setPosition(300, 300);
           hue->setHue(i == 1 ? 0.5f : 0.0f);
           hue->setOpacity(i == 3 ? 200 : 255);
           s.addChild(hue);
         }
       },
       4, 4, BatchBreak::ProgramState, 3},
      {"a state with a callback batches only with itself",
       [](Scene& s) {
         for (int i = 0; i < 2; ++i) {
           Ref<SpriteWithHue> hue = SpriteWithHue::create("a.png");
           hue->setPosition(300, 300);
           // Both sprites have the same hue, opacity and callback code, yet they are expected to
           // stay apart: a state with a callback is not matched with another one by its values.
           hue->programState()->setUniformCallback(
               "u_alpha", [](GLProgram*, const Uniform& u) { glUniform1f(u.location, 1.0f); });
           s.addChild(hue);
         }
       },
       2, 2, BatchBreak::ProgramState, 1},
      {"another blend breaks",
       [this](Scene& s) {
         s.addChild(sprite("a.png", 0));
         Ref<Sprite> add = sprite("a.png", 1);
         // The texture stays the same; the blend changes on the way into the middle sprite and
         // again on the way out.
         add->setBlendFunc(BlendFunc::additive());
         s.addChild(add);
         s.addChild(sprite("a.png", 2));
       },
       3, 3, BatchBreak::Blend, 2},
      {"a custom command in between breaks",
       [this](Scene& s) {
         s.addChild(sprite("a.png", 0));
         // The command is empty and draws nothing, but it sits between the two sprites at the same
         // global z, so they cannot be joined across it.
         struct Marker : Node {
           void draw(Renderer& r, const AffineTransform&) override {
             r.addCustomCommand(0, [](Renderer&) {});
           }
         };
         s.addChild(make<Marker>());
         s.addChild(sprite("a.png", 1));
       },
       2, 2, BatchBreak::Custom, 1},
      {"global z regroups: a b a with the b on top batches the a's",
       [this](Scene& s) {
         s.addChild(sprite("a.png", 0));
         Ref<Sprite> top = sprite("b.png", 1);
         // Sorting by global z moves b behind both a's, giving a a b: one texture change instead
         // of the two that submission order would give.
         top->setGlobalZOrder(1);
         s.addChild(top);
         s.addChild(sprite("a.png", 2));
       },
       2, 3, BatchBreak::Texture, 1},
      {"a parked sprite is not submitted",
       [this](Scene& s) {
         s.addChild(sprite("a.png", 0));
         Ref<Sprite> parked = sprite("b.png", 1);
         // Far outside the view. Were this b sprite submitted, it would part the two a's and give
         // three calls; culled, it leaves them as one batch of two quads.
         parked->setPosition(9500, 9500);
         s.addChild(parked);
         s.addChild(sprite("a.png", 2));
       },
       1, 2, BatchBreak::Texture, 0},
  };
  for (const Case& c : cases) {
    Ref<Scene> scene = Scene::create();
    c.build(*scene);
    const FrameStats st = frame(scene);
    EXPECT_EQ(st.drawCalls, c.drawCalls) << c.name;
    EXPECT_EQ(st.quads, c.quads) << c.name;
    EXPECT_EQ(st.breaksFor(c.reason), c.breaks)
        << c.name << " (" << batchBreakName(c.reason) << " breaks)";
    Director::instance().reset();
  }
}

// Sprites of one texture in a row join into one command as they are submitted; tints are
// per vertex, so red and green sprites of a white image join too. What is on top at one spot
// must still follow global z, then submission order.
TEST_F(BatchingTest, JoinedSubmissionsKeepDrawOrderAndGlobalZ) {
  writeSolidPng("white.png", 8, 8, {255, 255, 255, 255});
  constexpr Color3B kRed{255, 0, 0}, kGreen{0, 255, 0};
  struct Layer {
    Color3B tint;
    float globalZ;
  };
  struct Case {
    const char* name;
    std::vector<Layer> layers;  // in submission order, all over one spot
    Rgba top;
  };
  const std::vector<Case> cases = {
      {"equal z: the later one on top", {{kRed, 0}, {kGreen, 0}}, {0, 255, 0, 255}},
      {"a lower global z goes under the run before it",
       {{kRed, 0}, {kGreen, -1}},
       {255, 0, 0, 255}},
      {"a higher global z stays over the run after it",
       {{kGreen, 1}, {kRed, 0}, {kRed, 0}},
       {0, 255, 0, 255}},
      {"a run cut by another z resumes under it",
       {{kRed, 0}, {kGreen, 2}, {kRed, 0}, {kRed, 0}},
       {0, 255, 0, 255}},
  };
  for (const Case& c : cases) {
    Ref<Scene> scene = Scene::create();
    for (const Layer& l : c.layers) {
      Ref<Sprite> s = Sprite::create("white.png");
      s->setPosition(100, 100);
      s->setColor(l.tint);
      s->setGlobalZOrder(l.globalZ);
      scene->addChild(s);
    }
    const Image screen = drawScene(scene);
    const FrameStats& st = view().renderer().lastFrameStats();
    EXPECT_EQ(pixelAt(screen, 100, 100), c.top) << c.name;
    EXPECT_EQ(st.quadCommands, static_cast<int>(c.layers.size())) << c.name;
    EXPECT_EQ(st.quads, static_cast<int>(c.layers.size())) << c.name;
    EXPECT_EQ(st.drawCalls, 1) << c.name;
    Director::instance().reset();
  }
}

TEST_F(BatchingTest, ParkedSpriteCountsAsCulledAndLeavesNoPixels) {
  Ref<Scene> scene = Scene::create();
  Ref<Sprite> parked = sprite("a.png", 0);
  parked->setPosition(9000, 9999);
  scene->addChild(parked);
  // Straddling the edge still draws.
  Ref<Sprite> edge = sprite("b.png", 0);
  edge->setPosition(-3, 500);
  scene->addChild(edge);
  const FrameStats st = frame(scene);
  EXPECT_EQ(st.culled, 1);
  EXPECT_EQ(st.quads, 1);
  EXPECT_EQ(pixelAt(view().readScreen(), 0, 500), (Rgba{0, 255, 0, 255}));
}

TEST_F(BatchingTest, FullBufferSplitsLargeBatchesAndKeepsState) {
  Ref<Scene> scene = Scene::create();
  // A hundred more than one buffer holds: the first call takes a full buffer and the second the
  // remaining 100. The split must count as BufferFull and not as a texture change.
  const int n = static_cast<int>(Renderer::kMaxQuadsPerBuffer) + 100;
  for (int i = 0; i < n; ++i)
    scene->addChild(sprite("a.png", i));
  const FrameStats st = frame(scene);
  EXPECT_EQ(st.quads, n);
  EXPECT_EQ(st.drawCalls, 2);
  EXPECT_EQ(st.breaksFor(BatchBreak::BufferFull), 1);
  EXPECT_EQ(st.breaksFor(BatchBreak::Texture), 0);
}

}  // namespace
}  // namespace eng::test
