#pragma once
// Keeps the running actions of every node. Targets are not owned: a node ends its actions
// when it is cleaned up or destroyed. Actions may add and remove actions while they run.

#include <unordered_map>
#include <vector>

#include "engine/actions/action.h"

namespace eng {

class ActionManager {
 public:
  void addAction(Ref<Action> action, Node* target, bool paused);
  void removeAction(Action* action);
  void removeAllActionsFromTarget(Node* target);
  void removeActionByTag(int tag, Node* target);
  Action* getActionByTag(int tag, const Node* target) const;
  std::size_t numberOfRunningActions(const Node* target) const;
  std::size_t totalActions() const;

  void pauseTarget(Node* target);
  void resumeTarget(Node* target);

  // Steps every action of every unpaused target.
  void update(float deltaSeconds);

 private:
  struct Entry {
    std::vector<Ref<Action>> actions;
    bool paused = false;
  };
  // Insertion order of targets, so actions step in a stable order.
  std::vector<Node*> order_;
  std::unordered_map<const Node*, Entry> entries_;
  // Snapshots taken by update(), kept to reuse their storage.
  std::vector<Node*> targetsScratch_;
  std::vector<Ref<Action>> actionsScratch_;
};

}  // namespace eng
