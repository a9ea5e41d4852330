/*
 * Shared pieces of the command-line commands: options parsed into Args, the code page option, a
 * progress line on stderr, and loading a table with translation files applied. ParseArgs fills the
 * map that Value, Values and Progress read. Progress draws only when enabled, and only when the
 * percentage changes. LoadWithXml opens the table through its document, then imports the remaining
 * positional files using the same progress line.
 */
#include "cli/cli_common.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "model/one_line.h"

namespace quorvel::cli {

std::string Args::Value(const std::string& name, const std::string& fallback) const {
  auto it = options.find(name);
  // A flag that was given but has no values also yields the fallback; otherwise the last value
  // wins, so "-o a -o b" gives "b".
  return it == options.end() || it->second.empty() ? fallback : it->second.back();
}

const std::vector<std::string>& Args::Values(const std::string& name) const {
  // A static empty vector lets an absent option still be returned by reference.
  static const std::vector<std::string> kNone;
  auto it = options.find(name);
  return it == options.end() ? kNone : it->second;
}

Args ParseArgs(const std::vector<std::string>& args, const std::vector<AcceptedOption>& accepted) {
  Args result;
  bool onlyPositional = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An empty argument, a lone "-", and everything after "--" are positional.
    if (onlyPositional || arg.size() < 2 || arg[0] != '-') {
      result.positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      onlyPositional = true;
      continue;
    }
    std::string name = arg;
    std::string value;
    bool inlineValue = false;
    // Only long options split at '='. "-o=x" keeps the whole text as its name and is then reported
    // as unknown.
    if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      inlineValue = true;
    }
    if (name == "-q" || name == "--quiet") {
      // Either spelling is stored under "-q", so Has("-q") sees both, even when the command's list
      // omits it.
      result.options["-q"];
      continue;
    }
    const AcceptedOption* option = nullptr;
    for (const AcceptedOption& s : accepted)
      if (s.name == name) option = &s;
    if (!option) throw UsageError("unknown option '" + name + "'");
    if (option->takesValue) {
      if (!inlineValue) {
        if (i + 1 >= args.size()) throw UsageError("option '" + name + "' needs a value");
        // The next argument is taken as the value even when it starts with '-', so "-o -x" sets -o
        // to "-x".
        value = args[++i];
      }
      result.options[name].push_back(value);
    } else {
      if (inlineValue) throw UsageError("option '" + name + "' takes no value");
      // operator[] creates an empty entry, so Has reports the flag.
      result.options[name];
    }
  }
  return result;
}

std::shared_ptr<const CodePage> CodePageOption(const Args& args) {
  try {
    return CodePage::ForName(args.Value("--codepage", std::string(kDefaultCodePage)));
  } catch (const std::invalid_argument& e) {
    // A bad code page name surfaces as a UsageError, which maps to exit status 2.
    throw UsageError(e.what());
  }
}

Progress::Progress(const Args& args, std::string label)
    : enabled_(!args.Has("-q") && ::isatty(STDERR_FILENO)), label_(std::move(label)) {}

Progress::~Progress() {
  Clear();
}

void Progress::Clear() {
  if (drawn_) std::fputs("\r\033[K", stderr);
  drawn_ = false;
  // Resetting the percentage forces the next Update to draw, even at an unchanged value.
  lastPercent_ = static_cast<std::size_t>(-1);
}

void Progress::SetLabel(std::string label) {
  label_ = std::move(label);
  lastPercent_ = static_cast<std::size_t>(-1);
}

ProgressFn Progress::Callback() {
  if (!enabled_) return {};
  return [this](std::size_t done, std::size_t total) { Update(done, total); };
}

void Progress::Update(std::size_t done, std::size_t total) {
  if (!enabled_ || total == 0) return;
  // Integer percent, e.g. 37 of 400 gives 9, so a label is redrawn at most 101 times.
  std::size_t percent = done * 100 / total;
  if (percent == lastPercent_) return;
  lastPercent_ = percent;
  // "\r" returns to the line start and "\033[K" erases leftovers from a longer earlier line.
  std::fprintf(stderr, "\r%s: %zu/%zu (%zu%%)\033[K", label_.c_str(), done, total, percent);
  std::fflush(stderr);
  drawn_ = true;
}

void PrintLoadMessage(const ModelMessage& message) {
  std::cerr << message.Text() << '\n';
}

TMainFile LoadTable(const std::string& path) {
  return TMainFile(path, PrintLoadMessage);
}

void PutEscaped(std::string& out, std::string_view text) {
  AppendOneLine(out, text);
}

TMainFile LoadWithXml(const Args& args, std::size_t firstXml) {
  Progress progress(args, "Importing");
  std::shared_ptr<const CodePage> codePage;
  if (args.Has("--codepage")) codePage = CodePageOption(args);
  TMainFile table = std::move(*OpenDocument(args, args.positional[0], codePage, progress).Release());
  // Also resets the stored percentage, so the import's first update draws.
  progress.SetLabel("Importing");
  // With firstXml 1 and "t a.xml b.po", a.xml is imported, then b.po.
  ImportAll(table,
            std::vector<std::string>(args.positional.begin() + static_cast<std::ptrdiff_t>(firstXml),
                                     args.positional.end()),
            progress);
  return table;
}

}  // namespace quorvel::cli
