#pragma once
// GL ES 2 contexts: headless (EGL on Mesa's surfaceless platform, drawing into an FBO) and,
// in sdl_window_context.h, an SDL2 window. Both ask for RGBA8 with depth 24 and stencil 8.

#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/render/gl.h"

namespace eng {

// Bits per channel the game asks for.
struct GlAttributes {
  int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

class GlContext {
 public:
  virtual ~GlContext() = default;
  virtual bool makeCurrent() = 0;
  // Shows the frame (windowed); nothing to do headless.
  virtual void swapBuffers() = 0;
  virtual Size pixelSize() const = 0;
  // The framebuffer frames draw into.
  virtual GLuint framebuffer() const = 0;
};

// A headless context of `width` x `height` pixels, current on return. Null with a one-line
// reason when no context can be had.
std::unique_ptr<GlContext> createHeadlessContext(int width, int height,
                                                 const GlAttributes& attributes = {},
                                                 std::string* error = nullptr);

}  // namespace eng
