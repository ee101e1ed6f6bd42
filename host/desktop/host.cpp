#include "host/desktop/host.h"

#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "engine/core/log.h"
#include "engine/net/http_client.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/desktop/desktop_url_opener.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture.h"
#include "engine/storage/file_utils.h"
#include "game/composition/composition.h"
#include "host/desktop/ads_host.h"
#include "host/desktop/start_times.h"

namespace host {
namespace fs = std::filesystem;

namespace {

constexpr const char* kAppName = "glimmora";
constexpr const char* kLogTag = "host";
constexpr PixelSize kDesignPixels{640, 1136};
constexpr const char* kScreenshotPrefix = "glimmora-";
// F12 screenshots are numbered; this many digits keep them in order when listed.
constexpr int kScreenshotDigits = 3;
// Headless: one frame in this many is drawn (four a second), besides those looked at.
constexpr int kHeadlessDrawInterval = 15;
// Headless runs' wall clock at their first frame (2026-12-24 00:00 UTC): a whole number of
// seconds, so that it adds to frame times exactly.
constexpr double kHeadlessWallClockStartSeconds = 1798070400;
constexpr std::string_view kPemCertificate = "-----BEGIN CERTIFICATE-----";
// The CA bundle is read before the game starts, so this only bounds a wrong path.
constexpr std::size_t kMaxCaBundleBytes = 4 * 1024 * 1024;
#if defined(__GLIBC__)
// Blocks from this size up get their own mapping, handed back whole when freed (images, the
// driver's textures). glibc's default raises the bound to the largest block freed so far, so
// after the first scene the pages of the next came from the heap and stayed there: about
// 16 MB more at the demo's peak.
constexpr int kOwnMappingBytes = 256 * 1024;
#endif
// The simulated banner's colour: a neutral grey strip.
constexpr eng::Color4F kBannerStrip{0.35f, 0.38f, 0.42f, 1.0f};

void complain(const std::string& message) {
  std::fprintf(stderr, "glimmora: %s\n", eng::escapeForLog(message).c_str());
}

std::string executableDirectory() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

// Whether `path` is a readable file with at least one PEM certificate in it.
bool holdsPemCertificate(const std::string& path, std::string* why) {
  const auto text = eng::FileUtils::readFile(path, why, kMaxCaBundleBytes);
  if (!text)
    return false;
  if (text->find(kPemCertificate) == std::string::npos) {
    *why = "no PEM certificate in it";
    return false;
  }
  return true;
}

bool isDirectory(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

// The build's resources: beside the executable when the tree was moved or installed, else
// where this build writes them.
std::vector<std::string> defaultResourceCandidates() {
  std::vector<std::string> candidates;
  const std::string exeDir = executableDirectory();
  if (!exeDir.empty()) {
    candidates.push_back(exeDir + "/resources");
    candidates.push_back(
        (fs::path(exeDir) / ".." / ".." / "resources").lexically_normal().string());
  }
  candidates.push_back(GLIMMORA_DEFAULT_RESOURCES_DIR);
  return candidates;
}

// Files by which a resources directory is known as the game's: the level file, the atlas
// index and the splash's background, each of another scene family. A directory with none of
// them is not the game's (empty, or a wrong path) and nothing is started from it; one that
// lacks only some still starts, and each scene goes on without what it cannot load.
const char* const kResourceMarkers[] = {"LevelInfo.plist", eng::SpriteFrameCache::kIndexFile,
                                        "SP_Bg.png"};

// Empty when `files` holds one of the markers, else the message naming the first missing one.
std::string notTheGamesResources(const eng::FileUtils& files) {
  for (const char* marker : kResourceMarkers) {
    if (!files.fullPathForResource(marker).empty())
      return {};
  }
  std::string others;
  for (std::size_t i = 1; i < std::size(kResourceMarkers); ++i)
    others += std::string(i > 1 ? " and " : "") + kResourceMarkers[i];
  return "the resources directory " + files.resourcesDirectory() +
         " is not the game's: " + kResourceMarkers[0] + " is missing (as are " + others + ")";
}

}  // namespace

bool displayAvailable() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

Host::Host(HostOptions options, bool headless)
    : options_(std::move(options)), headless_(headless) {}

Host::~Host() {
  eng::Director& director = eng::Director::instance();
  // Scenes and textures go while their GL context still exists.
  director.reset();
  eng::TextureCache::instance().removeAllTextures();
  director.setFrameDrawer(nullptr);
  director.setRenderer(nullptr);
  eng::engine().audio().close();
  frontend_.reset();
  unregisterGameHostMethods();
  eng::engine().shutdown();
}

bool Host::preparePaths() {
  eng::FileUtils& files = eng::engine().files();
  // The resources first: a wrong resources directory makes nothing on disk.
  std::string resources = options_.resourcesDir;
  if (resources.empty()) {
    const auto candidates = defaultResourceCandidates();
    for (const std::string& c : candidates) {
      if (isDirectory(c)) {
        resources = c;
        break;
      }
    }
    if (resources.empty()) {
      complain("the resources directory " + candidates.back() +
               " does not exist (build the `resources` target, or pass --resources DIR)");
      return false;
    }
  } else if (!isDirectory(resources)) {
    complain("the resources directory " + resources + " does not exist");
    return false;
  }
  files.setResourcesDirectory(resources);
  if (const std::string why = notTheGamesResources(files); !why.empty()) {
    complain(why);
    return false;
  }
  const std::string dataDir =
      options_.dataDir.empty() ? eng::defaultWritableDirectory(kAppName) : options_.dataDir;
  std::string error;
  if (!files.setWritableDirectory(dataDir, &error) || !files.ensureWritable(&error)) {
    complain("cannot use the data directory " + dataDir + ": " + error);
    return false;
  }
  eng::TextureCache::instance().setResolver(
      [](const std::string& name) { return eng::engine().files().fullPathForResource(name); });
  eng::engine().audio().setPathResolver(
      [](const std::string& name) { return eng::engine().files().fullPathForResource(name); });
  return true;
}

// Draws each frame, then the simulated banner over the bottom of the view as a device shows
// an ad network's banner above the game (the squeezed scene leaves room for it).
// Headless runs draw only the first frame, every kHeadlessDrawInterval-th frame and the frames
// a capture waits for: nobody sees the others, and on the software rasteriser they cost most of a
// run. Screenshots draw the current state themselves.
void Host::installFrameDrawer() {
  eng::ParticleSystem::setAllHidden(options_.hideParticles);
  eng::Renderer* renderer = &frontend_->renderer();
  const int interval = headless_ && !options_.drawAllFrames ? kHeadlessDrawInterval : 1;
  eng::Director::instance().setFrameDrawer([renderer, interval,
                                            frame = 0](eng::Scene* scene) mutable {
    // The first frame is drawn too: start-up ends with a picture.
    if (++frame % interval != 0 && frame != 1 && !renderer->hasPendingCaptures())
      return;
    eng::Director& d = eng::Director::instance();
    renderer->drawFrame(scene, d.viewSize(), d.designSize());
    const float bannerPixels = simulatedBannerHeightPixels();
    if (bannerPixels <= 0)
      return;
    glBindFramebuffer(GL_FRAMEBUFFER, renderer->screenFramebuffer());
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, static_cast<GLsizei>(d.viewSize().width), static_cast<GLsizei>(bannerPixels));
    glClearColor(kBannerStrip.r, kBannerStrip.g, kBannerStrip.b, kBannerStrip.a);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
  });
}

bool Host::installServices() {
  eng::Engine& engine = eng::engine();
  engine.setHostMethods(&hostMethods_);
  if (headless_) {
    urlOpener_ = std::make_unique<eng::ScriptedUrlOpener>(options_.urlsOpen);
  } else {
    urlOpener_ = std::make_unique<eng::DesktopUrlOpener>();
  }
  engine.setUrlOpener(urlOpener_.get());
  engine.setMessageBoxHandler([this](const eng::Engine::MessageBox& box) {
    if (frontend_) {
      frontend_->showMessageBox(box.title, box.text);
    } else {
      eng::logLine("message", box.title + ": " + box.text);
    }
  });
  services_.windowed = !headless_;
  services_.showMessage = [](const std::string& title, const std::string& text) {
    eng::engine().showMessageBox(title, text);
  };
  services_.requestQuit = [this] { quitRequested_ = true; };
  services_.urls = urlOpener_.get();
  services_.offline = options_.offline;
  services_.outputDirectory = options_.outDir;
  services_.simulateAds = options_.adsFile.has_value();
  services_.adsFile = options_.adsFile.value_or("");
  services_.adServerUrl = options_.adServerUrl;
  std::string error;
  if (!registerGameHostMethods(hostMethods_, services_, &error)) {
    complain("--ads: " + error);
    return false;
  }
  return true;
}

int Host::start() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
#endif
  if (headless_) {
    // No sound card is wanted for a headless run, and Mesa needs no display.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("EGL_PLATFORM", "surfaceless", 0);
  }
  eng::HttpSettings http;
  http.offline = options_.adServerUrl.empty();
  // libcurl's global state is set up before any thread exists (offline it is never used).
  if (!http.offline)
    eng::initHttpGlobal();
  http.allowPlainHttp = !http.offline;
  if (!options_.adCaFile.empty()) {
    std::string why;
    if (!holdsPemCertificate(options_.adCaFile, &why)) {
      complain("cannot use the CA bundle " + options_.adCaFile + ": " + why);
      return kExitFailure;
    }
    http.extraCaBundlePath = options_.adCaFile;
  }
  eng::engine().setHttpSettings(http);
  StartTimes& times = StartTimes::instance();
  times.step("HTTP set up");
  if (headless_) {
    // Virtual time is the wall clock too: a run repeats exactly, and time in the background
    // (frames run, the game is paused) counts as a device's clock would.
    eng::engine().setWallClock([this] {
      return kHeadlessWallClockStartSeconds + static_cast<double>(framesRun_) * kFrameSeconds;
    });
  }
  if (!preparePaths())
    return kExitFailure;
  eng::engine().settings();  // opens the store in the data directory
  times.step("paths checked, settings opened");
  if (!installServices())
    return kExitUsage;
  times.step("platform services");

  appInit();
  app_ = application();
  if (!app_) {
    complain("the game made no application object");
    return kExitFailure;
  }
  times.step("game objects made");
  // The splash's atlas index and pages are read on a worker while the GL context starts.
  eng::SpriteFrameCache::instance().preload(app_->imagesShownFirst());

  std::string error;
  if (headless_) {
    frontend_ = createHeadlessFrontend(options_.windowSize.value_or(kDesignPixels), *this, &error);
  } else {
    frontend_ =
        createWindowFrontend(options_.windowSize, app_->glContextAttributes(), *this, &error);
  }
  if (!frontend_) {
    complain(headless_ ? "no headless GL context: " + error
                       : "cannot open a window: " + error + " (--headless runs without one)");
    return kExitFailure;
  }
  times.step(headless_ ? "GL context" : "window and GL context");
  eng::engine().setHasView(true);
  installFrameDrawer();
  eng::engine().audio().open();  // without a device it plays silently
  times.step("audio opened");
  if (options_.seed)
    eng::engine().random().seed(*options_.seed);

  if (!app_->applicationDidFinishLaunching()) {
    complain("the game did not start");
    return kExitFailure;
  }
  times.step("game launched (first scene built)");
  return kExitOk;
}

int Host::run(const ParsedScript* script) {
  if (script) {
    const ScriptOutcome outcome = runScript(*script, *this);
    if (outcome.endsRun || headless_ || quitRequested_)
      return outcome.exitCode;
  }
  if (headless_)
    return kExitOk;
  while (!quitRequested_ && frontend_->frame()) {
  }
  return kExitOk;
}

bool Host::advanceFrames(int frames) {
  for (int i = 0; i < frames; ++i) {
    if (quitRequested_ || !frontend_->frame())
      return false;
    if (framesRun_++ == 0)
      StartTimes::instance().step("first frame");
  }
  return !quitRequested_;
}

void Host::touches(eng::TouchPhase phase, const std::vector<Finger>& fingers) {
  const eng::Director& director = eng::Director::instance();
  std::vector<eng::TouchInput> batch;
  for (const Finger& f : fingers)
    batch.push_back({f.id, director.convertToUI(f.design)});
  viewTouches(phase, batch);
}

void Host::viewTouches(eng::TouchPhase phase, const std::vector<eng::TouchInput>& touches) {
  if (touches.empty())
    return;
  eng::Director& director = eng::Director::instance();
  // The dispatcher converts with the same view and design sizes.
  lastTouch_ = director.convertToGL(touches.front().locationInView);
  director.eventDispatcher().dispatchTouches(phase, touches);
}

void Host::key(eng::KeyCode key, bool pressed) {
  lastKey_ = key;
  eng::Director::instance().eventDispatcher().dispatchKey(key, pressed);
}

void Host::enterBackground() {
  if (inBackground_)
    return;
  inBackground_ = true;
  app_->applicationDidEnterBackground();
}

void Host::enterForeground() {
  if (!inBackground_)
    return;
  inBackground_ = false;
  app_->applicationWillEnterForeground();
}

bool Host::screenshot(const std::string& fileName, std::string* error) {
  std::error_code ec;
  fs::create_directories(options_.outDir, ec);
  if (!isDirectory(options_.outDir)) {
    if (error)
      *error = "cannot make the output directory " + options_.outDir +
               (ec ? ": " + ec.message() : std::string());
    return false;
  }
  bool saved = false;
  std::string path;
  eng::Renderer& renderer = frontend_->renderer();
  renderer.captureScreen(options_.outDir, fileName, [&](bool ok, const std::string& p) {
    saved = ok;
    path = p;
  });
  // The current state, drawn again now so the capture does not wait for a frame (none runs
  // while the app is in the background).
  eng::Director& director = eng::Director::instance();
  renderer.drawFrame(director.runningScene(), director.viewSize(), director.designSize());
  if (!saved) {
    if (error)
      *error = "cannot save the screenshot " + path;
    return false;
  }
  eng::logf(kLogTag, "screenshot %s", path.c_str());
  return true;
}

void Host::screenshotRequested() {
  for (int n = 1;; ++n) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%0*d.png", kScreenshotPrefix, kScreenshotDigits, n);
    if (!fs::exists(fs::path(options_.outDir) / name)) {
      std::string error;
      if (!screenshot(name, &error))
        eng::logLine(kLogTag, error);
      return;
    }
  }
}

void Host::print(const std::string& line) {
  // Lines can carry the settings file's text.
  std::fputs((eng::escapeForLog(line) + "\n").c_str(), stdout);
  std::fflush(stdout);
}

void Host::clickView(eng::Vec2 pixels) {
  // Through the window's event path, as a real click would come.
  frontend_->injectMouseButton(pixels, true);
  frontend_->pumpEvents();
  advanceFrames(1);
  frontend_->injectMouseButton(pixels, false);
  frontend_->pumpEvents();
}

bool Host::resizeWindow(int width, int height, std::string* error) {
  return frontend_->resize(width, height, error);
}

bool Host::sendWindowEvent(const std::string& name, std::string* error) {
  if (!frontend_->injectWindowEvent(name, error))
    return false;
  frontend_->pumpEvents();
  return true;
}

bool Host::pressWindowKey(const std::string& name, std::string* error) {
  if (!frontend_->injectKey(name, true, error))
    return false;
  frontend_->pumpEvents();
  advanceFrames(1);
  frontend_->injectKey(name, false, error);
  frontend_->pumpEvents();
  return true;
}

}  // namespace host
