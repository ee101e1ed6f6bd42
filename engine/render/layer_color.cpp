/*
 * Draws a node's rectangle as one quad in a single colour, using a shared white texture so the
 * vertex colour alone decides the result. Position and size come from the node's transform and
 * content size.
 */
#include "engine/render/layer_color.h"

#include "engine/scene/director.h"

namespace eng {

Texture2D* whiteTexture() {
  // Made on the first call and held by this reference; if creation fails, the next call tries
  // again.
  static Ref<Texture2D> white;
  if (!white) {
    Image image;
    image.width = image.height = 1;
    image.pixels = {255, 255, 255, 255};
    white = Texture2D::createFromImage(image);
  }
  return white.get();
}

Ref<LayerColor> LayerColor::create(Color4B color) {
  const Size design = Director::instance().designSize();
  return create(color, design.width, design.height);
}

Ref<LayerColor> LayerColor::create(Color4B color, float width, float height) {
  Ref<LayerColor> layer = make<LayerColor>();
  return layer->initWithColor(color, width, height) ? layer : nullptr;
}

LayerColor::LayerColor() = default;

bool LayerColor::initWithColor(Color4B color, float width, float height) {
  setContentSize({width, height});
  setColor({color.r, color.g, color.b});
  setOpacity(color.a);
  return init();
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
  const Size size = contentSize();
  const unsigned a = displayedOpacity();
  // Under premultiplied blending zero alpha adds nothing, but other blend functions may still
  // change the target.
  if (a == 0 && blend_ == BlendFunc::alphaPremultiplied())
    return;
  Texture2D* white = whiteTexture();
  if (!white)
    return;
  const Color3B c = displayedColor();
  // Premultiplies with rounding: 200 at alpha 128 gives 25727 / 255 = 100, and alpha 255 leaves
  // the value unchanged.
  const auto mul = [a](uint8_t v) { return static_cast<uint8_t>((v * a + 127) / 255); };
  Quad q;
  const Vec2 corners[4] = {{0, 0}, {size.width, 0}, {0, size.height}, {size.width, size.height}};
  // Must keep the same order as corners, since both are indexed by i.
  Vertex* vs[4] = {&q.bl, &q.br, &q.tl, &q.tr};
  for (int i = 0; i < 4; ++i) {
    const Vec2 p = nodeToWorld.apply(corners[i]);
    *vs[i] = {p.x, p.y, 0.5f, 0.5f, mul(c.r), mul(c.g), mul(c.b), static_cast<uint8_t>(a)};
  }
  const Rect bounds = nodeToWorld.applyToRect({0, 0, size.width, size.height});
  if (!renderer.isVisible(bounds))
    return;
  renderer.addQuads(globalZOrder(), white, nullptr, blend_, &q, 1);
}

}  // namespace eng
