#pragma once
// Where the game's own desktop services plug into the host: the static host methods its bridge
// calls (served in-process here, as the Android activity serves them over JNI) and the script
// commands that play the host's callbacks into the game (mute and unmute, share finished, ad
// network events). Each later addition is one registration or one table entry here.

#include <functional>
#include <string>

#include "engine/platform/in_process_host_methods.h"
#include "engine/platform/url_opener.h"
#include "host/desktop/script.h"

namespace host {

// What the host offers the handlers of host methods.
struct HostServices {
  bool windowed = false;
  // A message to the player: a dialog in a window, a log line headless.
  std::function<void(const std::string& title, const std::string& text)> showMessage;
  // Ends the run after the current frame (the exit dialog's "yes").
  std::function<void()> requestQuit;
  eng::UrlOpener* urls = nullptr;
  // --offline: the network check answers false.
  bool offline = false;
  // Where shared photos are copied (--out).
  std::string outputDirectory = ".";
  // --ads FILE: simulated ad networks; empty: no ad network ever has an ad.
  std::string adsFile;
  bool simulateAds = false;
  // --ad-server URL: where the ad layer asks for its configuration.
  std::string adServerUrl;
};

// Registers the host methods the game's bridge and ad layer look up. False with a reason
// (for example a bad --ads file); nothing of the game has started then.
bool registerGameHostMethods(eng::InProcessHostMethods& registry, const HostServices& services,
                             std::string* error);
// Undoes what registerGameHostMethods set up (end of the run).
void unregisterGameHostMethods();

// Adds the script commands that drive the game's host callbacks.
void addGameScriptCommands(ScriptCommandTable& table);

}  // namespace host
