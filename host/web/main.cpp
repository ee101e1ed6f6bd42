// The page's module: reads what the address asks for, keeps the writable directory in
// IndexedDB, starts the game once the kept files are loaded, and hands the page's events and
// frames to the web host.

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/platform/web/persistent_storage.h"
#include "engine/storage/file_utils.h"
#include "host/web/web_host.h"

namespace {

using eng::TouchPhase;
using host::WebHost;

constexpr const char* kCanvas = "#canvas";
constexpr const char* kScriptsDirectory = "/resources/scripts/";
constexpr double kDesignWidth = 640, kDesignHeight = 1136;
// The mouse is finger 0; touch-screen fingers get the small ids after it.
constexpr int kMouseFinger = 0;
constexpr int kFirstScreenFinger = 1;
constexpr int kLeftButton = 0;

std::unique_ptr<WebHost> gHost;
bool gMouseDown = false;
eng::Vec2 gMouseAt;
std::map<long, int> gFingers;  // the browser's touch identifier to ours
bool gBackReleasePending = false;

// clang-format off
// When each step of the start was reached (ms after navigation), for the start-up figures.
EM_JS(void, glimmora_mark, (const char* step), {
  if (!Module.glimmoraTimes) Module.glimmoraTimes = {};
  Module.glimmoraTimes[UTF8ToString(step)] = performance.now();
});
EM_JS(double, glimmora_window_width, (), { return window.innerWidth; });
EM_JS(double, glimmora_window_height, (), { return window.innerHeight; });
EM_JS(double, glimmora_pixel_ratio, (), { return window.devicePixelRatio || 1; });
EM_JS(void, glimmora_watch_history, (), {
  // The history's back button is the back key: the page keeps one entry of its own to go back
  // from, and puts it back each time.
  history.pushState({glimmora: true}, "");
  window.addEventListener("popstate", () => {
    history.pushState({glimmora: true}, "");
    _glimmora_history_back();
  });
});
// clang-format on

// The largest 9:16 (640 x 1136) box in the window; the canvas draws at the screen's density.
void fitCanvas() {
  const double scale =
      std::min(glimmora_window_width() / kDesignWidth, glimmora_window_height() / kDesignHeight);
  const double cssWidth = std::max(1.0, std::floor(kDesignWidth * scale));
  const double cssHeight = std::max(1.0, std::floor(kDesignHeight * scale));
  const double ratio = glimmora_pixel_ratio();
  emscripten_set_element_css_size(kCanvas, cssWidth, cssHeight);
  // Setting a canvas's size, even to the one it has, makes its drawing buffer anew (and under
  // a CPU rasteriser that takes long): only a new size is set.
  const int width = static_cast<int>(std::lround(cssWidth * ratio));
  const int height = static_cast<int>(std::lround(cssHeight * ratio));
  int widthNow = 0, heightNow = 0;
  emscripten_get_canvas_element_size(kCanvas, &widthNow, &heightNow);
  if (width == widthNow && height == heightNow)
    return;
  emscripten_set_canvas_element_size(kCanvas, width, height);
  if (gHost)
    gHost->viewResized();
}

// Page points on the canvas (CSS pixels) to drawing-buffer pixels.
eng::Vec2 toPixels(double x, double y) {
  double cssWidth = 0, cssHeight = 0;
  int width = 0, height = 0;
  emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
  emscripten_get_canvas_element_size(kCanvas, &width, &height);
  if (cssWidth <= 0 || cssHeight <= 0)
    return {static_cast<float>(x), static_cast<float>(y)};
  return {static_cast<float>(x * width / cssWidth), static_cast<float>(y * height / cssHeight)};
}

bool scriptPlaying() {
  return gHost && gHost->player().playing();
}

int freeFingerId() {
  for (int id = kFirstScreenFinger;; ++id) {
    const bool used = std::any_of(gFingers.begin(), gFingers.end(),
                                  [id](const auto& entry) { return entry.second == id; });
    if (!used)
      return id;
  }
}

// The changed touches of one event form one batch, as on a phone.
EM_BOOL onTouch(int type, const EmscriptenTouchEvent* event, void*) {
  if (!gHost || scriptPlaying())
    return EM_TRUE;
  const TouchPhase phase = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? TouchPhase::kBegan
                           : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? TouchPhase::kMoved
                           : type == EMSCRIPTEN_EVENT_TOUCHEND  ? TouchPhase::kEnded
                                                                : TouchPhase::kCancelled;
  std::vector<eng::TouchInput> batch;
  for (int i = 0; i < event->numTouches; ++i) {
    const EmscriptenTouchPoint& t = event->touches[i];
    if (!t.isChanged)
      continue;
    auto known = gFingers.find(t.identifier);
    if (phase == TouchPhase::kBegan && known == gFingers.end()) {
      known = gFingers.emplace(t.identifier, freeFingerId()).first;
    } else if (known == gFingers.end()) {
      continue;  // a finger that went down before the page saw it
    }
    batch.push_back({known->second, toPixels(t.targetX, t.targetY)});
    if (phase == TouchPhase::kEnded || phase == TouchPhase::kCancelled)
      gFingers.erase(known);
  }
  gHost->viewTouches(phase, batch);
  return EM_TRUE;  // no made-up mouse events, no scrolling or zooming of the page
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void*) {
  if (!gHost || scriptPlaying() || event->button != kLeftButton)
    return EM_FALSE;
  const eng::Vec2 at = toPixels(event->targetX, event->targetY);
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && !gMouseDown) {
    gMouseDown = true;
    gMouseAt = at;
    gHost->viewTouches(TouchPhase::kBegan, {{kMouseFinger, at}});
  } else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE && gMouseDown) {
    gMouseAt = at;
    gHost->viewTouches(TouchPhase::kMoved, {{kMouseFinger, at}});
  } else if (type == EMSCRIPTEN_EVENT_MOUSEUP && gMouseDown) {
    gMouseDown = false;
    gHost->viewTouches(TouchPhase::kEnded, {{kMouseFinger, at}});
  }
  return EM_TRUE;
}

// A button let go outside the canvas still lifts the finger, where it was last seen.
EM_BOOL onDocumentMouseUp(int, const EmscriptenMouseEvent* event, void*) {
  if (gHost && gMouseDown && event->button == kLeftButton) {
    gMouseDown = false;
    gHost->viewTouches(TouchPhase::kEnded, {{kMouseFinger, gMouseAt}});
  }
  return EM_FALSE;
}

eng::KeyCode keyCodeFor(const std::string& key) {
  if (key == "Escape" || key == "Backspace" || key == "GoBack" || key == "BrowserBack")
    return eng::KeyCode::kBack;
  if (key == "Enter")
    return eng::KeyCode::kEnter;
  if (key == " ")
    return eng::KeyCode::kSpace;
  return eng::KeyCode::kOther;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* event, void*) {
  if (!gHost || scriptPlaying() || event->repeat)
    return EM_FALSE;
  const eng::KeyCode code = keyCodeFor(event->key);
  if (code == eng::KeyCode::kOther)
    return EM_FALSE;  // the browser's own keys stay the browser's
  gHost->key(code, type == EMSCRIPTEN_EVENT_KEYDOWN);
  return EM_TRUE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
  if (!gHost)
    return EM_FALSE;
  if (event->hidden) {
    // The app leaves with fingers on the glass: those touches end as cancelled.
    std::vector<eng::TouchInput> cancelled;
    if (gMouseDown)
      cancelled.push_back({kMouseFinger, gMouseAt});
    for (const auto& [browserId, id] : gFingers)
      cancelled.push_back({id, {}});
    gMouseDown = false;
    gFingers.clear();
    gHost->viewTouches(TouchPhase::kCancelled, cancelled);
  }
  gHost->pageHidden(event->hidden != 0);
  return EM_FALSE;
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void*) {
  fitCanvas();
  return EM_FALSE;
}

EM_BOOL onContextLost(int, const void*, void*) {
  if (gHost)
    gHost->contextLost();
  return EM_TRUE;  // asks the browser for the context back
}

EM_BOOL onContextRestored(int, const void*, void*) {
  if (gHost)
    gHost->contextRestored();
  return EM_TRUE;
}

void frame() {
  if (!gHost)
    return;
  if (gBackReleasePending) {
    gBackReleasePending = false;
    gHost->key(eng::KeyCode::kBack, false);
  }
  gHost->tick(emscripten_get_now());
}

// --script=NAME --fast --test --seed=N --ads[=FILE] --ad-server=URL --offline, as the address
// gives them (index.html turns ?script=demo&seed=1 into these).
host::WebOptions readOptions(int argc, char** argv) {
  host::WebOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    const std::string value = equals == std::string::npos ? "" : arg.substr(equals + 1);
    if (name == "--script") {
      options.script = value;
    } else if (name == "--fast") {
      options.fast = true;
    } else if (name == "--test") {
      options.awaitScript = true;
    } else if (name == "--seed") {
      char* end = nullptr;
      const unsigned long long seed = std::strtoull(value.c_str(), &end, 10);
      if (!value.empty() && *end == '\0' && seed <= UINT32_MAX)
        options.seed = static_cast<std::uint32_t>(seed);
      else
        eng::logf("host", "--seed wants a number from 0 to 4294967295, got \"%s\"", value.c_str());
    } else if (name == "--ads") {
      options.adsFile = value.empty() ? "" : std::string(kScriptsDirectory) + value;
    } else if (name == "--ad-server") {
      options.adServerUrl = value;
    } else if (name == "--offline") {
      options.offline = true;
    } else {
      eng::logf("host", "unknown page option \"%s\" (ignored)", arg.c_str());
    }
  }
  return options;
}

void startGame(host::WebOptions options) {
  glimmora_mark("storage");
  gHost = std::make_unique<WebHost>(options);
  const bool started = gHost->start();
  glimmora_mark("launched");
  if (!started) {
    gHost.reset();
    EM_ASM({
      if (Module.onGameFailed)
        Module.onGameFailed();
    });
    return;
  }
  if (!options.script.empty()) {
    const std::string path = kScriptsDirectory + options.script + ".script";
    std::string error;
    const auto source = eng::FileUtils::readFile(path, &error);
    if (!source) {
      eng::logf("host", "cannot read the script %s: %s", path.c_str(), error.c_str());
    } else {
      gHost->playScript(*source, options.fast);
    }
  }
  emscripten_set_main_loop(frame, 0, EM_FALSE);
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void glimmora_history_back() {
  if (!gHost || scriptPlaying())
    return;
  gHost->key(eng::KeyCode::kBack, true);
  gBackReleasePending = true;  // released at the next frame, as a key would be
}

// --- the browser test's hook ---

// Plays `source`; "" when it started, else "script:LINE: why".
EMSCRIPTEN_KEEPALIVE const char* glimmora_test_play(const char* source, int fast) {
  static std::string answer;
  answer = gHost ? gHost->playScript(source, fast != 0) : "the game is not running";
  return answer.c_str();
}

// {"started":..,"playing":..,"exit":..,"line":..,"message":"..","frames":..,"saving":..,
//  "scene":"..","http":..}; "http" counts the requests still waiting for their answer.
EMSCRIPTEN_KEEPALIVE const char* glimmora_test_state() {
  static std::string answer;
  std::string message;
  int exitCode = -1, line = 0, frames = 0;
  bool playing = false;
  if (gHost) {
    playing = gHost->player().playing();
    frames = gHost->player().framesRun();
    if (const auto& outcome = gHost->player().outcome()) {
      exitCode = outcome->exitCode;
      line = outcome->line;
      for (char c : outcome->message) {
        if (c == '"' || c == '\\')
          message += '\\';
        message += c < ' ' ? ' ' : c;
      }
    }
  }
  answer = std::string("{\"started\":") + (gHost ? "true" : "false") +
           ",\"playing\":" + (playing ? "true" : "false") +
           ",\"exit\":" + std::to_string(exitCode) + ",\"line\":" + std::to_string(line) +
           ",\"message\":\"" + message + "\",\"frames\":" + std::to_string(frames) +
           ",\"saving\":" + (eng::PersistentStorage::busy() ? "true" : "false") + ",\"scene\":\"" +
           (gHost ? host::runningLayerName() : std::string()) +
           "\",\"http\":" + std::to_string(gHost ? eng::engine().http().waitingCount() : 0) + "}";
  return answer.c_str();
}

}  // extern "C"

int main(int argc, char** argv) {
  glimmora_mark("main");
  const host::WebOptions options = readOptions(argc, argv);
  fitCanvas();
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onResize);
  emscripten_set_touchstart_callback(kCanvas, nullptr, EM_FALSE, onTouch);
  emscripten_set_touchmove_callback(kCanvas, nullptr, EM_FALSE, onTouch);
  emscripten_set_touchend_callback(kCanvas, nullptr, EM_FALSE, onTouch);
  emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_FALSE, onTouch);
  emscripten_set_mousedown_callback(kCanvas, nullptr, EM_FALSE, onMouse);
  emscripten_set_mousemove_callback(kCanvas, nullptr, EM_FALSE, onMouse);
  emscripten_set_mouseup_callback(kCanvas, nullptr, EM_FALSE, onMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE,
                                  onDocumentMouseUp);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, onKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, onKey);
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
  emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_FALSE, onContextLost);
  emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, EM_FALSE, onContextRestored);
  glimmora_watch_history();
  // The game starts once the kept settings and photos are back in the data directory.
  eng::PersistentStorage::mount("/data", [options](bool) { startGame(options); });
  return 0;
}
