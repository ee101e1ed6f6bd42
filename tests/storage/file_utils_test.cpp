#include "engine/storage/file_utils.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/storage/storage_test_support.h"

namespace eng {
namespace {

using test::TempDir;
using Names = std::vector<std::string>;

TEST(AtomicWrite, ReplacesTheFileAndLeavesNoTemporaryFiles) {
  TempDir dir;
  const std::string path = dir.file("photo.png");
  // Create, grow, shrink, empty: each leaves exactly the target with the new content.
  for (const std::string content : {"first", "second, longer content", "s", ""}) {
    std::string error;
    // The same path is used on each pass, so all but the first replace an existing file. The last
    // one writes 0 bytes and must still leave an empty file in place of the old content.
    ASSERT_TRUE(writeFileAtomically(path, content.data(), content.size(), &error)) << error;
    EXPECT_EQ(test::readText(path), content);
    EXPECT_EQ(dir.list(), Names{"photo.png"});
  }
}

TEST(AtomicWrite, FailureKeepsTheTargetAndLeavesNoTemporaryFiles) {
  TempDir dir;
  // A file cannot be renamed over a directory. The file inside shows that the directory is not
  // emptied to make room either.
  std::filesystem::create_directory(dir.file("occupied"));
  test::writeText(dir.file("occupied/inside"), "x");
  struct Case {
    const char* name;
    std::string path;
  };
  const Case cases[] = {
      {"directory in the way", dir.file("occupied")},
      {"missing parent", dir.file("no/such/dir/file")},
      {"no file name", dir.path()},
  };
  for (const Case& c : cases) {
    // A fresh string per case, so a message left by an earlier failure cannot satisfy the check
    // below.
    std::string error;
    EXPECT_FALSE(writeFileAtomically(c.path, "data", 4, &error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
    EXPECT_EQ(dir.list(), Names{"occupied"}) << c.name << ": " << error;
    EXPECT_EQ(test::readText(dir.file("occupied/inside")), "x") << c.name;
  }
}

// The browser build saves its files to IndexedDB when told: only complete files in place.
TEST(AtomicWrite, ListenerHearsOfEachFileInPlaceAndOfNoFailedWrite) {
  TempDir dir;
  std::vector<std::pair<std::string, std::string>> heard;  // path, content at that moment
  setFileWrittenListener([&](const std::string& path) {
    heard.emplace_back(path, test::readText(path));
    EXPECT_EQ(dir.list(), Names{"settings.plist"}) << "no temporary file is left when told";
  });
  const std::string path = dir.file("settings.plist");
  ASSERT_TRUE(writeFileAtomically(path, std::string("one")));
  ASSERT_TRUE(writeFileAtomically(path, std::string("two")));
  EXPECT_FALSE(writeFileAtomically(dir.file("no/such/dir/file"), std::string("lost")));
  setFileWrittenListener(nullptr);
  ASSERT_TRUE(writeFileAtomically(path, std::string("three")));
  const std::vector<std::pair<std::string, std::string>> want = {{path, "one"}, {path, "two"}};
  EXPECT_EQ(heard, want);
}

// Names have the form .target.pid.number.tmp. A file goes only if it belongs to this target and
// its process no longer exists.
TEST(AtomicWrite, TemporaryFilesOfKilledProcessesAreRemovedOthersKept) {
  TempDir dir;
  // A child that exits at once provides the id of a process that really ran and is gone. It leaves
  // through _exit, so it runs none of the exit handlers inherited from the test program.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::_exit(0);
  }
  // Until it is waited for, an ended child remains as a zombie and its id still counts as
  // existing.
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const std::string dead = std::to_string(child);
  const std::string self = std::to_string(::getpid());
  test::writeText(dir.file("settings.plist"), "target");
  test::writeText(dir.file(".settings.plist." + dead + ".0.tmp"), "left by a killed writer");
  test::writeText(dir.file(".settings.plist." + dead + ".17.tmp"), "left by a killed writer");
  test::writeText(dir.file(".settings.plist." + self + ".3.tmp"), "a write in progress");
  test::writeText(dir.file(".settings.plist.x.tmp"), "not ours");
  test::writeText(dir.file(".other.plist." + dead + ".0.tmp"), "another file's");

  // The two removed are numbers 0 and 17 of the dead process. The others stay because their
  // process is alive, their name holds no id, or they belong to another target.
  EXPECT_EQ(removeStaleTemporaryFiles(dir.file("settings.plist")), 2);
  EXPECT_EQ(dir.list(),
            (Names{".other.plist." + dead + ".0.tmp", ".settings.plist." + self + ".3.tmp",
                   ".settings.plist.x.tmp", "settings.plist"}));
}

TEST(FileUtils, WritableDirectoryEndsWithSlashAndIsCreated) {
  TempDir dir;
  FileUtils files;
  std::string error;
  // Both a and a/b are missing at this point, so the call has to create the parent as well.
  ASSERT_TRUE(files.setWritableDirectory(dir.file("a/b"), &error)) << error;
  EXPECT_EQ(files.writableDirectory(), dir.file("a/b/"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("a/b")));
  EXPECT_TRUE(files.ensureWritable(&error)) << error;

  ASSERT_TRUE(files.setWritableDirectory(dir.file("a/b/"), &error));
  EXPECT_EQ(files.writableDirectory(), dir.file("a/b/"));

  // Removed behind our back: ensureWritable makes it again.
  std::filesystem::remove_all(dir.file("a"));
  EXPECT_TRUE(files.ensureWritable(&error)) << error;
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("a/b")));

  test::writeText(dir.file("plain"), "x");
  error.clear();
  EXPECT_FALSE(files.setWritableDirectory(dir.file("plain"), &error));
  EXPECT_FALSE(error.empty());
  // After the failed call the earlier directory is no longer in use: a/b still exists, yet
  // ensureWritable fails. The error argument may be left out.
  EXPECT_FALSE(files.ensureWritable());
}

// Relative names mean the working directory of the moment they are set: a later change of
// directory, or a lookup of a writable file through the resources, still finds the same place.
TEST(FileUtils, RelativeDirectoriesAreMadeAbsoluteWhenSet) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("res"));
  test::writeText(dir.file("res/LevelInfo.plist"), "<plist/>");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.file(""));
  FileUtils files;
  std::string error;
  const bool set = files.setWritableDirectory("data/./photos", &error);
  files.setResourcesDirectory("res");
  std::filesystem::current_path(before);
  ASSERT_TRUE(set) << error;

  EXPECT_EQ(files.writableDirectory(), dir.file("data/photos/"));
  EXPECT_EQ(files.resourcesDirectory(), dir.file("res/"));
  test::writeText(files.writableDirectory() + "Dressup_Photo.png", "png");
  EXPECT_EQ(files.fullPathForResource(files.writableDirectory() + "Dressup_Photo.png"),
            dir.file("data/photos/Dressup_Photo.png"));
  EXPECT_EQ(files.fullPathForResource("LevelInfo.plist"), dir.file("res/LevelInfo.plist"));
}

TEST(FileUtils, ResourceLookupAndReading) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("res"));
  std::filesystem::create_directory(dir.file("res/sub"));
  test::writeText(dir.file("res/LevelInfo.plist"), "<plist/>");
  FileUtils files;
  files.setResourcesDirectory(dir.file("res"));
  EXPECT_EQ(files.resourcesDirectory(), dir.file("res/"));

  struct Case {
    std::string name;
    std::string expected;
  };
  const Case cases[] = {
      {"LevelInfo.plist", dir.file("res/LevelInfo.plist")},
      {"Missing.png", ""},
      {"sub", ""},  // a directory is no resource
      {"", ""},
      {dir.file("res/LevelInfo.plist"), dir.file("res/LevelInfo.plist")},  // absolute
  };
  for (const Case& c : cases) {
    EXPECT_EQ(files.fullPathForResource(c.name), c.expected) << "name '" << c.name << "'";
  }

  EXPECT_TRUE(FileUtils::fileExists(dir.file("res/LevelInfo.plist")));
  EXPECT_FALSE(FileUtils::fileExists(dir.file("res/sub")));
  EXPECT_FALSE(FileUtils::fileExists(dir.file("res/none")));

  EXPECT_EQ(FileUtils::readFile(dir.file("res/LevelInfo.plist")), "<plist/>");
  // A FIFO is refused at once: opening it must not wait for a writer that never comes.
  ASSERT_EQ(::mkfifo(dir.file("res/fifo").c_str(), 0600), 0);
  for (const std::string& bad : {dir.file("res/sub"), dir.file("res/none"), dir.file("res/fifo")}) {
    std::string error;
    EXPECT_EQ(FileUtils::readFile(bad, &error), std::nullopt) << bad;
    EXPECT_NE(error.find(bad), std::string::npos) << error;
  }
  std::string error;
  EXPECT_EQ(FileUtils::readFile(dir.file("res/LevelInfo.plist"), &error, 3), std::nullopt);
  EXPECT_NE(error.find("larger than 3"), std::string::npos) << error;
}

// Sets or unsets environment variables for one scope.
class ScopedEnv {
 public:
  // Only the pointer to the name is kept, so the name must outlive the object; the literals used
  // below do.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = ::getenv(name)) {
      // Copied into a string, because the text getenv points to may change or go away with the
      // setenv below.
      old_ = old;
    }
    // Null removes the variable, while an empty string sets it to nothing. The table below tests
    // these as separate cases.
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  // An empty optional means the variable was not set before, so it is removed again instead of
  // being set to an empty text.
  ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }
  // A copy would restore the old value a second time, possibly after a later change.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// An absolute XDG_DATA_HOME wins. Unset, empty or relative, it gives way to .local/share under
// HOME, and a trailing slash on either variable is not doubled.
TEST(FileUtils, DefaultWritableDirectoryFollowsXdg) {
  struct Case {
    const char* xdgDataHome;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/data/xdg", "/home/kid", "/data/xdg/glimmora/"},
      {"/data/xdg/", "/home/kid", "/data/xdg/glimmora/"},
      {nullptr, "/home/kid", "/home/kid/.local/share/glimmora/"},
      {"", "/home/kid/", "/home/kid/.local/share/glimmora/"},
      {"relative/dir", "/home/kid", "/home/kid/.local/share/glimmora/"},  // must be absolute
  };
  for (const Case& c : cases) {
    // Made inside the loop, so both variables are back to their old values before the next case
    // starts.
    ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(defaultWritableDirectory("glimmora"), c.expected)
        << "XDG_DATA_HOME=" << (c.xdgDataHome ? c.xdgDataHome : "(unset)") << " HOME=" << c.home;
  }
}

}  // namespace
}  // namespace eng
