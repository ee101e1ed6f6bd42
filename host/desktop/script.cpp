#include "host/desktop/script.h"

#include <cstdio>

#include "engine/core/log.h"
#include "host/desktop/text_parsing.h"

namespace host {

ArgSpec number(std::string name, std::optional<double> min, std::optional<double> max) {
  return {std::move(name), ArgType::Number, false, min, max};
}
ArgSpec integer(std::string name, std::optional<double> min, std::optional<double> max) {
  return {std::move(name), ArgType::Integer, false, min, max};
}
ArgSpec word(std::string name) {
  return {std::move(name), ArgType::Word, false, std::nullopt, std::nullopt};
}
ArgSpec text(std::string name) {
  return {std::move(name), ArgType::Text, false, std::nullopt, std::nullopt};
}
ArgSpec numberList(std::string name) {
  return {std::move(name), ArgType::NumberList, false, std::nullopt, std::nullopt};
}
ArgSpec optionalArg(ArgSpec argSpec) {
  argSpec.optional = true;
  return argSpec;
}

namespace {

std::vector<std::string_view> nameWords(const ScriptCommand& command) {
  return splitWords(command.name);
}

// Fifteen significant digits keep large limits readable: 1e6 prints as 1000000, where plain %g
// would give 1e+06. The longest result is well under 32 characters.
std::string formatNumber(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  return buffer;
}

// The range check of one Number or Integer argument; empty when it is inside.
std::string rangeError(const ScriptCommand& command, const ArgSpec& argSpec, double value,
                       std::string_view word) {
  const bool low = argSpec.min && value < *argSpec.min;
  const bool high = argSpec.max && value > *argSpec.max;
  if (!low && !high)
    return {};
  std::string range;
  if (argSpec.min && argSpec.max) {
    range = "from " + formatNumber(*argSpec.min) + " to " + formatNumber(*argSpec.max);
  } else if (argSpec.min) {
    range = "at least " + formatNumber(*argSpec.min);
  } else {
    range = "at most " + formatNumber(*argSpec.max);
  }
  return command.name + ": " + argSpec.name + " must be " + range + ", got " + std::string(word);
}

// The line without its comment: '#' at the start of a word begins one.
std::string_view stripComment(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
      return line.substr(0, i);
  }
  return line;
}

// Reads the arguments of one line; returns an error text or fills `values`.
std::string readArgs(const ScriptCommand& command, const std::vector<std::string_view>& words,
                     std::vector<ArgValue>& values) {
  std::size_t next = 0;
  const auto tooFew = [&] {
    return command.name + " needs " + usageOf(command).substr(command.name.size() + 1);
  };
  for (const ArgSpec& argSpec : command.args) {
    if (next >= words.size()) {
      if (argSpec.optional)
        break;
      return tooFew();
    }
    ArgValue value;
    const std::string_view word = words[next];
    switch (argSpec.type) {
      case ArgType::Number: {
        const auto n = parseNumber(word);
        if (!n)
          return command.name + ": " + argSpec.name + " must be a number, got \"" +
                 std::string(word) + "\"";
        if (auto e = rangeError(command, argSpec, *n, word); !e.empty())
          return e;
        value.number = *n;
        value.text = std::string(word);
        ++next;
        break;
      }
      case ArgType::Integer: {
        const auto n = parseInteger(word);
        if (!n)
          return command.name + ": " + argSpec.name + " must be a whole number, got \"" +
                 std::string(word) + "\"";
        if (auto e = rangeError(command, argSpec, static_cast<double>(*n), word); !e.empty())
          return e;
        value.integer = *n;
        value.number = static_cast<double>(*n);
        value.text = std::string(word);
        ++next;
        break;
      }
      case ArgType::Word:
        value.text = std::string(word);
        ++next;
        break;
      case ArgType::Text: {
        // The words as written, inner spacing kept.
        const std::string_view last = words.back();
        value.text = std::string(word.data(), last.data() + last.size() - word.data());
        next = words.size();
        break;
      }
      case ArgType::NumberList:
        for (; next < words.size(); ++next) {
          const auto n = parseNumber(words[next]);
          if (!n)
            return command.name + ": " + argSpec.name + " must be numbers, got \"" +
                   std::string(words[next]) + "\"";
          value.numbers.push_back(*n);
        }
        break;
    }
    values.push_back(std::move(value));
  }
  if (next < words.size())
    return command.name + " takes " +
           (command.args.empty() ? std::string("no arguments")
                                 : usageOf(command).substr(command.name.size() + 1)) +
           ", got more: \"" + std::string(words[next]) + "\"";
  return {};
}

}  // namespace

// A command with an existing name replaces the old entry in its place, so the order in the summary
// is kept.
void ScriptCommandTable::add(ScriptCommand command) {
  for (ScriptCommand& existing : commands_) {
    if (existing.name == command.name) {
      existing = std::move(command);
      return;
    }
  }
  commands_.push_back(std::move(command));
}

const ScriptCommand* ScriptCommandTable::find(const std::vector<std::string_view>& words) const {
  const ScriptCommand* best = nullptr;
  std::size_t bestLength = 0;
  for (const ScriptCommand& command : commands_) {
    const auto name = nameWords(command);
    // Requiring a strictly longer name makes "host mute" win over "host" whichever was added
    // first.
    if (name.size() > words.size() || name.size() <= bestLength)
      continue;
    bool matches = true;
    for (std::size_t i = 0; i < name.size(); ++i)
      matches = matches && name[i] == words[i];
    if (matches) {
      best = &command;
      bestLength = name.size();
    }
  }
  return best;
}

std::string usageOf(const ScriptCommand& command) {
  std::string usage = command.name;
  for (const ArgSpec& argSpec : command.args) {
    std::string name = argSpec.name;
    if (argSpec.type == ArgType::NumberList)
      name += " ...";
    usage += argSpec.optional ? " [" + name + "]" : " " + name;
  }
  return usage;
}

std::string ScriptCommandTable::summary() const {
  std::string text;
  for (const ScriptCommand& command : commands_) {
    std::string left = "  " + usageOf(command);
    constexpr std::size_t kHelpColumn = 36;
    // Pads to column 36 but leaves at least one space after a long usage: 14 characters grow to
    // 36, and 40 grow to 41.
    left.resize(std::max(left.size() + 1, kHelpColumn), ' ');
    text += left + command.help + "\n";
  }
  return text;
}

ParsedScript parseScript(std::string_view source, const ScriptCommandTable& table,
                         ParseState state) {
  ParsedScript script;
  int lineNumber = 0;
  std::size_t start = 0;
  while (start <= source.size()) {
    std::size_t end = source.find('\n', start);
    if (end == std::string_view::npos)
      end = source.size();
    std::string_view line = source.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    const auto words = splitWords(stripComment(line));
    if (words.empty()) {
      if (end == source.size())
        break;
      continue;
    }
    // Clears the steps, so a failed parse cannot be run in part. errorLine counts from 1, which
    // leaves 0 to mean no error.
    const auto fail = [&](std::string message) {
      script.steps.clear();
      script.errorLine = lineNumber;
      script.error = std::move(message);
      return script;
    };
    const ScriptCommand* command = table.find(words);
    if (!command)
      return fail("unknown command \"" + std::string(words.front()) + "\"");
    const std::vector<std::string_view> argWords(words.begin() + nameWords(*command).size(),
                                                 words.end());
    std::vector<ArgValue> values;
    if (std::string e = readArgs(*command, argWords, values); !e.empty())
      return fail(std::move(e));
    ScriptArgs args(std::move(values));
    // Runs after the arguments are converted, so a check can read required ones by index. State
    // changes made here are seen by the lines below; the caller's state is a separate copy.
    if (command->check) {
      if (std::string e = command->check(args, state); !e.empty())
        return fail(command->name + ": " + e);
    }
    script.steps.push_back({lineNumber, command, std::move(args)});
    if (end == source.size())
      break;
  }
  return script;
}

ScriptOutcome runScript(const ParsedScript& script, ScriptHost& host) {
  for (const ScriptStep& step : script.steps) {
    const StepResult result = step.command->run(host, step.args);
    switch (result.kind) {
      case StepResult::Kind::Next:
        break;
      case StepResult::Kind::Quit:
        return {0, true};
      case StepResult::Kind::Fail:
        std::fprintf(stderr, "script:%d: %s\n", step.line,
                     eng::escapeForLog(result.message).c_str());
        return {1, true};
    }
  }
  return {0, false};
}

}  // namespace host
