// check's spelling and glossary warnings: the options that turn them on, and their lines
// merged into the other warnings in ID order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_common.h"
#include "glossary/glossary.h"
#include "project/project_counts.h"
#include "spelling/spell_checker.h"

namespace quorvel::cli {

// --spelling [DICTIONARY], --language LANG, --glossary FILE (repeatable), --words FILE (repeatable).
void AddLanguageOptions(std::vector<AcceptedOption>& accepted);

// --spelling takes the next argument as its dictionary only when it is a dictionary name
// ("cs_CZ"; a file name has a dot or a slash): rewritten here as --spelling=NAME, and a bare
// --spelling as --spelling= (the dictionary of --language).
std::vector<std::string> WithSpellingValues(const std::vector<std::string>& raw);

struct LanguageOptions {
  std::string dictionary;  // empty: no spell check
  std::vector<std::string> wordLists;
  std::vector<std::string> glossaries;
};

// Reads the options; throws UsageError for a bad name or --words without --spelling.
LanguageOptions ParseLanguageOptions(const Args& args);

// A line of check's, with how much its kind matters.
using WarningLine =
    std::function<void(std::int32_t id, const std::string& message, project::Severity severity)>;

class LanguageCheck {
 public:
  // Loads the word lists and the glossaries, and starts loading the dictionary for a table of
  // about `entries` entries. Throws MissingDictionary and the errors of reading the files.
  LanguageCheck(const LanguageOptions& options, std::size_t entries);
  bool Enabled() const { return spelling_ || !glossary_.Empty(); }

  // Checks every translated entry.
  void Run(const TMainFile& table, Progress& progress);
  // Hands the warnings of the entries before `id` to `line`, in ID order.
  void ReportBefore(std::int32_t id, const WarningLine& line);
  // Hands the warnings of entry `id` to `line` (after those of the entries before it).
  void ReportAt(std::int32_t id, const WarningLine& line);
  // Hands over every warning not yet reported.
  void ReportRest(const WarningLine& line) { ReportBefore(std::numeric_limits<std::int32_t>::max(), line); }

 private:
  std::unique_ptr<spelling::SpellingSetup> spelling_;
  std::unique_ptr<spelling::CheckerPool> checkers_;
  glossary::Glossary glossary_;
  std::vector<spelling::EntryUnknownWords> words_;
  std::vector<glossary::EntryMissingTerms> terms_;
  std::size_t nextWords_ = 0, nextTerms_ = 0;
  unsigned threads_ = 1;
};

}  // namespace quorvel::cli
