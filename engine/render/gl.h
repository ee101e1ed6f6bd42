#pragma once
// The one place that includes the OpenGL ES 2.0 headers. Only ES 2 entry points are used, even
// where the driver hands back a newer context, so the code stays correct on the ES 2 target.

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

namespace eng {

#if defined(__EMSCRIPTEN__)
// In a browser glGetError is a round trip to the GPU process that waits until everything
// queued before it has run, frames included; WebGL reports memory running out as a lost
// context, which the engine handles. Uploads are not followed by it there.
inline constexpr bool kAskGlErrorsAfterUploads = false;
// WebGL 1 has packed depth and stencil only as its own DEPTH_STENCIL format and attachment.
inline constexpr GLenum kPackedDepthStencilFormat = 0x84F9;      // DEPTH_STENCIL
inline constexpr GLenum kPackedDepthStencilAttachment = 0x821A;  // DEPTH_STENCIL_ATTACHMENT
inline void attachPackedDepthStencil(GLuint renderbuffer) {
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, kPackedDepthStencilAttachment, GL_RENDERBUFFER,
                            renderbuffer);
}
#else
inline constexpr bool kAskGlErrorsAfterUploads = true;
// GL ES 2 with OES_packed_depth_stencil: one renderbuffer on both attachment points.
inline constexpr GLenum kPackedDepthStencilFormat = GL_DEPTH24_STENCIL8_OES;
inline void attachPackedDepthStencil(GLuint renderbuffer) {
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, renderbuffer);
}
#endif

}  // namespace eng
