// The frame benchmark: every scene of the game headless at 640 x 1136, at rest (entry
// animations over) and at its heaviest moments, one line of figures per scene and phase.
//
//   frame_bench [--scene NAME] [--dump DIR] [--callgrind] [--sprites-only]
//               [--whole-frames]          (damage tracking off: every frame drawn whole)
//               [--trace-allocations N]   (backtraces of the first N allocations at rest)
//               [--compare DIR]           (each phase's last screen against a --dump's)
//
// A frame is what the game's main loop does: the touches of that frame, update, draw, then a
// 1-pixel read-back that makes the rasteriser finish. Each line (key=value) gives median and p90
// wall time, main-thread CPU time, draw calls, quads, blended pixels (all passes), heap
// allocations per frame, the scene's build time and the texture memory its nodes hold.
// --dump writes each phase's draw lists for the SDL2 peer (bench/peer). --callgrind runs a few
// frames per phase with callgrind collecting only inside frames and dumps one profile per
// phase (run under valgrind --tool=callgrind --collect-atstart=no). While the dump's observer
// watches, sprites take the renderer's long way (no kept quads, no inline runs); --compare
// checks that the frames drawn without it show the same picture (own_max_diff, and
// own_diff_pixels beyond kOwnTolerance).

#include <time.h>
#include <unistd.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bench/frames/alloc_counter.h"
#include "bench/frames/draw_list_dump.h"
#include "engine/adsdk/ad_plugins.h"
#include "engine/app/engine.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/in_process_host_methods.h"
#include "engine/render/headless_view.h"
#include "engine/render/layer_cache.h"
#include "engine/render/render_target.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/scene/director.h"
#include "engine/ui/scroll_view.h"
#include "game/activities/dressup/dressup.h"
#include "game/activities/makeup/makeup.h"
#include "game/activities/spa/spa_layout.h"
#include "game/activities/spa/spa_view.h"
#include "game/ads/ad_config.h"
#include "game/ads/ad_network.h"
#include "game/app/app_delegate.h"
#include "game/app/banner_space.h"
#include "game/app/flow.h"
#include "game/app/globals.h"
#include "game/app/settings_keys.h"
#include "game/bridge/common_bridge.h"
#include "game/common/helper_class.h"
#include "game/common/sprite_with_hue.h"
#include "game/composition/composition.h"
#include "game/menus/game_over_scene.h"
#include "game/menus/level_screen.h"
#include "game/menus/main_menu.h"
#include "game/menus/splash_screen.h"

namespace {

using namespace eng;

constexpr int kWidth = 640, kHeight = 1136;
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kRestFrames = 90;
// Under callgrind every frame is slow and instruction counts are exact: a few frames suffice.
constexpr int kCallgrindRestFrames = 4;
constexpr int kCallgrindHeavyFrames = 12;
// Frames drawn (unmeasured) before measuring, so that shaders and buffers exist, and the
// layer cache of what stays still (built once a run is the same three frames in a row).
constexpr int kWarmFrames = eng::LayerCache::kStableFrames + 2;
// Our frames drawn watched and unwatched are the same frames: any difference is a fault.
constexpr int kOwnTolerance = 0;

// --- the ad SDKs cannot run here: plug-ins that never load anything ---
class IdleAdMob final : public eng::ads::AdMob {
 public:
  void setAudience(const eng::ads::AdAudience&) override {}
  void init() override {}
  void setListener(eng::ads::AdMobListener*) override {}
  void cache(const std::string&) override {}
  void show(const std::string&) override {}
  bool isAvailable(const std::string&) override { return false; }
  float bannerHeightInPixels(const std::string&) override { return 0; }
};
class IdleUnityAds final : public eng::ads::UnityAds {
 public:
  void setAudience(const eng::ads::AdAudience&) override {}
  void init() override {}
  void setListener(eng::ads::UnityAdsListener*) override {}
  bool isReady(const std::string&) override { return false; }
  void show(const std::string&) override {}
};

struct Options {
  std::string onlyScene;
  std::string dumpDir;
  std::string compareDir;  // the screens of a --dump run, compared after each phase
  bool callgrind = false;
  bool spritesOnly = false;
  bool wholeFrames = false;  // damage tracking off: every frame drawn whole
  int traceAllocations = 0;  // backtraces of the first allocations of each rest phase
};

class Bench;

// One measured stretch of a scene: `setup` runs unmeasured first, `perFrame` before each frame.
struct Phase {
  const char* name;
  int frames;
  std::function<void(Bench&)> setup;
  std::function<void(Bench&, int frame)> perFrame;
};

// A scene of the table: its factory (null: not built yet, reported as missing), how long its
// entry animations run, and its heavy moments.
struct SceneCase {
  const char* name;
  std::function<Ref<Scene>()> factory;
  double settleSeconds;
  std::vector<Phase> heavy;
  // The phase measured straight from the build, before settling (the main menu's intro).
  std::vector<Phase> fromStart;
  std::function<void(Bench&)> prepare;  // before building (photos on disk)
};

struct FrameSample {
  double wallMs, cpuMs, processCpuMs;
  int drawCalls, quads, submitted, covered, unblended, programSwitches;
  double blendedPixels, opaquePixels, redrawnPixels;
  unsigned long long allocations;
  int cachedQuads;  // drawn from the layer cache
  int cacheBuilds;  // runs drawn into the layer cache
};

double cpuMs(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}
// The main thread's CPU time, and the whole process's (the rasteriser's threads too: what a
// battery pays).
double threadCpuMs() {
  return cpuMs(CLOCK_THREAD_CPUTIME_ID);
}
double processCpuMs() {
  return cpuMs(CLOCK_PROCESS_CPUTIME_ID);
}

double percentile(std::vector<double> v, double p) {
  if (v.empty())
    return 0;
  std::sort(v.begin(), v.end());
  const double at = p * static_cast<double>(v.size() - 1);
  const std::size_t lo = static_cast<std::size_t>(at);
  const std::size_t hi = std::min(lo + 1, v.size() - 1);
  return v[lo] + (v[hi] - v[lo]) * (at - static_cast<double>(lo));
}

class Bench {
 public:
  explicit Bench(Options options) : options_(std::move(options)) {}

  bool init() {
    std::string error;
    view_ = HeadlessView::create(kWidth, kHeight, &error);
    if (!view_) {
      std::fprintf(stderr, "frame_bench: no headless GL: %s\n", error.c_str());
      return false;
    }
    view_->renderer().setMeasureFill(!options_.callgrind);
    view_->renderer().setDamageTracking(!options_.wholeFrames);
    dump_.setLastingFiles(GLIMMORA_RESOURCES_DIR);
    root_ = std::filesystem::temp_directory_path() /
            ("glimmora-frame-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "data");
    Engine& engine = eng::engine();
    engine.files().setWritableDirectory((root_ / "data").string());
    engine.files().setResourcesDirectory(GLIMMORA_RESOURCES_DIR);
    const auto resolve = [](const std::string& name) {
      return eng::engine().files().fullPathForResource(name);
    };
    TextureCache::instance().setResolver(resolve);
    engine.audio().setPathResolver(resolve);
    engine.audio().open();
    std::filesystem::current_path(GLIMMORA_RESOURCES_DIR);
    engine.setHostMethods(&host_);
    host_.registerBool(AppActivityClassName, "isConnected", kHostBoolSignature,
                       [] { return true; });
    eng::ads::setAdMob(&adMob_);
    eng::ads::setUnityAds(&unityAds_);
    // The configuration request goes nowhere: nothing listens on the discard port.
    ::ads::setServerBaseUrl("http://127.0.0.1:9");
    HttpSettings http;
    http.allowPlainHttp = true;
    engine.setHttpSettings(http);
    return true;
  }

  ~Bench() {
    Director::instance().reset();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  // A fresh start of the app: settings as on a first launch with every level open.
  void freshStart() {
    Director& d = Director::instance();
    d.reset();
    view_->renderer().installInto(d);
    ::AdNetwork::discardInstance();
    Engine& engine = eng::engine();
    std::filesystem::remove(root_ / "data" / "settings.plist");
    engine.openSettings((root_ / "data" / "settings.plist").string());
    banner_space::clear();
    for (int level = 1; level <= keys::kLevelCount; ++level) {
      char key[32];
      std::snprintf(key, sizeof key, "Level_%d_open", level);
      engine.settings().setInt(key, 1);
    }
    engine.settings().flush();
    banner_space::keepOnSceneSwitches(d);
    engine.random().seed(1);
    isMusicOn = isSoundOn = true;
  }

  // --- what the scene recipes use ---
  Layer* layer() const {
    Scene* s = Director::instance().runningScene();
    return s && !s->children().empty() ? dynamic_cast<Layer*>(s->children().front().get())
                                       : nullptr;
  }
  template <class L>
  L* layerAs() const {
    return dynamic_cast<L*>(layer());
  }
  void touch(TouchPhase phase, Vec2 design) {
    const Vec2 viewPoint{design.x, kHeight - design.y};
    Director::instance().eventDispatcher().dispatchTouches(phase, {{0, viewPoint}});
  }
  // Frames that only update (nothing drawn): waiting costs little, also under callgrind.
  void idle(double seconds) {
    Director& d = Director::instance();
    d.setFrameDrawer(nullptr);
    d.setRenderer(nullptr);
    const int n = static_cast<int>(seconds / kFrameSeconds + 0.5);
    for (int i = 0; i < n; ++i)
      d.mainLoop(kFrameSeconds);
    view_->renderer().installInto(d);
  }
  void drawnFrames(int n) {
    for (int i = 0; i < n; ++i)
      frame();
  }
  void tapNode(Node* node) {
    if (!node)
      return;
    const Vec2 p =
        node->convertToWorldSpace({node->contentSize().width / 2, node->contentSize().height / 2});
    touch(TouchPhase::kBegan, p);
    frame();
    touch(TouchPhase::kEnded, p);
  }
  // Taps the first item thumbnail (not "none", the last) of the scene's first list whose middle
  // shows in the list's window, as a child would; the list opens scrolled to its top end, so
  // the first thumbnails are out of sight. False when none shows.
  template <class L>
  bool tapShownThumbnail(L* scene) {
    ScrollView* list = scene ? scene->thumbnailList(1) : nullptr;
    if (!list)
      return false;
    const Size window = list->viewSize();
    for (int j = 1; j < L::kItemCount; ++j) {
      Node* thumb = scene->thumbnail(1, j);
      if (!thumb)
        continue;
      const Vec2 middle = thumb->convertToWorldSpace(
          {thumb->contentSize().width / 2, thumb->contentSize().height / 2});
      const Vec2 inList = list->convertToNodeSpace(middle);
      if (inList.x > 0 && inList.y > 0 && inList.x < window.width && inList.y < window.height) {
        tapNode(thumb);
        return true;
      }
    }
    return false;
  }
  // The scene's helper burst in the middle of the screen (the success effect of every scene).
  bool burst() {
    Layer* l = layer();
    if (!l)
      return false;
    for (const auto& child : l->children()) {
      if (auto* helper = dynamic_cast<helper_class*>(child.get())) {
        helper->parti_main({kWidth / 2.0f, kHeight / 2.0f}, 0);
        return true;
      }
    }
    return false;
  }

  void runScene(const SceneCase& sc) {
    if (!options_.onlyScene.empty() && options_.onlyScene != sc.name)
      return;
    if (!sc.factory) {
      std::printf("scene=%s missing=1\n", sc.name);
      std::fflush(stdout);
      return;
    }
    freshStart();
    if (sc.prepare)
      sc.prepare(*this);
    // The build loads its textures: the cache starts empty, as after a photo capture.
    TextureCache::instance().removeAllTextures();
    const auto t0 = std::chrono::steady_clock::now();
    Ref<Scene> scene = sc.factory();
    const double buildMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    Director::instance().runWithScene(scene);
    const std::size_t textureBytes = heldTextureBytes(scene.get());

    for (const Phase& ph : sc.fromStart)
      measure(sc.name, ph, buildMs, textureBytes);
    idle(sc.settleSeconds);
    Phase rest{"rest", options_.callgrind ? kCallgrindRestFrames : kRestFrames, nullptr, nullptr};
    measure(sc.name, rest, buildMs, textureBytes);
    for (const Phase& ph : sc.heavy)
      measure(sc.name, ph, buildMs, textureBytes);
    Director::instance().reset();
  }

  // N sprites of one small texture (the per-sprite cost of our code under callgrind): at rest,
  // and turning (every sprite changes every frame, so every frame is drawn whole).
  void runSprites(int n) {
    freshStart();
    Image image;
    image.width = image.height = 32;
    image.pixels.assign(32 * 32 * 4, 200);
    Ref<Texture2D> texture = Texture2D::createFromImage(image);
    Ref<Scene> scene = Scene::create();
    for (int i = 0; i < n; ++i) {
      Ref<Sprite> s = Sprite::createWithTexture(texture.get());
      s->setPosition(static_cast<float>((i * 37) % kWidth), static_cast<float>((i * 53) % kHeight));
      s->setRotation(static_cast<float>(i % 360));
      scene->addChild(s);
    }
    Director::instance().runWithScene(scene);
    char name[32];
    std::snprintf(name, sizeof name, "sprites%d", n);
    Phase rest{"rest", options_.callgrind ? kCallgrindRestFrames : 30, nullptr, nullptr};
    measure(name, rest, 0, static_cast<std::size_t>(image.width) * image.height * 4);
    if (n > 0) {
      Phase moving{"moving", options_.callgrind ? kCallgrindRestFrames : 30, nullptr,
                   [scene](Bench&, int) {
                     for (const auto& child : scene->children())
                       child->setRotation(child->rotation() + 1);
                   }};
      measure(name, moving, 0, static_cast<std::size_t>(image.width) * image.height * 4);
    }
    Director::instance().reset();
  }

  // One full-screen layer of half-transparent art, drawn plain and through the hue shader:
  // the fill cost of the shader per layer.
  void runHueFill() {
    freshStart();
    Image image;
    image.width = kWidth;
    image.height = kHeight;
    image.pixels.assign(static_cast<std::size_t>(kWidth) * kHeight * 4, 0);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
      image.pixels[i] = static_cast<uint8_t>(i / 4 % 251);
      image.pixels[i + 1] = 90;
      image.pixels[i + 2] = 200;
      image.pixels[i + 3] = 128;
    }
    const std::string path = (root_ / "data" / "fill.png").string();
    savePngFile(path, image);
    for (bool hue : {false, true}) {
      TextureCache::instance().removeAllTextures();
      Ref<Scene> scene = Scene::create();
      Ref<Sprite> layer;
      if (hue) {
        Ref<SpriteWithHue> h = SpriteWithHue::create(path);
        if (h)
          h->setHue(1.0f);
        layer = h;
      } else {
        layer = Sprite::create(path);
      }
      if (!layer)
        continue;
      layer->setPosition(kWidth / 2.0f, kHeight / 2.0f);
      scene->addChild(layer);
      Director::instance().runWithScene(scene);
      Phase rest{"rest", options_.callgrind ? kCallgrindRestFrames : 60, nullptr, nullptr};
      measure(hue ? "fill_hue" : "fill_plain", rest, 0, image.pixels.size());
      Director::instance().reset();
      view_->renderer().installInto(Director::instance());
    }
  }

  const Options& options() const { return options_; }

 private:
  // Bytes of the distinct textures the scene's nodes hold (sprites, emitters, render targets).
  static std::size_t heldTextureBytes(Node* root) {
    std::set<Texture2D*> seen;
    std::function<void(Node*)> walk = [&](Node* n) {
      if (auto* s = dynamic_cast<Sprite*>(n))
        seen.insert(s->texture());
      if (auto* p = dynamic_cast<ParticleSystem*>(n))
        seen.insert(p->texture());
      if (auto* t = dynamic_cast<RenderTarget*>(n))
        seen.insert(t->texture());
      for (const auto& c : n->children())
        walk(c.get());
    };
    walk(root);
    std::size_t bytes = 0;
    for (Texture2D* t : seen)
      if (t)
        bytes += static_cast<std::size_t>(t->pixelsWide()) * t->pixelsHigh() * 4;
    return bytes;
  }

  FrameSample frame() {
    Director& d = Director::instance();
    Renderer& r = view_->renderer();
    const unsigned long long a0 = bench::allocationCount();
    const double p0 = processCpuMs();
    const double c0 = threadCpuMs();
    const auto t0 = std::chrono::steady_clock::now();
    d.mainLoop(kFrameSeconds);
    uint8_t pixel[4];
    glBindFramebuffer(GL_FRAMEBUFFER, view_->context().framebuffer());
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    const auto t1 = std::chrono::steady_clock::now();
    const double c1 = threadCpuMs();
    const double p1 = processCpuMs();
    const unsigned long long a1 = bench::allocationCount();
    const FrameStats& st = r.lastFrameStats();
    return {std::chrono::duration<double, std::milli>(t1 - t0).count(),
            c1 - c0,
            p1 - p0,
            st.drawCalls,
            st.quads,
            st.submittedQuads,
            st.coveredQuads,
            st.unblendedQuads,
            st.programSwitches,
            st.blendedPixels,
            st.opaquePixels,
            st.redrawnPixels,
            a1 - a0,
            st.cachedQuads,
            st.layerCacheBuilds};
  }

  void measure(const char* scene, const Phase& ph, double buildMs, std::size_t textureBytes) {
    if (ph.setup)
      ph.setup(*this);
    drawnFrames(kWarmFrames);
    int n = ph.frames;
    if (options_.callgrind)
      n = std::min(n,
                   std::string(ph.name) == "rest" ? kCallgrindRestFrames : kCallgrindHeavyFrames);
    const bool dumping = !options_.dumpDir.empty();
    if (dumping) {
      const std::string path = options_.dumpDir + "/" + scene + "." + ph.name + ".drawlist";
      if (!dump_.open(path))
        std::fprintf(stderr, "frame_bench: cannot write %s\n", path.c_str());
      view_->renderer().setDrawListObserver(&dump_);
    }
    std::vector<FrameSample> samples;
    samples.reserve(static_cast<std::size_t>(n));
    if (options_.traceAllocations > 0 && std::string(ph.name) == "rest")
      bench::traceNextAllocations(options_.traceAllocations);
    for (int i = 0; i < n; ++i) {
      if (dumping)
        dump_.beginFrame();
      if (options_.callgrind)
        CALLGRIND_TOGGLE_COLLECT;
      if (ph.perFrame)
        ph.perFrame(*this, i);
      samples.push_back(frame());
      if (options_.callgrind)
        CALLGRIND_TOGGLE_COLLECT;
    }
    view_->renderer().setDrawListObserver(nullptr);
    dump_.close();
    if (dumping) {
      // The screen after the last frame, as stored (premultiplied): the peer's replay of the
      // same frames must give the same picture.
      const std::string png = options_.dumpDir + "/" + scene + "." + ph.name + ".png";
      if (!savePngFile(png, view_->readScreen()))
        std::fprintf(stderr, "frame_bench: cannot write %s\n", png.c_str());
    }
    if (options_.callgrind) {
      const std::string label = std::string(scene) + "." + ph.name + ".frames=" + std::to_string(n);
      CALLGRIND_DUMP_STATS_AT(label.c_str());
    }
    bench::traceNextAllocations(0);
    std::string compared;
    if (!options_.compareDir.empty() && !dumping && !options_.callgrind)
      compared = compareScreen(options_.compareDir + "/" + scene + "." + ph.name + ".png");
    report(scene, ph.name, samples, buildMs, textureBytes, compared);
  }

  // The screen now against the one a --dump run saved after the same frames.
  std::string compareScreen(const std::string& png) {
    Image dumped;
    if (!loadPngFile(png, &dumped))
      return "";
    const Image now = view_->readScreen();
    if (now.width != dumped.width || now.height != dumped.height)
      return " own_max_diff=255 own_diff_pixels=" + std::to_string(now.width * now.height);
    int maxDiff = 0;
    long differing = 0;
    for (std::size_t i = 0; i + 3 < now.pixels.size(); i += 4) {
      int worst = 0;
      for (std::size_t k = 0; k < 4; ++k)
        worst = std::max(worst, std::abs(int{now.pixels[i + k]} - int{dumped.pixels[i + k]}));
      maxDiff = std::max(maxDiff, worst);
      differing += worst > kOwnTolerance ? 1 : 0;
    }
    return " own_max_diff=" + std::to_string(maxDiff) +
           " own_diff_pixels=" + std::to_string(differing);
  }

  static void report(const char* scene, const char* phase, const std::vector<FrameSample>& s,
                     double buildMs, std::size_t textureBytes, const std::string& compared) {
    std::vector<double> wall, cpu, processCpu;
    double calls = 0, quads = 0, blended = 0, opaque = 0, covered = 0, unblended = 0, switches = 0;
    double submitted = 0, redrawn = 0, cached = 0;
    int builds = 0;
    int maxCalls = 0;
    unsigned long long allocs = 0, maxAllocs = 0;
    for (const FrameSample& f : s) {
      wall.push_back(f.wallMs);
      cpu.push_back(f.cpuMs);
      processCpu.push_back(f.processCpuMs);
      submitted += f.submitted;
      redrawn += f.redrawnPixels;
      cached += f.cachedQuads;
      builds += f.cacheBuilds;
      calls += f.drawCalls;
      maxCalls = std::max(maxCalls, f.drawCalls);
      quads += f.quads;
      blended += f.blendedPixels;
      opaque += f.opaquePixels;
      covered += f.covered;
      unblended += f.unblended;
      switches += f.programSwitches;
      allocs += f.allocations;
      maxAllocs = std::max(maxAllocs, f.allocations);
    }
    const double n = s.empty() ? 1 : static_cast<double>(s.size());
    std::printf(
        "scene=%s phase=%s frames=%zu wall_median_ms=%.3f wall_p90_ms=%.3f cpu_median_ms=%.3f "
        "cpu_p90_ms=%.3f draw_calls=%.2f draw_calls_max=%d quads=%.1f blended_px=%.0f "
        "opaque_px=%.0f overdraw=%.3f covered_quads=%.1f unblended_quads=%.1f "
        "program_switches=%.2f allocs_per_frame=%.2f allocs_max=%llu build_ms=%.2f "
        "texture_kib=%.0f process_cpu_median_ms=%.3f submitted_quads=%.1f redrawn_share=%.4f "
        "cached_quads=%.1f cache_builds=%d%s\n",
        scene, phase, s.size(), percentile(wall, 0.5), percentile(wall, 0.9), percentile(cpu, 0.5),
        percentile(cpu, 0.9), calls / n, maxCalls, quads / n, blended / n, opaque / n,
        blended / n / (kWidth * kHeight), covered / n, unblended / n, switches / n,
        static_cast<double>(allocs) / n, maxAllocs, buildMs, textureBytes / 1024.0,
        percentile(processCpu, 0.5), submitted / n, redrawn / n / (kWidth * kHeight), cached / n,
        builds, compared.c_str());
    std::fflush(stdout);
  }

  Options options_;
  std::unique_ptr<HeadlessView> view_;
  std::filesystem::path root_;
  InProcessHostMethods host_;
  IdleAdMob adMob_;
  IdleUnityAds unityAds_;
  bench::DrawListDump dump_;
};

// --- the spa's moves (the tool strip's page 0 holds mask 1 and its shower) ---
constexpr Vec2 kMaskFinger{30, -65};     // puts the last erasing dot near the point rubbed
constexpr Vec2 kShowerFinger{420, 560};  // the shower's water over the mask
constexpr int kShowerFrames = 60;

void rubMask(Bench& b, int points) {
  b.touch(TouchPhase::kBegan, spa::tool(1).rest);
  b.drawnFrames(1);
  for (int i = 0; i < points; ++i) {
    b.touch(TouchPhase::kMoved, spa::kCoveragePoints[static_cast<std::size_t>(i)] + kMaskFinger);
    b.drawnFrames(1);
  }
}

// The table of scenes. Activity scenes come from the level map's own table, so a level the
// map can open is measured as soon as it exists; recipes add the heavy moments known here,
// and any other scene gets its helper's burst.
std::vector<SceneCase> sceneTable() {
  std::vector<SceneCase> t;
  t.push_back({"splash", [] { return SplashScreen::createScene(); }, 1.0, {}, {}, nullptr});
  t.push_back({"main_menu",
               [] { return Main_Scrren::createScene(); },
               0.5,
               {},
               {{"intro", static_cast<int>(Main_Scrren::kIntroSeconds * 60), nullptr, nullptr}},
               nullptr});
  t.push_back({"level_map",
               [] { return Level_Screen::createScene(); },
               Level_Screen::kStartUpSeconds + 0.3,
               {{"burst", 60,
                 [](Bench& b) {
                   if (auto* map = b.layerAs<Level_Screen>(); map && map->helper())
                     map->helper()->parti_main(map->levelButton(1)->position(), 0);
                 },
                 nullptr}},
               {},
               nullptr});

  const auto activity = [](int level) -> std::function<Ref<Scene>()> {
    flow::SceneFactory f = flow::sceneOf(Place::Activity, level);
    if (!f)
      return nullptr;
    return [f] { return f(); };
  };
  t.push_back({"spa",
               activity(1),
               2.0,
               {{"mask_stroke", spa::kCoverageCount - 1,
                 [](Bench& b) {
                   b.touch(TouchPhase::kBegan, spa::tool(1).rest);
                   b.drawnFrames(1);
                 },
                 [](Bench& b, int i) {
                   b.touch(TouchPhase::kMoved,
                           spa::kCoveragePoints[static_cast<std::size_t>(i)] + kMaskFinger);
                 }},
                {"shower", kShowerFrames,
                 [](Bench& b) {
                   // Finish the stroke (the mask is applied), then take the shower.
                   rubMask(b, spa::kCoverageCount);
                   b.touch(TouchPhase::kEnded, spa::kCoveragePoints.back() + kMaskFinger);
                   b.drawnFrames(1);
                   b.touch(TouchPhase::kBegan, spa::tool(2).icon);
                   b.drawnFrames(1);
                 },
                 [](Bench& b, int) { b.touch(TouchPhase::kMoved, kShowerFinger); }}},
               {},
               nullptr});
  t.push_back({"makeup",
               activity(2),
               1.5,
               {{"item_burst", 60,
                 [](Bench& b) {
                   if (auto* m = b.layerAs<Makeup>()) {
                     if (!b.tapShownThumbnail(m))
                       std::fprintf(stderr, "frame_bench: makeup: no thumbnail shows\n");
                     if (m->itemBurst())
                       m->itemBurst()->resetSystem();
                     if (m->selectionGlow())
                       m->selectionGlow()->resetSystem();
                   }
                 },
                 nullptr}},
               {},
               nullptr});
  t.push_back({"dressup",
               activity(3),
               1.5,
               {{"fly_in", 45,
                 [](Bench& b) {
                   // The item flies from the tapped thumbnail onto the figure.
                   if (!b.tapShownThumbnail(b.layerAs<Dressup>()))
                     std::fprintf(stderr, "frame_bench: dressup: no thumbnail shows\n");
                 },
                 nullptr}},
               {},
               nullptr});
  const Phase burst{"burst", 60, [](Bench& b) { b.burst(); }, nullptr};
  t.push_back({"gift_box", activity(4), 2.3, {burst}, {}, nullptr});
  t.push_back({"tree", activity(5), 2.3, {burst}, {}, nullptr});
  t.push_back({"gallery",
               [] { return Game_Over_Scean::createScene(); },
               1.0,
               {burst},
               {},
               [](Bench&) {
                 // Three photos on disk as the activities save them: 640 x 1136, transparent
                 // round a figure.
                 Image photo;
                 photo.width = kWidth;
                 photo.height = kHeight;
                 photo.pixels.assign(static_cast<std::size_t>(kWidth) * kHeight * 4, 0);
                 for (int y = 200; y < 1000; ++y)
                   for (int x = 150; x < 490; ++x) {
                     uint8_t* p = photo.pixel(x, y);
                     p[0] = static_cast<uint8_t>(x);
                     p[1] = static_cast<uint8_t>(y);
                     p[2] = 180;
                     p[3] = 255;
                   }
                 for (int p = 0; p < Game_Over_Scean::kPhotoCount; ++p)
                   savePngFile(Game_Over_Scean::photoPath(static_cast<Game_Over_Scean::Photo>(p)),
                               photo);
               }});
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("EGL_PLATFORM", "surfaceless", 0);
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--scene" && i + 1 < argc) {
      options.onlyScene = argv[++i];
    } else if (a == "--dump" && i + 1 < argc) {
      options.dumpDir = argv[++i];
    } else if (a == "--callgrind") {
      options.callgrind = true;
    } else if (a == "--trace-allocations" && i + 1 < argc) {
      options.traceAllocations = std::atoi(argv[++i]);
    } else if (a == "--compare" && i + 1 < argc) {
      options.compareDir = argv[++i];
    } else if (a == "--sprites-only") {
      options.spritesOnly = true;
    } else if (a == "--whole-frames") {
      options.wholeFrames = true;
    } else {
      std::fprintf(stderr,
                   "usage: frame_bench [--scene NAME] [--dump DIR] [--callgrind] "
                   "[--sprites-only] [--whole-frames] [--trace-allocations N] [--compare DIR]\n");
      return 2;
    }
  }
  if (!options.dumpDir.empty())
    std::filesystem::create_directories(options.dumpDir);
  bench::countAllocationsOnThisThread();
  composeGame();
  Bench b(options);
  if (!b.init())
    return 1;
  if (!options.spritesOnly)
    for (const SceneCase& sc : sceneTable())
      b.runScene(sc);
  if (options.onlyScene.empty() || options.spritesOnly) {
    b.runSprites(0);
    b.runSprites(2000);
    b.runHueFill();
  }
  return 0;
}
