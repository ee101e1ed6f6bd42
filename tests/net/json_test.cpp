/*
 * Runs tables of JSON text and members through the parser and the readers, each row holding its
 * input and the full expected outcome. Text must fit a byte limit and a nesting limit, and
 * accepted text must equal what nlohmann's own parser gives. The readers all query one unchanging
 * document, so a row also shows which readers must refuse that member's type.
 */
#include "engine/net/json.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using eng::JsonLimits;
using nlohmann::json;

struct ParseCase {
  const char* name;
  std::string text;
  JsonLimits limits;
  bool ok;
  const char* errorPart;  // expected inside the error when !ok
};

// Fills JsonLimits by position, bytes first and depth second, so the order of its fields matters
// here.
JsonLimits limits(std::size_t maxBytes, int maxDepth) {
  return JsonLimits{maxBytes, maxDepth};
}

TEST(Json, ParseTable) {
  // The default limits must let 60000 bytes through, because the hostile nesting row expects the
  // depth error with its limit of 32, not the size error.
  const JsonLimits standard;
  const ParseCase cases[] = {
      {"object", R"({"a": "x", "n": 3, "list": [1, {"b": null}]})", standard, true, ""},
      {"bare number", "42", standard, true, ""},
      {"empty text", "", standard, false, "parse error"},
      {"not JSON", "Internal Server Error", standard, false, "parse error"},
      {"HTML page", "<html><body>502</body></html>", standard, false, "parse error"},
      {"trailing text", R"({"a": 1} x)", standard, false, "parse error"},
      {"cut short", R"({"a": [1, 2)", standard, false, "parse error"},
      {"comment", R"({"a": 1 /* c */})", standard, false, "parse error"},
      {"bad UTF-8 in a string", "\"\xff\xfe\"", standard, false, "parse error"},
      {"depth at the limit", "[[[1]]]", limits(100, 3), true, ""},
      {"one level too deep", "[[[[1]]]]", limits(100, 3), false, "deeper than 3"},
      {"objects count as levels", R"({"a": {"b": {"c": {}}}})", limits(100, 3), false,
       "deeper than 3"},
      {"brackets inside strings", R"({"a": "[[[[{{{{"})", limits(100, 1), true, ""},
      {"escaped quote in a string", R"({"a": "\"[[[["})", limits(100, 1), true, ""},
      {"hostile nesting", std::string(60000, '['), standard, false, "deeper than 32"},
      {"size at the limit", "\"12345678\"", limits(10, 4), true, ""},
      {"one byte too big", "\"123456789\"", limits(10, 4), false, "11 bytes is over the limit"},
  };
  // Quotes count towards the size: eight digits and two quotes make exactly 10 bytes, and a ninth
  // digit makes the 11 named in the error.
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const auto parsed = eng::parseJson(c.text, &error, c.limits);
    EXPECT_EQ(parsed.has_value(), c.ok)
        << "input: " << c.text.substr(0, 60) << "\nerror: " << error;
    if (c.ok) {
      EXPECT_EQ(error, "");
      // The check above does not stop the test, so a wrongly refused row must not be dereferenced.
      if (parsed) {
        EXPECT_EQ(*parsed, json::parse(c.text));
      }
    } else {
      EXPECT_NE(error.find(c.errorPart), std::string::npos)
          << "expected \"" << c.errorPart << "\" in \"" << error << "\"";
    }
  }
  EXPECT_FALSE(eng::parseJson("nope").has_value()) << "a null error pointer is allowed";
}

// What every reader gives for one member; nullopt/false where it must refuse.
struct MemberCase {
  const char* key;
  bool has;
  std::optional<std::string> text;
  std::optional<std::int64_t> integer;
  std::optional<double> number;
  std::optional<bool> flag;
  bool object;
  bool array;
};

TEST(Json, MemberReadersTakeOnlyTheirType) {
  // The value of u is 2^64 - 1, too large for a signed 64-bit integer, so only the double reader
  // answers, with the nearest double. The digits member shows that text is not converted to a
  // number.
  const json doc = json::parse(R"({"s": "text", "digits": "45", "n": 7, "neg": -3,
      "u": 18446744073709551615, "f": 2.5, "b": true, "o": {}, "a": [], "nil": null})");
  const MemberCase cases[] = {
      {"s", true, "text", {}, {}, {}, false, false},
      {"digits", true, "45", {}, {}, {}, false, false},
      {"n", true, {}, 7, 7.0, {}, false, false},
      {"neg", true, {}, -3, -3.0, {}, false, false},
      {"u", true, {}, {}, 18446744073709551615.0, {}, false, false},
      {"f", true, {}, {}, 2.5, {}, false, false},
      {"b", true, {}, {}, {}, true, false, false},
      {"o", true, {}, {}, {}, {}, true, false},
      {"a", true, {}, {}, {}, {}, false, true},
      {"nil", true, {}, {}, {}, {}, false, false},
      {"missing", false, {}, {}, {}, {}, false, false},
  };
  for (const MemberCase& c : cases) {
    SCOPED_TRACE(c.key);
    // A member holding null is present, so nil gives true here while every typed reader refuses
    // it.
    EXPECT_EQ(eng::jsonHas(doc, c.key), c.has);
    EXPECT_EQ(eng::jsonString(doc, c.key), c.text);
    EXPECT_EQ(eng::jsonInt(doc, c.key), c.integer);
    EXPECT_EQ(eng::jsonNumber(doc, c.key), c.number);
    EXPECT_EQ(eng::jsonBool(doc, c.key), c.flag);
    // Only the pointer is tested, so an empty object or array still counts as found.
    EXPECT_EQ(eng::jsonObject(doc, c.key) != nullptr, c.object);
    EXPECT_EQ(eng::jsonArray(doc, c.key) != nullptr, c.array);
  }
  // Not an object at all: nothing to read, nothing thrown.
  for (const json& notObject : {json::array({1}), json("s"), json(nullptr), json(3)}) {
    SCOPED_TRACE(notObject.dump());
    EXPECT_FALSE(eng::jsonHas(notObject, "s"));
    EXPECT_EQ(eng::jsonString(notObject, "s"), std::nullopt);
    EXPECT_EQ(eng::jsonArray(notObject, "s"), nullptr);
  }
}

}  // namespace
