// The makeup scene's hint: what the pointing hand shows next.

#include "game/activities/makeup/makeup.h"

namespace {

// The category buttons stand two to a page: categories 1-2 on page 0, ..., 9 on page 4.
constexpr int kButtonsPerPage = 2;
// The last thumbnail of a list is "none", which does not count.
constexpr int kWearableItems = Makeup::kItemCount - 1;

ActivityHint::Hint at(eng::Vec2 point) {
  return {point, std::nullopt};
}

}  // namespace

std::optional<ActivityHint::Hint> Makeup::nextHint() const {
  const Makeup& scene = *this;
  const eng::TouchListener* listener = scene.touchListener();
  // Touches are off while the scene starts; the pages slide.
  if (!listener || !listener->isEnabled() || scene.pageStrip()->numberOfRunningActions() > 0)
    return std::nullopt;
  for (int k = 1; k <= Makeup::kCategoryCount; ++k) {
    if (scene.categoryDone(k))
      continue;
    const int page = (k - 1) / kButtonsPerPage;
    if (page != scene.pageIndex()) {
      const eng::Sprite* arrow =
          page > scene.pageIndex() ? scene.nextArrow() : scene.previousArrow();
      return at(PointingHand::centreOf(arrow, &scene));
    }
    if (scene.currentCategory() != k - 1)
      return at(PointingHand::centreOf(scene.categoryButton(k), &scene));
    if (const std::optional<eng::Vec2> thumbnail = ActivityHint::thumbnailShown(
            &scene, scene.thumbnailList(k), kWearableItems, scene.selectedItem(),
            [&scene, k](int j) -> eng::Node* { return scene.thumbnail(k, j); }))
      return at(*thumbnail);
    return std::nullopt;
  }
  if (const std::optional<eng::Vec2> map =
          ActivityHint::levelMapButton(&scene, scene.settingPanel()))
    return at(*map);
  return std::nullopt;
}
