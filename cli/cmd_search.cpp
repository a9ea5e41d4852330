// Commands that look into a table without changing it: find and stats.
#include <iostream>
#include <string>

#include "cli/cli_common.h"
#include "cli/cmd_project.h"
#include "cli/messages.h"
#include "search/find.h"
#include "search/stats.h"

namespace quorvel::cli {

int RunFind(const std::vector<std::string>& raw) {
  const Args args = ParseArgs(
      raw, WithWorkingFileOptions(
               {{"--in", true}, {"--match-case", false}, {"--regex", false}, {"--whole-words", false}}));
  // The last positional is always TEXT, so at least one path has to come before it.
  if (args.positional.size() < 2) throw UsageError("find needs a TABLE and a TEXT");
  // A copy without TEXT lets IsProjectCall judge only the paths: "find a.std b.std Legion" leaves
  // a.std and b.std for it to weigh.
  Args paths = args;
  paths.positional.pop_back();
  if (IsProjectCall(paths)) return RunProjectFind(args, true);
  // Regular expressions and whole words are only searched by RunProjectFind, so a single table
  // goes there too, with false; FILE arguments after TEXT are refused on that path.
  if (args.Has("--regex") || args.Has("--whole-words")) {
    if (args.positional.size() > 2)
      throw UsageError("--regex and --whole-words search tables and folders only");
    return RunProjectFind(args, false);
  }
  search::Query query;
  query.text = args.positional[1];
  query.matchCase = args.Has("--match-case");
  const std::optional<search::Field> field = search::FieldNamed(args.Value("--in", "both"));
  if (!field) throw UsageError("--in takes original, translation or both");
  query.in = *field;
  // As grep does, a failure exits with 2, since 1 already means "nothing matched".
  try {
    // 2 is where the FILE arguments start, after TABLE and TEXT; stats passes 1 because it has no
    // TEXT.
    const TMainFile table = LoadWithXml(args, 2);
    // There is one flag per entry id, and a nonzero byte marks a match.
    const std::vector<std::uint8_t> flags = search::MatchFlags(table, query);
    // The string is reused for every line, so it keeps its buffer; each line is the ID, a tab, the
    // original, a tab and the translation.
    std::string line;
    bool any = false;
    for (std::size_t id = 0; id < flags.size(); ++id) {
      if (!flags[id]) continue;
      any = true;
      const auto i = static_cast<std::int32_t>(id);
      line = std::to_string(id);
      line += '\t';
      PutEscaped(line, table.EntryAt(i).ItemText);
      line += '\t';
      PutEscaped(line, table.GetFakeString(i));
      line += '\n';
      std::cout << line;
    }
    std::cout.flush();
    // A write error, such as a closed pipe, becomes exit 2 here rather than a silent 0 or 1.
    if (!std::cout) throw std::runtime_error("Cannot write the output");
    // 0 when at least one entry matched, 1 when none did.
    return any ? kOk : kFailure;
  } catch (const std::exception& e) {
    std::cerr << ErrorText(e) << '\n';
    return kUsage;
  }
}

void PrintStats(const search::TableStats& stats) {
  // "to review" comes last, so that scripts reading the first five lines read what they did.
  std::cout << "entries: " << stats.entries << '\n'
            << "translated: " << stats.translated << " ("
            << search::PercentOf(stats.translated, stats.entries) << " %)\n"
            << "untranslated: " << stats.untranslated << '\n'
            << "untranslated words: " << stats.untranslatedText.words << '\n'
            << "untranslated characters: " << stats.untranslatedText.characters << '\n'
            << "to review: " << stats.toReview << '\n';
}

int RunStats(const std::vector<std::string>& raw) {
  const Args args = ParseArgs(raw, WithWorkingFileOptions({{"--json", false}, {"--codepage", true}}));
  if (args.positional.empty()) throw UsageError("stats needs a TABLE");
  // --json, or a call over folders or several tables, goes to the project statistics with their
  // line per table.
  if (args.Has("--json") || IsProjectCall(args)) return RunProjectStats(args);
  const TMainFile table = LoadWithXml(args, 1);
  PrintStats(search::CountTable(table));
  return kOk;
}

}  // namespace quorvel::cli
