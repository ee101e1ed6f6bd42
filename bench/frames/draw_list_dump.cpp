#include "bench/frames/draw_list_dump.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/program.h"
#include "engine/render/texture.h"

namespace bench {

namespace {

// Names for baked hue textures, beyond any GL texture name of the run.
constexpr unsigned kFirstBakedId = 1u << 30;

// The texels of `texture` as stored (premultiplied), top row first, read through a framebuffer
// of its own.
eng::Image readTexture(const eng::Texture2D& texture) {
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.name(), 0);
  eng::Image image;
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
    image = eng::readFramebuffer(fbo, 0, 0, texture.pixelsWide(), texture.pixelsHigh());
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  glDeleteFramebuffers(1, &fbo);
  return image;
}

// Framebuffer rows come bottom row first in texture order: a texture's first row is row 0.
void flipRows(eng::Image& image) {
  const std::size_t row = static_cast<std::size_t>(image.width) * 4;
  for (int y = 0; y < image.height / 2; ++y)
    std::swap_ranges(
        image.pixels.begin() + static_cast<std::ptrdiff_t>(y * row),
        image.pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
        image.pixels.begin() + static_cast<std::ptrdiff_t>((image.height - 1 - y) * row));
}

uint8_t toByte(float v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

std::string DrawListDump::saveTexels(const eng::Image& image, const std::string& tag) {
  const std::string path = prefix_ + "." + tag + ".png";
  if (image.width <= 0 || !eng::savePngFile(path, image))
    return "-";
  return path;
}

bool DrawListDump::open(const std::string& path) {
  close();
  file_ = std::fopen(path.c_str(), "w");
  described_.clear();
  baked_.clear();
  prefix_ = path.substr(0, path.rfind(".drawlist"));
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
    // What the surface holds when the dump starts: earlier frames drew into it.
    eng::Image texels = readTexture(*target);
    flipRows(texels);
    std::fprintf(file_, "T %u %d %d target %s\n", name, widthPixels, heightPixels,
                 saveTexels(texels, "texture" + std::to_string(name)).c_str());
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
  if (!path.empty() && path.compare(0, lasting_.size(), lasting_) == 0) {
    std::fprintf(file_, "T %u %d %d file %s\n", texture->name(), texture->pixelsWide(),
                 texture->pixelsHigh(), path.c_str());
    return;
  }
  // Made in code: its texels as stored.
  eng::Image texels = readTexture(*texture);
  flipRows(texels);
  std::fprintf(file_, "T %u %d %d pixels %s\n", texture->name(), texture->pixelsWide(),
               texture->pixelsHigh(),
               saveTexels(texels, "texture" + std::to_string(texture->name())).c_str());
}

unsigned DrawListDump::bakedHue(eng::Texture2D* texture, const float* hue, float alpha) {
  std::array<float, 10> key{};
  std::copy(hue, hue + 9, key.begin());
  key[9] = alpha;
  const auto found = baked_.find({texture->name(), key});
  if (found != baked_.end())
    return found->second;
  const unsigned id = kFirstBakedId + static_cast<unsigned>(baked_.size());
  baked_[{texture->name(), key}] = id;
  // What the hue program writes for each texel: the matrix (column by column) times the
  // colour, alpha times u_alpha.
  eng::Image texels = readTexture(*texture);
  flipRows(texels);
  for (std::size_t i = 0; i + 3 < texels.pixels.size(); i += 4) {
    uint8_t* p = &texels.pixels[i];
    const float c[3] = {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    for (int row = 0; row < 3; ++row)
      p[row] = toByte(hue[row] * c[0] + hue[3 + row] * c[1] + hue[6 + row] * c[2]);
    p[3] = toByte(p[3] / 255.0f * alpha);
  }
  std::fprintf(file_, "T %u %d %d pixels %s\n", id, texture->pixelsWide(), texture->pixelsHigh(),
               saveTexels(texels, "hue" + std::to_string(id - kFirstBakedId)).c_str());
  return id;
}

void DrawListDump::quadsSubmitted(eng::Texture2D* texture, eng::ProgramState* state,
                                  eng::BlendFunc blend, const eng::PixelBox* clip,
                                  const eng::Quad* quads, std::size_t count) {
  if (!file_)
    return;
  describe(texture);
  // SDL has no hue program: a hue quad becomes a plain one of its texture baked through the
  // program's matrix, in white (the program ignores the vertex colour).
  const float* hue = state && texture ? state->uniformValue("u_hue") : nullptr;
  const float* alpha = state ? state->uniformValue("u_alpha") : nullptr;
  const unsigned id =
      hue ? bakedHue(texture, hue, alpha ? *alpha : 1.0f) : (texture ? texture->name() : 0u);
  // A clip (the scroll view's) is the scissor box the quads are drawn in.
  std::fprintf(file_, "Q %u %u %u %d ", id, blend.src, blend.dst, state && !hue ? 1 : 0);
  if (clip) {
    std::fprintf(file_, "%d %d %d %d", clip->x, clip->y, clip->w, clip->h);
  } else {
    std::fputs("-", file_);
  }
  std::fprintf(file_, " %zu\n", count);
  for (std::size_t i = 0; i < count; ++i) {
    const eng::Vertex* v[4] = {&quads[i].bl, &quads[i].br, &quads[i].tl, &quads[i].tr};
    for (int k = 0; k < 4; ++k)
      std::fprintf(file_, "%s%.9g %.9g %.9g %.9g %02x%02x%02x%02x", k ? " " : "", v[k]->x, v[k]->y,
                   v[k]->u, v[k]->v, hue ? 255 : v[k]->r, hue ? 255 : v[k]->g, hue ? 255 : v[k]->b,
                   hue ? 255 : v[k]->a);
    std::fputc('\n', file_);
  }
}

}  // namespace bench
