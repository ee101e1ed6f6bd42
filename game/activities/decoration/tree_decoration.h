#pragma once
// The tree activity, level 5, the last one: a Christmas tree decorated from five categories
// picked from a thumbnail strip along the top. Nothing outlives a visit but the photo: once
// every category has a choice a next button pulses; it saves the photo and leads on to the
// closing gallery. The settings panel is out of reach here; the back key leads to the map.

#include <array>

#include "game/activities/decoration/decoration_layer.h"
#include "game/activities/decoration/tree_layout.h"

class Tree_Decoration final : public DecorationLayer {
 public:
  static constexpr int kCategoryCount = tree::kCategoryCount;

  Tree_Decoration() : DecorationLayer(tree::kStrip) {}
  static eng::Ref<eng::Scene> createScene();
  bool init() override;

  // Saves "Tree_Decoration_Photo.png": the tree without the strip, buttons and effects.
  void Take_Photo() override;

  // --- for tests and tools: categories 1..5 ---
  eng::Sprite* tree() const { return tree_.get(); }
  eng::Sprite* decorationLayer(int category) const { return layers_[category - 1].get(); }
  eng::Sprite* nextButton() const { return next_.get(); }

 protected:
  bool touchOwnButtons(eng::Vec2 point) override;
  // The next button, once the tree is finished (the panel is out of reach here).
  std::optional<eng::Vec2> wayOn() const override;
  void applyChoice(const decoration::Choice& choice) override;

 private:
  eng::Ref<eng::Sprite> tree_;
  std::array<eng::Ref<eng::Sprite>, tree::kCategoryCount> layers_;
  eng::Ref<eng::Sprite> next_;
};
