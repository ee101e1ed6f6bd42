#include "engine/core/log.h"
#include "engine/render/headless_view.h"
#include "host/desktop/frontend.h"

namespace host {
namespace {

// Press and release carry the same id, so they read as one finger going down and up.
constexpr int kMouseFinger = 0;

class HeadlessFrontend final : public Frontend {
 public:
  HeadlessFrontend(std::unique_ptr<eng::HeadlessView> view, InputSink& sink)
      : view_(std::move(view)), sink_(sink) {}

  bool windowed() const override { return false; }
  eng::Renderer& renderer() override { return view_->renderer(); }
  bool frame() override {
    eng::Director::instance().mainLoop(static_cast<float>(kFrameSeconds));
    // As a window's buffer swap would: without it the GL driver keeps queueing every frame's
    // commands and their vertex data.
    view_->context().swapBuffers();
    return true;
  }
  void pumpEvents() override {}
  void injectMouseButton(eng::Vec2 pixels, bool pressed) override {
    sink_.viewTouches(pressed ? eng::TouchPhase::kBegan : eng::TouchPhase::kEnded,
                      {{kMouseFinger, pixels}});
  }
  bool resize(int, int, std::string* error) override {
    if (error)
      *error = "there is no window to resize";
    return false;
  }
  bool injectKey(const std::string&, bool, std::string* error) override {
    if (error)
      *error = "there is no window to type into";
    return false;
  }
  bool injectWindowEvent(const std::string&, std::string* error) override {
    if (error)
      *error = "there is no window to send events to";
    return false;
  }
  void showMessageBox(const std::string& title, const std::string& text) override {
    eng::logLine("message", title + ": " + text);
  }

 private:
  std::unique_ptr<eng::HeadlessView> view_;
  // Not owned: the sink must outlive this object. Host passes itself and resets its frontend in
  // its destructor.
  InputSink& sink_;
};

}  // namespace

std::unique_ptr<Frontend> createHeadlessFrontend(PixelSize size, InputSink& sink,
                                                 std::string* error) {
  auto view = eng::HeadlessView::create(size.width, size.height, error);
  if (!view)
    return nullptr;
  return std::make_unique<HeadlessFrontend>(std::move(view), sink);
}

}  // namespace host
