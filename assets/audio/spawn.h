#pragma once
// Runs an external tool from an argument vector (never through a shell), so that file names and
// spoken texts reach the tool exactly as written.

#include <string>
#include <vector>

namespace snd {

// Runs argv[0] (looked up on PATH) with the given arguments and waits for it. Returns true when
// it exited with status 0; otherwise fills `error` with the command line and how it ended.
bool runCommand(const std::vector<std::string>& argv, std::string* error);

}  // namespace snd
