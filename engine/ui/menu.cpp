#include "engine/ui/menu.h"

#include <algorithm>
#include <climits>

#include "engine/scene/director.h"
#include "engine/ui/ui_support.h"

namespace eng {

namespace {

// The item's images sit below any child a scene adds to the item.
constexpr int kImageZ = INT_MIN;

}  // namespace

// --- MenuItem ---

MenuItem::MenuItem() {
  setAnchorPoint({0.5f, 0.5f});
  // Opacity and colour set on the item must reach its images, which are child nodes.
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
}

void MenuItem::setEnabled(bool enabled) {
  enabled_ = enabled;
}

void MenuItem::selected() {
  selected_ = true;
}

void MenuItem::unselected() {
  selected_ = false;
}

void MenuItem::activate() {
  if (!callback_)
    return;
  Ref<MenuItem> keep(this);  // the callback may remove the item
  // The copy keeps the function alive while it runs, even if the callback gives the item a new
  // one.
  const Callback call = callback_;
  call(this);
}

// --- MenuItemImage ---

Ref<MenuItemImage> MenuItemImage::create(const std::string& normalFile,
                                         const std::string& pressedFile, Callback callback) {
  return create(normalFile, pressedFile, {}, std::move(callback));
}

Ref<MenuItemImage> MenuItemImage::create(const std::string& normalFile,
                                         const std::string& pressedFile,
                                         const std::string& disabledFile, Callback callback) {
  // Only the normal image is required: without it no item is created. A pressed or disabled image
  // that fails to load is skipped, and the item shows its normal image in that state.
  Ref<Sprite> normal = Sprite::create(normalFile);
  if (!normal)
    return nullptr;
  Ref<MenuItemImage> item = make<MenuItemImage>();
  item->setNormalImage(normal);
  if (!pressedFile.empty())
    item->setSelectedImage(pressedFile);
  if (!disabledFile.empty())
    item->setDisabledImage(disabledFile);
  item->setCallback(std::move(callback));
  return item;
}

MenuItemImage::MenuItemImage() = default;

bool MenuItemImage::setNormalImage(const std::string& file) {
  Ref<Sprite> image = Sprite::create(file);
  if (!image)
    return false;
  setNormalImage(image);
  return true;
}

bool MenuItemImage::setSelectedImage(const std::string& file) {
  Ref<Sprite> image = Sprite::create(file);
  if (!image)
    return false;
  setSelectedImage(image);
  return true;
}

bool MenuItemImage::setDisabledImage(const std::string& file) {
  Ref<Sprite> image = Sprite::create(file);
  if (!image)
    return false;
  setDisabledImage(image);
  return true;
}

void MenuItemImage::setNormalImage(Ref<Sprite> image) {
  replace(normal_, std::move(image));
  if (normal_)
    setContentSize(normal_->contentSize());
  updateShownImage();
}

void MenuItemImage::setSelectedImage(Ref<Sprite> image) {
  replace(pressed_, std::move(image));
  updateShownImage();
}

void MenuItemImage::setDisabledImage(Ref<Sprite> image) {
  replace(disabled_, std::move(image));
  updateShownImage();
}

void MenuItemImage::replace(Ref<Sprite>& slot, Ref<Sprite> image) {
  if (slot == image)
    return;
  if (slot)
    removeChild(slot.get(), true);
  slot = std::move(image);
  if (!slot)
    return;
  slot->setAnchorPoint({0, 0});
  slot->setPosition(0, 0);
  addChild(slot, kImageZ);
}

void MenuItemImage::setEnabled(bool enabled) {
  MenuItem::setEnabled(enabled);
  updateShownImage();
}

void MenuItemImage::selected() {
  MenuItem::selected();
  updateShownImage();
}

void MenuItemImage::unselected() {
  MenuItem::unselected();
  updateShownImage();
}

// Disabled wins over pressed: a disabled item without a disabled image shows the normal one, even
// while selected. With no normal image to fall back on, all sprites are hidden.
void MenuItemImage::updateShownImage() {
  Sprite* shown = normal_.get();
  if (!isEnabled() && disabled_) {
    shown = disabled_.get();
  } else if (isEnabled() && isSelected() && pressed_) {
    shown = pressed_.get();
  }
  for (Sprite* s : {normal_.get(), pressed_.get(), disabled_.get()}) {
    if (s)
      s->setVisible(s == shown);
  }
}

// --- Menu ---

Ref<Menu> Menu::create() {
  return make<Menu>();
}

Ref<Menu> Menu::create(std::initializer_list<Ref<MenuItem>> items) {
  Ref<Menu> menu = make<Menu>();
  for (const Ref<MenuItem>& item : items) {
    if (item)
      menu->addChild(item);
  }
  return menu;
}

Ref<Menu> Menu::createWithArray(const std::vector<Ref<MenuItem>>& items) {
  Ref<Menu> menu = make<Menu>();
  for (const Ref<MenuItem>& item : items) {
    if (item)
      menu->addChild(item);
  }
  return menu;
}

Menu::Menu() : listener_(TouchListener::create()) {
  listener_->onTouchesBegan = [this](const std::vector<Touch*>& t, TouchEvent& e) {
    touchesBegan(t, e);
  };
  listener_->onTouchesMoved = [this](const std::vector<Touch*>& t, TouchEvent&) {
    touchesMoved(t);
  };
  listener_->onTouchesEnded = [this](const std::vector<Touch*>& t, TouchEvent&) {
    touchesEnded(t, false);
  };
  listener_->onTouchesCancelled = [this](const std::vector<Touch*>& t, TouchEvent&) {
    touchesEnded(t, true);
  };
}

void Menu::onEnter() {
  Node::onEnter();
  // Registered on every entry: a removal with cleanup drops the node's listeners.
  if (!listener_->isRegistered())
    Director::instance().eventDispatcher().addListener(listener_, this);
}

// Leaving the scene drops a press without activating the item. If tracking_ stayed set,
// touchesBegan() would refuse new touches after the menu returns.
void Menu::onExit() {
  if (selectedItem_)
    selectedItem_->unselected();
  selectedItem_ = nullptr;
  tracking_ = false;
  Node::onExit();
}

// Children that are not menu items, and hidden or disabled items, are passed over, so they do not
// block an item beneath them.
MenuItem* Menu::itemAt(Vec2 world) {
  // Topmost first: the reverse of the drawing order.
  sortChildren();
  const auto& kids = children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    auto* item = dynamic_cast<MenuItem*>(it->get());
    if (!item || !item->isVisible() || !item->isEnabled())
      continue;
    if (ui::hitsBoundingBox(item, world))
      return item;
  }
  return nullptr;
}

const Touch* Menu::tracked(const std::vector<Touch*>& touches) const {
  if (!tracking_)
    return nullptr;
  for (const Touch* t : touches) {
    if (t->id() == trackedTouchId_)
      return t;
  }
  return nullptr;
}

void Menu::touchesBegan(const std::vector<Touch*>& touches, TouchEvent& event) {
  if (tracking_ || !enabled_ || !ui::isShown(this))
    return;
  for (const Touch* t : touches) {
    MenuItem* item = itemAt(t->location());
    if (!item)
      continue;
    event.claim(t);
    tracking_ = true;
    trackedTouchId_ = t->id();
    selectedItem_ = Ref<MenuItem>(item);
    item->selected();
    return;
  }
}

void Menu::touchesMoved(const std::vector<Touch*>& touches) {
  const Touch* t = tracked(touches);
  if (!t || !selectedItem_)
    return;
  // Sliding onto another item only releases the first one, without selecting the other; sliding
  // back selects the first again.
  const bool over = itemAt(t->location()) == selectedItem_.get();
  if (over && !selectedItem_->isSelected()) {
    selectedItem_->selected();
  } else if (!over && selectedItem_->isSelected()) {
    selectedItem_->unselected();
  }
}

void Menu::touchesEnded(const std::vector<Touch*>& touches, bool cancelled) {
  const Touch* t = tracked(touches);
  if (!t)
    return;
  // The tracking state is cleared before any callback runs, so the menu can already accept a new
  // press. The local reference keeps the item alive until the end.
  tracking_ = false;
  Ref<MenuItem> item = std::move(selectedItem_);
  if (!item)
    return;
  Ref<Menu> keep(this);  // the callback may remove the menu
  item->unselected();
  // Checked again at release, since the menu or the item may have been disabled or hidden during
  // the press.
  if (!cancelled && enabled_ && ui::isShown(this) && itemAt(t->location()) == item.get()) {
    item->activate();
  }
}

}  // namespace eng
