#pragma once
// Soak runs of the whole game.
//
// The monkey (`--monkey N --seed S`) plays N random events the way a small child would: taps,
// mostly on what the running scene shows, drags, several fingers at once, the back key, the app
// sent away and brought back, and the host's callbacks (mute, share finished, banner reports,
// rewarded results, links that cannot be opened), with short random waits. Every event is a
// few lines of the host's script language, run through the same commands a script uses, so a
// run can be replayed exactly. After every event it checks that the game is alive (frames
// advance, a scene runs, no unlocked level is locked again); at the end, that the settings file
// reads back with every "Level_%d_open" 0 or 1. A failed check or a crash prints the seed and
// the last events as a script; the whole run is kept as "monkey-<seed>.script" in the output
// directory while it runs (removed after a run that passed). A run that passed prints a summary
// and how many events each scene received ("monkey: events per scene: SplashScreen 12, ...",
// counted by the scene running when the event began).
//
// The repeat run (`--repeat N`) plays a script N times in one process, starting the game afresh
// before every round after the first (as a recreated activity would), and prints the resident
// memory after each round.

#include <cstdint>

#include "host/desktop/options.h"
#include "host/desktop/script.h"

namespace host {

// Completes the options of a monkey run: headless (links are answered, never opened), a seed
// when none was given, and simulated ad networks when --ads named no file. Nothing without
// --monkey.
void prepareMonkeyRun(HostOptions& options);

// "urls open|fail": what the headless URL opener answers from now on.
void addMonkeyScriptCommands(ScriptCommandTable& table);

// Plays `setup` (if any), then the monkey. Returns the process exit code: 0 when every check
// passed, 1 otherwise.
int runMonkey(ScriptHost& host, const ScriptCommandTable& table, const HostOptions& options,
              const ParsedScript* setup);

// Plays `script` options.repeatRounds times. Returns 0, or the exit code of the first round
// that failed.
int runRepeated(ScriptHost& host, const ParsedScript& script, const HostOptions& options);

// Resident memory of this process in KiB (from /proc/self/statm); 0 when unknown.
std::int64_t residentKilobytes();

}  // namespace host
