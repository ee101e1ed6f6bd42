// Damage tracking: a frame draws only the boxes where its picture may differ from the last
// one, into the screen that keeps the rest. Whatever changed, the screen must then hold exactly
// the picture a whole frame draws.

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/damage.h"
#include "engine/render/render_target.h"
#include "engine/render/sprite.h"
#include "game/common/sprite_with_hue.h"
#include "tests/render/gl_test_support.h"

namespace eng::test {
namespace {

constexpr double kScreenPixels = static_cast<double>(kViewWidth) * kViewHeight;

// Clips its children to a rectangle, as a scroll view does.
class ClipNode : public Node {
 public:
  Rect clip{100, 100, 200, 200};
  void visit(Renderer& renderer, const AffineTransform& parentToWorld) override {
    renderer.pushClip(0, clip);
    Node::visit(renderer, parentToWorld);
    renderer.popClip(0);
  }
};

// Paints a dot into a render target from inside the frame (a nested pass at its place in the
// order), as the spa's scratch layer does with the finger's dots.
class Painter : public Node {
 public:
  Ref<RenderTarget> target;
  Ref<Sprite> dot;
  bool paintNext = false;
  void draw(Renderer&, const AffineTransform&) override {
    if (!paintNext || !target || !dot)
      return;
    paintNext = false;
    target->begin();
    target->visitNode(dot.get());
    target->end();
  }
};

// Clears the screen pass within the clip in force, at its place in the order.
class ClearNode : public Node {
 public:
  Color4F colour{0.9f, 0.8f, 0.1f, 1};
  void draw(Renderer& renderer, const AffineTransform&) override { renderer.addClear(0, colour); }
};

constexpr int kFlakes = 12;

class DamageTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    writeGradientPng("background.png", kViewWidth, kViewHeight);
    writeSolidPng("red.png", 40, 40, {255, 0, 0, 160});
    writeSolidPng("green.png", 40, 40, {0, 255, 0, 255});
    writeSolidPng("blue.png", 30, 30, {0, 0, 255, 200});
    writeSolidPng("flake.png", 8, 8, {255, 255, 255, 200});
  }

  void writeGradientPng(const std::string& name, int w, int h) const {
    Image image;
    image.width = w;
    image.height = h;
    image.pixels.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        uint8_t* p = image.pixel(x, y);
        p[0] = static_cast<uint8_t>(x * 255 / w);
        p[1] = static_cast<uint8_t>(y * 255 / h);
        p[2] = static_cast<uint8_t>((x + y) % 256);
        p[3] = 255;
      }
    }
    std::string error;
    ASSERT_TRUE(savePngFile(path(name), image, &error)) << error;
  }

  // A scene with a bit of everything the game draws.
  struct World {
    Ref<Scene> scene;
    Ref<Sprite> background, moving, translucent;
    Ref<SpriteWithHue> hue;
    Ref<Node> group;
    Ref<ClipNode> clipped;
    Ref<Sprite> insideClip;
    Ref<ClearNode> clearInClip;
    Ref<RenderTarget> target;
    Ref<RenderTarget> zoomed;  // shown turned and eight times its size
    Ref<Painter> painter;
    // Small sprites all over the screen, two inside the clip: more boxes than are drawn one
    // by one.
    std::vector<Ref<Sprite>> flakes;
  };

  World build() {
    World w;
    w.scene = Scene::create();
    w.background = Sprite::create("background.png");
    w.background->setPosition(kViewWidth / 2.0f, kViewHeight / 2.0f);
    w.scene->addChild(w.background);
    w.moving = Sprite::create("red.png");
    w.moving->setPosition(200, 300);
    w.scene->addChild(w.moving);
    w.translucent = Sprite::create("blue.png");
    w.translucent->setPosition(210, 310);
    w.scene->addChild(w.translucent);
    w.hue = SpriteWithHue::create("green.png");
    w.hue->setPosition(400, 700);
    w.scene->addChild(w.hue);
    w.group = Node::create();
    w.group->setPosition(300, 900);
    for (int i = 0; i < 3; ++i) {
      Ref<Sprite> s = Sprite::create(i % 2 ? "red.png" : "blue.png");
      s->setPosition(static_cast<float>(i * 25), 0);
      w.group->addChild(s);
    }
    w.scene->addChild(w.group);
    w.clipped = make<ClipNode>();
    w.clearInClip = make<ClearNode>();
    w.clipped->addChild(w.clearInClip, -1);
    w.insideClip = Sprite::create("green.png");
    w.insideClip->setPosition(110, 110);
    w.clipped->addChild(w.insideClip);
    w.scene->addChild(w.clipped);
    w.target = RenderTarget::create(64, 64);
    w.target->setPosition(500, 200);
    w.scene->addChild(w.target);
    w.target->beginWithClear({0.2f, 0.4f, 0.6f, 1});
    w.target->end();
    w.zoomed = RenderTarget::create(16, 16);
    w.zoomed->setPosition(420, 560);
    w.zoomed->setScale(8);
    w.zoomed->setRotation(10);
    w.scene->addChild(w.zoomed);
    w.zoomed->beginWithClear({0.6f, 0.5f, 0.1f, 1});
    w.zoomed->end();
    w.painter = make<Painter>();
    w.painter->target = w.target;
    w.painter->dot = Sprite::create("red.png");
    w.painter->dot->setPosition(20, 20);
    w.scene->addChild(w.painter, 10);
    for (int i = 0; i < kFlakes; ++i) {
      Ref<Sprite> flake = Sprite::create("flake.png");
      flake->setPosition(static_cast<float>(30 + (i * 211) % 580),
                         static_cast<float>(40 + (i * 397) % 1060));
      if (i < 2) {
        flake->setPosition(static_cast<float>(130 + i * 120), 150);
        w.clipped->addChild(flake, 1);
      } else {
        w.scene->addChild(flake, i % 3 == 0 ? 20 : 0);
      }
      w.flakes.push_back(flake);
    }
    return w;
  }

  // The same frame drawn whole.
  Image wholeFrame(const Ref<Scene>& scene) {
    view().renderer().invalidateScreen();
    return drawScene(scene);
  }
};

TEST_F(DamageTest, EveryKindOfChangeLeavesTheWholeFramesPicture) {
  struct Case {
    const char* name;
    std::function<void(World&)> change;
    bool local;  // only part of the screen needs drawing
  };
  const std::vector<Case> cases = {
      {"move", [](World& w) { w.moving->setPosition(260, 340); }, true},
      {"rotation and scale",
       [](World& w) {
         w.moving->setRotation(30);
         w.moving->setScale(1.5f);
       },
       true},
      {"opacity", [](World& w) { w.translucent->setOpacity(90); }, true},
      {"texture", [](World& w) { w.translucent->setTexture("green.png"); }, true},
      {"hue", [](World& w) { w.hue->setHue(2.0f); }, true},
      {"colour",
       [](World& w) {
         w.moving->setColor({0, 128, 255});
       },
       true},
      {"child added",
       [](World& w) {
         Ref<Sprite> s = Sprite::create("green.png");
         s->setPosition(-40, 10);
         w.group->addChild(s);
       },
       true},
      {"child removed", [](World& w) { w.group->children()[1]->removeFromParent(); }, true},
      {"hidden", [](World& w) { w.translucent->setVisible(false); }, true},
      {"reordered", [](World& w) { w.moving->setLocalZOrder(5); }, true},
      {"a parent moves", [](World& w) { w.group->setPosition(320, 880); }, true},
      {"inside a clip", [](World& w) { w.insideClip->setPosition(150, 160); }, true},
      {"the clip moves",
       [](World& w) {
         w.clipped->clip = {80, 120, 220, 150};
       },
       true},
      {"render target painted between frames",
       [](World& w) {
         w.target->begin();
         w.target->visitNode(w.painter->dot.get());
         w.target->end();
       },
       true},
      {"render target painted within the frame", [](World& w) { w.painter->paintNext = true; },
       true},
      {"render target shown turned and scaled, painted between frames",
       [](World& w) {
         // A few texels, filtered over several pixels beyond them.
         Ref<Sprite> flake = Sprite::create("flake.png");
         flake->setPosition(4, 4);
         w.zoomed->begin();
         w.zoomed->visitNode(flake.get());
         w.zoomed->end();
       },
       true},
      {"clear colour",
       [this](World&) {
         view().renderer().setClearColor({0.5f, 0, 0, 1});
       },
       false},
      {"background swapped", [](World& w) { w.background->setTexture("blue.png"); }, false},
      {"snowfall",
       [](World& w) {
         for (const Ref<Sprite>& f : w.flakes)
           f->setPosition(f->position() + Vec2{3, -5});
       },
       true},
      {"snowfall while a render target is painted within the frame",
       [](World& w) {
         for (const Ref<Sprite>& f : w.flakes)
           f->setPosition(f->position() + Vec2{-4, -6});
         w.painter->paintNext = true;
       },
       true},
      {"snowfall over a clear inside a clip",
       [](World& w) {
         for (const Ref<Sprite>& f : w.flakes)
           f->setPosition(f->position() + Vec2{2, -3});
         w.clearInClip->colour = {0.1f, 0.7f, 0.9f, 1};
       },
       true},
  };
  // The screens of the two frames after the change, and what they redrew.
  struct Played {
    Image screens[2];
    double redrawn = 0;
  };
  enum class Mode { Whole, Masked, Scissored };
  const auto play = [this](const Case& c, Mode mode) {
    Renderer& r = view().renderer();
    r.setClearColor({0, 0, 0, 1});
    r.setDamageTracking(mode != Mode::Whole);
    r.setStencilMasking(mode == Mode::Masked);
    r.invalidateScreen();  // nothing of the last play's picture may carry over
    World w = build();
    drawScene(w.scene);
    drawScene(w.scene);
    c.change(w);
    Played p;
    for (Image& screen : p.screens) {
      screen = drawScene(w.scene);
      p.redrawn += r.lastFrameStats().redrawnPixels;
    }
    r.setDamageTracking(true);
    r.setStencilMasking(true);
    Director::instance().reset();
    return p;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Played whole = play(c, Mode::Whole);
    for (Mode mode : {Mode::Masked, Mode::Scissored}) {
      SCOPED_TRACE(mode == Mode::Masked ? "through the stencil mask" : "box by box");
      const Played tracked = play(c, mode);
      if (c.local) {
        EXPECT_LT(tracked.redrawn, kScreenPixels / 4) << "a local change redraws a part";
      }
      EXPECT_GT(tracked.redrawn, 0);
      for (int f = 0; f < 2; ++f)
        EXPECT_EQ(screenDifference(tracked.screens[f], whole.screens[f]), "") << "frame " << f;
    }
  }
}

// Leaves every stencil value in places all over the screen (cells of each value in turn), as
// any drawing of a custom command may.
class StencilScribble : public Node {
 public:
  void draw(Renderer& renderer, const AffineTransform&) override {
    renderer.addCustomCommand(0, [](Renderer&) {
      constexpr int kValues = 256, kCell = 16;
      glEnable(GL_SCISSOR_TEST);
      glStencilMask(0xFF);
      int value = 0;
      for (int y = 0; y < kViewHeight; y += kCell) {
        for (int x = 0; x < kViewWidth; x += kCell) {
          glScissor(x, y, kCell, kCell);
          glClearStencil(value++ % kValues);
          glClear(GL_STENCIL_BUFFER_BIT);
        }
      }
      glDisable(GL_SCISSOR_TEST);
    });
  }
};

// Each masked frame marks its boxes in the stencil with the next value instead of clearing
// the marks of the frames before; marks left by anything else must never pass for its own.
TEST_F(DamageTest, StencilMarksOfEarlierFramesNeverLetAFrameDrawOutsideItsBoxes) {
  struct Case {
    const char* name;
    int before;      // masked frames before
    bool scribbled;  // then frames with a custom command that writes the stencil
    int after;       // then masked frames in a row
  };
  const std::vector<Case> cases = {
      {"a few frames", 0, false, 3},
      {"a custom command between masked frames", 2, true, 3},
      {"more frames in a row than the stencil has values", 0, false, 300},
  };
  Renderer& r = view().renderer();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w = build();
    std::vector<Vec2> home;
    for (const Ref<Sprite>& flake : w.flakes)
      home.push_back(flake->position());
    int frame = 0, masked = 0;
    // Round a small circle each: they stay on screen however many frames are played, and
    // each frame's boxes lie elsewhere than the boxes a few frames before.
    const auto snowfall = [&] {
      ++frame;
      const float turn = static_cast<float>(frame) * 0.3f;
      for (std::size_t k = 0; k < w.flakes.size(); ++k)
        w.flakes[k]->setPosition(home[k] + Vec2{25 * std::cos(turn), 25 * std::sin(turn)});
      const Image screen = drawScene(w.scene);
      const FrameStats& st = r.lastFrameStats();
      masked += st.redrawnPixels > 0 && st.redrawnPixels < kScreenPixels / 4;
      return screen;
    };
    drawScene(w.scene);
    drawScene(w.scene);
    for (int f = 0; f < c.before; ++f)
      snowfall();
    if (c.scribbled) {
      Ref<StencilScribble> scribble = make<StencilScribble>();
      w.scene->addChild(scribble);
      drawScene(w.scene);
      drawScene(w.scene);
      scribble->removeFromParent();
      drawScene(w.scene);
    }
    masked = 0;
    Image tracked;
    for (int f = 0; f < c.after; ++f)
      tracked = snowfall();
    EXPECT_EQ(masked, c.after);
    EXPECT_EQ(screenDifference(tracked, wholeFrame(w.scene)), "");
    Director::instance().reset();
  }
}

// Paints a box of the screen with GL of its own.
class CustomPainter : public Node {
 public:
  void draw(Renderer& renderer, const AffineTransform&) override {
    renderer.addCustomCommand(0, [](Renderer&) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(50, 60, 70, 80);
      glClearColor(0.3f, 0.9f, 0.5f, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      glDisable(GL_SCISSOR_TEST);
    });
  }
};

TEST_F(DamageTest, WhatACustomCommandDrewGoesWithIt) {
  World w = build();
  Ref<CustomPainter> painter = make<CustomPainter>();
  w.scene->addChild(painter);
  drawScene(w.scene);
  drawScene(w.scene);
  painter->removeFromParent();
  const Image tracked = drawScene(w.scene);
  EXPECT_EQ(screenDifference(tracked, wholeFrame(w.scene)), "");
}

// Watches the draw list and does nothing with it; while one watches, the renderer takes every
// submission on its own instead of appending sprites to the run before them inline.
class IdleObserver : public DrawListObserver {
 public:
  void passBegan(GLuint, Texture2D*, int, int) override {}
  void passEnded() override {}
  void cleared(Color4F) override {}
  void quadsSubmitted(Texture2D*, ProgramState*, BlendFunc, const PixelBox*, const Quad*,
                      std::size_t) override {}
};

TEST_F(DamageTest, SpritesSubmittedInlineDrawWhatWatchedSubmissionsDraw) {
  struct Case {
    const char* name;
    std::function<void(World&)> change;
  };
  const std::vector<Case> cases = {
      {"at rest", [](World&) {}},
      {"render target painted within the frame", [](World& w) { w.painter->paintNext = true; }},
      {"snowfall over a clear inside a clip, one flake parked",
       [](World& w) {
         for (const Ref<Sprite>& f : w.flakes)
           f->setPosition(f->position() + Vec2{2, -3});
         w.flakes[3]->setPosition(9000, 9000);
         w.clearInClip->colour = {0.1f, 0.7f, 0.9f, 1};
       }},
      {"sprites alike before, inside and after a clip",
       [](World& w) {
         Ref<Node> row = Node::create();
         Ref<ClipNode> clip = make<ClipNode>();
         clip->clip = {300, 400, 30, 30};
         for (float x : {290.0f, 320.0f, 350.0f}) {
           Ref<Sprite> s = Sprite::create("flake.png");
           s->setScale(4);
           s->setPosition(x, 420);
           if (x == 320.0f)
             clip->addChild(s);
           else
             row->addChild(s);
           if (x == 290.0f)
             row->addChild(clip);
         }
         w.scene->addChild(row);
       }},
      {"a sprite of another blend amid the group",
       [](World& w) {
         static_cast<Sprite*>(w.group->children()[1].get())->setBlendFunc(BlendFunc::additive());
       }},
  };
  IdleObserver idle;
  Renderer& r = view().renderer();
  const auto play = [&](const Case& c, bool watched, FrameStats* stats) {
    World w = build();
    drawScene(w.scene);
    c.change(w);
    r.setDrawListObserver(watched ? &idle : nullptr);
    const Image screen = wholeFrame(w.scene);
    *stats = r.lastFrameStats();
    r.setDrawListObserver(nullptr);
    Director::instance().reset();
    return screen;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameStats inlineStats, watchedStats;
    const Image inlined = play(c, false, &inlineStats);
    const Image watched = play(c, true, &watchedStats);
    EXPECT_EQ(screenDifference(inlined, watched), "");
    EXPECT_EQ(inlineStats.quads, watchedStats.quads);
    EXPECT_EQ(inlineStats.culled, watchedStats.culled);
    EXPECT_EQ(inlineStats.submittedQuads, watchedStats.submittedQuads);
    EXPECT_LE(inlineStats.drawCalls, watchedStats.drawCalls);
  }
}

TEST_F(DamageTest, AFrameWithoutChangeDrawsNothingAndKeepsThePicture) {
  World w = build();
  const Image first = drawScene(w.scene);
  const Image second = drawScene(w.scene);
  const FrameStats st = view().renderer().lastFrameStats();
  EXPECT_EQ(st.drawCalls, 0);
  EXPECT_EQ(st.redrawnPixels, 0);
  EXPECT_EQ(screenDifference(first, second), "");
  EXPECT_EQ(screenDifference(second, wholeFrame(w.scene)), "");
}

TEST_F(DamageTest, ABufferOfUnknownOrOlderPictureIsDrawnEnough) {
  Renderer& r = view().renderer();
  World w = build();
  drawScene(w.scene);
  struct Case {
    int age;
    bool changeBefore, changeNow;
    double redrawn;  // -1: some, but not all
  };
  const std::vector<Case> cases = {
      {1, false, false, 0},
      {1, true, false, 0},               // the last frame's change is on screen already
      {2, true, false, -1},              // two frames old: the last frame's change is not
      {0, false, false, kScreenPixels},  // unknown: everything
      {9, false, false, kScreenPixels},  // older than kept: everything
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("age " + std::to_string(c.age));
    r.setScreenBufferAge(1);
    if (c.changeBefore)
      w.moving->setPositionX(w.moving->position().x + 7);
    drawScene(w.scene);
    drawScene(w.scene);  // settled unless the case changes the frame before the measured one
    if (c.changeBefore) {
      w.moving->setPositionX(w.moving->position().x + 7);
      drawScene(w.scene);
    }
    r.setScreenBufferAge(c.age);
    drawScene(w.scene);
    const double redrawn = r.lastFrameStats().redrawnPixels;
    if (c.redrawn >= 0) {
      EXPECT_EQ(redrawn, c.redrawn);
    } else {
      EXPECT_GT(redrawn, 0);
      EXPECT_LT(redrawn, kScreenPixels);
    }
  }
  r.setScreenBufferAge(1);
}

// --- the comparison itself, without GL ---

Quad square(float x, float y, float size) {
  Quad q;
  q.bl.x = q.tl.x = x;
  q.br.x = q.tr.x = x + size;
  q.bl.y = q.br.y = y;
  q.tl.y = q.tr.y = y + size;
  return q;
}

TEST(DamageRegionTest, BoxesStayDisjointAndFew) {
  DamageRegion d;
  d.add({0, 0, 10, 10});
  d.add({5, 5, 10, 10});  // overlaps: joins
  ASSERT_EQ(d.boxes().size(), 1u);
  EXPECT_EQ(d.boxes()[0].w, 15);
  d.add({100, 100, 5, 5});
  EXPECT_EQ(d.boxes().size(), 2u);
  for (int i = 0; i < 20; ++i)
    d.add({200 + i * 20, 400, 4, 4});
  EXPECT_LE(d.boxes().size(), DamageRegion::kMaxBoxes);
  for (std::size_t a = 0; a < d.boxes().size(); ++a) {
    for (std::size_t b = a + 1; b < d.boxes().size(); ++b) {
      const PixelBox &p = d.boxes()[a], &q = d.boxes()[b];
      const bool overlap = p.x < q.x + q.w && q.x < p.x + p.w && p.y < q.y + q.h && q.y < p.y + p.h;
      EXPECT_FALSE(overlap) << a << " and " << b;
    }
  }
  d.add({0, 0, 0, 5});  // empty: nothing
  EXPECT_LE(d.boxes().size(), DamageRegion::kMaxBoxes);
}

TEST(DamageRegionTest, DifferenceTable) {
  // A 100 x 100 framebuffer; quads in clip space.
  const DrawnState plain{};
  DrawnState other = plain;
  other.texture = 7;
  struct Case {
    const char* name;
    std::vector<std::pair<DrawnState, Quad>> before, now;
    int64_t area;  // of the damage
  };
  const Quad a = square(-0.5f, -0.5f, 0.25f), b = square(0.25f, 0.25f, 0.25f);
  const Quad c = square(-0.75f, 0.5f, 0.25f);
  // A square a quarter wide spans 12.5 pixels: 13 or 14 whole ones, and a margin pixel each
  // side, 15 x 15.
  const std::vector<Case> cases = {
      {"the same list", {{plain, a}, {plain, b}}, {{plain, a}, {plain, b}}, 0},
      {"one quad moved", {{plain, a}, {plain, b}}, {{plain, a}, {plain, c}}, 2 * 225},
      {"one inserted in the middle",
       {{plain, a}, {plain, b}},
       {{plain, a}, {plain, c}, {plain, b}},
       225},
      {"one removed from the front",
       {{plain, c}, {plain, a}, {plain, b}},
       {{plain, a}, {plain, b}},
       225},
      {"another texture in place", {{plain, a}, {plain, b}}, {{other, a}, {plain, b}}, 225},
      // Apart, they overlap nowhere: only the one drawn out of order damages its box.
      {"order swapped", {{plain, a}, {plain, b}}, {{plain, b}, {plain, a}}, 225},
  };
  for (const Case& k : cases) {
    DrawnList before, now;
    for (const auto& [state, quad] : k.before)
      before.addQuads(state, &quad, 1);
    for (const auto& [state, quad] : k.now)
      now.addQuads(state, &quad, 1);
    DamageRegion d;
    addDifference(before, now, 100, 100, d);
    EXPECT_EQ(d.area(), k.area) << k.name;
  }
}

TEST(DamageRegionTest, ATextureDrawnIntoDamagesOnlyWhatItsQuadShowsOfTheChange) {
  // A 100 x 100 framebuffer; the quad shows a 50 x 50 texture over its left half, upside down
  // (as a render target's sprite does): v 0 at the top.
  Quad shown = square(-1, -1, 1);
  shown.tl.v = shown.tr.v = 0;
  shown.bl.v = shown.br.v = 1;
  shown.br.u = shown.tr.u = 1;
  DrawnState first{}, second{}, third{}, unknown{};
  first.texture = 10;
  second.texture = 11;
  third.texture = 12;
  unknown.texture = 99;
  ContentChanges changes;
  changes.record(10, 11, {0, 0, 10, 10}, 50, 50);  // texels at v 0: the top-left corner
  changes.record(11, 12, {40, 0, 10, 10}, 50, 50);
  struct Case {
    const char* name;
    DrawnState before, now;
    PixelBox damage;  // the one box expected: a texel wider for filtering, a pixel for rounding
  };
  const std::vector<Case> cases = {
      {"one change", first, second, {0, 38, 13, 13}},
      {"two changes between the frames", first, third, {0, 38, 51, 13}},
      // Not recorded: all of the quad.
      {"an unknown change", second, unknown, {0, 0, 51, 51}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawnList before, now;
    before.addQuads(c.before, &shown, 1);
    now.addQuads(c.now, &shown, 1);
    DamageRegion d;
    addDifference(before, now, 100, 100, d, INT64_MAX, &changes);
    ASSERT_EQ(d.boxes().size(), 1u);
    const PixelBox& b = d.boxes()[0];
    EXPECT_EQ(std::vector<int>({b.x, b.y, b.w, b.h}),
              std::vector<int>({c.damage.x, c.damage.y, c.damage.w, c.damage.h}));
  }
  PixelBox texels;
  int w = 0, h = 0;
  EXPECT_FALSE(changes.between(12, 10, &texels, &w, &h)) << "changes run one way";
}

}  // namespace
}  // namespace eng::test
