#pragma once
// The part of the host that differs between the two modes: where frames are drawn and where
// input comes from. Everything else (start-up, services, scripts, lifecycle) is shared.

#include <memory>
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/input/event_dispatcher.h"
#include "engine/render/gl_context.h"
#include "engine/render/renderer.h"
#include "host/desktop/options.h"

namespace host {

// Every frame advances game time by exactly this much (paced to real time in a window).
inline constexpr double kFrameSeconds = 1.0 / 60.0;

// Where a frontend sends what the player does.
class InputSink {
 public:
  virtual ~InputSink() = default;
  // One batch of touches at window pixels (origin top-left).
  virtual void viewTouches(eng::TouchPhase phase, const std::vector<eng::TouchInput>& touches) = 0;
  virtual void key(eng::KeyCode key, bool pressed) = 0;
  virtual void enterBackground() = 0;
  virtual void enterForeground() = 0;
  // F12: a screenshot into the output directory under a fresh name.
  virtual void screenshotRequested() = 0;
};

// The window events the app's lifecycle follows, by the names scripts use for them.
inline constexpr const char* kWindowEventNames[] = {"hidden",   "shown",      "minimized",
                                                    "restored", "focus-lost", "focus-gained"};

class Frontend {
 public:
  virtual ~Frontend() = default;
  virtual bool windowed() const = 0;
  virtual eng::Renderer& renderer() = 0;
  // One frame: pending input, one update of kFrameSeconds, drawing, showing it. False when the
  // player closed the window.
  virtual bool frame() = 0;
  // Handles input that is waiting, without running a frame.
  virtual void pumpEvents() = 0;
  // A left-button press or release at window pixels, through the same path as the mouse's.
  virtual void injectMouseButton(eng::Vec2 pixels, bool pressed) = 0;
  virtual bool resize(int width, int height, std::string* error) = 0;
  // A key press or release, by its SDL name ("Escape", "F12"), through the window's events.
  virtual bool injectKey(const std::string& name, bool pressed, std::string* error) = 0;
  // One of the window's lifecycle events (`kWindowEventNames`) through the window's events, as
  // a window manager sends it.
  virtual bool injectWindowEvent(const std::string& name, std::string* error) = 0;
  virtual void showMessageBox(const std::string& title, const std::string& text) = 0;
};

// Headless: EGL surfaceless, virtual time, no input of its own.
std::unique_ptr<Frontend> createHeadlessFrontend(PixelSize size, InputSink& sink,
                                                 std::string* error);

// An SDL2 window titled "Glimmora" with a GL ES 2 context. Without `size`, portrait 9:16 fitted
// to the screen (640 x 1136 when that fits).
std::unique_ptr<Frontend> createWindowFrontend(std::optional<PixelSize> size,
                                               const eng::GLContextAttributes& attributes,
                                               InputSink& sink, std::string* error);

}  // namespace host
