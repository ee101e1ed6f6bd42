/*
 * Starts the game for the reliability tests and handles the text that goes in and comes out. A
 * test may first write settings into a data directory, then run the executable, then split the
 * captured output into lines and search them. The filters share one line splitter, and no state is
 * kept between calls.
 */
#include "tests/reliability/reliability_support.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/storage/settings_store.h"

namespace reliability {
namespace fs = std::filesystem;

host_test::RunResult runHeadless(const std::vector<std::string>& args,
                                 const host_test::Sandbox& sandbox, double timeoutSeconds) {
  std::vector<std::string> all = {"--headless"};
  bool hasView = false;
  // A prefix match, so "--window-size" and "--window-size=..." both count as the caller's own
  // choice and keep the small default out.
  for (const std::string& a : args)
    hasView = hasView || a.rfind("--window-size", 0) == 0;
  if (!hasView) {
    all.push_back("--window-size");
    all.push_back(kSmallView);
  }
  all.insert(all.end(), args.begin(), args.end());
  host_test::RunOptions options;
  // The default 300 seconds become 3000 in a sanitizer build.
  options.timeoutSeconds = kSanitized ? timeoutSeconds * 10 : timeoutSeconds;
  options.env["LP_NUM_THREADS"] = "0";
  options.env["DISPLAY"] = std::nullopt;
  options.env["WAYLAND_DISPLAY"] = std::nullopt;
  return host_test::runGlimmora(all, sandbox, options);
}

void prepareAllLevelsOpen(const std::string& dataDir) {
  fs::create_directories(dataDir);
  eng::SettingsStore store((fs::path(dataDir) / "settings.plist").string());
  store.setBool("isGameLaunchFirstTime", true);
  store.setBool("isMusicOn", true);
  store.setBool("isSoundOn", true);
  store.setInt("isReviewCancle", 0);
  for (int level = 1; level <= 5; ++level)
    store.setInt("Level_" + std::to_string(level) + "_open", 1);
  // The game runs as another process, so the settings have to be on disk before it starts.
  store.flush();
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  // A file that cannot be opened yields an empty string, not an error.
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> lines(const std::string& text) {
  // A final newline adds no empty last line: "a\n\nb\n" gives "a", "" and "b".
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    out.push_back(line);
  return out;
}

std::string withoutExpectations(const std::string& script) {
  std::string out;
  for (const std::string& line : lines(script)) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start != std::string::npos && line.compare(start, 7, "expect-") == 0)
      continue;
    out += line + "\n";
  }
  return out;
}

int linesNaming(const std::string& log, const std::string& fileName) {
  const auto partOfName = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
  };
  int count = 0;
  for (const std::string& line : lines(log)) {
    // A rejected hit does not end the search: in "OtherName.png Name.png" the second one still
    // counts.
    for (std::size_t at = line.find(fileName); at != std::string::npos;
         at = line.find(fileName, at + 1)) {
      const std::size_t end = at + fileName.size();
      // "x/Name.png" and "\"Name.png\"" name it; "OtherName.png" does not.
      if ((at == 0 || !partOfName(line[at - 1])) &&
          (end == line.size() || !partOfName(line[end]))) {
        ++count;
        // A line counts once however often it names the file.
        break;
      }
    }
  }
  return count;
}

std::string demoScript() {
  return readFile(std::string(GLIMMORA_SOURCE_DIR) + "/host/demo/demo.script");
}

std::string scriptHere(const std::string& name) {
  return readFile(std::string(GLIMMORA_SOURCE_DIR) + "/tests/reliability/" + name);
}

}  // namespace reliability
