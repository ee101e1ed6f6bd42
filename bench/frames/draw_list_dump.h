#pragma once
// Writes each frame's draw list (what the scene asked for, before the renderer's own choices)
// as text, for the SDL2 peer (bench/peer) to replay. One line per record:
//   T <id> <width> <height> <file|target|pixels> <path or ->   a texture, before its first use
//     (file: the image file; pixels and target: a PNG beside the list of its texels as stored,
//     premultiplied, when the dump starts; hue quads get a texture of their own, baked)
//   F                                                           a frame begins
//   P <target texture id, 0 for the screen> <width> <height>   a pass begins (passes nest)
//   E                                                           the pass ends
//   C <r> <g> <b> <a>                                           clear (floats)
//   Q <texture id> <src> <dst> <hue 0|1> <clip x y w h | -> <n> n quads follow, one per line:
//     4 x (x y u v rrggbbaa) in the order bl br tl tr; x, y in clip space
// Blend factors are GL enum values.

#include <array>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "engine/render/renderer.h"

namespace bench {

class DrawListDump final : public eng::DrawListObserver {
 public:
  // Appends to `path` (truncated first). False when the file cannot be opened.
  bool open(const std::string& path);
  void close();
  bool isOpen() const { return file_ != nullptr; }
  // Marks the start of a frame.
  void beginFrame();
  // Image files under `directory` stay for the peer; others (the benchmark's own temporary
  // files) are written out as texels.
  void setLastingFiles(const std::string& directory) { lasting_ = directory; }

  void passBegan(GLuint fbo, eng::Texture2D* target, int widthPixels, int heightPixels) override;
  void passEnded() override;
  void cleared(eng::Color4F color) override;
  void quadsSubmitted(eng::Texture2D* texture, eng::ProgramState* state, eng::BlendFunc blend,
                      const eng::PixelBox* clip, const eng::Quad* quads,
                      std::size_t count) override;

  ~DrawListDump() override { close(); }

 private:
  void describe(eng::Texture2D* texture);
  // The id of `texture` drawn through the hue program with these uniforms, baked on first use.
  unsigned bakedHue(eng::Texture2D* texture, const float* hue, float alpha);
  std::string saveTexels(const eng::Image& image, const std::string& tag);
  std::FILE* file_ = nullptr;
  std::string prefix_;  // the list's path without ".drawlist"
  std::string lasting_;
  std::set<GLuint> described_;
  std::map<std::pair<GLuint, std::array<float, 10>>, unsigned> baked_;
};

}  // namespace bench
