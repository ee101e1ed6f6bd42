#include "engine/render/sdl_window_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL.h>

#include <cstring>

namespace eng {

std::unique_ptr<SdlWindowContext> SdlWindowContext::create(const std::string& title, int width,
                                                           int height, const GlAttributes& attr,
                                                           std::string* error) {
  // The message is built while ctx still exists, so SDL_GetError() is read before the destructor's
  // SDL calls can change it.
  auto fail = [error](const std::string& why) -> std::unique_ptr<SdlWindowContext> {
    if (error)
      *error = "window GL: " + why + ": " + SDL_GetError();
    return nullptr;
  };
  // No object exists yet at this point, so a failed start is not followed by the destructor's
  // SDL_QuitSubSystem.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return fail("SDL video does not start");
  std::unique_ptr<SdlWindowContext> ctx(new SdlWindowContext());
  // SDL picks the window's pixel format from these attributes, so they must be set before
  // SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attr.red);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attr.green);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attr.blue);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attr.alpha);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attr.depth);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attr.stencil);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  ctx->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                  width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  if (!ctx->window_)
    return fail("no window");
  ctx->context_ = SDL_GL_CreateContext(ctx->window_);
  if (!ctx->context_)
    return fail("no GL ES 2 context");
  if (!ctx->makeCurrent())
    return fail("the context cannot be made current");
  return ctx;
}

int SdlWindowContext::bufferAge() const {
  EGLDisplay display = eglGetCurrentDisplay();
  EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
  if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE)
    return 0;  // not EGL (GLX, say): nothing says the buffer is kept
  const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
  if (!extensions || !std::strstr(extensions, "EGL_EXT_buffer_age"))
    return 0;
  EGLint age = 0;
  if (!eglQuerySurface(display, surface, EGL_BUFFER_AGE_EXT, &age))
    return 0;
  return age;
}

SdlWindowContext::~SdlWindowContext() {
  // The context goes before its window and the video subsystem last; either handle may be null
  // after a failed create().
  if (context_)
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_)
    SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindowContext::makeCurrent() {
  return SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) == 0;
}

bool SdlWindowContext::recreate(std::string* error) {
  if (context_) {
    // Unbinds the context first, so the one being deleted is not current.
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  }
  // The attributes set when the window was made still hold.
  context_ = SDL_GL_CreateContext(window_);
  // If creation failed, context_ is now null, so a later recreate() or the destructor has nothing
  // stale to delete.
  if (!context_ || !makeCurrent()) {
    if (error)
      *error = std::string("window GL: no new GL ES 2 context: ") + SDL_GetError();
    return false;
  }
  return true;
}

void SdlWindowContext::swapBuffers() {
  SDL_GL_SwapWindow(window_);
}

Size SdlWindowContext::pixelSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace eng
