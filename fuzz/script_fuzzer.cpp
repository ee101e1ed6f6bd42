// Scripts for the desktop host as a person may mistype them: the parser never crashes, and it
// either refuses with a line number and a reason or gives steps that all name a command.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/desktop/game_hooks.h"
#include "host/desktop/script.h"

namespace {

const host::ScriptCommandTable& table() {
  static const host::ScriptCommandTable t = [] {
    host::ScriptCommandTable built;
    host::addStandardCommands(built);
    host::addGameScriptCommands(built);
    return built;
  }();
  return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte picks the mode the script is read for (window or headless, background).
  host::ParseState state;
  if (size > 0) {
    state.windowed = (data[0] & 1) != 0;
    state.inBackground = (data[0] & 2) != 0;
    ++data;
    --size;
  }
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  const host::ParsedScript script = host::parseScript(source, table(), state);
  if (script.errorLine != 0) {
    if (script.error.empty() || !script.steps.empty())
      std::abort();  // a refused script says why and runs nothing
    return 0;
  }
  for (const host::ScriptStep& step : script.steps) {
    if (!step.command || step.line <= 0)
      std::abort();
  }
  return 0;
}
