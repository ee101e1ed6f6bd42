#include "engine/input/event_dispatcher.h"

#include <algorithm>

#include "engine/scene/node.h"

namespace eng {

void EventDispatcher::addListener(Ref<EventListener> listener, Node* node) {
  if (!listener || !node || listener->registered_)
    return;
  listener->node_ = node;
  listener->registered_ = true;
  listeners_.push_back(std::move(listener));
}

void EventDispatcher::removeListener(EventListener* listener) {
  if (!listener || !listener->registered_)
    return;
  listener->registered_ = false;
  listener->node_ = nullptr;
  // The entry stays with a null owner instead of being erased, so a touch the removed listener had
  // claimed goes to nobody rather than turning up midway at the listeners below.
  for (auto& [id, owner] : claimedBy_) {
    if (owner == listener)
      owner = nullptr;
  }
  // Last, because this releases the dispatcher's reference, which may be the final one.
  std::erase(listeners_, listener);
}

void EventDispatcher::removeListenersForNode(Node* node) {
  std::vector<Ref<EventListener>> doomed;
  for (auto& l : listeners_) {
    if (l->node_ == node)
      doomed.push_back(l);
  }
  for (auto& l : doomed)
    removeListener(l.get());
}

std::vector<Ref<EventListener>> EventDispatcher::listenersInPriorityOrder() {
  Node* root = root_ ? root_() : nullptr;
  if (!root)
    return {};
  std::unordered_map<const Node*, int> drawIndex;
  int next = 0;
  // Nodes are numbered as they are drawn: background 0, panel 1, button 2, so the button's
  // listener ranks first. A node the walk does not reach gets no number and its listener is left
  // out.
  root->walkInDrawOrder([&](Node* n) { drawIndex[n] = next++; });

  std::vector<std::pair<int, Ref<EventListener>>> ranked;
  for (auto& l : listeners_) {
    auto it = drawIndex.find(l->node_);
    if (it != drawIndex.end() && l->node_->isRunning())
      ranked.emplace_back(it->second, l);
  }
  // Drawn last = on top = first to hear; equal nodes keep registration order.
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<Ref<EventListener>> out;
  out.reserve(ranked.size());
  for (auto& [index, l] : ranked)
    out.push_back(std::move(l));
  return out;
}

void EventDispatcher::dispatchTouches(TouchPhase phase, const std::vector<TouchInput>& inputs) {
  // Keep the finger records current whether or not anything listens.
  std::vector<Touch*> batch;
  for (const TouchInput& in : inputs) {
    const Vec2 design = viewToDesign_ ? viewToDesign_(in.locationInView) : in.locationInView;
    if (phase == TouchPhase::kBegan) {
      if (!accepting())
        continue;  // a finger put down while input is off is never seen
      // Later insertions into an unordered_map do not move its elements, so pointers already in
      // batch survive when more fingers are added.
      Touch& t = touches_[in.id];
      t.id_ = in.id;
      t.start_ = t.previous_ = t.location_ = design;
      t.locationInView_ = in.locationInView;
      claimedBy_.erase(in.id);
      batch.push_back(&t);
      continue;
    }
    auto it = touches_.find(in.id);
    if (it == touches_.end())
      continue;  // began while input was blocked, or never began
    Touch& t = it->second;
    // Order matters: a finger at (10, 10) that moves to (15, 10) must report (10, 10) as previous,
    // while start_ stays as it was.
    t.previous_ = t.location_;
    t.location_ = design;
    t.locationInView_ = in.locationInView;
    batch.push_back(&t);
  }

  const bool ending = phase == TouchPhase::kEnded || phase == TouchPhase::kCancelled;
  if (!batch.empty() && accepting()) {
    std::vector<Touch*> unclaimed;
    std::unordered_map<EventListener*, std::vector<Touch*>> owned;
    for (Touch* t : batch) {
      // No entry means free for all listeners; an entry with a null owner means the claimer was
      // removed, and the touch is dropped here.
      auto c = claimedBy_.find(t->id());
      if (c == claimedBy_.end()) {
        unclaimed.push_back(t);
      } else if (c->second) {
        owned[c->second].push_back(t);
      }
    }
    for (const Ref<EventListener>& base : listenersInPriorityOrder()) {
      auto* listener = dynamic_cast<TouchListener*>(base.get());
      // Checked again at its turn, since a handler called earlier in this loop may have disabled
      // or removed this listener.
      if (!listener || !listener->isEnabled() || !listener->isRegistered())
        continue;
      // If A has claimed finger 1 and finger 2 is free, A receives both and a listener below it
      // receives finger 2 alone.
      std::vector<Touch*> mine = owned[listener];
      mine.insert(mine.end(), unclaimed.begin(), unclaimed.end());
      if (mine.empty())
        continue;
      const TouchListener::Handler* handler = nullptr;
      switch (phase) {
        case TouchPhase::kBegan:
          handler = &listener->onTouchesBegan;
          break;
        case TouchPhase::kMoved:
          handler = &listener->onTouchesMoved;
          break;
        case TouchPhase::kEnded:
          handler = &listener->onTouchesEnded;
          break;
        case TouchPhase::kCancelled:
          handler = &listener->onTouchesCancelled;
          break;
      }
      if (!*handler)
        continue;
      TouchEvent event;
      event.phase_ = phase;
      const TouchListener::Handler call = *handler;  // the handler may remove its listener
      call(mine, event);
      for (const Touch* claimed : event.claimed_) {
        claimedBy_[claimed->id()] = listener;
        std::erase(unclaimed, claimed);
      }
      if (event.stopped_)
        break;
    }
  }

  // Runs even while input is blocked and goes by inputs, not batch, so a finger lifted during a
  // transition leaves no record behind.
  if (ending) {
    for (const TouchInput& in : inputs) {
      touches_.erase(in.id);
      claimedBy_.erase(in.id);
    }
  }
}

void EventDispatcher::cancelAllTouches() {
  // Copied out first because dispatchTouches() erases from touches_. While input is off or blocked
  // the records are still cleared, but no cancel handler runs.
  std::vector<TouchInput> all;
  for (const auto& [id, t] : touches_)
    all.push_back({id, t.locationInView()});
  if (!all.empty())
    dispatchTouches(TouchPhase::kCancelled, all);
}

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
  if (!accepting())
    return;
  for (const Ref<EventListener>& base : listenersInPriorityOrder()) {
    auto* listener = dynamic_cast<KeyboardListener*>(base.get());
    if (!listener || !listener->isEnabled() || !listener->isRegistered())
      continue;
    const KeyboardListener::Handler call =
        pressed ? listener->onKeyPressed : listener->onKeyReleased;
    if (call)
      call(key);
  }
}

}  // namespace eng
