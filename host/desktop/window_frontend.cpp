#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <optional>

#include "engine/core/log.h"
#include "engine/render/sdl_window_context.h"
#include "host/desktop/frontend.h"

namespace host {
namespace {

using eng::TouchPhase;

constexpr const char* kWindowTitle = "Glimmora";
constexpr int kDesignWidth = 640, kDesignHeight = 1136;
// The mouse is finger 0; touch-screen fingers get the small ids after it.
constexpr int kMouseFinger = 0;
constexpr int kFirstScreenFinger = 1;
// Smallest window the player can drag it to (keeps the game visible).
constexpr int kMinWindowWidth = 90, kMinWindowHeight = 160;
// A frame this late or more restarts the pacing instead of rushing to catch up.
constexpr double kMaxLagSeconds = 0.25;
// How long a resize may take to reach the window.
constexpr Uint32 kResizeWaitMs = 2000;
constexpr Uint32 kResizePollMs = 5;

// The largest 9:16 size up to 640 x 1136 that fits into the usable part of the screen.
PixelSize fittedWindowSize() {
  SDL_Rect usable{0, 0, kDesignWidth, kDesignHeight};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
    return {kDesignWidth, kDesignHeight};
  // The 1.0 keeps a large screen from enlarging the window. A usable area of 1280 x 852 gives
  // min(1, 2, 0.75) = 0.75, so the window becomes 480 x 852.
  const double scale = std::min({1.0, static_cast<double>(usable.w) / kDesignWidth,
                                 static_cast<double>(usable.h) / kDesignHeight});
  return {std::max(1, static_cast<int>(std::floor(kDesignWidth * scale))),
          std::max(1, static_cast<int>(std::floor(kDesignHeight * scale)))};
}

// The SDL event of each name in kWindowEventNames, in the same order.
constexpr SDL_WindowEventID kWindowEvents[] = {
    SDL_WINDOWEVENT_HIDDEN,   SDL_WINDOWEVENT_SHOWN,      SDL_WINDOWEVENT_MINIMIZED,
    SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED};
static_assert(std::size(kWindowEvents) == std::size(kWindowEventNames));

std::optional<Uint8> windowEventNamed(const std::string& name) {
  for (std::size_t i = 0; i < std::size(kWindowEventNames); ++i) {
    if (name == kWindowEventNames[i])
      return static_cast<Uint8>(kWindowEvents[i]);
  }
  return std::nullopt;
}

// Escape, Backspace and the Android back key all act as Back. A key without a mapping is still
// reported, as kOther, instead of being dropped.
eng::KeyCode keyCodeFor(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE:
    case SDLK_AC_BACK:
      return eng::KeyCode::kBack;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return eng::KeyCode::kEnter;
    case SDLK_SPACE:
      return eng::KeyCode::kSpace;
    default:
      return eng::KeyCode::kOther;
  }
}

class WindowFrontend final : public Frontend {
 public:
  // Takes over the context but only refers to the sink, so the sink must outlive the frontend.
  WindowFrontend(std::unique_ptr<eng::SdlWindowContext> context, InputSink& sink)
      : context_(std::move(context)), sink_(sink) {}

  bool init(std::string* error) {
    SDL_SetWindowResizable(context_->window(), SDL_TRUE);
    SDL_SetWindowMinimumSize(context_->window(), kMinWindowWidth, kMinWindowHeight);
    SDL_GL_SetSwapInterval(1);  // a vsync where there is one; the pacing below covers the rest
    if (!renderer_.init(error))
      return false;
    renderer_.setScreenFramebuffer(context_->framebuffer());
    renderer_.installInto(eng::Director::instance());
    updateViewSize();
    // Pacing counts from here, so the time spent on setup above is not taken for lag.
    nextFrameCounter_ = SDL_GetPerformanceCounter();
    return true;
  }

  bool windowed() const override { return true; }
  eng::Renderer& renderer() override { return renderer_; }

  bool frame() override {
    pumpEvents();
    if (closed_)
      return false;
    eng::Director& director = eng::Director::instance();
    // A stopped frame loop (background) draws nothing, so there is nothing new to show.
    const bool drew = director.isAnimating() && director.runningScene();
    renderer_.setScreenBufferAge(context_->bufferAge());
    director.mainLoop(static_cast<float>(kFrameSeconds));
    if (drew)
      context_->swapBuffers();
    pace();
    return !closed_;
  }

  void pumpEvents() override {
    SDL_Event event;
    while (SDL_PollEvent(&event))
      handle(event);
    flushFingers();
  }

  // The reverse of toPixels, rounded to whole window points. In a 320-point-wide window with 640
  // drawable pixels, x = 101 becomes 50.5, is rounded to 51 and comes back as pixel 102. The sink
  // hears of the press only at the next pump.
  void injectMouseButton(eng::Vec2 pixels, bool pressed) override {
    int w = 0, h = 0;
    SDL_GetWindowSize(context_->window(), &w, &h);
    const eng::Size drawable = context_->pixelSize();
    SDL_Event event{};
    event.type = pressed ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = SDL_GetWindowID(context_->window());
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = static_cast<Sint32>(std::lround(pixels.x * w / drawable.width));
    event.button.y = static_cast<Sint32>(std::lround(pixels.y * h / drawable.height));
    SDL_PushEvent(&event);
  }

  bool resize(int width, int height, std::string* error) override {
    SDL_SetWindowSize(context_->window(), width, height);
    const Uint32 start = SDL_GetTicks();
    // The unsigned subtraction stays right when the tick counter wraps: from 4294967290 to 4 it
    // gives 10. Pumping inside the loop lets the size change come through, and also delivers other
    // waiting input to the sink.
    while (SDL_GetTicks() - start < kResizeWaitMs) {
      pumpEvents();
      const eng::Size now = context_->pixelSize();
      if (static_cast<int>(now.width) == width && static_cast<int>(now.height) == height) {
        updateViewSize();
        return true;
      }
      SDL_Delay(kResizePollMs);
    }
    // Even after a timeout the director gets the size the window really has.
    updateViewSize();
    if (error) {
      const eng::Size now = context_->pixelSize();
      *error = "the window did not take the size " + std::to_string(width) + "x" +
               std::to_string(height) + " (it is " + std::to_string(static_cast<int>(now.width)) +
               "x" + std::to_string(static_cast<int>(now.height)) + ")";
    }
    return false;
  }

  // The name is one SDL itself uses, such as "Escape". True means that the event was queued, not
  // that the sink has seen it.
  bool injectKey(const std::string& name, bool pressed, std::string* error) override {
    const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
    if (key == SDLK_UNKNOWN) {
      if (error)
        *error = "SDL knows no key named \"" + name + "\"";
      return false;
    }
    // Zeroing leaves the repeat field at 0; handle() drops key events that have it set.
    SDL_Event event{};
    event.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = SDL_GetWindowID(context_->window());
    event.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&event);
    return true;
  }

  bool injectWindowEvent(const std::string& name, std::string* error) override {
    const auto kind = windowEventNamed(name);
    if (!kind) {
      if (error)
        *error = "no window event is named \"" + name + "\"";
      return false;
    }
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(context_->window());
    event.window.event = *kind;
    SDL_PushEvent(&event);
    return true;
  }

  void showMessageBox(const std::string& title, const std::string& text) override {
    eng::logLine("message", title + ": " + text);
    // SDL takes C strings: escaped, a NUL shows instead of cutting the text short.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, eng::escapeForLog(title).c_str(),
                             eng::escapeForLog(text).c_str(), context_->window());
  }

 private:
  void updateViewSize() { eng::Director::instance().setViewSize(context_->pixelSize()); }

  // Window points to drawable pixels (they differ on high-density screens).
  eng::Vec2 toPixels(int x, int y) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(context_->window(), &w, &h);
    const eng::Size drawable = context_->pixelSize();
    // A window without area would mean dividing by zero, so the point passes through unscaled.
    if (w <= 0 || h <= 0)
      return {static_cast<float>(x), static_cast<float>(y)};
    return {x * drawable.width / w, y * drawable.height / h};
  }

  void handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        closed_ = true;
        break;
      case SDL_WINDOWEVENT:
        handleWindow(event.window);
        break;
      case SDL_MOUSEBUTTONDOWN:
        // Touch screens also send made-up mouse events; their real finger events count.
        if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID &&
            !mouseDown_) {
          // Fingers that arrived earlier must reach the sink before this touch. The mouseDown_
          // checks pair each reported start with one end or cancel, even if SDL repeats a press or
          // a release comes alone.
          flushFingers();
          mouseDown_ = true;
          sink_.viewTouches(TouchPhase::kBegan,
                            {{kMouseFinger, toPixels(event.button.x, event.button.y)}});
        }
        break;
      case SDL_MOUSEMOTION:
        if (mouseDown_ && event.motion.which != SDL_TOUCH_MOUSEID) {
          flushFingers();
          sink_.viewTouches(TouchPhase::kMoved,
                            {{kMouseFinger, toPixels(event.motion.x, event.motion.y)}});
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID &&
            mouseDown_) {
          flushFingers();
          mouseDown_ = false;
          sink_.viewTouches(TouchPhase::kEnded,
                            {{kMouseFinger, toPixels(event.button.x, event.button.y)}});
        }
        break;
      case SDL_FINGERDOWN:
        finger(TouchPhase::kBegan, event.tfinger);
        break;
      case SDL_FINGERMOTION:
        finger(TouchPhase::kMoved, event.tfinger);
        break;
      case SDL_FINGERUP:
        finger(TouchPhase::kEnded, event.tfinger);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // Holding a key down therefore gives one press and one release.
        if (event.key.repeat)
          break;
        const bool pressed = event.type == SDL_KEYDOWN;
        // F12 belongs to the host: neither its press nor its release reaches the sink as a key.
        if (event.key.keysym.sym == SDLK_F12) {
          if (pressed)
            sink_.screenshotRequested();
          break;
        }
        flushFingers();
        sink_.key(keyCodeFor(event.key.keysym.sym), pressed);
        break;
      }
      default:
        break;
    }
  }

  void handleWindow(const SDL_WindowEvent& event) {
    switch (event.event) {
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        updateViewSize();
        break;
      // Hidden without being minimised (a window manager's choice) leaves the player as
      // surely as minimising does.
      case SDL_WINDOWEVENT_MINIMIZED:
      case SDL_WINDOWEVENT_HIDDEN:
      case SDL_WINDOWEVENT_FOCUS_LOST:
        cancelTouches();
        sink_.enterBackground();
        break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        sink_.enterForeground();
        break;
      default:
        break;
    }
  }

  // Finger events of one phase that arrive together form one batch, as on a phone.
  void finger(TouchPhase phase, const SDL_TouchFingerEvent& e) {
    // A batch carries a single phase. Down A, down B, move A sends Began with both fingers before
    // the Moved batch opens.
    if (phase != pendingPhase_)
      flushFingers();
    auto known = fingerIds_.find(e.fingerId);
    if (phase == TouchPhase::kBegan && known == fingerIds_.end()) {
      known = fingerIds_.emplace(e.fingerId, freeFingerId()).first;
    } else if (known == fingerIds_.end()) {
      return;  // a finger that went down before the window saw it
    }
    const eng::Size drawable = context_->pixelSize();
    pendingPhase_ = phase;
    // SDL gives finger positions as fractions of the window: 0.25 on a drawable 640 wide is pixel
    // 160.
    pending_.push_back({known->second, {e.x * drawable.width, e.y * drawable.height}});
    // The number is free at once. If a new finger takes it within the same pump, its Began first
    // flushes this Ended batch, so the sink sees the end before the new start.
    if (phase == TouchPhase::kEnded)
      fingerIds_.erase(known);
  }

  int freeFingerId() const {
    // Takes the lowest number not in use: with 1 and 2 down and 1 lifted, the next finger is 1
    // again.
    for (int id = kFirstScreenFinger;; ++id) {
      const bool used = std::any_of(fingerIds_.begin(), fingerIds_.end(),
                                    [id](const auto& entry) { return entry.second == id; });
      if (!used)
        return id;
    }
  }

  void flushFingers() {
    if (pending_.empty())
      return;
    std::vector<eng::TouchInput> batch;
    // pending_ is emptied before the sink is called, so a callback that leads back to event
    // handling can't send the same batch twice.
    batch.swap(pending_);
    sink_.viewTouches(pendingPhase_, batch);
  }

  // The app leaves with fingers on the glass: those touches end as cancelled.
  void cancelTouches() {
    flushFingers();
    std::vector<eng::TouchInput> cancelled;
    if (mouseDown_) {
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      cancelled.push_back({kMouseFinger, toPixels(x, y)});
      mouseDown_ = false;
    }
    // The map keeps no last position, so cancelled fingers carry a default one; only their ids
    // count.
    for (const auto& [sdlId, id] : fingerIds_)
      cancelled.push_back({id, {}});
    // Later moves or lifts of these fingers find no entry and are ignored until they go down anew.
    fingerIds_.clear();
    if (!cancelled.empty())
      sink_.viewTouches(TouchPhase::kCancelled, cancelled);
  }

  // Holds frames to 60 a second of real time.
  void pace() {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const Uint64 period = static_cast<Uint64>(kFrameSeconds * frequency);
    // The deadline moves on by whole periods rather than from the present time, so a frame that
    // overslept a little is made up by a shorter wait in the next.
    nextFrameCounter_ += period;
    const Uint64 now = SDL_GetPerformanceCounter();
    if (now >= nextFrameCounter_) {
      if (static_cast<double>(now - nextFrameCounter_) / frequency > kMaxLagSeconds)
        nextFrameCounter_ = now;
      return;
    }
    const double waitSeconds = static_cast<double>(nextFrameCounter_ - now) / frequency;
    // Cut to whole milliseconds, so 16.67 ms waits 16; the fraction is not lost, since the next
    // deadline doesn't depend on when this wait ends.
    SDL_Delay(static_cast<Uint32>(waitSeconds * 1000.0));
  }

  // Declared before renderer_ and so destroyed after it: the renderer is taken down while its
  // context still exists.
  std::unique_ptr<eng::SdlWindowContext> context_;
  InputSink& sink_;
  eng::Renderer renderer_;
  bool closed_ = false;
  bool mouseDown_ = false;
  std::map<SDL_FingerID, int> fingerIds_;
  // Has a meaning only while pending_ holds something.
  TouchPhase pendingPhase_ = TouchPhase::kBegan;
  std::vector<eng::TouchInput> pending_;
  Uint64 nextFrameCounter_ = 0;
};

}  // namespace

std::unique_ptr<Frontend> createWindowFrontend(std::optional<PixelSize> size,
                                               const eng::GLContextAttributes& attributes,
                                               InputSink& sink, std::string* error) {
  // Video must be up to measure the screen; the context's own start of it nests inside.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error)
      *error = std::string("SDL video does not start: ") + SDL_GetError();
    return nullptr;
  }
  const PixelSize pixels = size ? *size : fittedWindowSize();
  eng::GlAttributes gl;
  gl.red = attributes.red;
  gl.green = attributes.green;
  gl.blue = attributes.blue;
  gl.alpha = attributes.alpha;
  gl.depth = attributes.depth;
  gl.stencil = attributes.stencil;
  auto context =
      eng::SdlWindowContext::create(kWindowTitle, pixels.width, pixels.height, gl, error);
  // Balances the start above whether or not the context was made. SDL counts starts, so the
  // context's own start keeps video running.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (!context)
    return nullptr;
  auto frontend = std::make_unique<WindowFrontend>(std::move(context), sink);
  if (!frontend->init(error))
    return nullptr;
  return frontend;
}

}  // namespace host
