#pragma once
// The persistent typed key-value store: bool, int32, float and string values under string keys,
// kept in one XML property-list file. Values never written read false, 0, 0.0 and "". A value
// read as another type is converted (see the getters). Main thread only.
//
// Start-up is robust: a damaged or unreadable file is renamed aside ("<file>.damaged-<n>"), one
// line is logged, and the store starts from the last good copy ("<file>.bak", refreshed from
// every file that loads) or, without one, empty. flush() never leaves a half-written file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/storage/plist.h"

namespace eng {

class SettingsStore {
 public:
  enum class StartState {
    Loaded,              // the file was read
    Fresh,               // no file and no last good copy: a first launch
    RestoredFromBackup,  // the file was damaged or missing; the last good copy was taken
    DamagedStartedEmpty  // the file was damaged and no good copy existed
  };

  // Opens the store on `path` and loads it (see above). Never throws on bad files.
  explicit SettingsStore(std::string path);
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // bool: ints and reals are true when not 0; strings "true"/"yes" (any case) or a non-zero
  // number are true.
  bool getBool(std::string_view key) const;
  // int32: bools give 0/1, reals are truncated toward zero, a string holding a number is read as
  // that number; values beyond the int32 range are clamped.
  std::int32_t getInt(std::string_view key) const;
  // float: bools give 0/1, ints and number strings their value.
  float getFloat(std::string_view key) const;
  // string: bools give "true"/"false", numbers their shortest decimal text.
  std::string getString(std::string_view key) const;

  // A key or a string holding a NUL cannot be kept in the file: that write is refused with a
  // log line and the old value stays.
  void setBool(std::string_view key, bool value);
  void setInt(std::string_view key, std::int32_t value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string value);

  bool contains(std::string_view key) const;
  // The kind of value stored under `key`, nullopt when there is none (to tell a value that
  // was written from one that only converts).
  std::optional<PlistValue::Type> typeOf(std::string_view key) const;
  // Every key with its value as text (getString), sorted by key.
  std::vector<std::pair<std::string, std::string>> entries() const;

  // Writes the file now, crash-safely. False (and one log line) if it could not be written.
  bool flush();
  // How many times flush() has written the file since the store was opened.
  std::uint64_t writeCount() const { return writeCount_; }

  const std::string& path() const { return path_; }
  std::string backupPath() const { return path_ + ".bak"; }
  StartState startState() const { return startState_; }
  // Where a damaged file was kept at start-up; empty if none was or it could not be moved.
  const std::string& keptAsidePath() const { return keptAside_; }

 private:
  void load();
  void set(std::string_view key, PlistValue value);

  std::string path_;
  PlistValue values_ = PlistValue::makeDict();
  StartState startState_ = StartState::Fresh;
  std::string keptAside_;
  std::uint64_t writeCount_ = 0;
};

}  // namespace eng
