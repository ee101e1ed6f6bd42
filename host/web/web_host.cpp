#include "host/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/platform/web/persistent_storage.h"
#include "engine/platform/web/web_url_opener.h"
#include "engine/render/graphics_resources.h"
#include "engine/render/texture.h"
#include "game/composition/composition.h"
#include "game/menus/splash_screen.h"
#include "host/desktop/ads_host.h"

namespace host {
namespace fs = std::filesystem;

namespace {

constexpr const char* kLogTag = "host";
constexpr const char* kCanvas = "#canvas";
constexpr const char* kWritableDirectory = "/data/";
constexpr const char* kResourcesDirectory = "/resources/";
constexpr const char* kOutputDirectory = "/out";
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr double kMillisecondsPerSecond = 1000.0;
// A browser frame this late or more (a tab that was asleep) restarts the count of owed game
// time instead of rushing to catch up.
constexpr double kMaxLagSeconds = 0.25;
// Fast scripts: frames are run in chunks of this many (the last one drawn) for this much of
// each browser frame, so the page still shows what happens.
constexpr int kFastChunkFrames = 8;
constexpr double kFastBudgetMs = 12.0;
// More frames than any browser frame runs.
constexpr int kUnlimitedFrames = 1 << 20;
// The simulated banner's colour: a neutral grey strip, as on the desktop.
constexpr eng::Color4F kBannerStrip{0.35f, 0.38f, 0.42f, 1.0f};

// clang-format off
// The packs' download: the share of the second (background) pack that has arrived, or a value
// above 1 once everything is in place.
EM_JS(double, glimmora_download_share, (), {
  const d = Module.glimmoraDownload;
  if (!d || d.done) return 2;
  return d.total > 0 ? d.loaded / d.total : 0;
});

EM_JS(void, glimmora_note_frame, (double workMs, int drawn), {
  if (!Module.glimmoraFrames)
    Module.glimmoraFrames = {ticks: [], work: [], first: 0, last: 0, drawn: 0};
  const s = Module.glimmoraFrames;
  const now = performance.now();
  if (drawn && !s.first) s.first = now;
  if (s.last) s.ticks.push(now - s.last);
  s.work.push(workMs);
  if (s.ticks.length > 1200) { s.ticks.splice(0, 600); s.work.splice(0, 600); }
  s.last = now;
  s.drawn += drawn;
});

EM_JS(int, glimmora_confirm_leave, (), {
  return window.confirm("Do you want to leave the game?") ? 1 : 0;
});

EM_JS(void, glimmora_page_quit, (), {
  if (Module.onGameQuit) Module.onGameQuit();
});
// clang-format on

}  // namespace

WebHost::WebHost(WebOptions options)
    : options_(std::move(options)), awaitingScript_(options_.awaitScript) {
  addStandardCommands(commands_);
  addGameScriptCommands(commands_);
  player_ = std::make_unique<ScriptPlayer>(*this, [this](bool draw) { runFrame(draw); });
}

WebHost::~WebHost() {
  eng::Director& director = eng::Director::instance();
  director.reset();
  eng::TextureCache::instance().removeAllTextures();
  director.setFrameDrawer(nullptr);
  director.setRenderer(nullptr);
  eng::engine().audio().close();
  unregisterGameHostMethods();
  eng::engine().shutdown();
}

bool WebHost::installServices() {
  eng::Engine& engine = eng::engine();
  engine.setHostMethods(&hostMethods_);
  urlOpener_ = std::make_unique<eng::WebUrlOpener>();
  engine.setUrlOpener(urlOpener_.get());
  engine.setMessageBoxHandler([](const eng::Engine::MessageBox& box) {
    eng::logf("message", "%s: %s", box.title.c_str(), box.text.c_str());
  });
  services_.windowed = true;
  services_.showMessage = [](const std::string& title, const std::string& text) {
    eng::engine().showMessageBox(title, text);
  };
  // The page cannot close itself: leaving stops the game and tells the page.
  services_.requestQuit = [] {
    eng::logLine(kLogTag, "the player left the game");
    emscripten_cancel_main_loop();
    glimmora_page_quit();
  };
  services_.urls = urlOpener_.get();
  services_.offline = options_.offline;
  services_.outputDirectory = kOutputDirectory;
  services_.simulateAds = options_.adsFile.has_value();
  services_.adsFile = options_.adsFile.value_or("");
  services_.adServerUrl = options_.adServerUrl;
  std::string error;
  if (!registerGameHostMethods(hostMethods_, services_, &error)) {
    eng::logf(kLogTag, "ads: %s", error.c_str());
    return false;
  }
  return true;
}

// As the desktop: each frame, then the simulated banner over the bottom of the view.
void WebHost::installFrameDrawer() {
  eng::Director::instance().setFrameDrawer([this](eng::Scene* scene) {
    if (!drawFrame_ || contextLost_)
      return;
    eng::Director& d = eng::Director::instance();
    // The strip is drawn over the renderer's frames: where it shrank or went, the screen
    // holds what the renderer did not draw, so that frame is drawn whole.
    const float bannerPixels = simulatedBannerHeightPixels();
    if (bannerPixels != bannerPixelsDrawn_)
      renderer_.invalidateScreen();
    bannerPixelsDrawn_ = bannerPixels;
    renderer_.drawFrame(scene, d.viewSize(), d.designSize());
    if (bannerPixels <= 0)
      return;
    glBindFramebuffer(GL_FRAMEBUFFER, renderer_.screenFramebuffer());
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, static_cast<GLsizei>(d.viewSize().width), static_cast<GLsizei>(bannerPixels));
    glClearColor(kBannerStrip.r, kBannerStrip.g, kBannerStrip.b, kBannerStrip.a);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
  });
}

bool WebHost::start() {
  eng::HttpSettings http;
  http.offline = options_.adServerUrl.empty();
  http.allowPlainHttp = !http.offline;
  eng::engine().setHttpSettings(http);

  eng::FileUtils& files = eng::engine().files();
  std::string error;
  if (!files.setWritableDirectory(kWritableDirectory, &error) || !files.ensureWritable(&error)) {
    eng::logf(kLogTag, "cannot use the data directory %s: %s", kWritableDirectory, error.c_str());
    return false;
  }
  files.setResourcesDirectory(kResourcesDirectory);
  eng::TextureCache::instance().setResolver(
      [](const std::string& name) { return eng::engine().files().fullPathForResource(name); });
  eng::engine().audio().setPathResolver(
      [](const std::string& name) { return eng::engine().files().fullPathForResource(name); });
  eng::engine().settings();  // opens the store in the data directory
  if (!installServices())
    return false;

  appInit();
  app_ = application();
  if (!app_) {
    eng::logLine(kLogTag, "the game made no application object");
    return false;
  }
  const eng::GLContextAttributes wanted = app_->glContextAttributes();
  eng::GlAttributes gl;
  gl.red = wanted.red;
  gl.green = wanted.green;
  gl.blue = wanted.blue;
  gl.alpha = wanted.alpha;
  gl.depth = wanted.depth;
  gl.stencil = wanted.stencil;
  context_ = eng::WebGlContext::create(kCanvas, gl, &error);
  if (!context_ || !renderer_.init(&error)) {
    eng::logf(kLogTag, "no WebGL: %s", error.c_str());
    return false;
  }
  renderer_.setScreenFramebuffer(context_->framebuffer());
  renderer_.setScreenBufferAge(context_->bufferAge());
  renderer_.installInto(eng::Director::instance());
  viewResized();
  eng::engine().setHasView(true);
  installFrameDrawer();
  eng::engine().audio().open();
  if (options_.seed)
    eng::engine().random().seed(*options_.seed);
  if (!app_->applicationDidFinishLaunching()) {
    eng::logLine(kLogTag, "the game did not start");
    return false;
  }
  return true;
}

std::string WebHost::playScript(const std::string& source, bool fast) {
  ParseState state;
  state.windowed = false;
  ParsedScript script = parseScript(source, commands_, state);
  if (script.errorLine) {
    std::string error = "script:" + std::to_string(script.errorLine) + ": " + script.error;
    std::fprintf(stderr, "%s\n", error.c_str());
    return error;
  }
  fast_ = fast;
  awaitingScript_ = false;
  player_->start(std::move(script));
  return {};
}

void WebHost::runFrame(bool draw) {
  drawFrame_ = draw;
  eng::Director::instance().mainLoop(static_cast<float>(kFrameSeconds));
  drawFrame_ = true;
  gameSeconds_ += kFrameSeconds;
}

void WebHost::tick(double nowMs) {
  if (awaitingScript_)
    return;
  const double startMs = emscripten_get_now();
  // Until the background pack is in place, game time runs no further than its share of the
  // splash's loading time: the splash's bar then shows the real download, and nothing the
  // splash hands over to can need a file that has not arrived.
  const double share = glimmora_download_share();
  int allowedFrames = kUnlimitedFrames;
  if (share <= 1) {
    const double allowedSeconds = SplashScreen::kLoadingSeconds * std::max(0.0, share);
    allowedFrames =
        static_cast<int>(std::clamp(std::floor((allowedSeconds - gameSeconds_) / kFrameSeconds),
                                    0.0, static_cast<double>(kUnlimitedFrames)));
  }
  int framesRun = 0;
  if (player_->playing()) {
    if (fast_) {
      while (player_->playing() && framesRun < allowedFrames &&
             emscripten_get_now() - startMs < kFastBudgetMs)
        framesRun += player_->tick(std::min(kFastChunkFrames, allowedFrames - framesRun));
    } else {
      framesRun = player_->tick(std::min(1, allowedFrames));
    }
    lastTickMs_ = nowMs;
    owedSeconds_ = 0;
  } else {
    // Real time: the frames of 1/60 s that are due, the last one drawn.
    if (lastTickMs_ >= 0)
      owedSeconds_ += (nowMs - lastTickMs_) / kMillisecondsPerSecond;
    lastTickMs_ = nowMs;
    if (owedSeconds_ > kMaxLagSeconds)
      owedSeconds_ = kFrameSeconds;
    // A display faster than 60 Hz has browser frames without a game frame; a slower one, two.
    int due = static_cast<int>(std::floor(owedSeconds_ / kFrameSeconds + 1e-6));
    due = std::min(due, allowedFrames);
    for (int i = 0; i < due; ++i)
      runFrame(i == due - 1);
    owedSeconds_ -= due * kFrameSeconds;
    framesRun = due;
  }
  glimmora_note_frame(emscripten_get_now() - startMs, framesRun > 0 ? 1 : 0);
}

bool WebHost::advanceFrames(int frames) {
  for (int i = 0; i < frames; ++i)
    runFrame(true);
  return true;
}

void WebHost::touches(eng::TouchPhase phase, const std::vector<Finger>& fingers) {
  const eng::Director& director = eng::Director::instance();
  std::vector<eng::TouchInput> batch;
  for (const Finger& f : fingers)
    batch.push_back({f.id, director.convertToUI(f.design)});
  viewTouches(phase, batch);
}

void WebHost::viewTouches(eng::TouchPhase phase, const std::vector<eng::TouchInput>& batch) {
  if (batch.empty() || !app_)
    return;
  eng::Director& director = eng::Director::instance();
  lastTouch_ = director.convertToGL(batch.front().locationInView);
  director.eventDispatcher().dispatchTouches(phase, batch);
}

void WebHost::key(eng::KeyCode key, bool pressed) {
  if (!app_)
    return;
  lastKey_ = key;
  eng::Director::instance().eventDispatcher().dispatchKey(key, pressed);
}

void WebHost::enterBackground() {
  if (inBackground_ || !app_)
    return;
  inBackground_ = true;
  app_->applicationDidEnterBackground();
  eng::PersistentStorage::save();
}

void WebHost::enterForeground() {
  if (!inBackground_)
    return;
  inBackground_ = false;
  lastTickMs_ = -1;
  app_->applicationWillEnterForeground();
}

void WebHost::pageHidden(bool hidden) {
  if (hidden) {
    enterBackground();
  } else {
    enterForeground();
  }
}

void WebHost::contextLost() {
  if (contextLost_)
    return;
  contextLost_ = true;
  eng::logLine(kLogTag, "WebGL context lost");
  eng::GraphicsResources::contextLost(false);
}

void WebHost::contextRestored() {
  if (!contextLost_)
    return;
  context_->makeCurrent();
  renderer_.setScreenFramebuffer(context_->framebuffer());
  std::string error;
  if (!eng::GraphicsResources::contextRestored(&error))
    eng::logf(kLogTag, "WebGL context restored, not everything came back: %s", error.c_str());
  else
    eng::logLine(kLogTag, "WebGL context restored");
  contextLost_ = false;
}

void WebHost::viewResized() {
  if (context_)
    eng::Director::instance().setViewSize(context_->pixelSize());
}

bool WebHost::screenshot(const std::string& fileName, std::string* error) {
  std::error_code ec;
  fs::create_directories(kOutputDirectory, ec);
  bool saved = false;
  std::string path;
  renderer_.captureScreen(kOutputDirectory, fileName, [&](bool ok, const std::string& p) {
    saved = ok;
    path = p;
  });
  // The current state, drawn now so the capture does not wait for a frame.
  eng::Director& director = eng::Director::instance();
  renderer_.drawFrame(director.runningScene(), director.viewSize(), director.designSize());
  if (!saved) {
    if (error)
      *error = "cannot save the screenshot " + path;
    return false;
  }
  eng::logf(kLogTag, "screenshot %s", path.c_str());
  return true;
}

void WebHost::print(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

void WebHost::clickView(eng::Vec2 pixels) {
  viewTouches(eng::TouchPhase::kBegan, {{0, pixels}});
  advanceFrames(1);
  viewTouches(eng::TouchPhase::kEnded, {{0, pixels}});
}

bool WebHost::resizeWindow(int, int, std::string* error) {
  if (error)
    *error = "the page's canvas follows the browser window";
  return false;
}

bool WebHost::sendWindowEvent(const std::string&, std::string* error) {
  if (error)
    *error = "the page has no window events (its visibility is the app's lifecycle)";
  return false;
}

bool WebHost::pressWindowKey(const std::string&, std::string* error) {
  if (error)
    *error = "there are no window keys in the browser";
  return false;
}

}  // namespace host

// The web's exit dialog: the browser's confirm dialog.
bool askToLeaveTheGame() {
  return host::glimmora_confirm_leave() != 0;
}
