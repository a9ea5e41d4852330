// check: the editor's warnings for a whole table, as a linter reports them.
#include <cstdio>
#include <iostream>

#include "checks/checks.h"
#include "cli/check_language.h"
#include "cli/cli_common.h"
#include "cli/messages.h"

namespace quorvel::cli {

namespace {
// How many entries the table holds, as its header says; 0 when it cannot be read (loading it
// reports that).
std::size_t PeekEntries(const std::string& path) {
  try {
    return TMainFile::PeekEntryCount(path);
  } catch (const std::exception&) {
    return 0;
  }
}
}  // namespace

int RunCheck(const std::vector<std::string>& raw) {
  std::vector<AcceptedOption> accepted = WithWorkingFileOptions({{"--ascii", false}, {"--codepage", true}});
  AddLanguageOptions(accepted);
  Args args = ParseArgs(WithSpellingValues(raw), accepted);
  if (args.positional.empty()) throw UsageError("check needs a TABLE");
  const checks::SaveSettings settings{CodePageOption(args), args.Has("--ascii")};
  const LanguageOptions languageOptions = ParseLanguageOptions(args);
  const std::string& tablePath = args.positional[0];
  // A linter's convention: 1 means "warnings", so a failure to check at all is 2.
  try {
    LanguageCheck language(languageOptions, PeekEntries(tablePath));
    TMainFile table = LoadWithXml(args, 1);
    if (language.Enabled()) {
      Progress progress(args, "Checking");
      language.Run(table, progress);
    }
    std::string out;
    std::size_t entries = 0, warnings = 0;
    std::int32_t lastId = -1;
    const WarningLine line = [&](std::int32_t id, const std::string& message) {
      if (id != lastId) ++entries;
      lastId = id;
      ++warnings;
      out.append(tablePath).append(":").append(std::to_string(id)).append(": warning: ");
      out.append(message).append("\n");
      if (out.size() >= (1u << 16)) {
        std::fwrite(out.data(), 1, out.size(), stdout);
        out.clear();
      }
    };
    checks::CheckTable(table, settings,
                       [&](const TMainEntry& entry, const std::vector<checks::Warning>& found) {
                         language.ReportBefore(entry.ID, line);
                         for (const checks::Warning& w : found) line(entry.ID, WarningText(w));
                         language.ReportAt(entry.ID, line);
                       });
    language.ReportRest(line);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    std::cerr << warnings << " warnings in " << entries << " entries\n";
    return warnings == 0 ? kOk : kFailure;
  } catch (const std::exception& e) {
    std::cerr << ErrorText(e) << '\n';
    return kUsage;
  }
}

}  // namespace quorvel::cli
