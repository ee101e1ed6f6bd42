#include "host/desktop/bridge_methods.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/director.h"
#include "game/bridge/common_bridge.h"
#include "game/bridge/host_callbacks.h"

namespace {

constexpr const char* kLogTag = "host";
constexpr const char* kSharedPrefix = "Shared_";
// Bounds the search for a free name, so a crowded directory ends in an error rather than an
// endless loop.
constexpr int kMaxNameAttempts = 1000;
constexpr int kMillisecondsPerSecond = 1000;

std::string localTimestamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // The part below a second, 0 to 999, from the same reading of the clock as the seconds, so both
  // halves name one instant. Padding to three digits turns 7 ms into "-007", which keeps names in
  // time order when sorted as text.
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) %
      kMillisecondsPerSecond;
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  char withMillis[40];
  std::snprintf(withMillis, sizeof withMillis, "%s-%03d", text, static_cast<int>(millis.count()));
  return withMillis;
}

void showExitPop(const BridgeHostOptions& options) {
  if (!options.windowed) {
    eng::logLine(kLogTag, "showExitPop: exit dialog (headless, not shown)");
    return;
  }
  const bool quit = options.confirmExit ? options.confirmExit() : askToLeaveTheGame();
  eng::logLine(kLogTag, quit ? "showExitPop: Quit chosen" : "showExitPop: Stay chosen");
  if (quit && options.quit)
    options.quit();
}

void sharePhoto(const std::string& path, const BridgeHostOptions& options) {
  std::string error;
  const std::string copy = copySharedPhoto(path, options, &error);
  if (copy.empty()) {
    eng::logf(kLogTag, "sharePhoto: %s could not be shared: %s", path.c_str(), error.c_str());
  } else {
    eng::logf(kLogTag, "sharePhoto: shared %s as %s", path.c_str(), copy.c_str());
  }
  // As the share sheet closing would (at the next frame), successful or not: sharing must not
  // stay blocked.
  bridge::postShareDone();
}

struct Command {
  std::string_view word;
  // A plain function pointer, so a lambda in the table cannot capture anything.
  void (*run)();
};

// Both runBridgeHostCommand and bridgeHostCommandWords read this table, so a new row is accepted
// and listed at once.
const Command kCommands[] = {
    {"volume-off", &bridge::postVolumeOff},
    {"volume-on", &bridge::postVolumeOn},
    {"share-done", &bridge::postShareDone},
    {"review-popup",
     [] {
       eng::Director::instance().mainQueue().post(
           [] { CommanBridge::getInstance()->showReviewPopUp(); });
     }},
};

}  // namespace

std::string copySharedPhoto(const std::string& sourcePath, const BridgeHostOptions& options,
                            std::string* error) {
  namespace fs = std::filesystem;
  // Stores the reason if the caller wants one and yields the empty string that marks failure.
  auto fail = [error](std::string why) {
    if (error)
      *error = std::move(why);
    return std::string();
  };
  std::error_code ec;
  const fs::path source(sourcePath);
  // With ec, a path that cannot be examined gives false instead of an exception; a directory is
  // refused here too.
  if (sourcePath.empty() || !fs::is_regular_file(source, ec))
    return fail("no such file");
  const fs::path directory(options.outputDirectory.empty() ? "." : options.outputDirectory);
  fs::create_directories(directory, ec);
  // create_directories also returns false for a directory that already exists, so ec decides, not
  // the result.
  if (ec)
    return fail("cannot create " + directory.string() + ": " + ec.message());
  // Taken once before the loop, so retries differ in their suffix alone.
  const std::string stamp = options.timestamp ? options.timestamp() : localTimestamp();
  const std::string extension = source.extension().string();
  // For stamp S and a .png source the names tried are Shared_S.png, Shared_S-2.png and so on up to
  // Shared_S-1000.png.
  for (int attempt = 1; attempt <= kMaxNameAttempts; ++attempt) {
    std::string name = kSharedPrefix + stamp;
    if (attempt > 1)
      name += "-" + std::to_string(attempt);
    const fs::path target = directory / (name + extension);
    // skip_existing never overwrites: a name taken in the meantime is simply tried again.
    if (fs::copy_file(source, target, fs::copy_options::skip_existing, ec))
      return target.string();
    // No copy and no error means the name is taken, and the loop goes on. A real error ends the
    // search, since another name would not cure it.
    if (ec)
      return fail("cannot copy to " + target.string() + ": " + ec.message());
  }
  return fail("no free name for the copy in " + directory.string());
}

void registerBridgeHostMethods(eng::InProcessHostMethods& methods,
                               const BridgeHostOptions& options) {
  const std::string activity = AppActivityClassName;
  // Captured by value: the handler may run after the caller's options are gone, and later changes
  // to them have no effect here.
  methods.registerVoid(activity, "showExitPop", eng::kHostVoidSignature,
                       [options] { showExitPop(options); });
  methods.registerVoid(activity, "showLoadingBar", eng::kHostVoidSignature,
                       [] { eng::logLine(kLogTag, "showLoadingBar: loading indicator"); });
  methods.registerVoidWithString(activity, "sharePhoto", eng::kHostStringArgSignature,
                                 [options](const std::string& path) { sharePhoto(path, options); });
  methods.registerBool(activity, "isConnected", eng::kHostBoolSignature,
                       [offline = options.offline] { return !offline; });
}

bool runBridgeHostCommand(std::string_view word, std::string* error) {
  for (const Command& command : kCommands) {
    if (command.word == word) {
      command.run();
      return true;
    }
  }
  if (error)
    *error = "unknown host command \"" + std::string(word) + "\"";
  return false;
}

const std::vector<std::string_view>& bridgeHostCommandWords() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid; the views point at string literals.
  static const std::vector<std::string_view> words = [] {
    std::vector<std::string_view> out;
    for (const Command& command : kCommands)
      out.push_back(command.word);
    return out;
  }();
  return words;
}
