#include "engine/app/engine.h"

#include <chrono>

#include "engine/core/log.h"
#include "engine/platform/in_process_host_methods.h"

namespace eng {

Engine& Engine::instance() {
  // Never destroyed, like the director: objects alive at exit may still reach it.
  static Engine* engine = [] {
    auto* made = new Engine();
    // A scene's sounds go with it as its textures do: decoded effects nothing plays are freed
    // (and decoded again when next played).
    made->director().setSceneReleasedHook("audio", [made] { made->audio_.unloadIdleEffects(); });
    return made;
  }();
  return *engine;
}

void Engine::openSettings(const std::string& path) {
  settings_ = std::make_unique<SettingsStore>(path);
}

SettingsStore& Engine::settings() {
  if (!settings_)
    openSettings(files_.writableDirectory() + "settings.plist");
  return *settings_;
}

HostMethods& Engine::hostMethods() {
  static InProcessHostMethods none;  // nothing registered: every method is "not found"
  return hostMethods_ ? *hostMethods_ : none;
}

UrlOpener& Engine::urlOpener() {
  static ScriptedUrlOpener refusing(false);
  return urlOpener_ ? *urlOpener_ : refusing;
}

HttpClient& Engine::http() {
  if (!http_)
    http_ = std::make_unique<HttpClient>(director().mainQueue(), httpSettings_);
  return *http_;
}

void Engine::showMessageBox(const std::string& title, const std::string& text) {
  lastMessageBox_ = {title, text};
  if (messageBoxHandler_) {
    messageBoxHandler_(lastMessageBox_);
  } else {
    logLine("message", title + ": " + text);
  }
}

bool Engine::createView(const std::string& title) {
  // An existing view counts as success without calling the factory; after a failed attempt
  // hasView_ stays false, so a later call tries again.
  if (hasView_)
    return true;
  if (viewFactory_ && viewFactory_(title))
    hasView_ = true;
  return hasView_;
}

double Engine::wallClockSeconds() const {
  if (wallClock_)
    return wallClock_();
  using Seconds = std::chrono::duration<double>;
  return std::chrono::duration_cast<Seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void Engine::shutdown() {
  http_.reset();
  hostMethods_ = nullptr;
  urlOpener_ = nullptr;
  messageBoxHandler_ = nullptr;
  viewFactory_ = nullptr;
  hasView_ = false;
  wallClock_ = nullptr;
}

}  // namespace eng
