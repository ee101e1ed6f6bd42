#include "host/desktop/options.h"

#include <functional>

#include "host/desktop/text_parsing.h"

namespace host {
namespace {

// One option: its name, the name of its value (empty for a flag), and what it sets. A handler
// returns an error text, empty when the value was good.
struct OptionSpec {
  // The views own no text, so entries must be built from string literals or other storage that
  // outlives the table.
  std::string_view name;
  // Also decides the parsing: an entry with a name here must receive a value, one without refuses
  // it.
  std::string_view valueName;
  std::string_view help;
  std::function<std::string(HostOptions&, const std::string& value)> apply;
};

// Splits at the first 'x', so "800x600" gives 800 and 600. Without an 'x' both halves stay nullopt
// and fail the same check as a number out of range.
std::string parseWindowSize(HostOptions& o, const std::string& value) {
  const std::size_t x = value.find('x');
  const auto width = x == std::string::npos ? std::nullopt : parseInteger(value.substr(0, x));
  const auto height = x == std::string::npos ? std::nullopt : parseInteger(value.substr(x + 1));
  if (!width || !height || *width < 1 || *height < 1 || *width > kMaxViewEdgePixels ||
      *height > kMaxViewEdgePixels) {
    return "--window-size wants WIDTHxHEIGHT in pixels (1.." + std::to_string(kMaxViewEdgePixels) +
           " each), got \"" + value + "\"";
  }
  // The narrowing to int loses nothing, because both edges were already held to
  // 1..kMaxViewEdgePixels.
  o.windowSize = PixelSize{static_cast<int>(*width), static_cast<int>(*height)};
  return {};
}

const std::vector<OptionSpec>& optionTable() {
  static const std::vector<OptionSpec> table = {
      {"--headless", "", "run without a window: virtual time, input from the script",
       [](HostOptions& o, const std::string&) {
         o.headless = true;
         return std::string();
       }},
      {"--script", "FILE", "play the commands in FILE (- for standard input)",
       [](HostOptions& o, const std::string& v) {
         o.scriptPath = v;
         return std::string();
       }},
      {"--data-dir", "DIR",
       "writable directory for settings and photos (default $XDG_DATA_HOME/glimmora/)",
       [](HostOptions& o, const std::string& v) {
         o.dataDir = v;
         return v.empty() ? std::string("--data-dir needs a directory") : std::string();
       }},
      {"--resources", "DIR", "the game's resources (default: those of the build)",
       [](HostOptions& o, const std::string& v) {
         o.resourcesDir = v;
         return v.empty() ? std::string("--resources needs a directory") : std::string();
       }},
      {"--out", "DIR", "where screenshots go (default: the current directory)",
       [](HostOptions& o, const std::string& v) {
         o.outDir = v;
         return v.empty() ? std::string("--out needs a directory") : std::string();
       }},
      {"--seed", "N", "seed of the engine's random numbers (0..4294967295)",
       [](HostOptions& o, const std::string& v) {
         const auto n = parseInteger(v);
         if (!n || *n < 0 || *n > UINT32_MAX)
           return "--seed wants a whole number 0..4294967295, got \"" + v + "\"";
         o.seed = static_cast<std::uint32_t>(*n);
         return std::string();
       }},
      {"--window-size", "WxH", "window (or headless view) size in pixels", parseWindowSize},
      {"--urls", "open|fail", "headless: whether opening a URL succeeds (default open)",
       [](HostOptions& o, const std::string& v) {
         if (v != "open" && v != "fail")
           return "--urls wants open or fail, got \"" + v + "\"";
         o.urlsOpen = v == "open";
         return std::string();
       }},
      {"--ad-server", "URL", "ask this ad-configuration server (default: none, the run is offline)",
       [](HostOptions& o, const std::string& v) {
         if (v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0)
           return "--ad-server wants an http:// or https:// URL, got \"" + v + "\"";
         o.adServerUrl = v;
         return std::string();
       }},
      {"--ad-ca", "FILE", "trust the CA certificates in FILE (PEM) besides the system's",
       [](HostOptions& o, const std::string& v) {
         o.adCaFile = v;
         return v.empty() ? std::string("--ad-ca needs a file") : std::string();
       }},
      {"--offline", "", "the game's network check answers false",
       [](HostOptions& o, const std::string&) {
         o.offline = true;
         return std::string();
       }},
      {"--ads", "FILE", "simulate the ad networks as FILE describes (see README)",
       [](HostOptions& o, const std::string& v) {
         o.adsFile = v;
         return std::string();
       }},
      {"--monkey", "N", "headless: N random events as a child would send them (with --seed S)",
       [](HostOptions& o, const std::string& v) {
         const auto n = parseInteger(v);
         if (!n || *n < 1 || *n > kMaxMonkeyEvents)
           return "--monkey wants a number of events 1.." + std::to_string(kMaxMonkeyEvents) +
                  ", got \"" + v + "\"";
         o.monkeyEvents = *n;
         return std::string();
       }},
      {"--repeat", "N", "play the script N times, the game started afresh before each round",
       [](HostOptions& o, const std::string& v) {
         const auto n = parseInteger(v);
         if (!n || *n < 1 || *n > kMaxRepeatRounds)
           return "--repeat wants a number of rounds 1.." + std::to_string(kMaxRepeatRounds) +
                  ", got \"" + v + "\"";
         o.repeatRounds = static_cast<int>(*n);
         return std::string();
       }},
      {"--draw-all-frames", "", "headless: draw every frame (default: only those looked at)",
       [](HostOptions& o, const std::string&) {
         o.drawAllFrames = true;
         return std::string();
       }},
      {"--hide-particles", "", "particles (bursts, snow, glows) run but are not drawn",
       [](HostOptions& o, const std::string&) {
         o.hideParticles = true;
         return std::string();
       }},
      {"--start-times", "", "print what each step of start-up took (standard error)",
       [](HostOptions& o, const std::string&) {
         o.startTimes = true;
         return std::string();
       }},
      {"--help", "", "show this text",
       [](HostOptions& o, const std::string&) {
         o.action = HostOptions::Action::Help;
         return std::string();
       }},
      {"--version", "", "show the version",
       [](HostOptions& o, const std::string&) {
         if (o.action != HostOptions::Action::Help)
           o.action = HostOptions::Action::Version;
         return std::string();
       }},
  };
  return table;
}

}  // namespace

// Arguments are applied from left to right, so when an option with a value is repeated, the last
// one counts.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
  ParsedCommandLine result;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Both "--name value" and "--name=value".
    const std::size_t equals = arg.find('=');
    // Without '=', equals is npos and substr yields the whole argument. Only the first '=' splits,
    // so "--out=a=b" names the directory "a=b".
    const std::string name = arg.substr(0, equals);
    const OptionSpec* option = nullptr;
    for (const OptionSpec& s : optionTable()) {
      if (s.name == name)
        option = &s;
    }
    if (!option) {
      result.error =
          arg.rfind("--", 0) == 0 ? "unknown option " + arg : "unexpected argument " + arg;
      return result;
    }
    std::string value;
    if (option->valueName.empty()) {
      if (equals != std::string::npos) {
        result.error = name + " takes no value";
        return result;
      }
    } else if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // Takes the next argument whatever it looks like and steps past it. This lets "-" and
      // negative numbers reach the handlers, but "--out --headless" makes "--headless" the
      // directory.
      value = args[++i];
    } else {
      result.error = name + " needs " + std::string(option->valueName);
      return result;
    }
    result.error = option->apply(result.options, value);
    if (!result.error.empty())
      return result;
  }
  return result;
}

// Reads the same table as the parser, so a new entry shows up here without further work.
std::string usageText() {
  std::string text =
      "Usage: glimmora [OPTIONS]\n"
      "Plays Glimmora in a window, or headless (no window, virtual time) when asked or when\n"
      "there is no display; a script drives either mode.\n\nOptions:\n";
  for (const OptionSpec& s : optionTable()) {
    std::string left = "  " + std::string(s.name);
    if (!s.valueName.empty())
      left += " " + std::string(s.valueName);
    constexpr std::size_t kHelpColumn = 24;
    // Pads to column 24 but keeps at least one space: "  --seed N" has 10 characters and gets 14
    // spaces, while a left part of 24 or more would get just one.
    left.resize(std::max(left.size() + 1, kHelpColumn), ' ');
    text += left + std::string(s.help) + "\n";
  }
  return text;
}

}  // namespace host
