#pragma once
// A WebGL 1 context on a page's canvas (GL ES 2 as the browser offers it). Frames draw into the
// canvas's own framebuffer, which keeps its picture between frames; the browser shows a frame
// that drew something when the frame callback returns.

#include <memory>
#include <string>

#include "engine/render/gl_context.h"

namespace eng {

class WebGlContext final : public GlContext {
 public:
  // `canvas` is a CSS selector ("#canvas"). Null with a reason when the browser gives no WebGL.
  static std::unique_ptr<WebGlContext> create(const std::string& canvas,
                                              const GlAttributes& attributes, std::string* error);
  ~WebGlContext() override;

  bool makeCurrent() override;
  // Drops the context and asks the canvas for a new one (a simulated loss; a real one comes as
  // the page's webglcontextlost / webglcontextrestored events, which the host handles).
  bool recreate(std::string* error) override;
  void swapBuffers() override {}
  Size pixelSize() const override;
  GLuint framebuffer() const override { return 0; }
  // With a preserved drawing buffer the last frame's picture is there; without one (a context
  // the page made otherwise) every frame is drawn whole.
  int bufferAge() const override { return preserved_ ? 1 : 0; }
  const std::string& canvas() const { return canvas_; }

 private:
  WebGlContext() = default;
  bool open(std::string* error);

  std::string canvas_;
  GlAttributes attributes_;
  int handle_ = 0;
  bool preserved_ = false;
};

}  // namespace eng
