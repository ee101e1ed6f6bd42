#pragma once
// The desktop host: plays the Android activity's part. It prepares the engine (paths,
// settings, platform services, the view), starts the game's application object, feeds it
// touches, keys and the lifecycle, and runs frames for a script or for the player.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/in_process_host_methods.h"
#include "engine/platform/url_opener.h"
#include "host/desktop/frontend.h"
#include "host/desktop/game_hooks.h"
#include "host/desktop/options.h"
#include "host/desktop/script.h"

namespace host {

// Process exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // start-up failed or an expectation failed
inline constexpr int kExitUsage = 2;    // bad command line or script

// Whether a window can be opened at all (an X11 or Wayland display is named).
bool displayAvailable();

class Host final : public ScriptHost, public InputSink {
 public:
  Host(HostOptions options, bool headless);
  ~Host() override;

  // Prepares everything and launches the game. Returns kExitOk, or kExitFailure after one
  // message on standard error.
  int start();
  // Plays `script` (if any), then, in a window, lets the player play until the window closes.
  int run(const ParsedScript* script);

  // --- ScriptHost ---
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
  bool inBackground() const override { return inBackground_; }

  // --- InputSink ---
  void viewTouches(eng::TouchPhase phase, const std::vector<eng::TouchInput>& touches) override;
  void screenshotRequested() override;

 private:
  bool preparePaths();
  bool installServices();
  void installFrameDrawer();

  HostOptions options_;
  bool headless_;
  std::unique_ptr<Frontend> frontend_;
  eng::Application* app_ = nullptr;
  eng::InProcessHostMethods hostMethods_;
  std::unique_ptr<eng::UrlOpener> urlOpener_;
  HostServices services_;
  bool inBackground_ = false;
  bool quitRequested_ = false;
  std::uint64_t framesRun_ = 0;  // by advanceFrames(): headless, the wall clock
  std::optional<eng::Vec2> lastTouch_;
  std::optional<eng::KeyCode> lastKey_;
};

}  // namespace host
