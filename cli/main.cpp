// quorvel-cli: the editor's jobs for scripts and build pipelines.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_common.h"
#include "cli/messages.h"
#include "quorvel_version.h"

namespace {

constexpr const char* kUsage = R"(Usage: quorvel-cli COMMAND [OPTIONS]

Translate the string tables (.std) of Dungeon Siege 3 from the command line.

Commands:
  save TABLE [-o OUT] [--ascii] [--codepage NAME] [--strict]
        Load TABLE and write it back in the game's layout, to OUT or over TABLE.
  info TABLE
        Print the header fields, the number of entries and the file size.
  export TABLE [-o OUT.xml] [--all] [--from IN.xml]...
        Write the translations (every entry with --all) to an XML file, by default the
        table's own name with .xml; each --from file is imported first, in order.
  import TABLE IN.xml... [-o OUT] [--ascii] [--codepage NAME] [--strict]
        Import the XML files in order and save the table, to OUT or over TABLE.
        Nothing is written when an import fails.
  batch-export FOLDER
        Write an XML file with every entry beside each table under FOLDER.
  batch-import FOLDER [--ascii] [--codepage NAME] [--strict]
        Patch each table under FOLDER from the XML file of the same name beside it.
  find TABLE TEXT [IN.xml...] [--in original|translation|both] [--match-case]
        Print "ID<TAB>original<TAB>translation" for every entry whose text contains TEXT,
        ignoring letter case and diacritics unless --match-case (default: --in both).
        The XML files are applied in memory first; nothing is written. Backslash, tab,
        CR and LF are printed as \\, \t, \r and \n. Exit status as grep's: 0 when
        something matched, 1 when nothing did, 2 on a failure or a usage error.
  stats TABLE [IN.xml...]
        Print the entries, how many are translated and what is left to translate in
        words and characters, with the XML files applied in memory first.
  check TABLE [IN.xml...] [--ascii] [--codepage NAME]
        Import the XML files in memory (nothing is written) and print one line per
        warning, "TABLE:ID: warning: message", in ID order, then "N warnings in M
        entries" on stderr. Each translated entry is checked for characters the code
        page cannot hold, line breaks, placeholders (%d, {0}) and white space at its
        start and end that differ from the original.
        Exit status: 0 no warnings, 1 warnings, 2 a failure or a usage error.

Options:
  --ascii          fold Czech and Slovak accented letters to plain letters when saving
  --codepage NAME  the code page every text passes through when saving (default
                   windows-1250; any single-byte code page; utf-8 keeps every character)
  --strict         when the save would replace characters the code page cannot hold,
                   write nothing for that table and fail (without it: a warning line
                   on stderr, and the table is written)
  -q, --quiet      no progress line
  -h, --help       show this help
  --version        show the version

Exit status: 0 on success, 1 when the command failed, 2 on a usage error (find: as above).
)";

using Command = int (*)(const std::vector<std::string>&);

struct CommandEntry {
  const char* name;
  Command run;
};

constexpr CommandEntry kCommands[] = {
    {"save", quorvel::cli::RunSave},
    {"info", quorvel::cli::RunInfo},
    {"export", quorvel::cli::RunExport},
    {"import", quorvel::cli::RunImport},
    {"batch-export", quorvel::cli::RunBatchExport},
    {"batch-import", quorvel::cli::RunBatchImport},
    {"find", quorvel::cli::RunFind},
    {"stats", quorvel::cli::RunStats},
    {"check", quorvel::cli::RunCheck},
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::cerr << kUsage;
    return quorvel::cli::kUsage;
  }
  for (const std::string& a : args) {
    if (a == "--") break;
    if (a == "-h" || a == "--help") {
      std::cout << kUsage;
      return quorvel::cli::kOk;
    }
    if (a == "--version") {
      std::cout << "quorvel-cli " << QUORVEL_VERSION << '\n' << QUORVEL_LICENCE_LINE << '\n';
      return quorvel::cli::kOk;
    }
  }
  const std::string name = args.front();
  args.erase(args.begin());
  for (const CommandEntry& command : kCommands) {
    if (name != command.name) continue;
    try {
      return command.run(args);
    } catch (const quorvel::cli::UsageError& e) {
      std::cerr << "quorvel-cli " << name << ": " << e.what() << "\nTry 'quorvel-cli --help'.\n";
      return quorvel::cli::kUsage;
    } catch (const std::exception& e) {
      std::cerr << quorvel::cli::ErrorText(e) << '\n';
      return quorvel::cli::kFailure;
    }
  }
  std::cerr << "quorvel-cli: unknown command '" << name << "'\nTry 'quorvel-cli --help'.\n";
  return quorvel::cli::kUsage;
}
