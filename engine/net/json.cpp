/*
 * Parses JSON text under size and nesting limits and reads typed members from the result,
 * reporting bad input through return values. parseJson() checks the byte count, then scans the
 * nesting, and only then builds the tree; if that fails, a second parse fetches the message. The
 * typed getters share one lookup and answer with an empty optional or a null pointer when the
 * parent is not an object, the key is absent or the type differs.
 */
#include "engine/net/json.h"

#include <limits>
#include <new>

namespace eng {
namespace {

using Json = nlohmann::json;

// Finds nesting deeper than `maxDepth` before the parser builds anything. Brackets inside
// strings do not count; unbalanced text is left to the parser to report.
bool withinDepth(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (const char c : text) {
    if (inString) {
      // The character after a backslash is skipped, so in "a\"[" the escaped quote does not end
      // the string and the bracket is not counted.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      case '[':
      case '{':
        // With maxDepth 2, "[[1]]" passes and the third bracket of "[[[1]]]" fails.
        if (++depth > maxDepth)
          return false;
        break;
      case ']':
      case '}':
        // Held at zero so that stray closing brackets cannot earn extra depth for what follows.
        if (depth > 0)
          --depth;
        break;
      default:
        break;
    }
  }
  return true;
}

// Collects the parser's message without exceptions; used only once a parse has failed.
struct ErrorCatcher : nlohmann::json_sax<Json> {
  // These callbacks discard their values; returning true keeps the parse going until it reaches
  // the error.
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&,
                   const nlohmann::detail::exception& problem) override {
    // Copied as text because the exception object belongs to the parser; returning false then ends
    // the parse.
    message = problem.what();
    return false;
  }
  std::string message;
};

void setError(std::string* error, std::string text) {
  // Callers that do not want the reason pass null.
  if (error != nullptr)
    *error = std::move(text);
}

const Json* member(const Json& object, std::string_view key) noexcept {
  if (!object.is_object())
    return nullptr;
  const auto found = object.find(key);
  // The pointer leads into the caller's document, so it is good only while that document lives and
  // the member stays in place.
  return found == object.end() ? nullptr : &*found;
}

}  // namespace

std::optional<Json> parseJson(std::string_view text, std::string* error,
                              JsonLimits limits) noexcept {
  try {
    // The limit is inclusive: a text of exactly maxBytes is accepted.
    if (text.size() > limits.maxBytes) {
      setError(error, "JSON text of " + std::to_string(text.size()) +
                          " bytes is over the limit of " + std::to_string(limits.maxBytes));
      return std::nullopt;
    }
    if (!withinDepth(text, limits.maxDepth)) {
      setError(error, "JSON nesting is deeper than " + std::to_string(limits.maxDepth));
      return std::nullopt;
    }
    // With exceptions off, a syntax error yields a discarded value, which is tested next.
    Json parsed = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) {
      ErrorCatcher catcher;
      // Reads the same text again just for the message, so valid input does not pay for it.
      Json::sax_parse(text, &catcher);
      setError(error, catcher.message.empty() ? std::string("not valid JSON") : catcher.message);
      return std::nullopt;
    }
    return parsed;
  } catch (const std::exception& problem) {
    // Only memory exhaustion can get here; the parser itself reports through its result.
    setError(error, std::string("JSON could not be read: ") + problem.what());
    return std::nullopt;
  } catch (...) {
    setError(error, "JSON could not be read");
    return std::nullopt;
  }
}

bool jsonHas(const Json& object, std::string_view key) noexcept {
  // A member whose value is null counts as present.
  return member(object, key) != nullptr;
}

std::optional<std::string> jsonString(const Json& object, std::string_view key) {
  const Json* value = member(object, key);
  if (value == nullptr || !value->is_string())
    return std::nullopt;
  // Copied into the result, so the string outlives the document.
  return value->get_ref<const std::string&>();
}

std::optional<bool> jsonBool(const Json& object, std::string_view key) noexcept {
  const Json* value = member(object, key);
  if (value == nullptr || !value->is_boolean())
    return std::nullopt;
  // get_ref throws on a type mismatch, which would end the program in a noexcept function; the
  // type test above must stay ahead of it.
  return value->get_ref<const bool&>();
}

std::optional<std::int64_t> jsonInt(const Json& object, std::string_view key) noexcept {
  const Json* value = member(object, key);
  if (value == nullptr)
    return std::nullopt;
  // The parser stores 5 as unsigned and -5 as signed, and is_number_integer() is true for both, so
  // the unsigned case has to be tested first.
  if (value->is_number_unsigned()) {
    const auto number = value->get_ref<const Json::number_unsigned_t&>();
    // 9223372036854775807 is accepted; one more does not fit and gives an empty result instead of
    // wrapping negative.
    if (number > static_cast<Json::number_unsigned_t>(std::numeric_limits<std::int64_t>::max())) {
      return std::nullopt;
    }
    return static_cast<std::int64_t>(number);
  }
  if (value->is_number_integer())
    return value->get_ref<const Json::number_integer_t&>();
  // Floats are not converted: 3.0 gives an empty result, as does a string "3".
  return std::nullopt;
}

std::optional<double> jsonNumber(const Json& object, std::string_view key) noexcept {
  const Json* value = member(object, key);
  if (value == nullptr || !value->is_number())
    return std::nullopt;
  if (value->is_number_float())
    return value->get_ref<const Json::number_float_t&>();
  if (value->is_number_unsigned()) {
    // Large integers may lose precision: 9007199254740993 becomes 9007199254740992, as a double
    // holds 53 significant bits.
    return static_cast<double>(value->get_ref<const Json::number_unsigned_t&>());
  }
  return static_cast<double>(value->get_ref<const Json::number_integer_t&>());
}

const Json* jsonObject(const Json& object, std::string_view key) noexcept {
  const Json* value = member(object, key);
  // An empty object still gives a non-null pointer; null means absent or of another type.
  return value != nullptr && value->is_object() ? value : nullptr;
}

const Json* jsonArray(const Json& object, std::string_view key) noexcept {
  const Json* value = member(object, key);
  return value != nullptr && value->is_array() ? value : nullptr;
}

}  // namespace eng
