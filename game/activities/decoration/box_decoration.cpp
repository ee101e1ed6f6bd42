#include "game/activities/decoration/box_decoration.h"

#include <algorithm>

#include "engine/core/log.h"

using namespace box;
using decoration::numbered;

namespace {

constexpr const char* kLogTag = "Box_Decoration";

// The shape as stored, kept to 1..5 (a bad value is said once per use, not trusted).
int currentShape() {
  if (Check_Which_Panel_Sub < 1 || Check_Which_Panel_Sub > kShapeCount) {
    eng::logf(kLogTag, "box shape %d is not 1..%d; shape %d is shown", Check_Which_Panel_Sub,
              kShapeCount, kBoxShapeStart);
    return kBoxShapeStart;
  }
  return Check_Which_Panel_Sub;
}

}  // namespace

eng::Ref<eng::Scene> Box_Decoration::createScene() {
  return createSceneWith<Box_Decoration>();
}

// Only categories 2..6 are valid, as layerOf indexes kLayers directly. On shape 4, item 2 of
// category 3 gives "BD_Main_3_4_2.png", while item 2 of category 4 gives "BD_Main_4_2.png" on
// every shape.
std::string Box_Decoration::layerImage(int category, int item) {
  const BoxLayer& layer = layerOf(category);
  return layer.rule == ShapeRule::kImagePerShape
             ? numbered(kShapedImage, category, currentShape(), item)
             : numbered(kPlacedImage, category, item);
}

const ShapePlaces& Box_Decoration::shapePlaces() {
  return kShapePlaces[currentShape() - 1];
}

bool Box_Decoration::init() {
  if (!GameLayer::init())
    return false;
  // Children of equal z draw in the order they are added: this order is the picture's layering.
  addHelper();
  addListeners();
  addSettingPanel(kPanelPosition);
  if (panel_)
    panel_->setLayoutMode(SettingPanel::kUnfoldRight);
  addBackground(kBackground);
  addSnow();
  strip_.resetCategory();
  buildBoxLayers();  // how many items each category offers is the strip's table
  strip_.build(this);
  addCompletionEmitter();
  startUpGate();
  addHint();
  addBannerPlaceholder();
  return true;
}

void Box_Decoration::buildBoxLayers() {
  for (const BoxLayer& l : kLayers) {
    eng::Ref<eng::Sprite> sprite = decoration::spriteOrEmpty(layerImage(l.category, 0));
    sprite->setPosition(decoration::kLayerBuildPosition);
    sprite->setVisible(true);
    addChild(sprite, 0);
    layers_[l.category - kFirstLayer] = sprite;
    // The stored choice replaces the item 0 image at once, so a box decorated earlier comes back.
    sprite->setTexture(layerImage(l.category, *l.choice));
    if (l.rule == ShapeRule::kImagePerShape)
      sprite->setPosition(kWrapPosition);
    sprite->setLocalZOrder(l.localZ);
  }
  placeCardAndSticker();
}

void Box_Decoration::placeCardAndSticker() {
  const ShapePlaces& places = shapePlaces();
  boxLayer(kCardCategory)->setPosition(places.card);
  boxLayer(kStickerCategory)->setPosition(places.sticker);
}

void Box_Decoration::applyChoice(const decoration::Choice& choice) {
  // The strip has already set this category's done flag, so the choice in hand counts towards
  // completion.
  completeIfAllDone();
  // The shape has no BoxLayer: category 1 would index kLayers at -1, so it must leave before
  // layerOf.
  if (choice.category == kShapeCategory) {
    changeShape(choice.item);
    return;
  }
  const BoxLayer& l = layerOf(choice.category);
  *l.choice = choice.item;
  eng::Sprite* layer = boxLayer(choice.category);
  if (helper_)
    helper_->parti_main(layer->position(), 0.0f);
  layer->setVisible(true);
  layer->setTexture(layerImage(choice.category, choice.item));
}

void Box_Decoration::changeShape(int shape) {
  eng::Sprite* main = boxLayer(layerOf(kFirstLayer).category);
  if (helper_)
    helper_->parti_main(main->position(), 0.0f);
  // Stored before the loop, since layerImage and shapePlaces read the shape back through
  // currentShape.
  Check_Which_Panel_Sub = std::clamp(shape, 1, kShapeCount);
  main->setVisible(true);
  for (const BoxLayer& l : kLayers) {
    if (l.rule != ShapeRule::kImagePerShape)
      continue;
    // With shape 3 picked and nothing else chosen, the main wrapping becomes "BD_Main_2_3_0.png",
    // while texture and ribbon keep their images.
    if (l.followsShapeUnchosen || *l.choice != 0)
      boxLayer(l.category)->setTexture(layerImage(l.category, *l.choice));
  }
  placeCardAndSticker();
}

void Box_Decoration::Take_Photo() {
  photo::takeScenePhoto(this, photo::kBoxDecorationFile, sharedInterfaceNodes());
}
