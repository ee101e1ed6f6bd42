#include "host/desktop/game_hooks.h"

#include <string_view>

#include "engine/render/graphics_resources.h"
#include "game/ads/ad_config.h"
#include "game/bridge/common_bridge.h"
#include "host/desktop/ads_host.h"
#include "host/desktop/bridge_methods.h"

namespace host {
namespace {

std::vector<std::string_view> splitWords(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t start = text.find_first_not_of(" \t", at);
    if (start == std::string_view::npos)
      break;
    const std::size_t end = text.find_first_of(" \t", start);
    words.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    at = end == std::string_view::npos ? text.size() : end;
  }
  return words;
}

bool isBridgeWord(std::string_view word) {
  for (std::string_view known : bridgeHostCommandWords()) {
    if (known == word)
      return true;
  }
  return false;
}

// Whether an "ads"/"host" line starts with a command word the ad simulation knows.
bool isAdsWord(std::string_view group, std::string_view word) {
  for (const AdsCommandHelp& help : adsCommandHelp()) {
    if (help.group != group)
      continue;
    const std::vector<std::string_view> words = splitWords(help.words);
    if (!words.empty() && words.front() == word)
      return true;
  }
  return false;
}

std::string usageList(std::string_view group) {
  std::string out;
  if (group == "host") {
    for (std::string_view w : bridgeHostCommandWords())
      out += std::string(out.empty() ? "" : ", ") + std::string(w);
  }
  for (const AdsCommandHelp& help : adsCommandHelp()) {
    if (help.group == group)
      out += std::string(out.empty() ? "" : ", ") + std::string(help.words);
  }
  return out;
}

bool adsSetUp = false;

}  // namespace

bool registerGameHostMethods(eng::InProcessHostMethods& registry, const HostServices& services,
                             std::string* error) {
  BridgeHostOptions bridge;
  bridge.windowed = services.windowed;
  bridge.offline = services.offline;
  bridge.outputDirectory = services.outputDirectory;
  bridge.quit = services.requestQuit;
  registerBridgeHostMethods(registry, bridge);

  if (!services.adServerUrl.empty())
    ads::setServerBaseUrl(services.adServerUrl);
  if (services.simulateAds) {
    if (!setUpSimulatedAds(services.adsFile, registry, AppActivityClassName, error))
      return false;
    adsSetUp = true;
  }
  return true;
}

void unregisterGameHostMethods() {
  if (adsSetUp)
    tearDownSimulatedAds();
  adsSetUp = false;
}

// "host WORDS" plays the host activity's callbacks into the game; "ads WORDS" changes what the
// simulated ad networks answer.
void addGameScriptCommands(ScriptCommandTable& table) {
  for (std::string_view group : {std::string_view("host"), std::string_view("ads")}) {
    ScriptCommand command;
    command.name = std::string(group);
    command.args = {text("WORDS")};
    command.help = "host callbacks and simulated ad networks: " + usageList(group);
    command.check = [group](const ScriptArgs& args, ParseState&) -> std::string {
      const std::vector<std::string_view> words = splitWords(args.text(0));
      const std::string_view first = words.empty() ? std::string_view() : words.front();
      const bool known = (group == "host" && isBridgeWord(first)) || isAdsWord(group, first);
      if (known)
        return {};
      return "unknown " + std::string(group) + " command \"" + std::string(first) +
             "\" (known: " + usageList(group) + ")";
    };
    command.run = [group](ScriptHost&, const ScriptArgs& args) {
      const std::vector<std::string_view> words = splitWords(args.text(0));
      std::string why;
      bool done;
      if (group == "host" && isBridgeWord(words.front())) {
        done = words.size() == 1 ? runBridgeHostCommand(words.front(), &why)
                                 : (why = "takes no arguments", false);
      } else if (group == "host") {
        done = runAdsHostCommand(words, &why);
      } else {
        done = runAdsCommand(words, &why);
      }
      return done ? StepResult::next() : StepResult::fail(why);
    };
    table.add(std::move(command));
  }
  // What Android does to a paused app: every GL object goes; the game must draw on as before.
  table.add({"host context-lost",
             {},
             "the GL context is lost and made anew",
             nullptr,
             [](ScriptHost&, const ScriptArgs&) {
               std::string why;
               return eng::GraphicsResources::simulateContextLoss(&why) ? StepResult::next()
                                                                        : StepResult::fail(why);
             }});
}

}  // namespace host
