// N sprites of one texture or of eight textures drawn headless at 640 x 1136: frame time
// (visit, sort, batch, draw and glFinish) and draw calls per frame.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/headless_view.h"
#include "engine/render/sprite.h"
#include "engine/scene/director.h"

namespace {

using namespace eng;

constexpr int kWidth = 640, kHeight = 1136;
constexpr int kSpriteSide = 32;
constexpr int kTextureCount = 8;

HeadlessView& view() {
  static std::unique_ptr<HeadlessView> shared = [] {
    std::string error;
    auto v = HeadlessView::create(kWidth, kHeight, &error);
    if (!v) {
      std::fprintf(stderr, "no headless GL: %s\n", error.c_str());
      std::exit(1);
    }
    return v;
  }();
  return *shared;
}

std::vector<Ref<Texture2D>>& textures() {
  static std::vector<Ref<Texture2D>> all = [] {
    std::vector<Ref<Texture2D>> made;
    for (int t = 0; t < kTextureCount; ++t) {
      Image image;
      image.width = image.height = kSpriteSide;
      image.pixels.resize(kSpriteSide * kSpriteSide * 4);
      for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        image.pixels[i] = static_cast<uint8_t>(40 * t);
        image.pixels[i + 1] = static_cast<uint8_t>(255 - 30 * t);
        image.pixels[i + 2] = 128;
        image.pixels[i + 3] = (i / 4) % 3 ? 255 : 128;  // some blending work per texel
      }
      made.push_back(Texture2D::createFromImage(image));
    }
    return made;
  }();
  return all;
}

// `grouped`: sprites come in runs of one texture (as a scene built layer by layer does);
// otherwise the textures alternate sprite by sprite, the worst case for batching.
void drawSprites(benchmark::State& state, int textureCount, bool grouped = false) {
  view();
  Director& d = Director::instance();
  d.reset();
  view().renderer().installInto(d);
  const int n = static_cast<int>(state.range(0));
  Ref<Scene> scene = Scene::create();
  for (int i = 0; i < n; ++i) {
    Ref<Sprite> s = Sprite::createWithTexture(
        textures()[static_cast<std::size_t>(grouped ? i * textureCount / n : i % textureCount)]
            .get());
    s->setPosition(static_cast<float>((i * 37) % kWidth), static_cast<float>((i * 53) % kHeight));
    s->setRotation(static_cast<float>(i % 360));
    scene->addChild(s);
  }
  d.runWithScene(scene);
  d.mainLoop(0);
  glFinish();
  for (auto _ : state) {
    d.drawScene();
    glFinish();
  }
  const FrameStats& st = view().renderer().lastFrameStats();
  state.counters["draw_calls"] = st.drawCalls;
  state.counters["quads"] = st.quads;
  state.counters["texture_breaks"] = st.breaksFor(BatchBreak::Texture);
  d.reset();
}

void BM_SpritesOneTexture(benchmark::State& state) {
  drawSprites(state, 1);
}
void BM_SpritesEightTextures(benchmark::State& state) {
  drawSprites(state, kTextureCount);
}
void BM_SpritesEightTexturesGrouped(benchmark::State& state) {
  drawSprites(state, kTextureCount, true);
}

BENCHMARK(BM_SpritesOneTexture)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpritesEightTextures)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpritesEightTexturesGrouped)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
