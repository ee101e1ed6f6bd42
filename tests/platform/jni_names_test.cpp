/*
 * Pins down three parts of the JNI layer that can be tested without a Java VM. Class paths and
 * method names go through the export name builder, UTF-8 text goes through the UTF-16 conversion,
 * and host calls are made on an object that was given no VM. Bad input shows up as an empty name
 * or an empty optional.
 */
#include <gtest/gtest.h>

#include "engine/platform/jni/jni_env.h"
#include "engine/platform/jni/jni_host_methods.h"
#include "engine/platform/jni/jni_natives.h"

namespace eng {
namespace {

TEST(JniNames, ExportNameFollowsTheJniEscapes) {
  struct Case {
    std::string classPath;
    std::string method;
    std::string expected;  // empty: refused
  };
  // An underscore in a name becomes _1 because a plain one stands for the slash. Other characters
  // become _0 and four hex digits per UTF-16 unit, so U+1F384 gives _0d83c_0df84. The literal is
  // split after \x9C since the b and e that follow are hex digits and would join the escape.
  const std::vector<Case> cases = {
      {"org/example/AppActivity", "volumeOff", "Java_org_example_AppActivity_volumeOff"},
      {"org/example/AppActivity", "saveShareCallback",
       "Java_org_example_AppActivity_saveShareCallback"},
      {"com/example/my_app/AppActivity", "reset_view_scale1",
       "Java_com_example_my_1app_AppActivity_reset_1view_1scale1"},
      {"AppActivity", "m", "Java_AppActivity_m"},
      {"org/example/Outer$Inner", "m", "Java_org_example_Outer_00024Inner_m"},
      {"org/example/\xC3\x9C"
       "ber",
       "m", "Java_org_example__000dcber_m"},                                             // U+00DC
      {"org/example/A", "tree\xF0\x9F\x8E\x84", "Java_org_example_A_tree_0d83c_0df84"},  // U+1F384
      {"org/example/A;[", "m", "Java_org_example_A_2_3_m"},
      {"", "m", ""},
      {"org/example/A", "", ""},
      {"org//A", "m", ""},
      {"org/example/", "m", ""},
      {"org.example.AppActivity", "m", ""},
      {"org/example/A", "bad\xFF", ""},
      {"org/example/A", "overlong\xC0\xAF", ""},
      {"org/example/A", "cut\xE2\x98", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(jniExportName(c.classPath, c.method), c.expected)
        << "class \"" << c.classPath << "\", method \"" << c.method << "\"";
  }
}

TEST(JniNames, Utf8BecomesJavaUnits) {
  EXPECT_EQ(utf8ToUtf16("a\xC3\xA9\xE2\x98\x83\xF0\x9F\x8E\x84"),
            std::u16string(u"a\u00e9\u2603\U0001F384"));
  // The explicit length 3 keeps the NUL and the b after it in the input.
  EXPECT_EQ(utf8ToUtf16(std::string("a\0b", 3)), std::u16string(u"a\0b", 3));
  EXPECT_EQ(utf8ToUtf16("\xED\xA0\x80"), std::nullopt);  // an encoded surrogate
}

TEST(JniHostMethods, WithoutVmNothingIsFound) {
  JniHostMethods host;
  EXPECT_FALSE(host.cacheClass("org/example/AppActivity"));
  EXPECT_FALSE(host.callVoid("org/example/AppActivity", "showExitPop", "()V"));
  EXPECT_FALSE(host.callVoidWithString("org/example/AppActivity", "sharePhoto",
                                       "(Ljava/lang/String;)V", "x"));
  // An empty optional keeps "no answer" apart from a Java false.
  EXPECT_EQ(host.callBool("org/example/AppActivity", "isConnected", "()Z"), std::nullopt);
}

}  // namespace
}  // namespace eng
