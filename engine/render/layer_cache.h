#pragma once
// The screen's layer cache: the run of quads a frame draws first (from its clear, or from an
// opaque quad over the whole screen) that stayed the same for a few frames in a row (a
// background and what lies on it unchanged, under whatever moves) is drawn once into a texture
// of the screen's size, and later frames draw that texture as one unblended quad in its place.
//
// The renderer decides from the frames' drawn lists (damage.h): a run whose quads, textures'
// contents, program values, blend and clip are the same as last frame's is the same picture.
// Any change of a node in it (transform, visibility, opacity or colour, texture or frame, hue,
// children added, removed or reordered, a render target it shows drawn into) changes its list,
// and that frame draws the quads themselves again. The texture holds exactly what those quads
// draw from the clear, so the quad in their place gives the same pixels.

#include <cstddef>
#include <string>

#include "engine/core/ref.h"
#include "engine/render/gl.h"
#include "engine/render/texture.h"

namespace eng {

class LayerCache {
 public:
  // Frames in a row a run must stay the same before it is cached: what animates is never
  // cached, and a node that changes once is drawn from the cache again soon after.
  static constexpr int kStableFrames = 3;
  // Fewer quads than this are drawn as they are: one quad gains nothing from the texture.
  static constexpr std::size_t kMinQuads = 2;

  LayerCache() = default;
  LayerCache(const LayerCache&) = delete;
  LayerCache& operator=(const LayerCache&) = delete;
  ~LayerCache();

  // One frame: `units` of the frame's drawn list from its start are the same as last frame's
  // and end where a command ends (0: nothing can be cached), ending with command `endCommand`
  // of the frame's order. What is built stays in use while its run stays the same.
  void observe(std::size_t units, std::size_t endCommand);
  // Whether this frame should draw the run into the texture (then `built` once it has).
  bool wantsBuild() const;
  std::size_t candidateUnits() const { return candidateUnits_; }
  std::size_t candidateEnd() const { return candidateEnd_; }
  // The texture and framebuffer for a `width` x `height` screen (made on first use, made
  // again for another size). False with a reason when GL refuses. The quad drawn in the run's
  // place maps each pixel's centre onto its texel's centre: the texels are read as they are.
  bool prepare(int width, int height, std::string* error);
  GLuint framebuffer() const { return fbo_; }
  // What the texture and its depth-stencil buffer take (0 when there are none).
  std::size_t bytes() const {
    constexpr std::size_t kBytesPerPixel = 4 + 4;  // RGBA8, depth 24 and stencil 8
    return texture_ ? static_cast<std::size_t>(width_) * height_ * kBytesPerPixel : 0;
  }
  Texture2D* texture() const { return texture_.get(); }
  void built();
  // In use this frame: the commands of the frame's order before `end()` are drawn from it.
  bool inUse() const { return built_; }
  std::size_t end() const { return builtEnd_; }

  // Nothing cached (the screen, or what the run is compared with, is unknown).
  void invalidate();
  // Lets go of the texture and framebuffer (the scene that showed them was released).
  void release();
  // The GL context is lost: the framebuffer goes (deleted while the old context is current);
  // the texture restores itself and is drawn into again before use.
  void forgetGraphics(bool contextCurrent);

 private:
  Ref<Texture2D> texture_;
  GLuint fbo_ = 0, depthStencil_ = 0;
  int width_ = 0, height_ = 0;
  bool built_ = false;
  std::size_t builtUnits_ = 0, builtEnd_ = 0;
  std::size_t candidateUnits_ = 0, candidateEnd_ = 0;
  int stableFrames_ = 0;
};

}  // namespace eng
