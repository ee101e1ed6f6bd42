#include "game/common/activity_hint.h"

#include "engine/scene/director.h"
#include "engine/ui/scroll_view.h"
#include "game/common/parental_gate.h"
#include "game/common/setting_panel.h"

namespace {

bool hintsOn = true;
constexpr const char* kLookKey = "hint_look";

double now() {
  return eng::Director::instance().time();
}

}  // namespace

eng::Ref<ActivityHint> ActivityHint::create(Source source) {
  eng::Ref<ActivityHint> hint = eng::make<ActivityHint>();
  hint->source_ = std::move(source);
  hint->setName(kName);
  hint->hand_.attach(hint.get(), 0, kGlobalZ);
  return hint;
}

void ActivityHint::addTo(eng::Node* layer, eng::Ref<ActivityHint> hint) {
  // Off, nothing is added at all: the scene is exactly what it is without hints.
  if (!hintsOn || !layer || !hint)
    return;
  layer->addChild(hint, kZ);
}

void ActivityHint::setOn(bool on) {
  hintsOn = on;
}

bool ActivityHint::isOn() {
  return hintsOn;
}

std::optional<ActivityHint::Hint> ActivityHint::shown() const {
  return hand_.isShown() ? last_ : std::nullopt;
}

void ActivityHint::onEnter() {
  eng::Node::onEnter();
  if (!listener_) {
    listener_ = eng::TouchListener::create();
    // Every phase counts as the child being busy; none is claimed or stopped.
    const auto busy = [this](const std::vector<eng::Touch*>&, eng::TouchEvent&) { touched(); };
    listener_->onTouchesBegan = busy;
    listener_->onTouchesMoved = busy;
    listener_->onTouchesEnded = busy;
    listener_->onTouchesCancelled = busy;
  }
  eng::Director::instance().eventDispatcher().addListener(listener_, this);
  quietSince_ = now();
  schedule([this](float) { look(); }, kLookSeconds, kLookKey);
}

void ActivityHint::onExit() {
  unschedule(kLookKey);
  if (listener_)
    eng::Director::instance().eventDispatcher().removeListener(listener_.get());
  eng::Node::onExit();
}

void ActivityHint::touched() {
  hand_.hide();
  quietSince_ = now();
}

void ActivityHint::look() {
  // The parental gate stands over the scene: the grown-up is busy there, nothing to show.
  if (ParentalGate::onScreen()) {
    touched();
    return;
  }
  const std::optional<Hint> hint = source_ ? source_() : std::nullopt;
  if (hint != last_) {
    // Progress, or the next thing moved: the hand's old place is no use any more.
    last_ = hint;
    quietSince_ = now();
    hand_.hide();
    return;
  }
  if (!hint) {
    hand_.hide();
    return;
  }
  if (hand_.isShown() || now() - quietSince_ < kIdleSeconds)
    return;
  if (hint->to)
    hand_.glide(hint->at, *hint->to);
  else
    hand_.pointAt(hint->at);
}

std::optional<eng::Vec2> ActivityHint::levelMapButton(const eng::Node* layer,
                                                      const SettingPanel* panel) {
  const eng::MenuItemImage* level = panel ? panel->item(SettingPanel::kLevelMapTag) : nullptr;
  if (!level || !level->isVisible() || panel->openFlag() != 1)
    return std::nullopt;
  return PointingHand::centreOf(level, layer);
}

std::optional<eng::Vec2> ActivityHint::thumbnailShown(
    const eng::Node* layer, const eng::ScrollView* list, int count, int selected,
    const std::function<eng::Node*(int)>& thumbnail) {
  if (!list)
    return std::nullopt;
  const eng::Size view = list->viewSize();
  const eng::Rect shown = list->nodeToWorldTransform().applyToRect({0, 0, view.width, view.height});
  for (int j = 1; j <= count; ++j) {
    const eng::Node* item = thumbnail(j);
    if (!item || j == selected)
      continue;
    const eng::Vec2 world =
        item->convertToWorldSpace({item->contentSize().width / 2, item->contentSize().height / 2});
    if (shown.containsPoint(world))
      return layer->convertToNodeSpace(world);
  }
  return std::nullopt;
}
