#pragma once
// The hint of an activity: after kIdleSeconds without progress, a pointing hand shows the next
// useful thing (a tool to pick up, then where to take it; a category; a part of the box), and
// it leaves at the first touch. The activity says what is useful through a hint source, which
// only looks at the scene. The hint's own touch listener is drawn on top, so it hears every touch
// first, but it never claims or stops one, and the hint changes nothing of the scene: a scripted
// run gives the same results with the hints on or off.

#include <functional>
#include <optional>

#include "engine/input/events.h"
#include "engine/scene/node.h"
#include "game/common/pointing_hand.h"

namespace eng {
class ScrollView;
}
class SettingPanel;

class ActivityHint : public eng::Node {
 public:
  // What to show, in the space of the node the hint is added to (the activity's layer).
  struct Hint {
    eng::Vec2 at;                 // where to tap, or where to pick something up
    std::optional<eng::Vec2> to;  // where to take it
    bool operator==(const Hint&) const = default;
  };
  // Nothing while there is nothing useful to show (a rest, a switch under way, the end).
  using Source = std::function<std::optional<Hint>()>;

  static constexpr float kIdleSeconds = 6.0f;
  // How often the source is asked whether the useful thing has changed (progress).
  static constexpr float kLookSeconds = 0.25f;
  // Over everything the activity draws, under the banner placeholder (z 10000); the spa draws
  // its parts by global z-order up to 1000.
  static constexpr int kZ = 9000;
  static constexpr float kGlobalZ = 1500;
  static constexpr const char* kName = "ActivityHint";

  // A hint for the layer it is added to; add it with addTo.
  static eng::Ref<ActivityHint> create(Source source);
  // Adds `hint` to `layer` at kZ.
  static void addTo(eng::Node* layer, eng::Ref<ActivityHint> hint);

  // Hints on or off for the activities built from now on (the script's `hints off`, tests).
  static void setOn(bool on);
  static bool isOn();

  // --- for the activities' hint sources ---
  // The settings panel's level-map button in `layer`'s space, while the panel is unfolded.
  static std::optional<eng::Vec2> levelMapButton(const eng::Node* layer, const SettingPanel* panel);
  // The first thumbnail 1..count of `list` (skipping `selected`) whose centre is inside the
  // part of the list on screen, in `layer`'s space.
  static std::optional<eng::Vec2> thumbnailShown(const eng::Node* layer,
                                                 const eng::ScrollView* list, int count,
                                                 int selected,
                                                 const std::function<eng::Node*(int)>& thumbnail);

  const PointingHand& hand() const { return hand_; }
  // The hint shown, or nothing.
  std::optional<Hint> shown() const;

  void onEnter() override;
  void onExit() override;

 private:
  void look();
  void touched();

  Source source_;
  PointingHand hand_;
  eng::Ref<eng::TouchListener> listener_;
  std::optional<Hint> last_;
  double quietSince_ = 0;
};
