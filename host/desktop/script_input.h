#pragma once
// Reading a script before it is parsed: from a file, a FIFO or standard input, never more than
// a script can sensibly be and never waiting forever for a writer that does not come.

#include <cstddef>
#include <optional>
#include <string>

namespace host {

// The largest script accepted, from any source.
inline constexpr std::size_t kMaxScriptBytes = 1024 * 1024;
// A pipe or FIFO that delivers nothing for this long ends the read with an error (a terminal
// is waited for: a person is typing).
inline constexpr int kScriptSilenceSeconds = 5;

// The whole text of the script at `path` ("-": standard input); nullopt with the reason when
// it cannot be read, is larger than kMaxScriptBytes or stays silent too long.
std::optional<std::string> readScriptSource(const std::string& path, std::string* error);

}  // namespace host
