#pragma once
// What the reliability tests share: runs of the real glimmora executable in a small headless
// view, data directories prepared on disk, and reading the logs of a run.

#include <string>
#include <vector>

#include "tests/support/glimmora_runner.h"

namespace reliability {

// The view of these runs: small, so that the software rasteriser costs little; the game works
// in design units whatever the view.
inline constexpr const char* kSmallView = "90x160";
inline constexpr const char* kTinyView = "32x56";

// Whether this is a sanitizer build (everything runs many times slower there).
inline constexpr bool kSanitized =
#ifdef GLIMMORA_SANITIZED
    true;
#else
    false;
#endif

// glimmora with `args` in `sandbox`, headless in a small view, the rasteriser on the calling
// thread, no display, no sound card.
host_test::RunResult runHeadless(const std::vector<std::string>& args,
                                 const host_test::Sandbox& sandbox, double timeoutSeconds = 300);

// A data directory where the game was launched before and all five levels are open.
void prepareAllLevelsOpen(const std::string& dataDir);

std::string readFile(const std::string& path);
std::vector<std::string> lines(const std::string& text);

// The script without its expect-... lines: the same touches and waits, no judgement.
std::string withoutExpectations(const std::string& script);

// Lines of `log` that name `fileName` (not as part of a longer name).
int linesNaming(const std::string& log, const std::string& fileName);

// The built-in demo's text (host/demo/demo.script).
std::string demoScript();
// A script of this folder.
std::string scriptHere(const std::string& name);

}  // namespace reliability
