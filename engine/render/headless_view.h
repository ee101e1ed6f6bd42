#pragma once
// Everything needed to draw the director's scenes headless: a context, a renderer installed
// into the director, and reading the result back (tests, benchmarks, the headless host).

#include <memory>
#include <string>

#include "engine/render/gl_context.h"
#include "engine/render/renderer.h"

namespace eng {

class HeadlessView {
 public:
  // A context of `width` x `height` pixels; the director's view size is set to match and the
  // renderer is installed. Null with a reason when no context can be had.
  static std::unique_ptr<HeadlessView> create(int width = 640, int height = 1136,
                                              std::string* error = nullptr);
  ~HeadlessView();

  Renderer& renderer() { return *renderer_; }
  GlContext& context() { return *context_; }
  // Draws the running scene once (no update).
  void drawFrame();
  // The screen as stored (premultiplied), top row first.
  Image readScreen() const;
  // The screen as a PNG (straight alpha).
  bool saveScreen(const std::string& path, std::string* error = nullptr) const;

 private:
  HeadlessView() = default;
  std::unique_ptr<GlContext> context_;
  std::unique_ptr<Renderer> renderer_;
};

}  // namespace eng
