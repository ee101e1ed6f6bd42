#pragma once
// Off-screen drawing surfaces.
//
// A render target is a node showing its surface as a sprite (the node's anchor is the middle;
// place it like any sprite). Drawing into it:
//   target->beginWithClear({0, 0, 0, 0});
//   target->visitNode(character);   // with the node's own position, scale, opacity, blend
//   target->end();
//   renderer.render();              // "render now": the surface is complete on return
// Inside the surface one design unit is one pixel, origin bottom-left.
//
// A GL context loss keeps the surface's colour (it may not be redrawable, such as a snapshot
// being erased stroke by stroke): the pixels are read back when the loss is announced and
// uploaded into the new context (graphics_resources.h). Depth and stencil start cleared.

#include <string>

#include <cstdint>
#include <vector>

#include "engine/render/graphics_resources.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/scene/node.h"

namespace eng {

class RenderTarget : public Node, private GraphicsResource {
 public:
  enum class DepthStencil { None, Depth24Stencil8 };

  // An RGBA8888 surface, cleared to transparent. Null, with the reason in `error` and one log
  // line, when the size is not positive, exceeds the device's limits or cannot be allocated.
  static Ref<RenderTarget> create(int widthPixels, int heightPixels,
                                  DepthStencil depthStencil = DepthStencil::None,
                                  std::string* error = nullptr);
  RenderTarget();
  ~RenderTarget() override;

  int pixelsWide() const { return width_; }
  int pixelsHigh() const { return height_; }
  Texture2D* texture() const { return texture_.get(); }
  // The sprite that shows the surface (a child of this node).
  Sprite* sprite() const { return sprite_.get(); }

  // Fills the surface with `color` (queued in order with the drawing around it).
  void clear(Color4F color);
  // Drawing submitted until end() goes into the surface.
  void begin();
  void beginWithClear(Color4F color);
  // Visits `node` as if the surface were its parent's space.
  void visitNode(Node* node);
  void end();

  // The surface as drawn so far (queued drawing is rendered first): top row first, straight
  // alpha.
  Image readPixels();
  // Saves readPixels() as a PNG (RGBA, straight alpha) at `path`, written crash-safely.
  // The save happens now; false with a reason when it fails.
  bool saveToFile(const std::string& path, std::string* error = nullptr);

 private:
  bool allocate(int width, int height, DepthStencil depthStencil, std::string* error);
  // The framebuffer around texture_, cleared (or filled with `rows`, texture row order).
  bool makeFramebuffer(const std::vector<uint8_t>* rows, std::string* error);
  Renderer* renderer() const;
  void releaseGraphics(bool contextCurrent) override;
  bool restoreGraphics(std::string* error) override;

  int width_ = 0, height_ = 0;
  DepthStencil depthStencilKind_ = DepthStencil::None;
  GLuint fbo_ = 0, depthStencil_ = 0;
  std::vector<uint8_t> keptRows_;  // colour across a context loss, bottom row first
  Ref<Texture2D> texture_;
  Ref<Sprite> sprite_;
  bool drawing_ = false;
};

}  // namespace eng
