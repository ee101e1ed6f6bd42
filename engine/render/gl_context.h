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
  GlContext();
  virtual ~GlContext();
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  // The context made most recently (the one the game draws with) while it exists, or null.
  static GlContext* latest();

  virtual bool makeCurrent() = 0;
  // Throws the GL context away with every object in it and makes a fresh one current, as
  // Android does to a paused app (announce it first: GraphicsResources). The window or the
  // size stays. False with a reason when no new context can be had.
  virtual bool recreate(std::string* error) = 0;
  // Shows the frame (windowed); nothing to do headless.
  virtual void swapBuffers() = 0;
  virtual Size pixelSize() const = 0;
  // The framebuffer frames draw into.
  virtual GLuint framebuffer() const = 0;
  // How many frames old the picture in the framebuffer is when the next frame begins (see
  // Renderer::setScreenBufferAge): 1 when it keeps the last frame, 0 when not known.
  virtual int bufferAge() const { return 0; }
};

// A headless context of `width` x `height` pixels, current on return. Null with a one-line
// reason when no context can be had.
std::unique_ptr<GlContext> createHeadlessContext(int width, int height,
                                                 const GlAttributes& attributes = {},
                                                 std::string* error = nullptr);

}  // namespace eng
