// The dress-up scene's hint: what the pointing hand shows next.

#include "engine/scene/director.h"
#include "game/activities/dressup/dressup.h"

namespace {

ActivityHint::Hint at(eng::Vec2 point) {
  return {point, std::nullopt};
}

}  // namespace

std::optional<ActivityHint::Hint> Dressup::nextHint() const {
  const Dressup& scene = *this;
  // All input is off while a chosen item flies onto the girl.
  if (!eng::Director::instance().eventDispatcher().isEnabled())
    return std::nullopt;
  for (int n = 1; n <= Dressup::kCategoryCount; ++n) {
    if (scene.categoryDone(n))
      continue;
    if (scene.currentCategory() != n - 1)
      return at(PointingHand::centreOf(scene.categoryButton(n), &scene));
    // The last thumbnail of a list is "none", which does not count.
    if (const std::optional<eng::Vec2> thumbnail = ActivityHint::thumbnailShown(
            &scene, scene.thumbnailList(n), scene.itemCount(n) - 1, scene.selectedItem(),
            [&scene, n](int j) -> eng::Node* { return scene.thumbnail(n, j); }))
      return at(*thumbnail);
    return std::nullopt;
  }
  if (const std::optional<eng::Vec2> map =
          ActivityHint::levelMapButton(&scene, scene.settingPanel()))
    return at(*map);
  return std::nullopt;
}
