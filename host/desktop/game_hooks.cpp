#include "host/desktop/game_hooks.h"

#include <chrono>
#include <string_view>
#include <thread>

#include "engine/app/engine.h"
#include "engine/render/graphics_resources.h"
#include "game/ads/ad_config.h"
#include "game/bridge/common_bridge.h"
#include "game/common/activity_hint.h"
#include "game/common/parental_gate.h"
#include "host/desktop/ads_host.h"
#include "host/desktop/bridge_methods.h"
#include "host/desktop/options.h"

namespace host {
namespace {

// Splits at runs of spaces and tabs, so no word is empty and blank text gives no words. The
// results are views into text and are valid only as long as its storage.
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

// wait-http: its longest wait, and how often it looks.
constexpr double kMaxHttpWaitSeconds = 120;
constexpr std::chrono::milliseconds kHttpPollInterval{2};

// Words of the ad commands' usage that stand for a banner height and for a flag.
constexpr std::string_view kPixelsWord = "PX";
constexpr std::string_view kFlagWord = "true|false";

// Joins the forms with commas. For "host" the bridge's words come first, then the ad simulation's
// host commands; other groups list the simulation's alone.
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

// The argument a word of an ad command's usage stands for ("PX", "[PX]", "true|false",
// "NAME").
ArgSpec adsArg(std::string_view usageWord) {
  const bool optional = usageWord.size() > 2 && usageWord.front() == '[';
  const std::string name(optional ? usageWord.substr(1, usageWord.size() - 2) : usageWord);
  // Banner heights, in pixels: no taller than the largest view.
  ArgSpec arg = name == kPixelsWord ? number(name, 0, kMaxViewEdgePixels) : word(name);
  return optional ? optionalArg(arg) : arg;
}

// The words of a line again, as the ad simulation reads them.
std::vector<std::string_view> wordsOf(std::string_view verb, const ScriptArgs& args) {
  std::vector<std::string_view> words = {verb};
  for (std::size_t i = 0; i < args.count(); ++i)
    words.push_back(args.text(i));
  return words;
}

// Set after setUpSimulatedAds succeeds and cleared by the teardown, so a failed set-up or a second
// unregister tears nothing down.
bool adsSetUp = false;

}  // namespace

bool registerGameHostMethods(eng::InProcessHostMethods& registry, const HostServices& services,
                             std::string* error) {
  BridgeHostOptions bridge;
  // confirmExit and timestamp stay empty, which selects the SDL message box and the local clock.
  bridge.windowed = services.windowed;
  bridge.offline = services.offline;
  bridge.outputDirectory = services.outputDirectory;
  bridge.quit = services.requestQuit;
  registerBridgeHostMethods(registry, bridge);

  if (!services.adServerUrl.empty())
    ads::setServerBaseUrl(services.adServerUrl);
  // The flag decides, not the file name: simulateAds with an empty adsFile still sets up the
  // networks, with their defaults.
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

// "host WORD ..." plays the host activity's callbacks into the game; "ads WORD ..." changes
// what the simulated ad networks answer. Each is a command of its own, so that its arguments
// are checked with the rest of the script before anything runs; a line whose word neither
// knows is refused with the list of those it does.
void addGameScriptCommands(ScriptCommandTable& table) {
  for (std::string_view verb : bridgeHostCommandWords()) {
    table.add({"host " + std::string(verb),
               {},
               "the host's callback " + std::string(verb),
               nullptr,
               [verb](ScriptHost&, const ScriptArgs&) {
                 std::string why;
                 return runBridgeHostCommand(verb, &why) ? StepResult::next()
                                                         : StepResult::fail(why);
               }});
  }
  for (const AdsCommandHelp& help : adsCommandHelp()) {
    const std::vector<std::string_view> usage = splitWords(help.words);
    ScriptCommand command;
    command.name = std::string(help.group) + " " + std::string(usage.front());
    for (std::size_t i = 1; i < usage.size(); ++i)
      command.args.push_back(adsArg(usage[i]));
    command.help = std::string(help.help);
    const bool flagLast = usage.size() > 1 && usage.back() == kFlagWord;
    command.check = [flagLast](const ScriptArgs& args, ParseState&) -> std::string {
      if (!flagLast)
        return {};
      const std::string& flag = args.text(args.count() - 1);
      if (flag == "true" || flag == "false")
        return {};
      return "the last word must be true or false, got \"" + flag + "\"";
    };
    const std::string verb(usage.front());
    const bool ads = help.group == "ads";
    command.run = [verb, ads](ScriptHost&, const ScriptArgs& args) {
      const std::vector<std::string_view> words = wordsOf(verb, args);
      std::string why;
      const bool done = ads ? runAdsCommand(words, &why) : runAdsHostCommand(words, &why);
      return done ? StepResult::next() : StepResult::fail(why);
    };
    table.add(std::move(command));
  }
  for (std::string_view group : {std::string_view("host"), std::string_view("ads")}) {
    table.add({std::string(group),
               {text("WORDS")},
               "(any other " + std::string(group) + " word is refused)",
               [group](const ScriptArgs& args, ParseState&) {
                 const std::string_view first = splitWords(args.text(0)).front();
                 return "unknown " + std::string(group) + " command \"" + std::string(first) +
                        "\" (known: " + usageList(group) + ")";
               },
               [](ScriptHost&, const ScriptArgs&) {
                 return StepResult::fail("an unknown command ran");  // refused when parsed
               }});
  }
  // The configuration request travels in real time while headless frames fly past; a test
  // waits for its answer without running frames, so that the script's time stays exact.
  table.add({"wait-http",
             {number("SECONDS", 0, kMaxHttpWaitSeconds)},
             "(tests) wait in real time, running no frame, until every HTTP request has its "
             "answer, then hand the answers over in one frame; fails after SECONDS",
             [](const ScriptArgs&, ParseState& s) {
               return s.inBackground ? std::string(
                                           "wait-http: the app is in the background, "
                                           "no frame would hand the answers over")
                                     : std::string();
             },
             [](ScriptHost& h, const ScriptArgs& a) {
               const auto deadline =
                   std::chrono::steady_clock::now() + std::chrono::duration<double>(a.number(0));
               const eng::HttpClient& http = eng::engine().http();
               eng::MainQueue& queue = eng::Director::instance().mainQueue();
               while (http.waitingCount() > 0) {
                 if (std::chrono::steady_clock::now() > deadline || h.inBackground())
                   return StepResult::fail("wait-http: " + std::to_string(http.waitingCount()) +
                                           " request(s) still unanswered after " + a.text(0) +
                                           " s");
                 if (queue.empty()) {
                   std::this_thread::sleep_for(kHttpPollInterval);
                 } else if (!h.advanceFrames(1)) {
                   return StepResult::quit();
                 }
               }
               return StepResult::next();
             }});

  // An adult at the parental gate: the digits it asks for, tapped on its keys one after another.
  table.add({"gate-answer",
             {},
             "tap the digits the parental gate on screen asks for",
             [](const ScriptArgs&, ParseState& s) {
               return s.fingersDown.count(0) ? std::string("finger 0 is down") : std::string();
             },
             [](ScriptHost& h, const ScriptArgs&) {
               const ParentalGate* gate = ParentalGate::onScreen();
               if (!gate)
                 return StepResult::fail("no parental gate on screen");
               if (gate->showsLockNotice())
                 return StepResult::fail("the parental gate is locked (too many wrong answers)");
               const auto answer = gate->answer();
               for (int i = gate->answered(); i < ParentalGate::kAnswerLength; ++i) {
                 // Looked up again: the last right digit takes the gate away.
                 gate = ParentalGate::onScreen();
                 if (!gate)
                   return StepResult::fail("the parental gate went away before it was answered");
                 const ScriptHost::Finger finger{0, gate->keyCentre(answer[i])};
                 h.touches(eng::TouchPhase::kBegan, {finger});
                 if (!h.advanceFrames(1))
                   return StepResult::quit();
                 h.touches(eng::TouchPhase::kEnded, {finger});
                 if (!h.advanceFrames(1))
                   return StepResult::quit();
               }
               return StepResult::next();
             }});
  table.add({"hints",
             {word("on|off")},
             "the pointing hand's hints in the activities built from now on",
             [](const ScriptArgs& a, ParseState&) {
               const std::string& state = a.text(0);
               return state == "on" || state == "off"
                          ? std::string()
                          : "hints takes on or off, got \"" + state + "\"";
             },
             [](ScriptHost&, const ScriptArgs& a) {
               ActivityHint::setOn(a.text(0) == "on");
               return StepResult::next();
             }});
  table.add(
      {"expect-gate",
       {word("STATE")},
       "fail unless the parental gate is open (asking), locked (its notice) or closed",
       [](const ScriptArgs& a, ParseState&) {
         const std::string& state = a.text(0);
         return state == "open" || state == "locked" || state == "closed"
                    ? std::string()
                    : "STATE must be open, locked or closed, got \"" + state + "\"";
       },
       [](ScriptHost&, const ScriptArgs& a) {
         const ParentalGate* gate = ParentalGate::onScreen();
         const std::string got = !gate ? "closed" : gate->showsLockNotice() ? "locked" : "open";
         if (got != a.text(0))
           return StepResult::fail("expected the parental gate " + a.text(0) + ", it is " + got);
         return StepResult::next();
       }});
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
