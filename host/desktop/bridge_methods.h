#pragma once
// The desktop's answers to the host-activity methods the game's bridge calls, and the script
// commands that play the host's part (mute, unmute, share finished, offer the rate-us popup).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/in_process_host_methods.h"

struct BridgeHostOptions {
  // A window is shown: the exit dialog is a real confirm dialog. Headless: it is logged.
  bool windowed = false;
  // --offline: the network check answers false.
  bool offline = false;
  // Where shared photos are copied.
  std::string outputDirectory = ".";
  // Window mode: asks the player whether to quit; true means Quit. Empty: the platform's own
  // dialog (askToLeaveTheGame).
  std::function<bool()> confirmExit;
  // Leaves the game (after Quit in the exit dialog).
  std::function<void()> quit;
  // The time stamp in the name of a shared copy; empty: local time with milliseconds.
  std::function<std::string()> timestamp;
};

// The platform's exit dialog, "Do you want to leave the game?" with Stay and Quit: an SDL
// message box on the desktop (exit_dialog.cpp), the browser's confirm dialog on the web. True
// means Quit.
bool askToLeaveTheGame();

// Registers "showExitPop", "showLoadingBar", "sharePhoto" and "isConnected" on
// AppActivityClassName. Handlers run on the calling thread (the game's main thread).
void registerBridgeHostMethods(eng::InProcessHostMethods& methods,
                               const BridgeHostOptions& options);

// The copy sharePhoto makes of `sourcePath`: "<outputDirectory>/Shared_<stamp>.<ext>", with
// "-2", "-3"... before the extension when that name is taken. Empty with a reason on failure.
std::string copySharedPhoto(const std::string& sourcePath, const BridgeHostOptions& options,
                            std::string* error);

// The script's "host WORD" commands of the bridge: "volume-off", "volume-on", "share-done"
// (as the host activity's native calls) and "review-popup" (CommanBridge::showReviewPopUp, run
// on the main thread at the next frame). Returns false with a reason for any other word.
bool runBridgeHostCommand(std::string_view word, std::string* error);
// The words runBridgeHostCommand knows, for the script's usage text.
const std::vector<std::string_view>& bridgeHostCommandWords();
