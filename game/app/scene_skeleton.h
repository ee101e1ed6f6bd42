#pragma once
// What every scene layer of the game shares: the factory that builds a layer into a scene,
// the touch and keyboard listeners, the touch lock, the banner placeholder and hit tests.

#include <optional>
#include <vector>

#include "engine/input/events.h"
#include "engine/scene/scene.h"
#include "game/app/place.h"

class GameLayer : public eng::Layer {
 public:
  static constexpr float kKeypadDelaySeconds = 1.0f;
  static constexpr int kBannerPlaceholderZ = 10000;
  static constexpr const char* kBannerPlaceholderImage = "Ad_Size.png";

  // Builds a scene holding one layer of type L at z 0; a layer that fails to build leaves
  // the scene empty. The layer stands for the place L::kPlace where L names one.
  template <class L>
  static eng::Ref<eng::Scene> createSceneWith() {
    eng::Ref<eng::Scene> scene = eng::Scene::create();
    eng::Ref<L> layer = eng::make<L>();
    if constexpr (requires { L::kPlace; })
      layer->place_ = L::kPlace;
    if (layer->init())
      scene->addChild(layer, 0);
    return scene;
  }

  // The place this layer stands for; none for layers that are not a scene's (panels, popups).
  std::optional<Place> place() const { return place_; }

  void enableKeypad();
  // The touch lock: touches off now, back on after `seconds` (a second call restarts the wait).
  void setToucheOff(float seconds);
  // Touches on when `value` is not 0 (the scheduler passes the elapsed time).
  void setTouche(float value);

  eng::TouchListener* touchListener() const { return touchListener_.get(); }
  eng::KeyboardListener* keyboardListener() const { return keyboardListener_.get(); }

  // The first / last finger of a batch (the spa and dress-up scenes take the last).
  static eng::Touch* firstTouch(const std::vector<eng::Touch*>& touches);
  static eng::Touch* lastTouch(const std::vector<eng::Touch*>& touches);
  // The finger's location in this layer's space.
  eng::Vec2 touchLocation(const eng::Touch* touch) const;
  // The node's bounding box in this layer's space.
  eng::Rect boxInLayer(const eng::Node* node) const;
  // Whether the point (layer space) is inside the node's box; false for a missing node.
  bool hits(const eng::Node* node, eng::Vec2 point) const;

 protected:
  // Touch handlers; the batch holds every finger of the event.
  virtual void onTouchesBegan(const std::vector<eng::Touch*>&, eng::TouchEvent&) {}
  virtual void onTouchesMoved(const std::vector<eng::Touch*>&, eng::TouchEvent&) {}
  virtual void onTouchesEnded(const std::vector<eng::Touch*>&, eng::TouchEvent&) {}
  // Key released; scenes act on eng::KeyCode::kBack only.
  virtual void onKeyReleased(eng::KeyCode) {}

  // Registers the layer's touch listener with scene-graph priority.
  void addTouchListener();
  // Schedules enableKeypad after one second and registers the keyboard listener.
  void addKeyboardListener();
  // "Ad_Size.png" hanging below the bottom edge; seen only while the scene is squeezed.
  void addBannerPlaceholder();

 private:
  eng::Ref<eng::TouchListener> touchListener_;
  eng::Ref<eng::KeyboardListener> keyboardListener_;
  std::optional<Place> place_;
};
