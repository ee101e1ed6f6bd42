#pragma once
// A layer filled with one colour (opacity from the colour's alpha, changeable like any node's).

#include "engine/render/renderer.h"
#include "engine/scene/scene.h"

namespace eng {

class LayerColor : public Layer {
 public:
  // Covers the design space.
  static Ref<LayerColor> create(Color4B color = {0, 0, 0, 0});
  static Ref<LayerColor> create(Color4B color, float width, float height);
  LayerColor();

  bool initWithColor(Color4B color, float width, float height);
  BlendFunc blendFunc() const { return blend_; }
  void setBlendFunc(BlendFunc blend) { blend_ = blend; }

  void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

 private:
  BlendFunc blend_;
};

// A white 1 x 1 texture (solid fills draw with it, so they go through the standard program).
Texture2D* whiteTexture();

}  // namespace eng
