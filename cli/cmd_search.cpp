// Commands that look into a table without changing it: find and stats.
#include <iostream>
#include <string>

#include "cli/cli_common.h"
#include "cli/messages.h"
#include "search/find.h"
#include "search/stats.h"

namespace quorvel::cli {

namespace {

// Backslash, tab, CR and LF written as \\, \t, \r and \n, so that one entry is one line.
void PutEscaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        out += c;
    }
  }
}

// The table with the XML files applied in memory, as import would apply them.
// `firstXml` is the position of the first XML file among the arguments.
TMainFile LoadWithXml(const Args& args, std::size_t firstXml) {
  TMainFile table = LoadTable(args.positional[0]);
  Progress progress(args, "Importing");
  ImportAll(table,
            std::vector<std::string>(args.positional.begin() + static_cast<std::ptrdiff_t>(firstXml),
                                     args.positional.end()),
            progress);
  return table;
}

}  // namespace

int RunFind(const std::vector<std::string>& raw) {
  const Args args = ParseArgs(raw, {{"--in", true}, {"--match-case", false}});
  if (args.positional.size() < 2) throw UsageError("find needs a TABLE and a TEXT");
  search::Query query;
  query.text = args.positional[1];
  query.matchCase = args.Has("--match-case");
  const std::optional<search::Field> field = search::FieldNamed(args.Value("--in", "both"));
  if (!field) throw UsageError("--in takes original, translation or both");
  query.in = *field;
  // As grep does, a failure exits with 2, since 1 already means "nothing matched".
  try {
    const TMainFile table = LoadWithXml(args, 2);
    const std::vector<std::uint8_t> flags = search::MatchFlags(table, query);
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
    if (!std::cout) throw std::runtime_error("Cannot write the output");
    return any ? kOk : kFailure;
  } catch (const std::exception& e) {
    std::cerr << ErrorText(e) << '\n';
    return kUsage;
  }
}

int RunStats(const std::vector<std::string>& raw) {
  const Args args = ParseArgs(raw, {});
  if (args.positional.empty()) throw UsageError("stats needs a TABLE");
  const TMainFile table = LoadWithXml(args, 1);
  const search::TableStats stats = search::CountTable(table);
  std::cout << "entries: " << stats.entries << '\n'
            << "translated: " << stats.translated << " ("
            << search::PercentOf(stats.translated, stats.entries) << " %)\n"
            << "untranslated: " << stats.untranslated << '\n'
            << "untranslated words: " << stats.untranslatedText.words << '\n'
            << "untranslated characters: " << stats.untranslatedText.characters << '\n';
  return kOk;
}

}  // namespace quorvel::cli
