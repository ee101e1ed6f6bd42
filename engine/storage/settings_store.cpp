#include "engine/storage/settings_store.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/storage/file_utils.h"

namespace eng {
namespace {

constexpr const char* kLogTag = "settings";
constexpr const char* kAsideSuffix = ".damaged-";
// Enough for years of damaged start-ups; beyond it the file is not kept.
constexpr int kMaxAsideCopies = 10000;
constexpr const char* kWhitespace = " \t\r\n";
constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// The result is a view into the argument and must not outlive that text; blank input gives an
// empty view.
std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(kWhitespace);
  if (first == std::string_view::npos) {
    return {};
  }
  return s.substr(first, s.find_last_not_of(kWhitespace) - first + 1);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// The number a string holds as a whole (surrounding blanks allowed); "true"/"yes" count as 1
// and "false"/"no" as 0.
std::optional<PlistValue> numberInString(std::string_view text) {
  std::string_view s = trim(text);
  if (equalsIgnoringCase(s, "true") || equalsIgnoringCase(s, "yes")) {
    return PlistValue(std::int64_t{1});
  }
  if (equalsIgnoringCase(s, "false") || equalsIgnoringCase(s, "no")) {
    return PlistValue(std::int64_t{0});
  }
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
  }
  const char* end = s.data() + s.size();
  std::int64_t i = 0;
  if (auto r = std::from_chars(s.data(), end, i); r.ec == std::errc() && r.ptr == end) {
    return PlistValue(i);
  }
  double d = 0.0;
  if (parseReal(s, &d)) {
    return PlistValue(d);
  }
  return std::nullopt;
}

std::int32_t clampToInt32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, kInt32Min, kInt32Max));
}

// Casting NaN or an out-of-range double to an integer is undefined behaviour, so both are dealt
// with before the cast. NaN needs its own test because it fails both range comparisons. The cast
// itself drops the fraction: -2.9 gives -2.
std::int32_t truncateToInt32(double v) {
  if (std::isnan(v)) {
    return 0;
  }
  if (v <= kInt32Min) {
    return kInt32Min;
  }
  if (v >= kInt32Max) {
    return kInt32Max;
  }
  return static_cast<std::int32_t>(v);
}

// Reals set through setFloat() print as the float they were ("0.3", not 0.30000001192...);
// other reals print in full.
std::string realText(double d) {
  const std::string asFloat = shortestText(static_cast<float>(d));
  double back = 0.0;
  parseReal(asFloat, &back);
  return back == d ? asFloat : shortestText(d);
}

// The double written for a float: the value of its shortest decimal text, so the file reads
// "0.3" and gives back exactly the same float.
double storedReal(float f) {
  const std::string text = shortestText(f);
  double d = 0.0;
  if (!parseReal(text, &d) || static_cast<float>(d) != f) {
    return static_cast<double>(f);
  }
  return d;
}

// numberInString() yields only integers and reals, so the recursion for strings ends after one
// step. Dates, data, arrays and dictionaries read as false, as does text that holds no number.
bool toBool(const PlistValue& v) {
  using T = PlistValue::Type;
  switch (v.type()) {
    case T::Bool:
      return v.boolValue();
    case T::Integer:
      return v.integerValue() != 0;
    case T::Real:
      return v.realValue() != 0.0;
    case T::String:
      if (auto n = numberInString(v.stringValue())) {
        return toBool(*n);
      }
      return false;
    default:
      return false;
  }
}

// The text "2.9" is parsed as a real and then truncated to 2; the integer 3000000000 is clamped to
// 2147483647.
std::int32_t toInt(const PlistValue& v) {
  using T = PlistValue::Type;
  switch (v.type()) {
    case T::Bool:
      return v.boolValue() ? 1 : 0;
    case T::Integer:
      return clampToInt32(v.integerValue());
    case T::Real:
      return truncateToInt32(v.realValue());
    case T::String:
      if (auto n = numberInString(v.stringValue())) {
        return toInt(*n);
      }
      return 0;
    default:
      return 0;
  }
}

float toFloat(const PlistValue& v) {
  using T = PlistValue::Type;
  switch (v.type()) {
    case T::Bool:
      return v.boolValue() ? 1.0f : 0.0f;
    case T::Integer:
      // A float holds 24 significant bits, so larger integers may be rounded: 16777217 reads as
      // 16777216.
      return static_cast<float>(v.integerValue());
    case T::Real:
      return static_cast<float>(v.realValue());
    case T::String:
      if (auto n = numberInString(v.stringValue())) {
        return toFloat(*n);
      }
      return 0.0f;
    default:
      return 0.0f;
  }
}

std::string toText(const PlistValue& v) {
  using T = PlistValue::Type;
  switch (v.type()) {
    case T::Bool:
      return v.boolValue() ? "true" : "false";
    case T::Integer:
      return std::to_string(v.integerValue());
    case T::Real:
      return realText(v.realValue());
    case T::String:
    case T::Date:
    case T::Data:
      return v.stringValue();
    case T::Array:
      return "<array of " + std::to_string(v.size()) + ">";
    case T::Dict:
      return "<dict of " + std::to_string(v.size()) + ">";
  }
  return {};
}

// lstat() does not follow symbolic links, so a dangling link counts as present. Errors other than
// ENOENT count as present too, which keeps moveAside() from choosing a name it could not check.
bool pathExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// Renames a damaged file (or whatever stands in its place) to the first free
// "<path>.damaged-<n>". Returns the new name, or empty with the reason in `why`.
std::string moveAside(const std::string& path, std::string* why) {
  for (int n = 1; n <= kMaxAsideCopies; ++n) {
    const std::string candidate = path + kAsideSuffix + std::to_string(n);
    // std::rename() replaces an existing file on POSIX systems, so a taken name must be skipped or
    // an earlier damaged copy would be lost.
    if (pathExists(candidate)) {
      continue;
    }
    if (std::rename(path.c_str(), candidate.c_str()) != 0) {
      *why = std::error_code(errno, std::generic_category()).message();
      return {};
    }
    return candidate;
  }
  *why = "too many damaged copies already kept";
  return {};
}

// The dictionary in `path`, with the file's bytes; nullopt with a reason otherwise.
std::optional<PlistValue> loadDict(const std::string& path, std::string* content,
                                   std::string* why) {
  auto bytes = FileUtils::readFile(path, why, kMaxPlistBytes);
  if (!bytes) {
    return std::nullopt;
  }
  auto value = readPlistString(*bytes, why);
  if (!value) {
    return std::nullopt;
  }
  if (!value->isDict()) {
    *why = "the top-level value is not a dictionary";
    return std::nullopt;
  }
  // The bytes are handed over only once they have parsed as a dictionary, so load() cannot copy
  // damaged content into the backup.
  if (content) {
    *content = std::move(*bytes);
  }
  return value;
}

}  // namespace

SettingsStore::SettingsStore(std::string path) : path_(std::move(path)) {
  load();
}

void SettingsStore::load() {
  const std::string backup = backupPath();
  removeStaleTemporaryFiles(path_);
  removeStaleTemporaryFiles(backup);

  std::string why;
  std::string content;
  // Taken before anything is renamed, because it later decides both the log text and the final
  // start state.
  const bool present = pathExists(path_);
  if (present) {
    if (auto loaded = loadDict(path_, &content, &why)) {
      values_ = std::move(*loaded);
      startState_ = StartState::Loaded;
      // Keep this good file as the copy to fall back on.
      const auto old = FileUtils::readFile(backup, nullptr, kMaxPlistBytes);
      std::string writeError;
      // The backup is written only if it is unreadable or differs, so an unchanged file costs no
      // write at start-up. A failed write is logged, but the loaded settings stay in use.
      if ((!old || *old != content) && !writeFileAtomically(backup, content, &writeError)) {
        logLine(kLogTag, "cannot refresh the last good copy '" + backup + "': " + writeError);
      }
      return;
    }
  } else if (!FileUtils::fileExists(backup)) {
    startState_ = StartState::Fresh;
    return;
  }

  // Damaged, unreadable or missing while a last good copy exists.
  std::string line;
  if (present) {
    std::string asideWhy;
    keptAside_ = moveAside(path_, &asideWhy);
    line = "settings file '" + path_ + "' is damaged (" + why + "); " +
           (keptAside_.empty() ? "could not keep it aside (" + asideWhy + ")"
                               : "kept it as '" + keptAside_ + "'");
  } else {
    line = "settings file '" + path_ + "' is missing";
  }
  std::string backupWhy;
  if (auto restored = loadDict(backup, nullptr, &backupWhy)) {
    values_ = std::move(*restored);
    startState_ = StartState::RestoredFromBackup;
    logLine(kLogTag, line + "; restored the last good copy '" + backup + "'");
    // Puts the restored values back at path_, so the next start-up finds a main file again. If
    // this fails, flush() logs it and the store still runs on the restored values.
    flush();
    return;
  }
  values_ = PlistValue::makeDict();
  // A missing main file with an unusable backup therefore counts as Fresh, not as
  // DamagedStartedEmpty. The empty dictionary is not written here.
  startState_ = present ? StartState::DamagedStartedEmpty : StartState::Fresh;
  if (FileUtils::fileExists(backup) || pathExists(backup)) {
    // A damaged copy is kept too, rather than overwritten at the next start-up.
    std::string asideWhy;
    const std::string backupAside = moveAside(backup, &asideWhy);
    line += "; the last good copy is damaged too (" + backupWhy + ")" +
            (backupAside.empty() ? "" : ", kept it as '" + backupAside + "'");
  }
  logLine(kLogTag, line + "; starting with empty settings");
}

bool SettingsStore::getBool(std::string_view key) const {
  const PlistValue* v = values_.find(key);
  return v && toBool(*v);
}

std::int32_t SettingsStore::getInt(std::string_view key) const {
  const PlistValue* v = values_.find(key);
  return v ? toInt(*v) : 0;
}

float SettingsStore::getFloat(std::string_view key) const {
  const PlistValue* v = values_.find(key);
  return v ? toFloat(*v) : 0.0f;
}

std::string SettingsStore::getString(std::string_view key) const {
  const PlistValue* v = values_.find(key);
  return v ? toText(*v) : std::string();
}

void SettingsStore::set(std::string_view key, PlistValue value) {
  // The file's text cannot carry a NUL. Refused here, one value at a time, such a write can
  // never stop the rest of the store from being saved.
  if (key.find('\0') != std::string_view::npos) {
    logLine(kLogTag, "refused the key '" + std::string(key) + "': it holds a NUL character");
    return;
  }
  if (value.type() == PlistValue::Type::String &&
      value.stringValue().find('\0') != std::string::npos) {
    logLine(kLogTag, "refused the value for '" + std::string(key) +
                         "': it holds a NUL character (\"" + value.stringValue() +
                         "\"); the old value stays");
    return;
  }
  values_.set(std::string(key), std::move(value));
}

void SettingsStore::setBool(std::string_view key, bool value) {
  set(key, PlistValue(value));
}

void SettingsStore::setInt(std::string_view key, std::int32_t value) {
  set(key, PlistValue(static_cast<std::int64_t>(value)));
}

void SettingsStore::setFloat(std::string_view key, float value) {
  set(key, PlistValue(storedReal(value)));
}

void SettingsStore::setString(std::string_view key, std::string value) {
  set(key, PlistValue(std::move(value)));
}

bool SettingsStore::contains(std::string_view key) const {
  return values_.find(key) != nullptr;
}

std::optional<PlistValue::Type> SettingsStore::typeOf(std::string_view key) const {
  const PlistValue* v = values_.find(key);
  return v ? std::optional(v->type()) : std::nullopt;
}

std::vector<std::pair<std::string, std::string>> SettingsStore::entries() const {
  std::vector<std::pair<std::string, std::string>> out;
  out.reserve(values_.size());
  for (const PlistEntry& e : values_.entries()) {
    out.emplace_back(e.key, toText(e.value));
  }
  std::sort(out.begin(), out.end());
  return out;
}

bool SettingsStore::flush() {
  std::string why;
  if (!writePlistFile(path_, values_, &why)) {
    logLine(kLogTag, "cannot save settings to '" + path_ + "': " + why);
    return false;
  }
  ++writeCount_;
  return true;
}

}  // namespace eng
