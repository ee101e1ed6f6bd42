#include "game/app/app_delegate.h"

#include "engine/core/log.h"
#include "engine/storage/plist.h"
#include "game/app/banner_space.h"
#include "game/app/flow.h"
#include "game/app/globals.h"
#include "game/app/settings_keys.h"

bool isMusicOn = false;
bool isSoundOn = false;
eng::Size screenSize;
eng::Size CurscreenSize;

namespace {

constexpr const char* kLevelInfoFile = "LevelInfo.plist";

// Whether the seeding of a very first launch is due: the flag was never stored true. A flag
// of another kind (a string, a number: an edited or damaged file) means the game has run
// before, or there would be no file; it is stored as true again, so that later launches read
// it plainly.
bool isVeryFirstLaunch(eng::SettingsStore& store) {
  const auto kind = store.typeOf(keys::kIsGameLaunchFirstTime);
  if (!kind)
    return true;
  if (*kind == eng::PlistValue::Type::Bool)
    return !store.getBool(keys::kIsGameLaunchFirstTime);
  eng::logLine("main", std::string("\"") + keys::kIsGameLaunchFirstTime + "\" holds \"" +
                           store.getString(keys::kIsGameLaunchFirstTime) +
                           "\", not true or false: not a first launch; stored as true");
  store.setBool(keys::kIsGameLaunchFirstTime, true);
  store.flush();
  return false;
}

// Seeds the store on the very first launch; each write is flushed at once. A key that already
// holds a value keeps it: a lost or false flag must not close the levels the player opened or
// undo the switches they chose.
void seedFirstLaunch(eng::SettingsStore& store) {
  store.setBool(keys::kIsGameLaunchFirstTime, true);
  store.flush();
  const auto seed = [&store](const std::string& key, auto write) {
    if (store.contains(key))
      return;
    write(key);
    store.flush();
  };
  seed(keys::kIsMusicOn, [&store](const std::string& k) { store.setBool(k, true); });
  seed(keys::kIsSoundOn, [&store](const std::string& k) { store.setBool(k, true); });
  seed(keys::kIsReviewCancle,
       [&store](const std::string& k) { store.setInt(k, keys::kReviewMayAsk); });
  for (int level = 1; level <= keys::kLevelCount; ++level)
    seed(keys::levelOpen(level), [&store](const std::string& k) { store.setInt(k, 0); });
}

// Copies the shipped level file to writable storage once; an existing copy is kept.
void copyLevelInfo(eng::FileUtils& files) {
  const std::string target = files.writableDirectory() + kLevelInfoFile;
  if (eng::FileUtils::fileExists(target))
    return;
  const std::string source = files.fullPathForResource(kLevelInfoFile);
  std::string error;
  // A resource that was not found skips the read and leaves `levels` empty, so both failures meet
  // in one check and the log picks its reason by `source`.
  const auto levels = source.empty() ? std::nullopt : eng::readPlistFile(source, &error);
  if (!levels) {
    eng::logf("main", "cannot read %s: %s", kLevelInfoFile,
              source.empty() ? "not among the resources" : error.c_str());
    return;
  }
  if (!eng::writePlistFile(target, *levels, &error)) {
    eng::logf("main", "cannot write %s: %s", target.c_str(), error.c_str());
  }
}

}  // namespace

eng::GLContextAttributes AppDelegate::glContextAttributes() const {
  return {.red = 8, .green = 8, .blue = 8, .alpha = 8, .depth = 24, .stencil = 8};
}

std::vector<std::string> AppDelegate::imagesShownFirst() const {
  return flow::firstImages();
}

bool AppDelegate::applicationDidFinishLaunching() {
  eng::Engine& engine = eng::engine();
  eng::Director& director = engine.director();
  eng::SettingsStore& store = engine.settings();

  CurscreenSize = director.viewSize();
  if (!engine.hasView())
    engine.createView(kViewTitle);
  director.setAnimationInterval(kFrameInterval);
  screenSize = kDesignSize;
  director.setDesignResolution(kDesignSize);
  // Every scene switch keeps room for a bottom banner while one is shown.
  banner_space::keepOnSceneSwitches(director);

  banner_space::clear();
  if (isVeryFirstLaunch(store))
    seedFirstLaunch(store);
  store.setInt(keys::levelOpen(1), 1);
  store.flush();
  if (store.getInt(keys::kIsReviewCancle) == keys::kReviewAskedThisRun) {
    store.setInt(keys::kIsReviewCancle, keys::kReviewMayAsk);
    store.flush();
  }
  copyLevelInfo(engine.files());

  isMusicOn = store.getBool(keys::kIsMusicOn);
  setMusicStatus(isMusicOn ? 1.0f : 0.0f);
  isSoundOn = store.getBool(keys::kIsSoundOn);
  setSoundStatus(isSoundOn ? 1.0f : 0.0f);

  flow::start();
  return true;
}

void AppDelegate::applicationDidEnterBackground() {
  eng::Engine& engine = eng::engine();
  engine.director().stopAnimation();
  engine.audio().setBackgroundMusicVolume(0.0f);
  engine.audio().setEffectsVolume(0.0f);
}

void AppDelegate::applicationWillEnterForeground() {
  eng::Engine& engine = eng::engine();
  engine.director().startAnimation();
  // Only the music switch decides; with music off both stay silent.
  if (isMusicOn) {
    engine.audio().setBackgroundMusicVolume(kForegroundMusicVolume);
    engine.audio().setEffectsVolume(kForegroundEffectsVolume);
  }
}

void AppDelegate::setMusicStatus(float on) {
  eng::Engine& engine = eng::engine();
  isMusicOn = on != 0.0f;
  engine.settings().setBool(keys::kIsMusicOn, isMusicOn);
  engine.settings().flush();
  engine.audio().setBackgroundMusicVolume(isMusicOn ? kSwitchedOnVolume : 0.0f);
}

void AppDelegate::setSoundStatus(float on) {
  eng::Engine& engine = eng::engine();
  isSoundOn = on != 0.0f;
  engine.settings().setBool(keys::kIsSoundOn, isSoundOn);
  engine.settings().flush();
  engine.audio().setEffectsVolume(isSoundOn ? kSwitchedOnVolume : 0.0f);
}

void AppDelegate::hostVolumeOff() {
  eng::engine().audio().setBackgroundMusicVolume(0.0f);
  eng::engine().audio().setEffectsVolume(0.0f);
}

void AppDelegate::hostVolumeOn() {
  // With music off the host's unmute changes nothing, for effects as well. With it on both volumes
  // go to 0.5, not to the 0.3 the switches use.
  if (!isMusicOn)
    return;
  eng::engine().audio().setBackgroundMusicVolume(kUnmutedVolume);
  eng::engine().audio().setEffectsVolume(kUnmutedVolume);
}
