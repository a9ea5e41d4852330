/*
 * Wires the spelling and glossary checks into the command line. WithSpellingValues and
 * ParseLanguageOptions turn the raw arguments into LanguageOptions. LanguageCheck loads the
 * glossaries and, when a dictionary was chosen, a spelling setup and a checker pool. Run then
 * checks the whole table once for each. ReportBefore and ReportAt report the findings by walking
 * both result lists with cursors, so entries must be reported in ascending ID order.
 */
#include "cli/check_language.h"

#include <algorithm>
#include <thread>

#include "spelling/dictionaries.h"

namespace quorvel::cli {

namespace {

// A thread per core, but only where a table gives each of them work enough to be worth a
// dictionary of its own (about a second to load).
unsigned Threads(std::size_t entries) {
  constexpr std::size_t kEntriesPerThread = 50000;
  // With 120000 entries two threads are wanted, with 30000 one. The count is capped by the cores;
  // hardware_concurrency may answer 0, hence the max with 1.
  const std::size_t wanted = std::max<std::size_t>(1, entries / kEntriesPerThread);
  return static_cast<unsigned>(
      std::min<std::size_t>(wanted, std::max(1u, std::thread::hardware_concurrency())));
}

std::string UnknownWordMessage(const std::string& word) {
  return "unknown word '" + word + "'";
}

std::string MissingTermMessage(const glossary::MissingTerm& term) {
  std::string message = "term '" + term.source + "' is not translated as ";
  for (std::size_t i = 0; i < term.targets.size(); ++i) {
    if (i > 0) message += " or ";
    message += "'" + term.targets[i] + "'";
  }
  return message;
}

}  // namespace

void AddLanguageOptions(std::vector<AcceptedOption>& accepted) {
  accepted.push_back({"--spelling", true});
  accepted.push_back({"--language", true});
  accepted.push_back({"--glossary", true});
  accepted.push_back({"--words", true});
}

std::vector<std::string> WithSpellingValues(const std::vector<std::string>& raw) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    // Everything from "--" on is passed through unchanged.
    if (raw[i] == "--") {
      out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(i), raw.end());
      break;
    }
    // A "--spelling" gets its value attached here: the next argument when it names a dictionary,
    // otherwise an empty value. So an argument after the flag that names no dictionary is never
    // taken as its value.
    if (raw[i] != "--spelling") {
      out.push_back(raw[i]);
    } else if (i + 1 < raw.size() && spelling::IsDictionaryName(raw[i + 1])) {
      out.push_back("--spelling=" + raw[++i]);
    } else {
      out.push_back("--spelling=");
    }
  }
  return out;
}

LanguageOptions ParseLanguageOptions(const Args& args) {
  LanguageOptions options;
  options.glossaries = args.Values("--glossary");
  options.wordLists = args.Values("--words");
  // Without --spelling no language or dictionary is looked at, and --words alone is refused, as
  // word lists are only loaded together with a dictionary.
  if (!args.Has("--spelling")) {
    if (!options.wordLists.empty()) throw UsageError("--words needs --spelling");
    return options;
  }
  const std::string language = args.Value("--language", "cs");
  if (!spelling::IsDictionaryName(language)) throw UsageError("'" + language + "' is not a language");
  options.dictionary = args.Value("--spelling");
  // An empty --spelling value picks the dictionary of --language, which defaults to "cs".
  if (options.dictionary.empty()) options.dictionary = spelling::DictionaryForLanguage(language);
  if (!spelling::IsDictionaryName(options.dictionary))
    throw UsageError("'" + options.dictionary + "' is not a dictionary name");
  return options;
}

LanguageCheck::LanguageCheck(const LanguageOptions& options, std::size_t entries)
    : threads_(Threads(entries)) {
  for (const std::string& path : options.glossaries) glossary_.AddFile(path);
  if (!options.dictionary.empty()) {
    spelling_ =
        std::make_unique<spelling::SpellingSetup>(spelling::LoadSetup(options.dictionary, options.wordLists));
    checkers_ = std::make_unique<spelling::CheckerPool>(*spelling_, threads_);
  }
}

void LanguageCheck::Run(const TMainFile& table, Progress& progress) {
  if (spelling_) {
    progress.SetLabel("Spelling");
    words_ = spelling::CheckTableSpelling(table, *checkers_, progress.Callback());
    // The checker pool is released once spelling is done; the setup stays held.
    checkers_.reset();
  }
  if (!glossary_.Empty()) {
    progress.SetLabel("Terms");
    terms_ = glossary::CheckTableTerms(table, glossary_, threads_, progress.Callback());
  }
}

void LanguageCheck::ReportBefore(std::int32_t id, const WarningLine& line) {
  for (;;) {
    // This is the smaller of the two pending IDs, and the int32 maximum means both lists are used
    // up. Each pending ID below `id` is reported whole before the entry itself.
    std::int32_t next = std::numeric_limits<std::int32_t>::max();
    if (nextWords_ < words_.size()) next = std::min(next, words_[nextWords_].id);
    if (nextTerms_ < terms_.size()) next = std::min(next, terms_[nextTerms_].id);
    if (next >= id || next == std::numeric_limits<std::int32_t>::max()) return;
    ReportAt(next, line);
  }
}

void LanguageCheck::ReportAt(std::int32_t id, const WarningLine& line) {
  // Each cursor moves on only when its record has this ID, so a record whose ID is never passed
  // here stays pending until ReportBefore gets past it.
  if (nextWords_ < words_.size() && words_[nextWords_].id == id) {
    for (const std::string& word : words_[nextWords_].words)
      line(id, UnknownWordMessage(word), project::Severity::Cosmetic);
    ++nextWords_;
  }
  if (nextTerms_ < terms_.size() && terms_[nextTerms_].id == id) {
    for (const glossary::MissingTerm& term : terms_[nextTerms_].terms)
      line(id, MissingTermMessage(term), project::Severity::Functional);
    ++nextTerms_;
  }
}

}  // namespace quorvel::cli
