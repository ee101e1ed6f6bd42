#include "engine/storage/plist.h"

#include <gtest/gtest.h>

#include <cmath>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

#include "tests/storage/storage_test_support.h"

namespace eng {

// Readable failure messages for values.
void PrintTo(const PlistValue& v, std::ostream* os) {
  using T = PlistValue::Type;
  // gtest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
  // PlistValue and outside the unnamed one. The date(), data() and quote marks keep three kinds
  // apart that all read through stringValue().
  switch (v.type()) {
    case T::String:
      *os << '"' << v.stringValue() << '"';
      break;
    case T::Date:
      *os << "date(" << v.stringValue() << ")";
      break;
    case T::Data:
      *os << "data(" << v.stringValue() << ")";
      break;
    case T::Integer:
      *os << v.integerValue();
      break;
    // The r tells a real from an integer in a failure message: 3.0 prints as 3r, the integer 3 as
    // 3.
    case T::Real:
      *os << v.realValue() << 'r';
      break;
    case T::Bool:
      *os << (v.boolValue() ? "true" : "false");
      break;
    case T::Array:
      *os << '[';
      for (const PlistValue& item : v.items()) {
        PrintTo(item, os);
        *os << ", ";
      }
      *os << ']';
      break;
    case T::Dict:
      *os << '{';
      for (const PlistEntry& e : v.entries()) {
        *os << e.key << ": ";
        PrintTo(e.value, os);
        *os << ", ";
      }
      *os << '}';
      break;
  }
}

namespace {

using test::TempDir;

// One tree that uses every value type, with the contents a text format is most likely to change. A
// new kind of value or a new escaping rule is best covered by adding to it, since the round-trip
// test compares the whole tree.
PlistValue nestedSample() {
  PlistValue inner = PlistValue::makeDict();
  // Set before "alpha" on purpose: a writer or reader that sorts keys would put "alpha" first, and
  // the round-trip test checks that the first key is still "zeta".
  inner.set("zeta", PlistValue("last key first"));
  inner.set("alpha", PlistValue(std::int64_t{-1}));
  inner.set("empty dict", PlistValue::makeDict());
  inner.set("empty array", PlistValue::makeArray());

  PlistValue strings = PlistValue::makeArray();
  // Blank-only and indented strings break if the reader trims text. XML parsers turn a raw CR or
  // CRLF into LF, so those only survive if written in an escaped form. XML 1.0 does not allow the
  // characters 0x01 and 0x1f as they are, and "]]> &amp;" must come back with its entity still
  // spelled out.
  for (const char* s : {"", "   ", "\n\t indented \n", "a < b & c > d \"q\" 'a'", "line\r\nend\r",
                        "Schneeflocke \xe2\x9d\x84 \xc3\xbc", "ctrl \x01\x1f", "]]> &amp;"}) {
    strings.push(PlistValue(s));
  }
  PlistValue numbers = PlistValue::makeArray();
  // Both ends of the 64-bit range, because the minimum has no positive counterpart: code that
  // parses the digits first and then negates would overflow on it.
  for (std::int64_t i : {std::int64_t{0}, std::numeric_limits<std::int64_t>::min(),
                         std::numeric_limits<std::int64_t>::max()}) {
    numbers.push(PlistValue(i));
  }
  // 0.30000001192092896 is 0.3f widened to double; written with six digits it would come back as
  // 0.3, a different value. The reals near the ends of the exponent range need an exponent or
  // hundreds of digits.
  for (double d : {0.1, -2.5e-300, 1e300, 3.0, 0.30000001192092896, -0.0}) {
    numbers.push(PlistValue(d));
  }

  PlistValue arrayOfDicts = PlistValue::makeArray();
  for (int i = 0; i < 3; ++i) {
    PlistValue d = PlistValue::makeDict();
    d.set("index", PlistValue(i));
    d.set("on", PlistValue(i % 2 == 0));
    arrayOfDicts.push(std::move(d));
  }

  PlistValue root = PlistValue::makeDict();
  root.set("inner", std::move(inner));
  root.set("strings", std::move(strings));
  root.set("numbers", std::move(numbers));
  root.set("list", std::move(arrayOfDicts));
  root.set("yes", PlistValue(true));
  root.set("no", PlistValue(false));
  // Dates and data are built from text and read back as text. The data carries line breaks and
  // tabs, as it would inside an indented file.
  root.set("when", PlistValue::makeDate("2026-12-24T18:00:00Z"));
  root.set("blob", PlistValue::makeData("\n\tAAECAwQF\n\tBgcI\n\t"));
  root.set("", PlistValue("empty key"));
  return root;
}

// Equality of the trees is checked first, then the key order by itself, so that the order is
// covered even if == should not look at it.
TEST(Plist, NestedValuesRoundTripThroughAFileInKeyOrder) {
  TempDir dir;
  const PlistValue original = nestedSample();
  std::string error;
  ASSERT_TRUE(writePlistFile(dir.file("sample.plist"), original, &error)) << error;
  const auto back = readPlistFile(dir.file("sample.plist"), &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, original);
  ASSERT_EQ(back->find("inner")->entries().front().key, "zeta");

  // The text form is the usual one other tools read.
  const std::string text = test::readText(dir.file("sample.plist"));
  // rfind with start position 0 can match only at the very beginning, so a result of 0 means that
  // the text starts with this header.
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC", 0), 0u)
      << text.substr(0, 120);
  EXPECT_NE(text.find("<plist version=\"1.0\">"), std::string::npos);
  // The shortest decimal that gives the same double: 0.1 and not 0.10000000000000001.
  EXPECT_NE(text.find("<real>0.1</real>"), std::string::npos);
}

// A NaN real (found by fuzzing) reads back as the same value it was written from.
TEST(Plist, ANotANumberRealRoundTripsAsTheSameValue) {
  PlistValue dict = PlistValue::makeDict();
  dict.set("size", PlistValue(std::nan("")));
  std::string error;
  const auto text = writePlistString(dict, &error);
  ASSERT_TRUE(text) << error;
  const auto back = readPlistString(*text, &error);
  ASSERT_TRUE(back) << error;
  // A NaN compares unequal to itself as a double, so this passes only because == on PlistValue
  // treats two NaN reals as the same value.
  EXPECT_EQ(*back, dict);
  // Guards the check above: a comparison that accepted everything would fail here.
  EXPECT_FALSE(*back == PlistValue::makeDict());
}

TEST(Plist, ReadsHandWrittenFiles) {
  // CRLF line ends, a comment, CDATA, entities, blanks around numbers, both empty-string forms,
  // a whitespace-only string, and the shape of a particle file.
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\r\n"
      "<plist version=\"1.0\">\r\n<dict>\r\n"
      "  <!-- emitter -->\r\n"
      "  <key>maxParticles</key>\r\n  <real>120</real>\r\n"
      "  <key>duration</key><real> -1.5e-05 </real>\r\n"
      "  <key>emitterType</key><integer> +2 </integer>\r\n"
      "  <key>textureFileName</key><string>snow &amp; ice.png</string>\r\n"
      "  <key>cdata</key><string><![CDATA[<raw>]]></string>\r\n"
      "  <key>blank</key><string>  </string>\r\n"
      "  <key>empty1</key><string></string>\r\n"
      "  <key>empty2</key><string/>\r\n"
      "  <key>flags</key><array><true/><false></false>\r\n  </array>\r\n"
      "  <key>none</key><dict>\r\n  </dict>\r\n"
      "</dict>\r\n</plist>\r\n";
  PlistValue expected = PlistValue::makeDict();
  // The element name decides the type, not the look of the number: <real>120</real> is expected as
  // the real 120.0, while " +2 " in an <integer> is the integer 2 despite its sign and blanks.
  expected.set("maxParticles", PlistValue(120.0));
  expected.set("duration", PlistValue(-1.5e-05));
  expected.set("emitterType", PlistValue(2));
  expected.set("textureFileName", PlistValue("snow & ice.png"));
  expected.set("cdata", PlistValue("<raw>"));
  expected.set("blank", PlistValue("  "));
  expected.set("empty1", PlistValue(""));
  expected.set("empty2", PlistValue(""));
  PlistValue flags = PlistValue::makeArray();
  flags.push(PlistValue(true));
  flags.push(PlistValue(false));
  expected.set("flags", std::move(flags));
  expected.set("none", PlistValue::makeDict());

  std::string error;
  const auto got = readPlistString(xml, &error);
  ASSERT_TRUE(got) << error;
  EXPECT_EQ(*got, expected);
}

// Builds a property list of depth arrays inside each other: nested(2) gives
// <plist><array><array></array></array></plist>. The <plist> element does not count towards the
// depth, so kMaxPlistDepth is the last depth that reads and one more is refused.
std::string nested(int depth) {
  std::string s = "<plist>";
  for (int i = 0; i < depth; ++i) {
    s += "<array>";
  }
  for (int i = 0; i < depth; ++i) {
    s += "</array>";
  }
  return s + "</plist>";
}

TEST(Plist, MalformedInputGivesAnErrorAndNoValue) {
  struct Case {
    std::string name;
    std::string input;
    std::string inError;  // a fragment the reason must hold
  };
  // One byte over the limit and all blanks. Blanks alone are no XML document either, so the
  // expected "larger than" shows that the size is checked before the parser runs.
  const std::string oversized(kMaxPlistBytes + 1, ' ');
  // Inputs with NUL bytes are given with their length (13 and 35 bytes), since a std::string made
  // from a plain literal would end at the first NUL and test something shorter. The overflow case
  // has twenty nines, above the 64-bit maximum of 9223372036854775807, and must be reported as a
  // range problem and not as "not an integer".
  const Case cases[] = {
      {"empty", "", "XML error"},
      {"plain text", "not a property list", "XML error"},
      {"binary plist", std::string("bplist00\xd1\x01\x02\x00\x00", 13), "XML error"},
      {"NUL inside", std::string("<plist><string>a\0b</string></plist>", 35), "XML error"},
      {"truncated", "<plist version=\"1.0\"><dict><key>a</key><integer>1</int", "XML error"},
      {"unclosed plist", "<plist><dict><key>a</key><integer>1</integer></dict>", "XML error"},
      {"not a plist root", "<dict><key>a</key><true/></dict>", "not <plist>"},
      {"two roots", "<plist><true/></plist><plist><true/></plist>", "more than one top-level"},
      {"no value", "<plist version=\"1.0\"/>", "holds no value"},
      {"two values", "<plist><true/><false/></plist>", "more than one value"},
      {"key without value", "<plist><dict><key>a</key></dict></plist>", "'a' has no value"},
      {"two keys in a row", "<plist><dict><key>a</key><key>b</key><true/></dict></plist>",
       "'a' has no value"},
      {"value without key", "<plist><dict><string>x</string></dict></plist>", "without a <key>"},
      {"duplicate key", "<plist><dict><key>a</key><true/><key>a</key><false/></dict></plist>",
       "duplicate key"},
      {"text in dict", "<plist><dict>stray<key>a</key><true/></dict></plist>", "inside <dict>"},
      {"text in array", "<plist><array><true/>stray</array></plist>", "inside <array>"},
      {"element in string", "<plist><string>a<b/></string></plist>", "unexpected <b>"},
      {"content in true", "<plist><true>yes</true></plist>", "must be empty"},
      {"letters in integer", "<plist><integer>12x</integer></plist>", "not an integer"},
      {"empty integer", "<plist><integer></integer></plist>", "not an integer"},
      {"real as integer", "<plist><integer>1.5</integer></plist>", "not an integer"},
      {"integer overflow", "<plist><integer>99999999999999999999</integer></plist>", "range"},
      {"letters in real", "<plist><real>abc</real></plist>", "not a real"},
      {"two points in real", "<plist><real>1.5.2</real></plist>", "not a real"},
      {"unknown element", "<plist><colour>red</colour></plist>", "unknown element <colour>"},
      {"too deep", nested(kMaxPlistDepth + 1), "nested deeper"},
      {"too large", oversized, "larger than"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    // Fresh for each case, so a reason left from the case before cannot satisfy the checks.
    std::string error;
    const auto got = readPlistString(c.input, &error);
    EXPECT_FALSE(got) << c.name << ": expected an error, got a value";
    EXPECT_FALSE(error.empty()) << c.name << ": no reason given";
    EXPECT_NE(error.find(c.inError), std::string::npos)
        << c.name << ": expected a reason with '" << c.inError << "', got '" << error << "'";

    // The same input again through a file, which must give the same reason. The one path is reused
    // because writeText truncates what it held.
    const std::string path = dir.file("case.plist");
    test::writeText(path, c.input);
    std::string fileError;
    EXPECT_FALSE(readPlistFile(path, &fileError)) << c.name << " (from a file)";
    EXPECT_NE(fileError.find(c.inError), std::string::npos)
        << c.name << " (from a file): got '" << fileError << "'";
  }
  // The deepest accepted nesting still reads.
  EXPECT_TRUE(readPlistString(nested(kMaxPlistDepth)));
}

// A dictionary of many keys reads in file order, and a duplicate is still found however far
// apart the two keys stand (the load time of such files is measured in bench/storage).
TEST(Plist, LargeDictionaryKeepsItsOrderAndStillReportsADuplicate) {
  constexpr int kKeys = 100000;
  std::string body;
  for (int i = 0; i < kKeys; ++i)
    body += "<key>k" + std::to_string(i) + "</key><integer>" + std::to_string(i) + "</integer>";
  const std::string head = "<plist><dict>";
  const std::string tail = "</dict></plist>";

  std::string error;
  const auto got = readPlistString(head + body + tail, &error);
  ASSERT_TRUE(got) << error;
  ASSERT_EQ(got->size(), std::size_t{kKeys});
  EXPECT_EQ(got->entries().front().key, "k0");
  EXPECT_EQ(got->entries().back().key, "k" + std::to_string(kKeys - 1));
  ASSERT_TRUE(got->find("k54321"));
  EXPECT_EQ(got->find("k54321")->integerValue(), 54321);

  const std::string again = "<key>k7</key><true/>";
  const std::string withDuplicate = head + body + again + tail;
  EXPECT_FALSE(readPlistString(withDuplicate, &error));
  EXPECT_EQ(error,
            "duplicate key 'k7' (at byte " + std::to_string(withDuplicate.rfind(again) + 1) + ")");
}

// Both refused values are ones the reader would reject: a NUL inside a string and a tree nested
// too deep. Accepting them would replace a readable file with one that no longer loads.
TEST(Plist, WriteRefusesWhatCouldNotBeReadBackAndKeepsTheOldFile) {
  TempDir dir;
  const std::string path = dir.file("kept.plist");
  ASSERT_TRUE(writePlistFile(path, PlistValue("old")));

  PlistValue withNul = PlistValue::makeDict();
  withNul.set("k", PlistValue(std::string("a\0b", 3)));
  PlistValue tooDeep = PlistValue::makeArray();
  // Starts from one array and wraps it kMaxPlistDepth times, which makes kMaxPlistDepth + 1
  // levels, one more than the reader takes.
  for (int i = 0; i < kMaxPlistDepth; ++i) {
    PlistValue outer = PlistValue::makeArray();
    outer.push(std::move(tooDeep));
    tooDeep = std::move(outer);
  }
  for (const PlistValue* bad : {&withNul, &tooDeep}) {
    std::string error;
    EXPECT_FALSE(writePlistFile(path, *bad, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(readPlistFile(path), PlistValue("old")) << "after: " << error;
  }
  // The refused writes must not leave a temporary file beside the old one.
  EXPECT_EQ(dir.list(), std::vector<std::string>{"kept.plist"});
}

TEST(Plist, MissingOrUnreadableFileGivesAnError) {
  TempDir dir;
  // The second path is the directory itself: it exists but cannot be read as a file. The reason
  // must name the path in both cases.
  for (const std::string& path : {dir.file("missing.plist"), dir.path()}) {
    std::string error;
    EXPECT_FALSE(readPlistFile(path, &error)) << path;
    EXPECT_NE(error.find(path), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace eng
