/*
 * Turns the renderer's draw callbacks into a text log that can be replayed. open() starts a log,
 * the callbacks append records in the order they arrive, and close() ends it; with no file open
 * they write nothing. `described_` is shared by passes and quads so that each texture name gets
 * one T line per log, ahead of the records that use it. Target and clip are read from GL's current
 * state, so the callbacks must run while that state is in force.
 */
#include "bench/frames/draw_list_dump.h"

#include "engine/render/texture.h"

namespace bench {

bool DrawListDump::open(const std::string& path) {
  close();
  file_ = std::fopen(path.c_str(), "w");
  described_.clear();
  targets_.clear();
  return file_ != nullptr;
}

void DrawListDump::close() {
  if (file_)
    std::fclose(file_);
  file_ = nullptr;
}

void DrawListDump::beginFrame() {
  if (file_)
    std::fputs("F\n", file_);
}

void DrawListDump::passBegan(GLuint fbo, int widthPixels, int heightPixels) {
  if (!file_)
    return;
  GLint target = 0;
  if (fbo != 0) {
    // The pass's framebuffer is bound: which texture it draws into (0: the screen's own).
    GLint type = GL_NONE;
    // The type is checked first because renderbuffer names are numbered separately from texture
    // names and could point at the wrong texture.
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    if (type == GL_TEXTURE)
      glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                            GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &target);
  }
  if (target != 0 && !described_.count(static_cast<GLuint>(target))) {
    std::fprintf(file_, "T %d %d %d target -\n", target, widthPixels, heightPixels);
    // Once noted here, a target later drawn as a sprite is not described again as plain pixels.
    described_.insert(static_cast<GLuint>(target));
  }
  std::fprintf(file_, "P %d %d %d\n", target, widthPixels, heightPixels);
}

void DrawListDump::passEnded() {
  if (file_)
    std::fputs("E\n", file_);
}

void DrawListDump::cleared(eng::Color4F color) {
  if (file_)
    std::fprintf(file_, "C %g %g %g %g\n", color.r, color.g, color.b, color.a);
}

// Needs an open file; quadsSubmitted() checks that.
void DrawListDump::describe(eng::Texture2D* texture) {
  if (!texture || described_.count(texture->name()))
    return;
  described_.insert(texture->name());
  const std::string path = texture->fileName().empty()
                               ? std::string()
                               : eng::TextureCache::instance().resolve(texture->fileName());
  std::fprintf(file_, "T %u %d %d %s %s\n", texture->name(), texture->pixelsWide(),
               texture->pixelsHigh(), path.empty() ? "pixels" : "file",
               path.empty() ? "-" : path.c_str());
}

void DrawListDump::quadsSubmitted(eng::Texture2D* texture, eng::ProgramState* state,
                                  eng::BlendFunc blend, const eng::Quad* quads, std::size_t count) {
  if (!file_)
    return;
  // Comes before the Q record begins, or the T line would land in the middle of it.
  describe(texture);
  // A clip (the scroll view's) is the scissor box in force while the quads are drawn.
  std::fprintf(file_, "Q %u %u %u %d ", texture ? texture->name() : 0u, blend.src, blend.dst,
               state ? 1 : 0);
  if (glIsEnabled(GL_SCISSOR_TEST)) {
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    std::fprintf(file_, "%d %d %d %d", box[0], box[1], box[2], box[3]);
  } else {
    std::fputs("-", file_);
  }
  std::fprintf(file_, " %zu\n", count);
  // Coordinates keep six significant digits, 0.12345678 becoming 0.123457; the colour bytes 255,
  // 128, 0, 255 print as ff8000ff.
  for (std::size_t i = 0; i < count; ++i) {
    const eng::Vertex* v[4] = {&quads[i].bl, &quads[i].br, &quads[i].tl, &quads[i].tr};
    for (int k = 0; k < 4; ++k)
      std::fprintf(file_, "%s%.6g %.6g %.6g %.6g %02x%02x%02x%02x", k ? " " : "", v[k]->x, v[k]->y,
                   v[k]->u, v[k]->v, v[k]->r, v[k]->g, v[k]->b, v[k]->a);
    std::fputc('\n', file_);
  }
}

}  // namespace bench
