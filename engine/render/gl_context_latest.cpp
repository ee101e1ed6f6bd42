// The context the game draws with, whichever kind made it (EGL, an SDL2 window, WebGL).

#include "engine/render/gl_context.h"

namespace eng {
namespace {

GlContext* latestContext = nullptr;

}  // namespace

GlContext::GlContext() {
  latestContext = this;
}

GlContext::~GlContext() {
  if (latestContext == this)
    latestContext = nullptr;
}

GlContext* GlContext::latest() {
  return latestContext;
}

}  // namespace eng
