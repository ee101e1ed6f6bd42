#include "engine/render/transition_fade.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

Ref<TransitionFade> TransitionFade::create(float durationSeconds, Ref<Scene> incoming,
                                           Color3B color) {
  return make<TransitionFade>(durationSeconds, std::move(incoming), color);
}

TransitionFade::TransitionFade(float durationSeconds, Ref<Scene> incoming, Color3B color)
    : TransitionScene(durationSeconds, std::move(incoming)),
      overlay_(LayerColor::create({color.r, color.g, color.b, 0})) {
  // Over everything the scenes draw, whatever their global z.
  if (overlay_)
    overlay_->setGlobalZOrder(std::numeric_limits<float>::max());
}

uint8_t TransitionFade::overlayOpacity(float progress) {
  const float p = std::clamp(progress, 0.0f, 1.0f);
  // Rises to 1 at the middle and falls again: progress 0.25 and 0.75 both give cover 0.5, hence
  // opacity 128.
  const float cover = p < 0.5f ? p * 2 : (1 - p) * 2;
  return static_cast<uint8_t>(std::lround(cover * 255));
}

void TransitionFade::visitOverlay(Renderer& renderer, const AffineTransform& sceneToWorld) {
  if (!overlay_)
    return;
  overlay_->setOpacity(overlayOpacity(progress()));
  overlay_->visit(renderer, sceneToWorld);
}

}  // namespace eng
