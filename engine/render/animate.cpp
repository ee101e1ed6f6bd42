/*
 * Maps an action's progress to a frame index and changes the sprite's texture only when that index
 * changes.
 */
#include "engine/render/animate.h"

#include <algorithm>

#include "engine/render/sprite.h"

namespace eng {

Animate::Animate(std::vector<std::string> frameFiles, float delayPerFrameSeconds)
    : FiniteTimeAction(delayPerFrameSeconds * static_cast<float>(frameFiles.size())),
      frames_(std::move(frameFiles)) {}

void Animate::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  // Makes the first update of a rerun set its texture again.
  shown_ = -1;
}

void Animate::update(float progress) {
  auto* sprite = dynamic_cast<Sprite*>(target_);
  if (!sprite || frames_.empty())
    return;
  const int n = static_cast<int>(frames_.size());
  // With 4 frames, 0.5 gives index 2, and 1.0 gives 4, clamped to 3.
  const int index = std::clamp(static_cast<int>(progress * static_cast<float>(n)), 0, n - 1);
  if (index == shown_)
    return;
  shown_ = index;
  sprite->setTexture(frames_[static_cast<std::size_t>(index)]);
}

}  // namespace eng
