#include "bench/frames/draw_list_dump.h"

#include "engine/render/texture.h"

namespace bench {

bool DrawListDump::open(const std::string& path) {
  close();
  file_ = std::fopen(path.c_str(), "w");
  described_.clear();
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

void DrawListDump::passBegan(GLuint, eng::Texture2D* target, int widthPixels, int heightPixels) {
  if (!file_)
    return;
  const GLuint name = target ? target->name() : 0;
  if (name != 0 && !described_.count(name)) {
    std::fprintf(file_, "T %u %d %d target -\n", name, widthPixels, heightPixels);
    described_.insert(name);
  }
  std::fprintf(file_, "P %u %d %d\n", name, widthPixels, heightPixels);
}

void DrawListDump::passEnded() {
  if (file_)
    std::fputs("E\n", file_);
}

void DrawListDump::cleared(eng::Color4F color) {
  if (file_)
    std::fprintf(file_, "C %g %g %g %g\n", color.r, color.g, color.b, color.a);
}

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
                                  eng::BlendFunc blend, const eng::PixelBox* clip,
                                  const eng::Quad* quads, std::size_t count) {
  if (!file_)
    return;
  describe(texture);
  // A clip (the scroll view's) is the scissor box the quads are drawn in.
  std::fprintf(file_, "Q %u %u %u %d ", texture ? texture->name() : 0u, blend.src, blend.dst,
               state ? 1 : 0);
  if (clip) {
    std::fprintf(file_, "%d %d %d %d", clip->x, clip->y, clip->w, clip->h);
  } else {
    std::fputs("-", file_);
  }
  std::fprintf(file_, " %zu\n", count);
  for (std::size_t i = 0; i < count; ++i) {
    const eng::Vertex* v[4] = {&quads[i].bl, &quads[i].br, &quads[i].tl, &quads[i].tr};
    for (int k = 0; k < 4; ++k)
      std::fprintf(file_, "%s%.6g %.6g %.6g %.6g %02x%02x%02x%02x", k ? " " : "", v[k]->x, v[k]->y,
                   v[k]->u, v[k]->v, v[k]->r, v[k]->g, v[k]->b, v[k]->a);
    std::fputc('\n', file_);
  }
}

}  // namespace bench
