#pragma once
// Frame animation: shows a list of images one after another on a sprite, `delay` seconds each,
// by swapping the sprite's texture (the last frame stays).

#include <string>
#include <vector>

#include "engine/actions/action.h"

namespace eng {

class Animate : public FiniteTimeAction {
 public:
  static Ref<Animate> create(std::vector<std::string> frameFiles, float delayPerFrameSeconds) {
    return make<Animate>(std::move(frameFiles), delayPerFrameSeconds);
  }
  Animate(std::vector<std::string> frameFiles, float delayPerFrameSeconds);
  void startWithTarget(Node* target) override;
  void update(float progress) override;
  const std::vector<std::string>& frames() const { return frames_; }

 private:
  std::vector<std::string> frames_;
  int shown_ = -1;
};

}  // namespace eng
