// The hue-shifting sprite: its matrix functions on the CPU, and its shader on real GL.

#include <cmath>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/render/program.h"
#include "game/common/sprite_with_hue.h"
#include "tests/render/gl_test_support.h"

namespace eng::test {
namespace {

// Checks hue rotation at two levels: the matrix functions alone, against results worked out by
// hand, and then pixels read back from drawn sprites. The matrix tests need no GL view; HueTest
// draws its sprites through drawAlone() or in a scene built by the test. Thirds of a turn are used
// in both parts because they map one primary colour exactly onto another. If the pixels fail while
// the matrix tests pass, the place to look is the shader, the uniforms or the sprite's state.
constexpr float kTwoPi = 6.283185307179586f;

// Not clamped: a rotation can take a channel below 0, and the matrix table expects exactly that at
// half a turn.
struct Rgb {
  float r, g, b;
};

// What the shader computes: u_hue is the transpose of the row-major CPU matrix.
Rgb apply(const float m[3][3], Rgb c) {
  // The colour is a row vector multiplied from the left, so pure red picks out row 0 of the
  // matrix. At 2pi/3 that row must therefore be (0, 1, 0).
  return {c.r * m[0][0] + c.g * m[1][0] + c.b * m[2][0],
          c.r * m[0][1] + c.g * m[1][1] + c.b * m[2][1],
          c.r * m[0][2] + c.g * m[1][2] + c.b * m[2][2]};
}

TEST(HueMatrix, RotationTable) {
  struct Case {
    const char* name;
    float angle;
    Rgb in, expected;
  };
  const float third = 1.0f / 3.0f;
  // The rotation is about the grey diagonal, which is why greys and white stay put at any angle.
  // Half a turn maps a colour to twice its projection on that diagonal minus itself: for red, 2 *
  // (1/3, 1/3, 1/3) - (1, 0, 0) = (-1/3, 2/3, 2/3).
  const std::vector<Case> cases = {
      {"0 keeps red", 0, {1, 0, 0}, {1, 0, 0}},
      {"0 keeps a mixed colour", 0, {0.2f, 0.5f, 0.9f}, {0.2f, 0.5f, 0.9f}},
      {"2pi/3 red to green", kTwoPi / 3, {1, 0, 0}, {0, 1, 0}},
      {"2pi/3 green to blue", kTwoPi / 3, {0, 1, 0}, {0, 0, 1}},
      {"2pi/3 blue to red", kTwoPi / 3, {0, 0, 1}, {1, 0, 0}},
      {"4pi/3 red to blue", 2 * kTwoPi / 3, {1, 0, 0}, {0, 0, 1}},
      {"pi red", kTwoPi / 2, {1, 0, 0}, {-third, 2 * third, 2 * third}},
      {"2pi like 0", kTwoPi, {0.2f, 0.5f, 0.9f}, {0.2f, 0.5f, 0.9f}},
      {"grey at 1", 1, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}},
      {"grey at 2.5", 2.5f, {0.3f, 0.3f, 0.3f}, {0.3f, 0.3f, 0.3f}},
      {"white at 5", 5, {1, 1, 1}, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    float m[3][3];
    hueMatrix(m, c.angle);
    const Rgb got = apply(m, c.in);
    // The angles are rounded floats, so the results are near the expected values and not equal to
    // them.
    const bool ok = std::fabs(got.r - c.expected.r) < 1e-5f &&
                    std::fabs(got.g - c.expected.g) < 1e-5f &&
                    std::fabs(got.b - c.expected.b) < 1e-5f;
    EXPECT_TRUE(ok) << c.name << ": expected (" << c.expected.r << ", " << c.expected.g << ", "
                    << c.expected.b << "), got (" << got.r << ", " << got.g << ", " << got.b << ")";
  }
}

TEST(HueMatrix, IdentityAtZeroOverwritesAndRotationsFillAllEntries) {
  float m[3][3];
  for (auto& row : m) {
    for (float& v : row)
      v = 42;  // previous content must not matter
  }
  hueMatrix(m, 0);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j)
      EXPECT_NEAR(m[i][j], i == j ? 1 : 0, 1e-6f) << i << j;
  }
  // The arguments below are sine 0.8 and cosine 0.6, a valid pair because 0.36 + 0.64 = 1. The
  // cosine lands on the diagonal and the sine off it, with opposite signs, so swapped arguments or
  // a transposed matrix would show.
  const float expectedX[3][3] = {{1, 0, 0}, {0, 0.6f, 0.8f}, {0, -0.8f, 0.6f}};
  const float expectedY[3][3] = {{0.6f, 0, -0.8f}, {0, 1, 0}, {0.8f, 0, 0.6f}};
  const float expectedZ[3][3] = {{0.6f, 0.8f, 0}, {-0.8f, 0.6f, 0}, {0, 0, 1}};
  struct {
    const char* name;
    void (*fn)(float[3][3], float, float);
    const float (*expected)[3];
  } rotations[] = {
      {"x", xRotateMat, expectedX}, {"y", yRotateMat, expectedY}, {"z", zRotateMat, expectedZ}};
  for (const auto& r : rotations) {
    float out[3][3];
    // Filled with 42 so that an entry the function leaves unwritten, even one that should be 0,
    // fails the comparison.
    for (auto& row : out) {
      for (float& v : row)
        v = 42;
    }
    r.fn(out, 0.8f, 0.6f);
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        // Exact equality works here because the entries are just 0, 1 or an argument, at most
        // negated; nothing is rounded.
        EXPECT_EQ(out[i][j], r.expected[i][j]) << r.name << " [" << i << "][" << j << "]";
      }
    }
  }
}

TEST(HueMatrix, MatrixMultIsBTimesAAndSafeWhenAliased) {
  // Small whole numbers keep the float products exact. The two matrices do not commute: b times a
  // starts with 2*1 + 0*4 + 1*7 = 9, while a times b would start with 1*2 + 2*1 + 3*0 = 4.
  float a[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 10}};
  float b[3][3] = {{2, 0, 1}, {1, 3, 0}, {0, 1, 4}};
  float c[3][3];
  matrixMult(a, b, c);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      EXPECT_EQ(c[i][j], b[i][0] * a[0][j] + b[i][1] * a[1][j] + b[i][2] * a[2][j]);
    }
  }
  float aliasA[3][3], aliasB[3][3];
  std::copy(&a[0][0], &a[0][0] + 9, &aliasA[0][0]);
  std::copy(&b[0][0], &b[0][0] + 9, &aliasB[0][0]);
  // The output is also an input, so matrixMult must not overwrite an entry that it still has to
  // read. Each call works on a copy, which leaves a and b intact for the expected values.
  matrixMult(aliasA, b, aliasA);
  matrixMult(a, aliasB, aliasB);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      EXPECT_EQ(aliasA[i][j], c[i][j]) << "output aliased with a";
      EXPECT_EQ(aliasB[i][j], c[i][j]) << "output aliased with b";
    }
  }
  // Scales c in place, so it has to come after the aliasing checks that read c. The first entry
  // goes from 9 to 4.5.
  premultiplyAlpha(c, 0.5f);
  EXPECT_EQ(c[0][0], 0.5f * (b[0][0] * a[0][0] + b[0][1] * a[1][0] + b[0][2] * a[2][0]));
}

class HueTest : public GlTest {
 protected:
  // The base SetUp sets an opaque black clear colour and creates the image directory, so the
  // override and the image files must follow it. Over opaque black, the alpha read back would be
  // 255 even for a half-transparent sprite.
  void SetUp() override {
    GlTest::SetUp();
    // Transparent clear: the read-back pixel is the sprite's own premultiplied output.
    view().renderer().setClearColor({0, 0, 0, 0});
    writeSolidPng("red.png", 32, 32, {255, 0, 0, 255});
    writeSolidPng("blue.png", 32, 32, {0, 0, 255, 255});
    writeSolidPng("grey.png", 32, 32, {128, 128, 128, 255});
  }

  // Draws `sprite` alone at the centre and returns its pixel.
  Rgba drawAlone(const Ref<Node>& node) {
    Ref<Scene> scene = Scene::create();
    node->setPosition(320, 568);
    scene->addChild(node);
    const Rgba got = pixelAt(drawScene(scene), 320, 568);
    Director::instance().reset();
    return got;
  }
};

TEST_F(HueTest, ShaderOutputTable) {
  Ref<Sprite> plain = Sprite::create("red.png");
  // Drawn first as the yardstick for the hue 0 row. The last line of the test checks it against
  // pure red, so that two equally wrong sprites cannot pass.
  const Rgba plainRed = drawAlone(plain);
  struct Case {
    const char* name;
    const char* file;
    float hue;
    uint8_t opacity;
    Rgba expected;
  };
  // Expected values are premultiplied. Half a turn gives (-1/3, 2/3, 2/3); the negative red is
  // clamped to 0 and 2/3 of 255 is 170. At opacity 128, full red becomes 255 * 128 / 255 = 128,
  // the same as alpha.
  const std::vector<Case> cases = {
      {"hue 0 like the plain sprite", "red.png", 0, 255, plainRed},
      {"2pi/3 green", "red.png", kTwoPi / 3, 255, {0, 255, 0, 255}},
      {"4pi/3 blue", "red.png", 2 * kTwoPi / 3, 255, {0, 0, 255, 255}},
      {"pi clamps to (0, 2/3, 2/3)", "red.png", kTwoPi / 2, 255, {0, 170, 170, 255}},
      {"2pi like 0", "red.png", kTwoPi, 255, {255, 0, 0, 255}},
      {"grey at 1", "grey.png", 1, 255, {128, 128, 128, 255}},
      {"grey at 3", "grey.png", 3, 255, {128, 128, 128, 255}},
      {"grey at 5.5", "grey.png", 5.5f, 255, {128, 128, 128, 255}},
      {"opacity 128 scales colour and alpha", "red.png", 0, 128, {128, 0, 0, 128}},
      {"opacity 128 at 2pi/3", "red.png", kTwoPi / 3, 128, {0, 128, 0, 128}},
      {"opacity 0 transparent", "red.png", 1, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Ref<SpriteWithHue> s = SpriteWithHue::create(c.file);
    ASSERT_TRUE(s) << c.name;
    s->setHue(c.hue);
    s->setOpacity(c.opacity);
    const Rgba got = drawAlone(s);
    // One step of slack per channel for rounding to 8 bits.
    EXPECT_TRUE(near(got, c.expected, 1))
        << c.name << ": expected " << c.expected << ", got " << got;
  }
  EXPECT_EQ(plainRed, (Rgba{255, 0, 0, 255}));
}

TEST_F(HueTest, TintHasNoEffect) {
  Ref<SpriteWithHue> s = SpriteWithHue::create("red.png");
  s->setHue(kTwoPi / 3);
  // Multiplying by a blue tint, before or after the rotation, would turn the pixel black, so plain
  // green proves that the tint is ignored.
  s->setColor({0, 0, 255});
  EXPECT_EQ(drawAlone(s), (Rgba{0, 255, 0, 255}));
}

TEST_F(HueTest, ParentFadingToZeroMakesItTransparent) {
  Director& d = Director::instance();
  Ref<Scene> scene = Scene::create();
  Ref<Node> parent = Node::create();
  parent->setCascadeOpacityEnabled(true);
  scene->addChild(parent);
  Ref<SpriteWithHue> s = SpriteWithHue::create("red.png");
  s->setPosition(320, 568);
  parent->addChild(s);
  d.runWithScene(scene);
  d.mainLoop(0);
  EXPECT_EQ(pixelAt(view().readScreen(), 320, 568), (Rgba{255, 0, 0, 255}));
  parent->runAction(FadeTo::create(1.0f, 0));
  d.runFor(0.5);
  const Rgba half = pixelAt(view().readScreen(), 320, 568);
  EXPECT_NEAR(half.a, 128, 3) << half;
  EXPECT_NEAR(s->getAlpha(), half.a / 255.0f, 0.01f);
  d.runFor(0.6);
  EXPECT_EQ(pixelAt(view().readScreen(), 320, 568), (Rgba{0, 0, 0, 0}));
  EXPECT_EQ(s->getAlpha(), 0.0f);
  EXPECT_EQ(*s->programState()->uniformValue("u_alpha"), 0.0f);
  EXPECT_EQ(s->colorMatrix()[0][0], 0.0f);
}

TEST_F(HueTest, SharedProgramOwnStateAndStableMatrix) {
  Ref<SpriteWithHue> a = SpriteWithHue::create("red.png");
  Ref<SpriteWithHue> b = SpriteWithHue::create("red.png");
  ASSERT_TRUE(a && b);
  GLProgram* cached = ProgramCache::instance().program("hue_program");
  ASSERT_TRUE(cached);
  EXPECT_EQ(a->programState()->program(), cached);
  EXPECT_EQ(b->programState()->program(), cached);
  // One compiled program serves both sprites, but the uniforms live in the state; with a shared
  // state, setting the hue of one sprite would recolour the other.
  EXPECT_NE(a->programState(), b->programState());
  ASSERT_TRUE(a->programState()->uniformValue("u_hue"));
  EXPECT_EQ(a->getHue(), 0.0f);

  a->setHue(2.0f);
  float first[3][3];
  // Copied out, because the later setHue calls may rewrite the sprite's own matrix. Each call must
  // start afresh from the angle: if rotations piled up, the entries would drift away from this
  // copy.
  std::copy(&a->colorMatrix()[0][0], &a->colorMatrix()[0][0] + 9, &first[0][0]);
  for (int i = 0; i < 5; ++i)
    a->setHue(2.0f);
  const float* uploaded = a->programState()->uniformValue("u_hue");
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      EXPECT_EQ(a->colorMatrix()[i][j], first[i][j]);
      // The uniform is nine floats, row after row: entry [1][2] is at index 1 * 3 + 2 = 5.
      EXPECT_EQ(uploaded[i * 3 + j], first[i][j]) << "the state carries the matrix";
    }
  }
}

TEST_F(HueTest, TextureSwapKeepsHueAndState) {
  Ref<SpriteWithHue> s = SpriteWithHue::create("red.png");
  s->setHue(kTwoPi / 3);
  // Kept to compare identity: after the swap it must be the very same object, not a new state with
  // equal values.
  ProgramState* state = s->programState();
  ASSERT_TRUE(s->setTexture("blue.png"));
  EXPECT_EQ(s->programState(), state);
  EXPECT_FLOAT_EQ(s->getHue(), kTwoPi / 3);
  // Blue turns to red at 2pi/3.
  EXPECT_EQ(drawAlone(s), (Rgba{255, 0, 0, 255}));
}

// A gradient image shown plainly and at six angles; at hue 0 every pixel of the image matches
// the plain sprite, and the grey column stays grey at every angle.
TEST_F(HueTest, GradientSheetAtSixAngles) {
  constexpr int kSide = 96;
  Image gradient;
  gradient.width = gradient.height = kSide;
  gradient.pixels.resize(kSide * kSide * 4);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      uint8_t* p = gradient.pixel(x, y);
      const bool greyColumn = x < 8;
      p[0] = static_cast<uint8_t>(greyColumn ? 100 : 255 - y * 2);
      p[1] = static_cast<uint8_t>(greyColumn ? 100 : x * 2);
      p[2] = static_cast<uint8_t>(greyColumn ? 100 : y * 2);
      p[3] = static_cast<uint8_t>(y < 80 ? 255 : 128);
    }
  }
  ASSERT_TRUE(savePngFile(path("gradient.png"), gradient));
  view().renderer().setClearColor({0.2f, 0.2f, 0.2f, 1});
  Ref<Scene> scene = Scene::create();
  Ref<Sprite> plain = Sprite::create("gradient.png");
  plain->setPosition(80, 1000);
  scene->addChild(plain);
  constexpr int kAngles = 6;
  std::vector<Ref<SpriteWithHue>> hues;
  for (int i = 0; i < kAngles; ++i) {
    Ref<SpriteWithHue> s = SpriteWithHue::create("gradient.png");
    s->setHue(kTwoPi * static_cast<float>(i) / kAngles);
    s->setPosition(80 + static_cast<float>(i % 3) * 200, 800 - static_cast<float>(i / 3) * 200);
    scene->addChild(s);
    hues.push_back(s);
  }
  const Image screen = drawScene(scene);
  keepScreenshot("hue_sheet");
  int worst = 0;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const Rgba a = pixelAt(screen, 32 + x, 952 + y), b = pixelAt(screen, 32 + x, 752 + y);
      worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    }
  }
  EXPECT_LE(worst, 1) << "hue 0 differs from the plain sprite";
  for (int i = 0; i < kAngles; ++i) {
    const Rgba grey = pixelAt(screen, 32 + 200 * (i % 3) + 4, 752 - 200 * (i / 3) + 40);
    EXPECT_TRUE(near(grey, {100, 100, 100, 255}, 1)) << "angle " << i << ": " << grey;
  }
}

TEST_F(HueTest, MissingFileGivesNoSprite) {
  // The resolver set in GlTest gives an empty path for a name that is not in the test directory,
  // and create must answer that with a null reference.
  EXPECT_FALSE(SpriteWithHue::create("nothing.png"));
}

}  // namespace
}  // namespace eng::test
