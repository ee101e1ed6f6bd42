#pragma once
// The engine's services for one run, reached through one small context, and the application
// base class the game derives from. The host fills the context (paths, platform services,
// view) before it starts the application, and drives the frame loop.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/net/http_client.h"
#include "engine/platform/host_methods.h"
#include "engine/platform/url_opener.h"
#include "engine/scene/director.h"
#include "engine/storage/file_utils.h"
#include "engine/storage/settings_store.h"

namespace eng {

// Bits of the GL surface the application asks for.
struct GLContextAttributes {
  int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

// The game's application object: told when launching has finished and when the app goes to
// the background and comes back.
class Application {
 public:
  virtual ~Application() = default;
  virtual GLContextAttributes glContextAttributes() const { return {}; }
  // The image files the first scene shows: the host may decode them while the GL context
  // starts.
  virtual std::vector<std::string> imagesShownFirst() const { return {}; }
  // Starts the game; true on success.
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;
};

class Engine {
 public:
  static Engine& instance();

  Director& director() { return Director::instance(); }
  Random& random() { return Director::instance().random(); }
  AudioEngine& audio() { return audio_; }
  FileUtils& files() { return files_; }

  // The persistent settings, kept in `path` (opened by the host at start-up; until then an
  // in-memory store under the writable directory).
  void openSettings(const std::string& path);
  SettingsStore& settings();

  // Platform services; the defaults find no host method and open no URL.
  void setHostMethods(HostMethods* methods) { hostMethods_ = methods; }
  HostMethods& hostMethods();
  void setUrlOpener(UrlOpener* opener) { urlOpener_ = opener; }
  UrlOpener& urlOpener();

  // The HTTP client, created on first use with the settings given here.
  void setHttpSettings(const HttpSettings& settings) { httpSettings_ = settings; }
  const HttpSettings& httpSettings() const { return httpSettings_; }
  HttpClient& http();

  // A message box: shown by the host's handler when there is one, logged otherwise; the last
  // one is kept so tests can see it.
  struct MessageBox {
    std::string title, text;
  };
  void setMessageBoxHandler(std::function<void(const MessageBox&)> handler) {
    messageBoxHandler_ = std::move(handler);
  }
  void showMessageBox(const std::string& title, const std::string& text);
  const MessageBox& lastMessageBox() const { return lastMessageBox_; }

  // The GL view: on Android and on the desktop the host makes it before launch; an
  // application that finds none asks for one through the factory.
  void setViewFactory(std::function<bool(const std::string& title)> factory) {
    viewFactory_ = std::move(factory);
  }
  void setHasView(bool hasView) { hasView_ = hasView; }
  bool hasView() const { return hasView_; }
  bool createView(const std::string& title);

  // Seconds since the epoch: the system clock, unless the host gives a source of its own
  // (headless runs give one that their virtual time drives, so that a run repeats exactly).
  // Unlike the director's time it goes on while the app is in the background.
  void setWallClock(std::function<double()> clock) { wallClock_ = std::move(clock); }
  double wallClockSeconds() const;

  // Ends the HTTP client and forgets the platform services (between runs in one process).
  void shutdown();

 private:
  Engine() = default;
  AudioEngine audio_;
  FileUtils files_;
  std::unique_ptr<SettingsStore> settings_;
  HostMethods* hostMethods_ = nullptr;
  UrlOpener* urlOpener_ = nullptr;
  HttpSettings httpSettings_;
  std::unique_ptr<HttpClient> http_;
  std::function<void(const MessageBox&)> messageBoxHandler_;
  MessageBox lastMessageBox_;
  std::function<bool(const std::string&)> viewFactory_;
  bool hasView_ = false;
  std::function<double()> wallClock_;
};

inline Engine& engine() {
  return Engine::instance();
}

}  // namespace eng
