#pragma once
// Image menus. A menu item is a node showing a normal image, and a pressed image while a
// finger rests on it. Items react only inside a Menu, which listens to touches itself (with
// scene-graph priority): an item activates when a touch begins and ends on it while it is
// visible and enabled, and a touch that begins on such an item is kept from every listener
// below. Touches anywhere else pass on untouched. An item outside a menu is a plain node.
//
// Hit tests use the item's bounding box in its parent's space.

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/input/events.h"
#include "engine/render/sprite.h"
#include "engine/scene/node.h"

namespace eng {

class MenuItem : public Node {
 public:
  using Callback = std::function<void(MenuItem* sender)>;

  MenuItem();
  void setCallback(Callback callback) { callback_ = std::move(callback); }
  virtual void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  bool isSelected() const { return selected_; }

  // A finger came onto / left the item (the menu calls these).
  virtual void selected();
  virtual void unselected();
  // Runs the callback with this item.
  virtual void activate();

 private:
  Callback callback_;
  bool enabled_ = true;
  bool selected_ = false;
};

class MenuItemImage : public MenuItem {
 public:
  // Null when the normal image is missing (the texture cache logs it). A missing pressed or
  // disabled image falls back to the normal one.
  static Ref<MenuItemImage> create(const std::string& normalFile, const std::string& pressedFile,
                                   Callback callback = {});
  static Ref<MenuItemImage> create(const std::string& normalFile, const std::string& pressedFile,
                                   const std::string& disabledFile, Callback callback);
  MenuItemImage();

  // Swap one image; the item keeps its place, state and callback. False (and nothing
  // changes) when the file is missing. The content size follows the normal image.
  bool setNormalImage(const std::string& file);
  bool setSelectedImage(const std::string& file);
  bool setDisabledImage(const std::string& file);
  void setNormalImage(Ref<Sprite> image);
  void setSelectedImage(Ref<Sprite> image);
  void setDisabledImage(Ref<Sprite> image);
  Sprite* normalImage() const { return normal_.get(); }
  Sprite* selectedImage() const { return pressed_.get(); }
  Sprite* disabledImage() const { return disabled_.get(); }

  void setEnabled(bool enabled) override;
  void selected() override;
  void unselected() override;

 private:
  void replace(Ref<Sprite>& slot, Ref<Sprite> image);
  void updateShownImage();

  Ref<Sprite> normal_, pressed_, disabled_;
};

class Menu : public Node {
 public:
  static Ref<Menu> create();
  static Ref<Menu> create(std::initializer_list<Ref<MenuItem>> items);
  static Ref<Menu> createWithArray(const std::vector<Ref<MenuItem>>& items);
  Menu();

  // Items are the menu's children of type MenuItem (add more with addChild).
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  // The item the finger is on, or null.
  MenuItem* selectedItem() const { return selectedItem_.get(); }

  void onEnter() override;
  void onExit() override;

 private:
  MenuItem* itemAt(Vec2 world);
  void touchesBegan(const std::vector<Touch*>& touches, TouchEvent& event);
  void touchesMoved(const std::vector<Touch*>& touches);
  void touchesEnded(const std::vector<Touch*>& touches, bool cancelled);
  const Touch* tracked(const std::vector<Touch*>& touches) const;

  Ref<TouchListener> listener_;
  bool enabled_ = true;
  bool tracking_ = false;
  int trackedTouchId_ = 0;
  Ref<MenuItem> selectedItem_;  // the item the tracked touch began on
};

}  // namespace eng
