// Headless GL ES 2: EGL on Mesa's surfaceless platform with no surface at all; frames draw into
// an FBO with RGBA8 colour and packed depth 24 / stencil 8.

#include "engine/render/gl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

namespace eng {
namespace {

bool hasExtension(const char* list, const char* name) {
  if (!list)
    return false;
  const std::size_t n = std::strlen(name);
  for (const char* p = list; (p = std::strstr(p, name)); p += n) {
    // Accepts whole names only, because one extension's name can be the beginning of another's.
    // The test for the list's start comes first so that p[-1] is not read there, and p[n] is at
    // worst the terminator.
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0'))
      return true;
  }
  return false;
}

class HeadlessContext : public GlContext {
 public:
  // The display stays initialised until the process ends: terminating it unloads Mesa's
  // driver, whose last allocations the leak checker can then no longer attribute, and the
  // next context (the same display) would load the driver again.
  ~HeadlessContext() override {
    if (display_ != EGL_NO_DISPLAY)
      destroyContext();
  }

  bool open(int width, int height, const GlAttributes& attr, std::string* error) {
    auto fail = [error](const std::string& why) {
      if (error)
        *error = "headless GL: " + why;
      return false;
    };
    if (width <= 0 || height <= 0)
      return fail("size must be positive");
    // Client extensions are queried without a display, because they tell whether a surfaceless
    // display can be asked for at all. The result can be null, which hasExtension treats as an
    // empty list.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
      return fail("EGL_MESA_platform_surfaceless is not available");
    }
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay)
      return fail("eglGetPlatformDisplayEXT is missing");
    display_ = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display_ == EGL_NO_DISPLAY)
      return fail("no surfaceless display");
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display_, &major, &minor)) {
      // Past this point display_ is either EGL_NO_DISPLAY or an initialised display.
      display_ = EGL_NO_DISPLAY;
      return fail("eglInitialize failed");
    }
    // Without this extension a context cannot be made current with EGL_NO_SURFACE, which
    // makeCurrent relies on.
    if (!hasExtension(eglQueryString(display_, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
      return fail("EGL_KHR_surfaceless_context is not available");
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API))
      return fail("GL ES is not available");
    // A surface type of 0 lifts EGL's default demand for window support. Depth and stencil are not
    // asked for here because they live in the FBO's renderbuffer.
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE,
                                    EGL_OPENGL_ES2_BIT,
                                    EGL_SURFACE_TYPE,
                                    0,
                                    EGL_RED_SIZE,
                                    attr.red,
                                    EGL_GREEN_SIZE,
                                    attr.green,
                                    EGL_BLUE_SIZE,
                                    attr.blue,
                                    EGL_ALPHA_SIZE,
                                    attr.alpha,
                                    EGL_NONE};
    EGLint count = 0;
    // eglChooseConfig can succeed with no match, so the count has to be tested as well.
    if (!eglChooseConfig(display_, configAttribs, &config_, 1, &count) || count < 1) {
      // Drawing goes to our own FBO, so any ES 2 config will do for the context.
      const EGLint anyConfig[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
      if (!eglChooseConfig(display_, anyConfig, &config_, 1, &count) || count < 1) {
        return fail("no GL ES 2 config");
      }
    }
    // Stored before createContext, which reads them, and kept so that recreate can build the same
    // size and formats again.
    attributes_ = attr;
    width_ = width;
    height_ = height;
    std::string why;
    if (!createContext(&why))
      return fail(why);
    return true;
  }

  bool recreate(std::string* error) override {
    // The old context goes first, while its handles are still held. The new FBO may have a
    // different name, so callers must ask framebuffer() again afterwards.
    destroyContext();
    std::string why;
    if (!createContext(&why)) {
      if (error)
        *error = "headless GL: " + why;
      return false;
    }
    return true;
  }

  bool makeCurrent() override {
    return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
  }
  // Waits for the frame as a window's swap does: llvmpipe would otherwise queue frames (and
  // everything they hold) ahead of the CPU.
  void swapBuffers() override { glFinish(); }
  Size pixelSize() const override {
    return {static_cast<float>(width_), static_cast<float>(height_)};
  }
  GLuint framebuffer() const override { return fbo_; }
  // Our own FBO keeps what was drawn.
  int bufferAge() const override { return 1; }

 private:
  // The context and the FBO that stands in for a window's framebuffer.
  bool createContext(std::string* error) {
    // A failure undoes nothing here. The handles made so far stay in the members, and
    // destroyContext frees them from the destructor or the next recreate. Both callers pass a
    // non-null error, so it is not tested.
    auto fail = [error](const std::string& why) {
      *error = why;
      return false;
    };
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    context_ = eglCreateContext(display_, config_, EGL_NO_CONTEXT, contextAttribs);
    if (context_ == EGL_NO_CONTEXT)
      return fail("eglCreateContext failed");
    // Every GL call below, glGetString included, needs a current context.
    if (!makeCurrent())
      return fail("eglMakeCurrent failed");

    const char* glExtensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const bool packed = hasExtension(glExtensions, "GL_OES_packed_depth_stencil");
    const bool rgba8 = hasExtension(glExtensions, "GL_OES_rgb8_rgba8");
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glGenRenderbuffers(1, &colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    // GL_RGBA4 is part of core ES 2, so there is a colour format without the extension, at 4 bits
    // a channel.
    glRenderbufferStorage(GL_RENDERBUFFER, rgba8 ? GL_RGBA8_OES : GL_RGBA4, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    // Asking for either one allocates both: depth 24 with stencil 0 still gets the packed buffer.
    // Core ES 2 has no combined attachment point, so the same renderbuffer is attached twice.
    if (attributes_.depth > 0 || attributes_.stencil > 0) {
      if (!packed)
        return fail("GL_OES_packed_depth_stencil is not available");
      glGenRenderbuffers(1, &depthStencil_);
      glBindRenderbuffer(GL_RENDERBUFFER, depthStencil_);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width_, height_);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                depthStencil_);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                depthStencil_);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      return fail("the frame buffer is incomplete");
    }
    // A context first made current without a surface starts with an empty viewport, so nothing
    // would be drawn until it is set.
    glViewport(0, 0, width_, height_);
    return true;
  }

  void destroyContext() {
    // Allows a call after a failed eglCreateContext or a second call in a row.
    if (context_ == EGL_NO_CONTEXT)
      return;
    // GL names mean something only in their own context. With another one current, the deletes
    // below would hit that context's objects.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
    if (depthStencil_)
      glDeleteRenderbuffers(1, &depthStencil_);
    if (colour_)
      glDeleteRenderbuffers(1, &colour_);
    if (fbo_)
      glDeleteFramebuffers(1, &fbo_);
    // Zeroed so that, if the next createContext fails early, a later cleanup does not delete stale
    // names in the new context.
    fbo_ = colour_ = depthStencil_ = 0;
    // EGL puts off destroying a context while it is current, so it is released first.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
    context_ = EGL_NO_CONTEXT;
  }

  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLConfig config_ = nullptr;
  EGLContext context_ = EGL_NO_CONTEXT;
  GlAttributes attributes_;
  GLuint fbo_ = 0, colour_ = 0, depthStencil_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace

std::unique_ptr<GlContext> createHeadlessContext(int width, int height,
                                                 const GlAttributes& attributes,
                                                 std::string* error) {
  auto context = std::make_unique<HeadlessContext>();
  // On failure the unique_ptr destroys the context, which frees whatever open had already made.
  if (!context->open(width, height, attributes, error))
    return nullptr;
  return context;
}

}  // namespace eng
