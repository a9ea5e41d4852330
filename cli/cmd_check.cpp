// check: the editor's warnings for a whole table, as a linter reports them.
#include <cstdio>
#include <iostream>

#include "checks/checks.h"
#include "cli/cli_common.h"
#include "cli/messages.h"
#include "exchange/xml_exchange.h"

namespace quorvel::cli {

int RunCheck(const std::vector<std::string>& raw) {
  Args args = ParseArgs(raw, {{"--ascii", false}, {"--codepage", true}});
  if (args.positional.empty()) throw UsageError("check needs a TABLE");
  const checks::SaveSettings settings{CodePageOption(args), args.Has("--ascii")};
  const std::string& tablePath = args.positional[0];
  // A linter's convention: 1 means "warnings", so a failure to check at all is 2.
  try {
    TMainFile table = LoadTable(tablePath);
    {
      Progress progress(args, "Importing");
      for (std::size_t i = 1; i < args.positional.size(); ++i) {
        progress.SetLabel("Importing " + args.positional[i]);
        LoadPatchesXML(table, args.positional[i], progress.Callback());
      }
    }
    std::string out;
    std::size_t entries = 0;
    const std::size_t warnings = checks::CheckTable(
        table, settings, [&](const TMainEntry& entry, const std::vector<checks::Warning>& found) {
          ++entries;
          for (const checks::Warning& w : found) {
            out.append(tablePath).append(":").append(std::to_string(entry.ID)).append(": warning: ");
            out.append(WarningText(w)).append("\n");
            if (out.size() >= (1u << 16)) {
              std::fwrite(out.data(), 1, out.size(), stdout);
              out.clear();
            }
          }
        });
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
