#pragma once
// What the child sees of a scene, as text, so that two moments (or two runs) can be compared:
// every visible node's kind, image, place on a coarse grid, opacity in steps and hue. Particles
// and the guides (the hints' hand, celebrations), which move by themselves, are left out.

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/particles/particle_system.h"
#include "engine/render/sprite.h"
#include "game/common/activity_hint.h"
#include "game/common/celebration.h"
#include "game/common/pointing_hand.h"
#include "game/common/sprite_with_hue.h"

namespace guidance_test {

// Positions are compared on a grid this coarse (sways and rounding are not changes), and
// anything farther out than kFar is simply "away" (parked nodes land on random far points).
inline constexpr float kGrid = 4;
inline constexpr float kFar = 2000;

inline std::string className(const eng::Node& node) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(typeid(node).name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? name.get() : typeid(node).name();
}

inline eng::Vec2 worldPosition(const eng::Node& node) {
  return node.parent() ? node.parent()->convertToWorldSpace(node.position()) : node.position();
}

inline bool isGuide(const eng::Node& node) {
  return node.name() == PointingHand::kName || node.name() == celebration::kName ||
         node.name() == ActivityHint::kName;
}

inline void describe(const eng::Node& node, std::ostringstream& out) {
  if (dynamic_cast<const eng::ParticleSystem*>(&node) || isGuide(node))
    return;
  if (!node.isVisible() || node.scaleX() == 0 || node.scaleY() == 0) {
    out << "-\n";
    return;
  }
  const eng::Vec2 p = worldPosition(node);
  out << className(node) << ' ';
  if (std::fabs(p.x) > kFar || std::fabs(p.y) > kFar)
    out << "away";
  else
    out << std::lround(p.x / kGrid) << ',' << std::lround(p.y / kGrid);
  out << " o" << node.opacity() / 8;
  if (const auto* sprite = dynamic_cast<const eng::Sprite*>(&node))
    out << ' ' << sprite->imageName() << (sprite->isFlippedX() ? " flipped" : "");
  if (const auto* hue = dynamic_cast<const SpriteWithHue*>(&node))
    out << " hue" << std::lround(hue->getHue() * 20);
  out << '\n';
  // Siblings in a fixed order: the engine sorts children by z when it draws, which a tap may
  // or may not have made happen yet.
  std::vector<std::string> children;
  for (const auto& child : node.children()) {
    std::ostringstream one;
    describe(*child, one);
    children.push_back(one.str());
  }
  std::sort(children.begin(), children.end());
  for (const std::string& child : children)
    out << child;
}

inline std::string describe(const eng::Node& node) {
  std::ostringstream out;
  describe(node, out);
  return out.str();
}

// The first line that differs, as "was -> is", to say what changed.
inline std::string firstDifference(const std::string& before, const std::string& after) {
  std::istringstream a(before), b(after);
  std::string la, lb;
  while (true) {
    const bool moreA = static_cast<bool>(std::getline(a, la));
    const bool moreB = static_cast<bool>(std::getline(b, lb));
    if (!moreA && !moreB)
      return "";
    if (!moreA || !moreB || la != lb)
      return (moreA ? la : "(end)") + " -> " + (moreB ? lb : "(end)");
  }
}

}  // namespace guidance_test
