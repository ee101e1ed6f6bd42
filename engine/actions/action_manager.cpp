#include "engine/actions/action_manager.h"

#include <algorithm>

#include "engine/scene/node.h"

namespace eng {

void ActionManager::addAction(Ref<Action> action, Node* target, bool paused) {
  if (!action || !target)
    return;
  auto [it, inserted] = entries_.try_emplace(target);
  if (inserted && std::find(order_.begin(), order_.end(), target) == order_.end()) {
    order_.push_back(target);
  }
  if (it->second.actions.empty())
    it->second.paused = paused;
  Action* added = action.get();
  it->second.actions.push_back(std::move(action));
  added->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
  if (!action || !action->target())
    return;
  auto it = entries_.find(action->target());
  if (it == entries_.end())
    return;
  // The list may hold the last reference, and stop() still needs the action after the erase.
  Ref<Action> keep(action);
  auto& list = it->second.actions;
  auto pos = std::find(list.begin(), list.end(), action);
  if (pos == list.end())
    return;
  list.erase(pos);
  action->stop();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  auto it = entries_.find(target);
  if (it == entries_.end())
    return;
  // The list is moved out first, so calls back into the manager from stop() cannot disturb this
  // loop.
  std::vector<Ref<Action>> actions = std::move(it->second.actions);
  entries_.erase(it);  // the target may be going away; its pointer is not kept
  for (auto& a : actions) {
    if (a->target())
      a->stop();
  }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  if (Action* a = getActionByTag(tag, target))
    removeAction(a);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  auto it = entries_.find(target);
  if (it == entries_.end())
    return nullptr;
  for (const auto& a : it->second.actions) {
    if (a->tag() == tag)
      return a.get();
  }
  return nullptr;
}

std::size_t ActionManager::numberOfRunningActions(const Node* target) const {
  auto it = entries_.find(target);
  return it == entries_.end() ? 0 : it->second.actions.size();
}

std::size_t ActionManager::totalActions() const {
  std::size_t n = 0;
  for (const auto& [target, entry] : entries_)
    n += entry.actions.size();
  return n;
}

// Has no effect on a target without an entry; the pause is not remembered for later actions.
void ActionManager::pauseTarget(Node* target) {
  auto it = entries_.find(target);
  if (it != entries_.end())
    it->second.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
  auto it = entries_.find(target);
  if (it != entries_.end())
    it->second.paused = false;
}

void ActionManager::update(float deltaSeconds) {
  // Targets may be destroyed by actions of other targets: look each one up before use. The
  // snapshots reuse their storage, so a steady frame allocates nothing.
  targetsScratch_.assign(order_.begin(), order_.end());
  for (Node* target : targetsScratch_) {
    auto it = entries_.find(target);
    if (it == entries_.end() || it->second.paused || it->second.actions.empty())
      continue;
    Ref<Node> keepTarget(target);
    actionsScratch_.assign(it->second.actions.begin(), it->second.actions.end());
    for (const Ref<Action>& action : actionsScratch_) {
      if (action->target() != target)
        continue;  // stopped by an earlier action
      action->step(deltaSeconds);
      if (action->target() == target && action->isDone())
        removeAction(action.get());
    }
  }
  actionsScratch_.clear();
  // Forget targets without actions.
  std::erase_if(order_, [this](Node* target) {
    auto it = entries_.find(target);
    if (it == entries_.end())
      return true;
    if (!it->second.actions.empty())
      return false;
    entries_.erase(it);
    return true;
  });
}

}  // namespace eng
