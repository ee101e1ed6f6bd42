#include "game/app/flow.h"

#include <array>

#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/transition_fade.h"
#include "engine/scene/director.h"
#include "game/app/scene_skeleton.h"
#include "game/app/settings_keys.h"

namespace flow {
namespace {

constexpr const char* kLogTag = "flow";

enum class Switch {
  kAtOnce,  // the new scene replaces the old one on the next frame
  kFade,    // through black, kFadeSeconds
};

struct Move {
  Place from;
  Place to;
  Switch how;
};

// Which place follows which. A move asked for while a transition runs (or from a scene that is
// no place) is made through a fade.
constexpr Move kMoves[] = {
    {Place::Splash, Place::MainMenu, Switch::kAtOnce},  // loading finished
    {Place::MainMenu, Place::LevelMap, Switch::kFade},  // play
    {Place::LevelMap, Place::Activity, Switch::kFade},  // an open level
    {Place::LevelMap, Place::MainMenu, Switch::kFade},  // home button, back key
    {Place::Activity, Place::LevelMap, Switch::kFade},  // settings panel, back key
    {Place::Activity, Place::Gallery, Switch::kFade},   // the finished tree's next button
    {Place::Gallery, Place::MainMenu, Switch::kFade},   // home button, back key
};

constexpr int kPlaceCount = static_cast<int>(Place::Gallery) + 1;

struct Scenes {
  std::array<SceneFactory, kPlaceCount> places{};
  std::array<SceneFactory, keys::kLevelCount> activities{};
};

Scenes& scenes() {
  static Scenes table;
  return table;
}

const Move* findMove(Place from, Place to) {
  for (const Move& move : kMoves) {
    if (move.from == from && move.to == to)
      return &move;
  }
  return nullptr;
}

}  // namespace

void setScene(Place place, int level, SceneFactory factory) {
  Scenes& table = scenes();
  if (place != Place::Activity) {
    table.places[static_cast<int>(place)] = factory;
  } else if (level >= 1 && level <= keys::kLevelCount) {
    table.activities[level - 1] = factory;
  }
}

SceneFactory sceneOf(Place place, int level) {
  const Scenes& table = scenes();
  if (place != Place::Activity)
    return table.places[static_cast<int>(place)];
  return level >= 1 && level <= keys::kLevelCount ? table.activities[level - 1] : nullptr;
}

static ImageList& firstImagesSlot() {
  static ImageList images = nullptr;
  return images;
}

void setFirstImages(ImageList images) {
  firstImagesSlot() = images;
}

std::vector<std::string> firstImages() {
  return firstImagesSlot() ? firstImagesSlot()() : std::vector<std::string>();
}

void start() {
  SceneFactory first = sceneOf(Place::Splash);
  if (!first) {
    eng::logLine(kLogTag, "no scene for the splash; nothing to start with");
    return;
  }
  eng::Director::instance().runWithScene(first());
}

std::optional<Place> placeOnScreen() {
  const eng::Scene* scene = eng::Director::instance().runningScene();
  if (!scene || scene->children().empty())
    return std::nullopt;
  const auto* layer = dynamic_cast<const GameLayer*>(scene->children().front().get());
  return layer ? layer->place() : std::nullopt;
}

const char* nameOf(Place place) {
  switch (place) {
    case Place::Splash:
      return "Splash";
    case Place::MainMenu:
      return "MainMenu";
    case Place::LevelMap:
      return "LevelMap";
    case Place::Activity:
      return "Activity";
    case Place::Gallery:
      return "Gallery";
  }
  return "?";
}

}  // namespace flow

void goTo(Place place, int level) {
  flow::Switch how = flow::Switch::kFade;
  if (const std::optional<Place> from = flow::placeOnScreen()) {
    const flow::Move* move = flow::findMove(*from, place);
    if (!move) {
      eng::logf(flow::kLogTag, "no move from %s to %s", flow::nameOf(*from), flow::nameOf(place));
      return;
    }
    how = move->how;
  }
  const flow::SceneFactory factory = flow::sceneOf(place, level);
  // An activity level without a scene (which_phase out of range) leaves the map on screen.
  if (!factory)
    return;
  // The new scene draws images the leaving one shares from its own pages, so that the leaving
  // scene's pages go with it (the level map would keep an activity's page all its life).
  eng::SpriteFrameCache::instance().beginSceneBuild();
  eng::Director& director = eng::Director::instance();
  if (eng::Renderer* renderer = director.renderer())
    renderer->releaseLayerCache();
  if (how == flow::Switch::kAtOnce)
    director.replaceScene(factory());
  else
    director.replaceScene(eng::TransitionFade::create(flow::kFadeSeconds, factory()));
}
