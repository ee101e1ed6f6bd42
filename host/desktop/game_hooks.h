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
};

// Registers the host methods the game's bridge looks up.
void registerGameHostMethods(eng::InProcessHostMethods& registry, const HostServices& services);

// Adds the script commands that drive the game's host callbacks.
void addGameScriptCommands(ScriptCommandTable& table);

}  // namespace host
