#include "engine/render/web/webgl_context.h"

#include <emscripten/html5.h>

namespace eng {

std::unique_ptr<WebGlContext> WebGlContext::create(const std::string& canvas,
                                                   const GlAttributes& attributes,
                                                   std::string* error) {
  std::unique_ptr<WebGlContext> context(new WebGlContext());
  context->canvas_ = canvas;
  context->attributes_ = attributes;
  if (!context->open(error))
    return nullptr;
  return context;
}

WebGlContext::~WebGlContext() {
  if (handle_ > 0)
    emscripten_webgl_destroy_context(handle_);
}

bool WebGlContext::open(std::string* error) {
  EmscriptenWebGLContextAttributes attr;
  emscripten_webgl_init_context_attributes(&attr);
  // An opaque canvas, like a window: the page behind never shows through the game.
  attr.alpha = EM_FALSE;
  attr.depth = attributes_.depth > 0;
  attr.stencil = attributes_.stencil > 0;
  attr.antialias = EM_FALSE;
  attr.premultipliedAlpha = EM_TRUE;
  attr.preserveDrawingBuffer = EM_FALSE;
  attr.majorVersion = 1;
  attr.minorVersion = 0;
  attr.enableExtensionsByDefault = EM_TRUE;
  handle_ = emscripten_webgl_create_context(canvas_.c_str(), &attr);
  if (handle_ <= 0) {
    if (error)
      *error = "the browser gives no WebGL context on " + canvas_ + " (error " +
               std::to_string(handle_) + ")";
    handle_ = 0;
    return false;
  }
  return makeCurrent();
}

bool WebGlContext::makeCurrent() {
  return handle_ > 0 && emscripten_webgl_make_context_current(handle_) == EMSCRIPTEN_RESULT_SUCCESS;
}

bool WebGlContext::recreate(std::string* error) {
  if (handle_ > 0)
    emscripten_webgl_destroy_context(handle_);
  handle_ = 0;
  return open(error);
}

Size WebGlContext::pixelSize() const {
  int width = 0, height = 0;
  emscripten_webgl_get_drawing_buffer_size(handle_, &width, &height);
  return {static_cast<float>(width), static_cast<float>(height)};
}

}  // namespace eng
