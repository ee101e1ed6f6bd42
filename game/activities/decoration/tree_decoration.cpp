#include "game/activities/decoration/tree_decoration.h"

#include "engine/actions/actions.h"
#include "engine/render/transition_fade.h"
#include "engine/scene/director.h"
#include "game/app/flow.h"

using namespace tree;
using decoration::numbered;

eng::Ref<eng::Scene> Tree_Decoration::createScene() {
  return createSceneWith<Tree_Decoration>();
}

bool Tree_Decoration::init() {
  if (!GameLayer::init())
    return false;
  // Children of equal z draw in the order they are added: this order is the picture's layering.
  addHelper();
  addListeners();
  strip_.resetCategory();
  addSettingPanel(kPanelPosition);  // keeps the layout it is built with (the box's unfolds right)
  addBackground(kBackground);
  addSnow();

  tree_ = decoration::spriteOrEmpty(kTreeImage);
  tree_->setPosition(kTreePosition);
  addChild(tree_, 0);

  for (int c = 1; c <= kCategoryCount; ++c) {
    eng::Ref<eng::Sprite> layer = decoration::spriteOrEmpty(numbered(kLayerImage, c, kBuildItem));
    layer->setPosition(decoration::kLayerBuildPosition);
    layer->setVisible(false);
    addChild(layer, 0);
    layer->setPosition(kLayers[c - 1].position);
    layer->setLocalZOrder(kLayers[c - 1].localZ);
    layers_[c - 1] = layer;
  }

  strip_.build(this);  // how many items each category offers is the strip's table
  startUpGate();

  next_ = decoration::spriteOrEmpty(kNextButtonImage);
  next_->setPosition(kNextButtonPosition);
  next_->setVisible(false);
  addChild(next_, 0);
  helper_class::Scale_in_out(next_.get());

  addCompletionEmitter();
  addHint();
  addBannerPlaceholder();
  return true;
}

std::optional<eng::Vec2> Tree_Decoration::wayOn() const {
  if (!next_->isVisible())
    return std::nullopt;
  return next_->position();
}

bool Tree_Decoration::touchOwnButtons(eng::Vec2 point) {
  if (!next_->isVisible() || !hits(next_.get(), point))
    return false;
  helper_class::Tap_sound();
  helper_class::Scale_in_out_once(next_.get());
  setToucheOff(kNextLockSeconds);
  Take_Photo();
  stopAllActions();
  runAction(eng::Sequence::create({
      eng::DelayTime::create(kGalleryDelaySeconds),
      eng::CallFunc::create([] { goTo(Place::Gallery); }),
  }));
  return true;
}

void Tree_Decoration::applyChoice(const decoration::Choice& choice) {
  if (completeIfAllDone())
    next_->setVisible(true);
  eng::Sprite* layer = layers_[choice.category - 1].get();
  if (helper_)
    helper_->parti_main(layer->position(), 0.0f);
  layer->setVisible(true);
  // Category 3, item 7 puts TD_Main_3_7.png on layers_[2].
  layer->setTexture(numbered(kLayerImage, choice.category, choice.item));
}

void Tree_Decoration::Take_Photo() {
  std::vector<photo::InterfaceNode> nodes = sharedInterfaceNodes();
  // The button is showing when the photo is taken, so it joins the shared list.
  nodes.push_back({next_.get()});
  photo::takeScenePhoto(this, photo::kTreeDecorationFile, nodes);
}
