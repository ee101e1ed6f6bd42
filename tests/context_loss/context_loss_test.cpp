// Losing the GL context between frames (what Android does to a paused app): textures come back
// from their files or their kept pixels, programs are compiled again with each node's uniform
// state, render targets get back the pixels they held, and the next frame is the same to the
// last bit.

#include <EGL/egl.h>

#include <vector>

#include "engine/render/graphics_resources.h"
#include "engine/render/layer_color.h"
#include "engine/render/render_target.h"
#include "engine/render/sprite.h"
#include "game/common/sprite_with_hue.h"
#include "tests/render/gl_test_support.h"
#include "tests/storage/storage_test_support.h"

namespace eng::test {
namespace {

// Brush blending that erases what lies under a dot (as the spa's face snapshot is erased).
constexpr BlendFunc kEraser{GL_ZERO, GL_ONE_MINUS_SRC_ALPHA};

// The first pixel where two screens differ and how many do, for the failure message.
std::string differences(const Image& a, const Image& b) {
  if (a.width != b.width || a.height != b.height)
    return "sizes differ";
  int count = 0;
  std::string first;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const uint8_t* p = a.pixel(x, y);
      const uint8_t* q = b.pixel(x, y);
      if (std::equal(p, p + 4, q))
        continue;
      if (count++ == 0) {
        first = "first at (" + std::to_string(x) + ", " + std::to_string(a.height - 1 - y) +
                "): " + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," +
                std::to_string(p[2]) + "," + std::to_string(p[3]) + " became " +
                std::to_string(q[0]) + "," + std::to_string(q[1]) + "," + std::to_string(q[2]) +
                "," + std::to_string(q[3]);
      }
    }
  }
  return std::to_string(count) + " pixels differ, " + first;
}

class ContextLossTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    writeGradientPng("gradient.png", 96, 64);
    writeSolidPng("dot.png", 24, 24, {255, 255, 255, 255});
    writeSolidPng("half.png", 50, 30, {40, 200, 90, 128});
  }

  // Every pixel different, so a texture reloaded upside down or shifted shows.
  void writeGradientPng(const std::string& name, int w, int h) const {
    Image image;
    image.width = w;
    image.height = h;
    image.pixels.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        uint8_t* p = image.pixel(x, y);
        p[0] = static_cast<uint8_t>(x * 255 / (w - 1));
        p[1] = static_cast<uint8_t>(y * 255 / (h - 1));
        p[2] = static_cast<uint8_t>((x * 7 + y * 13) % 256);
        p[3] = static_cast<uint8_t>(120 + (x + y) % 136);
      }
    }
    std::string error;
    ASSERT_TRUE(savePngFile(path(name), image, &error)) << error;
  }

  // A render target with a gradient drawn in and two dots erased out of it.
  Ref<RenderTarget> erasedSnapshot() {
    Ref<RenderTarget> target = RenderTarget::create(160, 120);
    Ref<Sprite> art = Sprite::create("gradient.png");
    art->setPosition(80, 60);
    art->setScale(1.5f);
    target->beginWithClear({0, 0, 0, 0});
    target->visitNode(art.get());
    target->end();
    eraseAt(target.get(), {40, 30});
    eraseAt(target.get(), {100, 80});
    return target;
  }

  static void eraseAt(RenderTarget* target, Vec2 where) {
    Ref<Sprite> dot = Sprite::create("dot.png");
    dot->setBlendFunc(kEraser);
    dot->setPosition(where.x, where.y);
    target->begin();
    target->visitNode(dot.get());
    target->end();
    view().renderer().render();
  }

  // Sprites from files, colour layers (a texture made in code), two hue sprites sharing one
  // program with their own uniform state, and an erased render target.
  Ref<Scene> busyScene(Ref<RenderTarget>* snapshot) {
    Ref<Scene> scene = Scene::create();
    scene->addChild(LayerColor::create({30, 60, 120, 255}));
    Ref<LayerColor> band = LayerColor::create({250, 180, 20, 140}, 400, 90);
    band->setPosition(100, 700);
    scene->addChild(band);
    Ref<Sprite> plain = Sprite::create("gradient.png");
    plain->setPosition(160, 900);
    plain->setRotation(30);
    plain->setScale(2.0f);
    scene->addChild(plain);
    Ref<Sprite> faded = Sprite::create("half.png");
    faded->setPosition(450, 950);
    faded->setOpacity(170);
    scene->addChild(faded);
    const float hues[] = {1.3f, -2.4f};
    for (int i = 0; i < 2; ++i) {
      Ref<SpriteWithHue> hue = SpriteWithHue::create("gradient.png");
      EXPECT_TRUE(hue);
      if (!hue)
        return scene;
      hue->setHue(hues[i]);
      hue->setOpacity(i == 0 ? 255 : 200);
      hue->setPosition(150 + 300 * i, 450);
      hue->setScale(2.5f);
      scene->addChild(hue);
    }
    *snapshot = erasedSnapshot();
    (*snapshot)->setPosition(320, 200);
    scene->addChild(*snapshot);
    return scene;
  }
};

TEST_F(ContextLossTest, NextFrameIsPixelIdenticalAfterTheContextIsMadeAnew) {
  Ref<RenderTarget> snapshot;
  Ref<Scene> scene = busyScene(&snapshot);
  ASSERT_TRUE(snapshot);
  const Image before = drawScene(scene);

  // Objects made behind the engine's back show whether the old context really went.
  std::vector<GLuint> marks(64);
  glGenBuffers(static_cast<GLsizei>(marks.size()), marks.data());
  for (GLuint m : marks) {
    glBindBuffer(GL_ARRAY_BUFFER, m);
  }
  const EGLContext oldContext = eglGetCurrentContext();
  Texture2D* gradient = TextureCache::instance().textureForKey("gradient.png");
  ASSERT_TRUE(gradient);
  const std::size_t resources = GraphicsResources::count();

  std::string error;
  ASSERT_TRUE(GraphicsResources::simulateContextLoss(&error)) << error;
  EXPECT_FALSE(GraphicsResources::isLost());
  EXPECT_EQ(GraphicsResources::count(), resources) << "nothing is made or dropped by the loss";
  EXPECT_FALSE(glIsBuffer(marks.back())) << "the old context's objects are still there";
  EXPECT_NE(eglGetCurrentContext(), EGL_NO_CONTEXT);
  (void)oldContext;  // Mesa may hand out the same handle again; the marks are the proof
  EXPECT_NE(gradient->name(), 0u);
  EXPECT_EQ(TextureCache::instance().textureForKey("gradient.png"), gradient)
      << "textures are rebuilt in place";

  const Image after = drawScene(scene);
  EXPECT_TRUE(before.pixels == after.pixels) << differences(before, after);
  keepScreenshot("context_loss_after");

  // A second loss in a row is as harmless as the first.
  ASSERT_TRUE(GraphicsResources::simulateContextLoss(&error)) << error;
  const Image again = drawScene(scene);
  EXPECT_TRUE(before.pixels == again.pixels) << differences(before, again);
}

// The spa's face snapshot mid-stroke: erasing goes on after the loss exactly as without it.
TEST_F(ContextLossTest, RenderTargetKeepsItsPixelsAndDrawingGoesOn) {
  Ref<RenderTarget> lost = erasedSnapshot();
  Ref<RenderTarget> kept = erasedSnapshot();
  const Image before = lost->readPixels();

  std::string error;
  ASSERT_TRUE(GraphicsResources::simulateContextLoss(&error)) << error;
  const Image restored = lost->readPixels();
  EXPECT_TRUE(before.pixels == restored.pixels) << differences(before, restored);

  eraseAt(lost.get(), {70, 50});
  eraseAt(kept.get(), {70, 50});
  const Image a = lost->readPixels(), b = kept->readPixels();
  EXPECT_TRUE(a.pixels == b.pixels) << differences(b, a);
  EXPECT_EQ(pixelAt(a, 70, 50), (Rgba{0, 0, 0, 0})) << "the stroke after the loss erased nothing";
}

// When the context is already gone at the announcement nothing can be read back: the target
// restarts transparent with one log line, and files and programs still come back whole.
TEST_F(ContextLossTest, LossFoundTooLateKeepsWhatFilesHoldAndSaysWhatWentMissing) {
  Ref<Scene> scene = Scene::create();
  Ref<Sprite> art = Sprite::create("gradient.png");
  art->setPosition(320, 568);
  scene->addChild(art);
  Ref<RenderTarget> target = erasedSnapshot();
  const Image before = drawScene(scene);

  LogCapture log;
  GraphicsResources::contextLost(false);
  EXPECT_TRUE(GraphicsResources::isLost());
  ASSERT_TRUE(GlContext::latest());
  std::string error;
  ASSERT_TRUE(GlContext::latest()->recreate(&error)) << error;
  view().renderer().setScreenFramebuffer(GlContext::latest()->framebuffer());
  ASSERT_TRUE(GraphicsResources::contextRestored(&error)) << error;

  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("160 x 120"), std::string::npos) << log.lines[0];
  const Image pixels = target->readPixels();
  EXPECT_EQ(pixelAt(pixels, 80, 60), (Rgba{0, 0, 0, 0}));
  const Image after = drawScene(scene);
  EXPECT_TRUE(before.pixels == after.pixels) << differences(before, after);
}

// A file that went away (or changed size) while the app was paused leaves its sprites
// transparent at their old size: the game carries on, the restore reports it.
TEST_F(ContextLossTest, TextureWhoseFileIsGoneComesBackTransparent) {
  writeSolidPng("grows.png", 10, 10, {255, 0, 0, 255});
  Ref<Sprite> gone = Sprite::create("half.png");
  Ref<Sprite> grows = Sprite::create("grows.png");
  Ref<Sprite> stays = Sprite::create("dot.png");
  ASSERT_TRUE(gone && grows && stays);
  std::filesystem::remove(path("half.png"));
  writeSolidPng("grows.png", 20, 10, {255, 0, 0, 255});

  LogCapture log;
  GraphicsResources::contextLost(true);
  std::string error;
  ASSERT_TRUE(GlContext::latest()->recreate(&error)) << error;
  view().renderer().setScreenFramebuffer(GlContext::latest()->framebuffer());
  EXPECT_FALSE(GraphicsResources::contextRestored(&error));
  EXPECT_NE(error.find("half.png"), std::string::npos) << error;
  EXPECT_EQ(log.lines.size(), 2u) << "one line per texture that could not come back";
  EXPECT_FALSE(GraphicsResources::isLost());

  Ref<Scene> scene = Scene::create();
  gone->setPosition(100, 100);
  grows->setPosition(300, 100);
  stays->setPosition(500, 100);
  scene->addChild(gone);
  scene->addChild(grows);
  scene->addChild(stays);
  const Image screen = drawScene(scene);
  EXPECT_EQ(pixelAt(screen, 100, 100), (Rgba{0, 0, 0, 255})) << "nothing drawn where the file was";
  EXPECT_EQ(pixelAt(screen, 300, 100), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(pixelAt(screen, 500, 100), (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(gone->contentSize().width, 50.0f);
}

// A program state finds its uniforms once per link: one added after the first draw still
// reaches the shader, and after the program is linked anew (a new context) every value and
// callback is uploaded to the new link's locations.
TEST_F(ContextLossTest, ProgramStateFindsItsUniformsAgainForEachLink) {
  const char* const kFragment = R"(#version 100
precision mediump float;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform vec4 u_colour;
uniform float u_scale;
uniform float u_green;
void main() {
  float a = texture2D(u_texture, v_texCoord).a;
  gl_FragColor = vec4(u_colour.r * u_scale, u_green, u_colour.b, 1.0) * a;
}
)";
  std::string error;
  Ref<GLProgram> program =
      GLProgram::create(positionTextureColorNoMvpVertexShader(), kFragment, &error);
  ASSERT_TRUE(program) << error;
  Ref<ProgramState> state = ProgramState::create(program.get());
  state->setUniformVec4("u_colour", 1, 0, 0.5f, 1);
  float green = 0;
  state->setUniformCallback(
      "u_green", [&green](GLProgram*, const Uniform& u) { glUniform1f(u.location, green); });
  Ref<Sprite> sprite = Sprite::create("dot.png");
  ASSERT_TRUE(sprite);
  sprite->setProgramState(state);
  sprite->setPosition(100, 100);
  Ref<Scene> scene = Scene::create();
  scene->addChild(sprite);

  // u_scale not set yet: GL's initial 0.
  EXPECT_TRUE(near(pixelAt(drawScene(scene), 100, 100), {0, 0, 128, 255}, 1));
  state->setUniformFloat("u_scale", 1);
  green = 1;
  EXPECT_TRUE(near(pixelAt(drawScene(scene), 100, 100), {255, 255, 128, 255}, 1))
      << "a uniform added after the first draw is uploaded";

  const unsigned firstLink = program->link();
  ASSERT_TRUE(GraphicsResources::simulateContextLoss(&error)) << error;
  EXPECT_NE(program->link(), firstLink);
  state->setUniformFloat("u_scale", 0.5f);
  EXPECT_TRUE(near(pixelAt(drawScene(scene), 100, 100), {128, 255, 128, 255}, 1))
      << "values and callbacks reach the relinked program";
}

}  // namespace
}  // namespace eng::test
