#pragma once
// Property lists in the XML format (the format of particle files and "LevelInfo.plist"): a value
// type and its reading and writing. Dictionaries keep the order of their keys, so a file read
// and written back keeps its layout.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Refused beyond these: damaged or hostile files must not exhaust the stack or the memory.
inline constexpr int kMaxPlistDepth = 128;
inline constexpr std::size_t kMaxPlistBytes = 32 * 1024 * 1024;

struct PlistEntry;

class PlistValue {
 public:
  // Date and Data keep the element's text as it stands (ISO 8601 date, base64 data).
  enum class Type { String, Integer, Real, Bool, Date, Data, Array, Dict };

  PlistValue() = default;  // the empty string
  PlistValue(std::string s);
  PlistValue(const char* s);
  PlistValue(int i);
  PlistValue(std::int64_t i);
  PlistValue(double d);
  PlistValue(bool b);

  static PlistValue makeDict();
  // A dictionary of `entries` as they stand, without a look-up per key: their keys must all
  // differ (the reader checks them as it goes).
  static PlistValue makeDict(std::vector<PlistEntry> entries);
  static PlistValue makeArray();
  static PlistValue makeDate(std::string iso8601);
  static PlistValue makeData(std::string base64);

  Type type() const { return type_; }
  bool isDict() const { return type_ == Type::Dict; }
  bool isArray() const { return type_ == Type::Array; }

  // The stored value when the type matches; otherwise the fallback (no conversion).
  const std::string& stringValue() const;  // String, Date and Data
  std::int64_t integerValue(std::int64_t fallback = 0) const;
  double realValue(double fallback = 0.0) const;
  bool boolValue(bool fallback = false) const;

  // Arrays. push() turns a non-array into an empty array first.
  const std::vector<PlistValue>& items() const { return items_; }
  std::vector<PlistValue>& items() { return items_; }
  void push(PlistValue v);

  // Dictionaries, in key order of insertion (or of the file). set() replaces a value in place or
  // appends the key, turning a non-dictionary into an empty dictionary first.
  const std::vector<PlistEntry>& entries() const { return entries_; }
  const PlistValue* find(std::string_view key) const;
  PlistValue* find(std::string_view key);
  void set(std::string key, PlistValue v);
  bool erase(std::string_view key);

  // Number of items of an array or entries of a dictionary; 0 otherwise.
  std::size_t size() const;

  friend bool operator==(const PlistValue& a, const PlistValue& b);

 private:
  explicit PlistValue(Type t);

  Type type_ = Type::String;
  std::string text_;
  std::int64_t integer_ = 0;
  double real_ = 0.0;
  bool bool_ = false;
  std::vector<PlistValue> items_;
  std::vector<PlistEntry> entries_;
};

struct PlistEntry {
  std::string key;
  PlistValue value;
  friend bool operator==(const PlistEntry&, const PlistEntry&) = default;
};

// Defined once PlistEntry is complete: clang instantiates the members' constructors (and the
// vector of entries with them) where a constructor is defined.
inline PlistValue::PlistValue(std::string s) : type_(Type::String), text_(std::move(s)) {}
inline PlistValue::PlistValue(const char* s) : type_(Type::String), text_(s) {}
inline PlistValue::PlistValue(int i) : type_(Type::Integer), integer_(i) {}
inline PlistValue::PlistValue(std::int64_t i) : type_(Type::Integer), integer_(i) {}
inline PlistValue::PlistValue(double d) : type_(Type::Real), real_(d) {}
inline PlistValue::PlistValue(bool b) : type_(Type::Bool), bool_(b) {}
inline PlistValue::PlistValue(Type t) : type_(t) {}
inline PlistValue PlistValue::makeDict() {
  return PlistValue(Type::Dict);
}
inline PlistValue PlistValue::makeArray() {
  return PlistValue(Type::Array);
}

// Parses an XML property list. nullopt with a reason (and a byte offset where it helps) for
// damaged input, input beyond kMaxPlistBytes or deeper than kMaxPlistDepth.
std::optional<PlistValue> readPlistString(std::string_view xml, std::string* error = nullptr);
std::optional<PlistValue> readPlistFile(const std::string& path, std::string* error = nullptr);

// Serialises to the XML property-list format (tab-indented, with the usual header).
std::optional<std::string> writePlistString(const PlistValue& value, std::string* error = nullptr);
// Writes crash-safely through writeFileAtomically().
bool writePlistFile(const std::string& path, const PlistValue& value, std::string* error = nullptr);

}  // namespace eng
