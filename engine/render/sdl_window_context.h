#pragma once
// An SDL2 window with a GL ES 2 context (the desktop host). The video driver is the host's
// choice (SDL_VIDEODRIVER).

#include <memory>
#include <string>

#include "engine/render/gl_context.h"

struct SDL_Window;

namespace eng {

class SdlWindowContext : public GlContext {
 public:
  // Opens the window and makes its context current. Null with a one-line reason on failure.
  static std::unique_ptr<SdlWindowContext> create(const std::string& title, int width, int height,
                                                  const GlAttributes& attributes = {},
                                                  std::string* error = nullptr);
  ~SdlWindowContext() override;

  bool makeCurrent() override;
  // A new GL context for the same window.
  bool recreate(std::string* error) override;
  void swapBuffers() override;
  Size pixelSize() const override;
  GLuint framebuffer() const override { return 0; }
  // EGL's buffer age of the window's surface where SDL drives it through EGL (and the driver
  // tells), else 0.
  int bufferAge() const override;
  SDL_Window* window() const { return window_; }

 private:
  SdlWindowContext() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
};

}  // namespace eng
