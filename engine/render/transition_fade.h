#pragma once
// The fade transition: over the first half the leaving scene fades out to a colour, over the
// second half the incoming scene fades in from it.

#include "engine/render/layer_color.h"
#include "engine/scene/scene.h"

namespace eng {

class TransitionFade : public TransitionScene {
 public:
  static Ref<TransitionFade> create(float durationSeconds, Ref<Scene> incoming,
                                    Color3B color = {0, 0, 0});
  TransitionFade(float durationSeconds, Ref<Scene> incoming, Color3B color);
  // Opacity of the colour over the scene drawn, 0..255, at transition progress 0..1.
  static uint8_t overlayOpacity(float progress);

 protected:
  bool drawsIncoming() const override { return progress() >= 0.5f; }
  void visitOverlay(Renderer& renderer, const AffineTransform& sceneToWorld) override;

 private:
  Ref<LayerColor> overlay_;
};

}  // namespace eng
