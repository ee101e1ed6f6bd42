// glimmora: the game in a window, or headless driven by a script.

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "host/desktop/game_hooks.h"
#include "host/desktop/host.h"
#include "host/desktop/monkey.h"
#include "host/desktop/options.h"
#include "host/desktop/script.h"
#include "host/desktop/script_input.h"
#include "host/desktop/start_times.h"

namespace host {
// The built-in demo (host/demo/demo.script), played headless when no script is given.
extern const char* const kDemoScript;
}  // namespace host

namespace {

using namespace host;

ScriptCommandTable commandTable() {
  ScriptCommandTable table;
  addStandardCommands(table);
  addGameScriptCommands(table);
  addMonkeyScriptCommands(table);
  return table;
}

std::string fullUsage(const ScriptCommandTable& table) {
  return usageText() + "\nScript commands (one a line, # comments; X Y in design units, 640 x " +
         "1136, origin bottom-left):\n" + table.summary() +
         "\nExit codes: 0 done, 1 start-up failed or an expectation failed, 2 bad command line "
         "or script line (\"script:LINE: message\").\n";
}

}  // namespace

int main(int argc, char** argv) {
  StartTimes& startTimes = StartTimes::instance();
  const ScriptCommandTable table = commandTable();
  const ParsedCommandLine parsed =
      parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "glimmora: %s\n\n%s", eng::escapeForLog(parsed.error).c_str(),
                 fullUsage(table).c_str());
    return kExitUsage;
  }
  HostOptions options = parsed.options;
  if (options.startTimes)
    startTimes.enable();
  prepareMonkeyRun(options);  // nothing without --monkey
  if (options.action == HostOptions::Action::Help) {
    std::fputs(fullUsage(table).c_str(), stdout);
    return kExitOk;
  }
  if (options.action == HostOptions::Action::Version) {
    std::printf("glimmora %s\n", GLIMMORA_VERSION);
    return kExitOk;
  }
  const bool headless = options.headless || !displayAvailable();

  // The whole script is read and checked before anything starts.
  std::optional<std::string> source;
  if (options.scriptPath) {
    std::string error;
    source = readScriptSource(*options.scriptPath, &error);
    if (!source) {
      const std::string from =
          *options.scriptPath == "-" ? "from standard input" : *options.scriptPath;
      std::fprintf(stderr, "glimmora: %s\n",
                   eng::escapeForLog("cannot read the script " + from + ": " + error).c_str());
      return kExitFailure;
    }
  } else if (headless && !options.monkeyEvents) {
    source = kDemoScript;
  }
  std::optional<ParsedScript> script;
  if (source) {
    ParseState state;
    state.windowed = !headless;
    script = parseScript(*source, table, state);
    if (script->errorLine) {
      std::fprintf(stderr, "script:%d: %s\n", script->errorLine,
                   eng::escapeForLog(script->error).c_str());
      return kExitUsage;
    }
  }

  startTimes.step("command line and script read");
  Host host(options, headless);
  if (const int code = host.start(); code != kExitOk)
    return code;
  if (options.monkeyEvents)
    return runMonkey(host, table, options, script ? &*script : nullptr);
  if (options.repeatRounds > 1 && script)
    return runRepeated(host, *script, options);
  return host.run(script ? &*script : nullptr);
}
