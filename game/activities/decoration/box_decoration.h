#pragma once
// The gift-box activity, level 4: a box dressed from six categories (shape, main wrapping,
// texture, card, ribbon, sticker) picked from a thumbnail strip. The choices live in the box
// globals, so a later visit shows the same box; one choice in every category during a visit
// finishes it (level 5 opens, the panel unfolds, leaving through it saves the photo).

#include <array>

#include "game/activities/decoration/box_layout.h"
#include "game/activities/decoration/decoration_layer.h"

class Box_Decoration final : public DecorationLayer {
 public:
  static constexpr int kCategoryCount = box::kCategoryCount;

  Box_Decoration() : DecorationLayer(box::kStrip) {}
  static eng::Ref<eng::Scene> createScene();
  bool init() override;

  // Saves "Box_Decoration_Photo.png": the box without the strip, the panel and the effects.
  void Take_Photo() override;

  // The image layer `category` (2..6) shows for item `item` on the current shape.
  static std::string layerImage(int category, int item);
  // Where the card and sticker sit on the current shape.
  static const box::ShapePlaces& shapePlaces();

  // --- for tests and tools: categories 2..6 ---
  eng::Sprite* boxLayer(int category) const { return layers_[category - box::kFirstLayer].get(); }

 protected:
  void applyChoice(const decoration::Choice& choice) override;

 private:
  void buildBoxLayers();
  void changeShape(int shape);
  void placeCardAndSticker();

  std::array<eng::Ref<eng::Sprite>, box::kLayerCount> layers_;
};
