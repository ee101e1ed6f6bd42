#include "engine/storage/plist.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <pugixml.hpp>
#include <unordered_set>

#include "engine/core/number_text.h"
#include "engine/storage/file_utils.h"

namespace eng {
namespace {

// Line ends are left as they stand (no parse_eol) so that a "\r" inside a string survives a
// round trip; whitespace-only text is kept so "<string> </string>" is not read as empty.
constexpr unsigned kParseOptions =
    (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_ws_pcdata_single;
// The text between the DOCTYPE keyword and the closing bracket, both of which pugixml adds when
// saving.
constexpr const char* kDoctype =
    "plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"";
constexpr const char* kWhitespace = " \t\r\n";

void setError(std::string* error, std::string text) {
  if (error) {
    *error = std::move(text);
  }
}

bool isWhitespace(std::string_view s) {
  return s.find_first_not_of(kWhitespace) == std::string_view::npos;
}

std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(kWhitespace);
  if (first == std::string_view::npos) {
    return {};
  }
  const auto last = s.find_last_not_of(kWhitespace);
  return s.substr(first, last - first + 1);
}

bool isText(const pugi::xml_node& n) {
  return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata;
}

class Reader {
 public:
  explicit Reader(std::string* error) : error_(error) {}

  std::optional<PlistValue> document(const pugi::xml_document& doc) {
    pugi::xml_node root;
    for (pugi::xml_node child : doc.children()) {
      if (child.type() == pugi::node_element) {
        if (root) {
          return fail(child, "more than one top-level element");
        }
        root = child;
      } else if (isText(child) && !isWhitespace(child.value())) {
        return fail(child, "text outside the <plist> element");
      }
    }
    if (!root) {
      return fail(doc, "no <plist> element");
    }
    if (std::strcmp(root.name(), "plist") != 0) {
      return fail(root, std::string("top-level element is <") + root.name() + ">, not <plist>");
    }
    pugi::xml_node valueNode;
    for (pugi::xml_node child : root.children()) {
      if (child.type() == pugi::node_element) {
        if (valueNode) {
          return fail(child, "<plist> holds more than one value");
        }
        valueNode = child;
      } else if (isText(child) && !isWhitespace(child.value())) {
        return fail(child, "text directly inside <plist>");
      }
    }
    if (!valueNode) {
      return fail(root, "<plist> holds no value");
    }
    return value(valueNode, 1);
  }

 private:
  std::optional<PlistValue> fail(const pugi::xml_node& at, const std::string& what) {
    setError(error_, what + " (at byte " + std::to_string(at.offset_debug()) + ")");
    return std::nullopt;
  }

  // Text of a leaf element; nullopt if it holds elements.
  std::optional<std::string> text(const pugi::xml_node& n) {
    // Text and CDATA pieces are joined in document order, so "a", a CDATA section "b" and "c"
    // become "abc"; an element without children gives an empty string, not nullopt.
    std::string out;
    for (pugi::xml_node child : n.children()) {
      if (isText(child)) {
        out += child.value();
      } else if (child.type() == pugi::node_element) {
        fail(child, std::string("unexpected <") + child.name() + "> inside <" + n.name() + ">");
        return std::nullopt;
      }
    }
    return out;
  }

  // Dispatches on the element name and recurses for containers. The depth test comes before the
  // recursion, so input cannot drive the call stack past the limit: the value directly inside
  // plist has depth 1, an item of an array there has depth 2.
  std::optional<PlistValue> value(const pugi::xml_node& n, int depth) {
    if (depth > kMaxPlistDepth) {
      return fail(n, "nested deeper than " + std::to_string(kMaxPlistDepth) + " levels");
    }
    const std::string_view name = n.name();
    if (name == "dict") {
      return dict(n, depth);
    }
    if (name == "array") {
      PlistValue out = PlistValue::makeArray();
      for (pugi::xml_node child : n.children()) {
        if (child.type() == pugi::node_element) {
          auto item = value(child, depth + 1);
          if (!item) {
            return std::nullopt;
          }
          out.push(std::move(*item));
        } else if (isText(child) && !isWhitespace(child.value())) {
          return fail(child, "text directly inside <array>");
        }
      }
      return out;
    }
    if (name == "true" || name == "false") {
      auto t = text(n);
      if (!t) {
        return std::nullopt;
      }
      if (!isWhitespace(*t)) {
        return fail(n, "<" + std::string(name) + "> must be empty");
      }
      return PlistValue(name == "true");
    }
    auto t = text(n);
    if (!t) {
      return std::nullopt;
    }
    if (name == "string") {
      return PlistValue(std::move(*t));
    }
    if (name == "integer") {
      return integer(n, trim(*t));
    }
    if (name == "real") {
      return real(n, trim(*t));
    }
    if (name == "date") {
      // Dates and data keep their text as it stands, neither decoded nor trimmed, so checking the
      // format is left to whoever uses the value.
      return PlistValue::makeDate(std::move(*t));
    }
    if (name == "data") {
      return PlistValue::makeData(std::move(*t));
    }
    return fail(n, "unknown element <" + std::string(name) + ">");
  }

  std::optional<PlistValue> dict(const pugi::xml_node& n, int depth) {
    // Keys seen so far, hashed: a look-up through the entries for every key made a file of
    // 100,000 keys take most of a minute to load.
    std::vector<PlistEntry> entries;
    std::unordered_set<std::string> seen;
    std::optional<std::string> key;
    pugi::xml_node keyNode;
    for (pugi::xml_node child : n.children()) {
      if (isText(child)) {
        if (!isWhitespace(child.value())) {
          return fail(child, "text directly inside <dict>");
        }
        continue;
      }
      if (child.type() != pugi::node_element) {
        continue;
      }
      if (!key) {
        if (std::strcmp(child.name(), "key") != 0) {
          return fail(child, std::string("<") + child.name() + "> in <dict> without a <key>");
        }
        key = text(child);
        if (!key) {
          return std::nullopt;
        }
        if (!seen.insert(*key).second) {
          return fail(child, "duplicate key '" + *key + "'");
        }
        keyNode = child;
        continue;
      }
      if (std::strcmp(child.name(), "key") == 0) {
        return fail(keyNode, "key '" + *key + "' has no value");
      }
      auto item = value(child, depth + 1);
      if (!item) {
        return std::nullopt;
      }
      entries.push_back({std::move(*key), std::move(*item)});
      key.reset();
    }
    if (key) {
      return fail(keyNode, "key '" + *key + "' has no value");
    }
    return PlistValue::makeDict(std::move(entries));
  }

  std::optional<PlistValue> integer(const pugi::xml_node& n, std::string_view s) {
    // from_chars() takes a leading '-' but not a '+', so the plus is dropped; s keeps it for the
    // messages.
    std::string_view digits = s;
    if (!digits.empty() && digits.front() == '+') {
      digits.remove_prefix(1);
    }
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    // Tested ahead of the general check to give its own message: 9223372036854775808 is one more
    // than an int64 holds.
    if (ec == std::errc::result_out_of_range) {
      return fail(n, "integer '" + std::string(s) + "' out of range");
    }
    // The end test requires that all characters were used: "12x" and "0x10" parse as 12 and 0 but
    // stop at the 'x' and are refused.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
      return fail(n, "'" + std::string(s) + "' is not an integer");
    }
    return PlistValue(v);
  }

  std::optional<PlistValue> real(const pugi::xml_node& n, std::string_view s) {
    std::string_view digits = s;
    if (!digits.empty() && digits.front() == '+') {
      digits.remove_prefix(1);
    }
    double v = 0.0;
    if (!parseReal(digits, &v)) {
      return fail(n, "'" + std::string(s) + "' is not a real number");
    }
    return PlistValue(v);
  }

  std::string* error_;
};

class StringWriter : public pugi::xml_writer {
 public:
  void write(const void* data, std::size_t size) override {
    out.append(static_cast<const char*>(data), size);
  }
  std::string out;
};

class Writer {
 public:
  explicit Writer(std::string* error) : error_(error) {}

  bool value(pugi::xml_node parent, const PlistValue& v, int depth) {
    if (depth > kMaxPlistDepth) {
      setError(error_, "nested deeper than " + std::to_string(kMaxPlistDepth) + " levels");
      return false;
    }
    using T = PlistValue::Type;
    switch (v.type()) {
      case T::Dict: {
        pugi::xml_node node = parent.append_child("dict");
        for (const PlistEntry& e : v.entries()) {
          if (!leaf(node, "key", e.key) || !value(node, e.value, depth + 1)) {
            return false;
          }
        }
        return true;
      }
      case T::Array: {
        pugi::xml_node node = parent.append_child("array");
        for (const PlistValue& item : v.items()) {
          if (!value(node, item, depth + 1)) {
            return false;
          }
        }
        return true;
      }
      case T::Bool:
        parent.append_child(v.boolValue() ? "true" : "false");
        return true;
      case T::Integer:
        return leaf(parent, "integer", std::to_string(v.integerValue()));
      case T::Real: {
        return leaf(parent, "real", shortestText(v.realValue()));
      }
      case T::String:
        return leaf(parent, "string", v.stringValue());
      case T::Date:
        return leaf(parent, "date", v.stringValue());
      case T::Data:
        return leaf(parent, "data", v.stringValue());
    }
    return false;
  }

 private:
  bool leaf(pugi::xml_node parent, const char* name, const std::string& text) {
    // XML text cannot carry a NUL character; refuse rather than cut the string short.
    if (text.find('\0') != std::string::npos) {
      setError(error_, std::string("<") + name + "> text contains a NUL character");
      return false;
    }
    pugi::xml_node node = parent.append_child(name);
    // An empty value stays an element without children, which Reader::text() reads back as an
    // empty string.
    if (!text.empty()) {
      node.append_child(pugi::node_pcdata).set_value(text.c_str());
    }
    return true;
  }

  std::string* error_;
};

}  // namespace

PlistValue PlistValue::makeDict(std::vector<PlistEntry> entries) {
  PlistValue v(Type::Dict);
  v.entries_ = std::move(entries);
  return v;
}

PlistValue PlistValue::makeDate(std::string iso8601) {
  PlistValue v(Type::Date);
  v.text_ = std::move(iso8601);
  return v;
}

PlistValue PlistValue::makeData(std::string base64) {
  PlistValue v(Type::Data);
  v.text_ = std::move(base64);
  return v;
}

// Returns a reference, so values of other types need an object that outlives the call, hence the
// static.
const std::string& PlistValue::stringValue() const {
  static const std::string empty;
  const bool textual = type_ == Type::String || type_ == Type::Date || type_ == Type::Data;
  return textual ? text_ : empty;
}

// The type must match exactly, as in the two getters below; nothing is converted. An Integer 1
// asked for with realValue(0.5) gives 0.5.
std::int64_t PlistValue::integerValue(std::int64_t fallback) const {
  return type_ == Type::Integer ? integer_ : fallback;
}

double PlistValue::realValue(double fallback) const {
  return type_ == Type::Real ? real_ : fallback;
}

bool PlistValue::boolValue(bool fallback) const {
  return type_ == Type::Bool ? bool_ : fallback;
}

// Turns this value into an array first if it is anything else, dropping what it held. The item
// comes by value, so passing a part of this same value works.
void PlistValue::push(PlistValue v) {
  if (type_ != Type::Array) {
    *this = makeArray();
  }
  items_.push_back(std::move(v));
}

// Searches in stored order; set() keeps keys unique, so the first match is the only one. The
// pointer refers into this value and is dead once the entry is erased.
const PlistValue* PlistValue::find(std::string_view key) const {
  if (type_ != Type::Dict) {
    return nullptr;
  }
  for (const PlistEntry& e : entries_) {
    if (e.key == key) {
      return &e.value;
    }
  }
  return nullptr;
}

PlistValue* PlistValue::find(std::string_view key) {
  return const_cast<PlistValue*>(static_cast<const PlistValue*>(this)->find(key));
}

// Replacing keeps the entry's place and a new key goes last, so the order of keys survives reading
// and writing.
void PlistValue::set(std::string key, PlistValue v) {
  if (type_ != Type::Dict) {
    *this = makeDict();
  }
  if (PlistValue* existing = find(key)) {
    *existing = std::move(v);
    return;
  }
  entries_.push_back({std::move(key), std::move(v)});
}

bool PlistValue::erase(std::string_view key) {
  if (type_ != Type::Dict) {
    return false;
  }
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->key == key) {
      entries_.erase(it);
      return true;
    }
  }
  return false;
}

std::size_t PlistValue::size() const {
  if (type_ == Type::Array) {
    return items_.size();
  }
  return type_ == Type::Dict ? entries_.size() : 0;
}

bool operator==(const PlistValue& a, const PlistValue& b) {
  // Types are not bridged: Integer 1 and Real 1.0 are unequal, as are a String and a Date with the
  // same text.
  if (a.type_ != b.type_) {
    return false;
  }
  using T = PlistValue::Type;
  switch (a.type_) {
    case T::String:
    case T::Date:
    case T::Data:
      return a.text_ == b.text_;
    case T::Integer:
      return a.integer_ == b.integer_;
    case T::Real:
      // Values, not arithmetic: a NaN read back from a file is the same value as before.
      return a.real_ == b.real_ || (std::isnan(a.real_) && std::isnan(b.real_));
    case T::Bool:
      return a.bool_ == b.bool_;
    case T::Array:
      return a.items_ == b.items_;
    // Entries compare in stored order, so dicts with the same pairs in another order are unequal.
    case T::Dict:
      return a.entries_ == b.entries_;
  }
  return false;
}

std::optional<PlistValue> readPlistString(std::string_view xml, std::string* error) {
  if (xml.size() > kMaxPlistBytes) {
    setError(error, "property list larger than " + std::to_string(kMaxPlistBytes) + " bytes");
    return std::nullopt;
  }
  pugi::xml_document doc;
  const pugi::xml_parse_result result = doc.load_buffer(xml.data(), xml.size(), kParseOptions);
  if (!result) {
    setError(error, std::string("XML error: ") + result.description() + " (at byte " +
                        std::to_string(result.offset) + ")");
    return std::nullopt;
  }
  return Reader(error).document(doc);
}

std::optional<PlistValue> readPlistFile(const std::string& path, std::string* error) {
  // Collected locally so that the path can be put before a parse error; messages from readFile()
  // already name the path.
  std::string why;
  std::optional<PlistValue> out;
  if (auto content = FileUtils::readFile(path, &why, kMaxPlistBytes)) {
    out = readPlistString(*content, &why);
    if (!out) {
      why = "'" + path + "': " + why;
    }
  }
  if (!out) {
    setError(error, why);
  }
  return out;
}

std::optional<std::string> writePlistString(const PlistValue& value, std::string* error) {
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  doc.append_child(pugi::node_doctype).set_value(kDoctype);
  pugi::xml_node root = doc.append_child("plist");
  root.append_attribute("version") = "1.0";
  if (!Writer(error).value(root, value, 1)) {
    return std::nullopt;
  }
  StringWriter out;
  doc.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
  if (out.out.size() > kMaxPlistBytes) {
    setError(error, "property list larger than " + std::to_string(kMaxPlistBytes) + " bytes");
    return std::nullopt;
  }
  // A member is not moved implicitly on return; without std::move the whole text would be copied.
  return std::move(out.out);
}

bool writePlistFile(const std::string& path, const PlistValue& value, std::string* error) {
  const auto xml = writePlistString(value, error);
  return xml && writeFileAtomically(path, xml->data(), xml->size(), error);
}

}  // namespace eng
