#pragma once
// The browser host: plays the Android activity's part in a page. It prepares the engine (the
// writable directory kept in IndexedDB, the resources unpacked from the downloaded packs,
// platform services, the WebGL view), starts the game, turns the page's touches, mouse, keys,
// history and visibility into the game's input and lifecycle, and runs one frame each time the
// browser asks for one (emscripten_set_main_loop: nothing blocks). Scripts play through
// ScriptPlayer with frames of exactly 1/60 s, as natively.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/platform/in_process_host_methods.h"
#include "engine/platform/url_opener.h"
#include "engine/render/renderer.h"
#include "engine/render/web/webgl_context.h"
#include "host/desktop/game_hooks.h"
#include "host/desktop/script.h"
#include "host/web/script_player.h"

namespace host {

// What the page's address asks for (?script=demo&seed=1&ads=&ad-server=URL&offline).
struct WebOptions {
  std::string script;  // a script shipped with the build, by name ("demo")
  bool fast = false;   // scripts run their frames as fast as the browser allows
  // The browser test's page: no frame runs until the test hands a script over (its first
  // frame is then the game's first, as natively).
  bool awaitScript = false;
  std::optional<std::uint32_t> seed;
  std::optional<std::string> adsFile;  // simulated ad networks (empty: every network fills)
  std::string adServerUrl;
  bool offline = false;
};

class WebHost final : public ScriptHost {
 public:
  explicit WebHost(WebOptions options);
  ~WebHost() override;

  // Everything up to the game's launch; false (logged) when the game cannot start.
  bool start();
  // One browser frame: the frames of game time due and their drawing.
  void tick(double nowMs);

  // Plays `source` (script text); an empty string when it started, else "script:LINE: why".
  std::string playScript(const std::string& source, bool fast);
  ScriptPlayer& player() { return *player_; }

  // --- ScriptHost (the player's target) ---
  bool advanceFrames(int frames) override;
  void touches(eng::TouchPhase phase, const std::vector<Finger>& fingers) override;
  void key(eng::KeyCode key, bool pressed) override;
  void enterBackground() override;
  void enterForeground() override;
  bool screenshot(const std::string& fileName, std::string* error) override;
  void print(const std::string& line) override;
  void clickView(eng::Vec2 pixels) override;
  std::optional<eng::Vec2> lastTouchDesign() const override { return lastTouch_; }
  bool resizeWindow(int width, int height, std::string* error) override;
  bool pressWindowKey(const std::string& name, std::string* error) override;
  std::optional<eng::KeyCode> lastKey() const override { return lastKey_; }
  bool sendWindowEvent(const std::string& name, std::string* error) override;

  // --- from the page ---
  // One batch of touches at canvas pixels (origin top-left).
  void viewTouches(eng::TouchPhase phase, const std::vector<eng::TouchInput>& batch);
  void pageHidden(bool hidden);
  void contextLost();
  void contextRestored();
  // The canvas was fitted anew: its drawing buffer has this many pixels.
  void viewResized();
  bool inBackground() const override { return inBackground_; }

 private:
  void runFrame(bool draw);
  void installFrameDrawer();
  bool installServices();

  WebOptions options_;
  std::unique_ptr<eng::WebGlContext> context_;
  eng::Renderer renderer_;
  eng::Application* app_ = nullptr;
  eng::InProcessHostMethods hostMethods_;
  std::unique_ptr<eng::UrlOpener> urlOpener_;
  HostServices services_;
  std::unique_ptr<ScriptPlayer> player_;
  ScriptCommandTable commands_;
  bool fast_ = false;
  bool awaitingScript_ = false;
  bool inBackground_ = false;
  bool contextLost_ = false;
  bool drawFrame_ = true;
  double lastTickMs_ = -1;
  double owedSeconds_ = 0;
  double gameSeconds_ = 0;
  float bannerPixelsDrawn_ = 0;  // the simulated banner strip over the last frame
  std::optional<eng::Vec2> lastTouch_;
  std::optional<eng::KeyCode> lastKey_;
};

}  // namespace host
