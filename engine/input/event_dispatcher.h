#pragma once
// Delivers touches and keys to listeners in scene-graph priority: the listener of the node
// drawn on top first. Listeners whose node is not in the running scene, or that are disabled,
// receive nothing. Handlers may add and remove listeners and nodes while events are delivered.

#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/input/events.h"

namespace eng {

struct TouchInput {
  int id = 0;
  Vec2 locationInView;  // window pixels, origin top-left
};

class EventDispatcher {
 public:
  // The root whose drawing order gives the priority (the running scene), and the view-to-
  // design conversion; both are set by the director.
  void setRoot(std::function<Node*()> root) { root_ = std::move(root); }
  void setViewToDesign(std::function<Vec2(Vec2)> convert) { viewToDesign_ = std::move(convert); }

  // The dispatcher holds the listener until it is removed or its node goes.
  void addListener(Ref<EventListener> listener, Node* node);
  void removeListener(EventListener* listener);
  void removeListenersForNode(Node* node);
  std::size_t listenerCount() const { return listeners_.size(); }

  // The global switch of all dispatching (touches and keys).
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  // A second switch the director holds while a scene transition runs.
  void setBlockedByTransition(bool blocked) { blockedByTransition_ = blocked; }

  void dispatchTouches(TouchPhase phase, const std::vector<TouchInput>& touches);
  void dispatchKey(KeyCode key, bool pressed);
  // Ends every touch in progress (for example when the scene changes under the finger).
  void cancelAllTouches();

 private:
  std::vector<Ref<EventListener>> listenersInPriorityOrder();
  bool accepting() const { return enabled_ && !blockedByTransition_; }

  std::vector<Ref<EventListener>> listeners_;
  std::unordered_map<int, Touch> touches_;             // fingers down, by id
  std::unordered_map<int, EventListener*> claimedBy_;  // touch id -> the listener that owns it
  std::function<Node*()> root_;
  std::function<Vec2(Vec2)> viewToDesign_;
  bool enabled_ = true;
  bool blockedByTransition_ = false;
};

}  // namespace eng
