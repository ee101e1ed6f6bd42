#include "host/desktop/game_hooks.h"

namespace host {

// The bridge's host methods (exit dialog, share sheet, network check, ...) are registered here
// as the bridge comes; until then every lookup is "not found", which the game skips.
void registerGameHostMethods(eng::InProcessHostMethods& registry, const HostServices& services) {
  (void)registry;
  (void)services;
}

// Commands such as "host mute" or "ads ..." are added here, one entry each.
void addGameScriptCommands(ScriptCommandTable& table) {
  (void)table;
}

}  // namespace host
