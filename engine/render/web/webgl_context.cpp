#include "engine/render/web/webgl_context.h"

#include <emscripten/html5.h>

#include <string>

#include "engine/core/log.h"

namespace eng {
namespace {

// The attributes the game's drawing depends on that `got` does not have as `wanted`, named.
std::string differingAttributes(const EmscriptenWebGLContextAttributes& wanted,
                                const EmscriptenWebGLContextAttributes& got) {
  struct Flag {
    const char* name;
    EM_BOOL EmscriptenWebGLContextAttributes::*field;
  };
  static constexpr Flag kFlags[] = {
      {"alpha", &EmscriptenWebGLContextAttributes::alpha},
      {"depth", &EmscriptenWebGLContextAttributes::depth},
      {"stencil", &EmscriptenWebGLContextAttributes::stencil},
      {"antialias", &EmscriptenWebGLContextAttributes::antialias},
      {"premultipliedAlpha", &EmscriptenWebGLContextAttributes::premultipliedAlpha},
      {"preserveDrawingBuffer", &EmscriptenWebGLContextAttributes::preserveDrawingBuffer},
  };
  std::string differ;
  for (const Flag& f : kFlags) {
    const bool want = wanted.*f.field != EM_FALSE, have = got.*f.field != EM_FALSE;
    if (want != have)
      differ += std::string(differ.empty() ? "" : ", ") + f.name + " " + (have ? "on" : "off");
  }
  return differ;
}

}  // namespace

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
  // The canvas keeps the last frame, so a frame draws only where its picture changed (and a
  // frame where nothing changed draws nothing and leaves the browser nothing to show anew):
  // under a CPU rasteriser that is most of a frame's cost.
  attr.preserveDrawingBuffer = EM_TRUE;
  attr.majorVersion = 1;
  attr.minorVersion = 0;
  // The engine draws with WebGL 1's core alone. Enabling every extension the browser offers
  // costs a round trip to its GPU process each, a good part of the start under a CPU rasteriser.
  attr.enableExtensionsByDefault = EM_FALSE;
  // A canvas has one WebGL context: one the page made early comes back, with the attributes
  // it was made with.
  handle_ = emscripten_webgl_create_context(canvas_.c_str(), &attr);
  if (handle_ <= 0) {
    if (error)
      *error = "the browser gives no WebGL context on " + canvas_ + " (error " +
               std::to_string(handle_) + ")";
    handle_ = 0;
    return false;
  }
  EmscriptenWebGLContextAttributes got;
  preserved_ = false;
  if (emscripten_webgl_get_context_attributes(handle_, &got) == EMSCRIPTEN_RESULT_SUCCESS) {
    preserved_ = got.preserveDrawingBuffer != EM_FALSE;
    const std::string differ = differingAttributes(attr, got);
    if (!differ.empty())
      logf("render", "the WebGL context has other attributes than asked for: %s", differ.c_str());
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
