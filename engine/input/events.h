#pragma once
// Touches, keys and the listeners that receive them.

#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace eng {

class Node;

// One finger. Locations are in design (GL) space, origin bottom-left; the view-space forms
// (window pixels, origin top-left) are kept too.
class Touch {
 public:
  int id() const { return id_; }
  Vec2 location() const { return location_; }
  Vec2 previousLocation() const { return previous_; }
  Vec2 startLocation() const { return start_; }
  Vec2 locationInView() const { return locationInView_; }

 private:
  friend class EventDispatcher;
  int id_ = 0;
  Vec2 location_, previous_, start_, locationInView_;
};

enum class TouchPhase { kBegan, kMoved, kEnded, kCancelled };

// Key codes the engine knows by name; any other key arrives as kOther.
enum class KeyCode { kOther, kBack, kEnter, kSpace };

// Handed to touch handlers: lets a handler keep touches from the listeners below it.
class TouchEvent {
 public:
  TouchPhase phase() const { return phase_; }
  // The touch belongs to the calling listener from now on: listeners below do not see it in
  // this or any later phase.
  void claim(const Touch* touch) { claimed_.push_back(touch); }
  // No listener below this one receives this batch.
  void stopPropagation() { stopped_ = true; }

 private:
  friend class EventDispatcher;
  TouchPhase phase_ = TouchPhase::kBegan;
  std::vector<const Touch*> claimed_;
  bool stopped_ = false;
};

class EventListener : public RefCounted {
 public:
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  Node* node() const { return node_; }
  bool isRegistered() const { return registered_; }

 private:
  friend class EventDispatcher;
  bool enabled_ = true;
  bool registered_ = false;
  Node* node_ = nullptr;
};

// Receives every touch of a batch at once (the touches not claimed by listeners above).
class TouchListener : public EventListener {
 public:
  using Handler = std::function<void(const std::vector<Touch*>& touches, TouchEvent& event)>;
  static Ref<TouchListener> create() { return make<TouchListener>(); }
  Handler onTouchesBegan, onTouchesMoved, onTouchesEnded, onTouchesCancelled;
};

class KeyboardListener : public EventListener {
 public:
  using Handler = std::function<void(KeyCode key)>;
  static Ref<KeyboardListener> create() { return make<KeyboardListener>(); }
  Handler onKeyPressed, onKeyReleased;
};

}  // namespace eng
