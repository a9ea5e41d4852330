// quorvel-cli: the editor's jobs for scripts and build pipelines.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_common.h"
#include "cli/cmd_memory.h"
#include "cli/cmd_project.h"
#include "cli/cmd_team.h"
#include "cli/messages.h"
#include "quorvel_version.h"

namespace {

using Command = int (*)(const std::vector<std::string>&);

// One command: how it is called, what it does (both shown in the whole help), and the options
// and exit statuses its own help adds.
struct CommandEntry {
  // Matched exactly against the first argument, and compared with mistyped names by Nearest.
  const char* name;
  // Receives the arguments after the command's name and returns the exit status; it may throw
  // instead.
  Command run;
  // Printed after "quorvel-cli "; it may hold a newline and a continuation line starting with "|"
  // for a second form of the call.
  const char* usage;
  // Ends with a newline; the whole help indents each of its lines by eight spaces under the usage
  // line.
  const char* summary;
  // Only the options that belong to this command alone, possibly empty; CommandOptions appends the
  // shared ones.
  const char* options;
  // Appended last in the command's own help; commands whose statuses differ from the common ones
  // carry their own text.
  const char* exitStatus;
};

// Shared by save, import and batch-import, and listed once in the whole help; it holds --po as
// well, so it describes the writing side of the working file.
constexpr const char* kSaveOptions =
    "  --ascii          fold Czech and Slovak accented letters to plain letters when saving\n"
    "  --codepage NAME  the code page every text passes through when saving (default\n"
    "                   windows-1250; any single-byte code page; utf-8 keeps every character)\n"
    "  --strict         when the save would replace characters the code page cannot hold,\n"
    "                   or write translations whose placeholders differ from the original's,\n"
    "                   write nothing for that table and fail (without it: a warning line\n"
    "                   on stderr, and the table is written)\n"
    "  --po             write the working file beside the table saved (OUT.po with -o) even\n"
    "                   when the table had none; one that stood beside it is always kept\n";
// Every command that reads a table reads the working file NAME.po beside it first.
constexpr const char* kWorkingFileOptions =
    "  --no-po          leave the working file out: without it, the working file beside the\n"
    "                   table (NAME.po: the English, the translations and the entries to review)\n"
    "                   is read first, and a command that writes the table writes it too\n";
// Added to import and batch-import, and to export, whose --from imports before writing.
constexpr const char* kImportOptions =
    "  --fuzzy          also take translations marked fuzzy (PO) or needs-review (XLIFF), and\n"
    "                   XLIFF targets whose state still says new or needs-translation, each as\n"
    "                   a translation to review; without it they are left out and counted\n"
    "  --verbose        list the IDs of the translations made for an original that has changed\n";
// Added to export and batch-export.
constexpr const char* kExportOptions =
    "  --format FORMAT  xml, po or xliff (default: from the output's extension, .po, .xlf or\n"
    "                   .xliff, else xml)\n"
    "  --language LANG  the translation's language the file declares (BCP 47, default cs)\n";
// The status most commands share: 1 for any failure, 2 for a usage error.
constexpr const char* kExitStatus =
    "Exit status: 0 on success, 1 when the command failed, 2 on a usage error.\n";

// Order here is the order in the whole help. main looks commands up by exact name and keeps the
// last match, so names must stay unique; Nearest breaks ties in favour of the earlier entry.
constexpr CommandEntry kCommands[] = {
    {"save", quorvel::cli::RunSave,
     "save TABLE [-o OUT] [--ascii] [--codepage NAME] [--strict] [--po|--no-po]",
     "Load TABLE and write it back in the game's layout, to OUT or over TABLE.\n", kSaveOptions, kExitStatus},
    {"info", quorvel::cli::RunInfo, "info TABLE",
     "Print the header fields, the number of entries and the file size.\n", "", kExitStatus},
    {"export", quorvel::cli::RunExport,
     "export TABLE [-o OUT] [--all] [--format xml|po|xliff] [--language LANG] [--from FILE]...",
     "Write the translations (every entry with --all) to an XML, PO or XLIFF file, by default\n"
     "the table's own name with the format's extension (.xml, .export.po, .xlf; NAME.po is the\n"
     "table's working file, which no export writes); each --from file is imported first, in\n"
     "order.\n",
     "  -o OUT           the file to write\n"
     "  --all            every entry, translated or not\n"
     "  --from FILE      a translation file (XML, PO or XLIFF) to import first; may be repeated\n",
     kExitStatus},
    {"import", quorvel::cli::RunImport,
     "import TABLE FILE... [-o OUT] [--fuzzy] [--verbose] [--ascii] [--codepage NAME] [--strict] "
     "[--po|--no-po]",
     "Import the translation files in order and save the table, to OUT or over TABLE. Each file\n"
     "is XML, PO or XLIFF, told apart by its content. Nothing is written when an import fails.\n"
     "A translation made for another original than the table's is imported and its entry\n"
     "marked to review.\n",
     "  -o OUT           write the table here instead of over TABLE\n", kExitStatus},
    {"batch-export", quorvel::cli::RunBatchExport,
     "batch-export FOLDER [--format xml|po|xliff] [--language LANG]",
     "Write a translation file with every entry beside each table under FOLDER (XML unless\n"
     "--format says otherwise; PO goes to NAME.export.po).\n",
     "", kExitStatus},
    {"batch-import", quorvel::cli::RunBatchImport,
     "batch-import FOLDER [--format xml|po|xliff] [--fuzzy] [--verbose] [--ascii] [--codepage NAME] "
     "[--strict] [--po|--no-po]",
     "Patch each table under FOLDER from the first of NAME.xml, NAME.export.po, NAME.po,\n"
     "NAME.xlf and NAME.xliff beside it (--format: only that kind).\n",
     "  --format FORMAT  pair each table only with files of this kind: xml, po or xliff\n", kExitStatus},
    {"find", quorvel::cli::RunFind,
     "find TABLE TEXT [FILE...] [--in original|translation|both] [--match-case]\n"
     "       | find PATH... TEXT [--in ...] [--match-case] [--regex] [--whole-words]",
     "Print \"ID<TAB>original<TAB>translation\" for every entry whose text contains TEXT,\n"
     "ignoring letter case and diacritics unless --match-case (default: --in both).\n"
     "The translation files are applied in memory first; nothing is written. Backslash, tab,\n"
     "CR and LF are printed as \\\\, \\t, \\r and \\n. Over a folder (or several tables) every\n"
     "table under it is searched, each line starting with the table's path and a tab.\n",
     "  --in FIELD       original, translation or both\n"
     "  --match-case     tell letter case and diacritics apart\n"
     "  --regex          TEXT is a regular expression (RE2's syntax: it runs in time linear in\n"
     "                   the text, whatever the pattern)\n"
     "  --whole-words    only where TEXT stands as whole words\n",
     "Exit status as grep's: 0 when something matched, 1 when nothing did, 2 on a failure or a\n"
     "usage error.\n"},
    {"stats", quorvel::cli::RunStats, "stats TABLE [FILE...] | stats PATH... [--json]",
     "Print the entries, how many are translated, what is left to translate in words\n"
     "and characters, and how many entries need review, with the translation files\n"
     "applied in memory first. Over a folder (or several tables, or with --json): a line per\n"
     "table, \"path<TAB>entries<TAB>translated<TAB>review<TAB>untranslated<TAB>warnings<TAB>words\",\n"
     "and a total line; a table that cannot be read is a line \"path<TAB>error: why\". The\n"
     "counts are kept in $XDG_CACHE_HOME/quorvel/projects.sqlite, so only tables whose files\n"
     "changed are read again.\n",
     "  --json           {\"tables\": [{\"path\", \"entries\", \"translated\", \"review\",\n"
     "                   \"untranslated\", \"warnings\", \"words\"} or {\"path\", \"error\"}...],\n"
     "                   \"total\": {...}}\n"
     "  --codepage NAME  the code page the warnings are counted for (default windows-1250)\n",
     "Exit status: 0 on success, 1 when a table could not be read or the command failed, 2 on\n"
     "a usage error.\n"},
    {"check", quorvel::cli::RunCheck,
     "check TABLE [FILE...] | check PATH... [--fail-on critical|functional|cosmetic] [--json] [--ascii]\n"
     "       [--codepage NAME] [--spelling [DICTIONARY]] [--language LANG] [--words FILE]...\n"
     "       [--glossary FILE]...",
     "Import the translation files in memory (nothing is written) and print one line per\n"
     "warning, \"TABLE:ID: warning: message\", in ID order, then \"N warnings in M\n"
     "entries\" on stderr. Each translated entry is checked for characters the code\n"
     "page cannot hold, line breaks, placeholders (%d, {0}), white space at its start\n"
     "and end, and markup (tags, bracket codes, escapes: see `markup`) that differ from\n"
     "the original. A folder (or several tables) checks every\n"
     "table under it. Each kind of warning has a severity: critical (characters lost,\n"
     "placeholders, markup), functional (line breaks, terms), cosmetic (spacing, spelling).\n",
     "  --fail-on LEVEL  exit 1 only for warnings of LEVEL or worse: critical, functional or\n"
     "                   cosmetic (default: cosmetic, any warning)\n"
     "  --json           {\"findings\": [{\"path\", \"id\", \"severity\", \"message\"}...],\n"
     "                   \"warnings\": N, \"entries\": M}\n"
     "  --ascii          check as a save with --ascii would write\n"
     "  --codepage NAME  the code page the save would use (default windows-1250)\n"
     "  --spelling [DICTIONARY]\n"
     "                   also report misspelt words (\"unknown word 'xyz'\") with the Hunspell\n"
     "                   dictionary DICTIONARY (default: the one for --language: cs_CZ), the\n"
     "                   personal word list and each --words list\n"
     "  --language LANG  the translation's language (default cs)\n"
     "  --words FILE     a word list to accept (UTF-8, one word a line); may be repeated\n"
     "  --glossary FILE  a glossary in OmegaT's format (source TAB target); report an entry whose\n"
     "                   original holds a term and whose translation holds no form of its\n"
     "                   target (\"term 'Legion' is not translated as 'Legie'\"); may be repeated\n",
     "Exit status: 0 no warnings (at or above --fail-on), 1 warnings, 2 a failure or a usage\n"
     "error (a missing dictionary, a table that could not be checked included).\n"},
    {"replace", quorvel::cli::RunReplace,
     "replace PATH... FIND REPLACEMENT [--regex] [--match-case] [--whole-words] [--dry-run]\n"
     "       [--codepage NAME]",
     "Replace FIND with REPLACEMENT in the translations (never the originals) of every table\n"
     "under each PATH (a table or a folder), matching as find does: letter case and\n"
     "diacritics ignored unless --match-case. Prints \"path:ID: before \u2192 after\" per\n"
     "translation changed and \"Replaced N in M tables\"; each table is saved safely with its\n"
     "working file. A table that fails is named, and the others stand.\n",
     "  --match-case     tell letter case and diacritics apart\n"
     "  --whole-words    only where FIND stands as whole words\n"
     "  --regex          FIND is a regular expression (RE2's syntax); \\0 to \\9 in REPLACEMENT\n"
     "                   stand for the match and its groups, \\\\ for a backslash\n"
     "  --dry-run        print what would change and write nothing\n"
     "  --codepage NAME  the code page the saves use (default windows-1250)\n",
     kExitStatus},
    {"report", quorvel::cli::RunReport, "report PATH -o OUT.html",
     "Write one self-contained HTML page on the translation of the tables under PATH: the\n"
     "progress of every folder and table as bars, the words left, the warnings by kind, and\n"
     "the date. It opens in a browser as it is.\n",
     "  -o OUT.html      the page to write\n"
     "  --codepage NAME  the code page the warnings are counted for (default windows-1250)\n",
     "Exit status: 0 on success, 1 when a table could not be read or the command failed, 2 on\n"
     "a usage error.\n"},
    {"status", quorvel::cli::RunStatus, "status TABLE [NAME.po] [--list] [--codepage NAME]",
     "Apply the working file (by default the table's name with .po) in memory and print the\n"
     "counts as stats does, \"to review\" among them; nothing is written.\n",
     "  --list           also one line per entry to review: \"ID<TAB>old English<TAB>new\n"
     "                   English\", escaped as find escapes them\n"
     "  --codepage NAME  the code page the table was saved with (default windows-1250)\n",
     "Exit status: 0 nothing needs review, 1 something does, 2 a failure or a usage error.\n"},
    {"recover", quorvel::cli::RunRecover,
     "recover TABLE [FILE [-o OUT] [--ascii] [--codepage NAME] [--strict]]",
     "Without FILE: list the editor's recovery files of TABLE (unsaved translations it kept),\n"
     "newest first: \"FILE<TAB>written (seconds since 1970)<TAB>entries<TAB>changed|unchanged\",\n"
     "the last saying whether TABLE changed since; files of an editor still running are left\n"
     "out. With FILE: put its translations back into TABLE and save it, to OUT or over TABLE.\n"
     "Each translation goes to the entry it was made for, found by position, ItemID and\n"
     "original text; entries whose original changed since are printed as \"TABLE:ID: review:\n"
     "...\". Translations that fit no entry stay in FILE; the rest of FILE goes once the table\n"
     "is saved.\n",
     "  -o OUT           write the table here instead of over TABLE\n"
     "  --ascii          fold Czech and Slovak accented letters to plain letters when saving\n"
     "  --codepage NAME  the code page every text passes through when saving (default\n"
     "                   windows-1250)\n"
     "  --strict         write nothing when the save would lose characters\n",
     kExitStatus},
    {"memory", quorvel::cli::RunMemory,
     "memory add FILE... | memory export -o OUT.tmx | memory stats | memory forget ORIGINAL\n"
     "       [--translation T]   [--memory FILE]",
     "The translation memory. add learns the pairs of original and translation that the files\n"
     "hold: XML, PO and XLIFF translation files, tables (TABLE.std with TABLE.xml beside it) and\n"
     "TMX files, and prints how many pairs were new; when a file fails nothing is learnt.\n"
     "Translations that need review (fuzzy, or made for another original) are not learnt.\n"
     "export writes the memory as a TMX 1.4b file; stats prints its pairs, languages and origins.\n"
     "forget removes the pairs of ORIGINAL (exactly as written), in every language, or only\n"
     "those translated as T, and prints how many. export, stats, suggest and fill only read the\n"
     "memory: a read-only one will do.\n"
     "The memory is $XDG_DATA_HOME/quorvel/memory.sqlite (~/.local/share/quorvel/...).\n",
     "  --memory FILE       use this memory instead\n"
     "  -o OUT.tmx          (export) the file to write\n"
     "  --translation T     (forget) only the pairs translated as T\n"
     "  --source-lang LANG  add: the original's language of files that name none (default en);\n"
     "                      export: only pairs from this language\n"
     "  --target-lang LANG  add: the translation's language of files that name none (default cs);\n"
     "                      export: only pairs into this language\n",
     kExitStatus},
    {"suggest", quorvel::cli::RunSuggest, "suggest TABLE ID [FILE...] [--memory FILE]",
     "Print up to three translations the memory suggests for entry ID, best first, one per line:\n"
     "\"PERCENT<TAB>translation<TAB>original<TAB>origin\", escaped as find escapes. Originals are\n"
     "compared word by word, ignoring case and diacritics; only the same text scores 100, and\n"
     "nothing under 60 is shown. The translation files are applied in memory first.\n",
     "  --memory FILE       use this memory instead\n"
     "  --source-lang LANG  only pairs from this language\n"
     "  --target-lang LANG  only pairs into this language\n",
     "Exit status: 0 a suggestion, 1 none, 2 a failure or a usage error.\n"},
    {"fill", quorvel::cli::RunFill, "fill TABLE [FILE...] -o OUT.xml [--memory FILE]",
     "Write an XML translation file with every untranslated entry whose original the memory holds\n"
     "exactly, with its newest translation, for review and import; print how many. A translation\n"
     "holding control characters, which XML cannot carry, is left out and counted on stderr.\n",
     "  -o OUT.xml          the file to write\n"
     "  --memory FILE       use this memory instead\n"
     "  --source-lang LANG  only pairs from this language\n"
     "  --target-lang LANG  only pairs into this language\n",
     kExitStatus},
    {"markup", quorvel::cli::RunMarkup, "markup PATH...",
     "Print the markup the originals hold (tags, bracket and brace codes, escapes such as \\n,\n"
     "placeholders), one line per text found: its kind, the text, how often it occurs and the\n"
     "ItemID of the first entry holding it, tab-separated; within a kind the most frequent first.\n"
     "PATH is a table (read with its working file) or a folder of tables. A translation must keep\n"
     "its original's markup: `check` warns where it does not.\n",
     "", kExitStatus},
    {"merge", quorvel::cli::RunMerge, "merge BASE MINE THEIRS -o OUT [--prefer mine|theirs]",
     "Merge two working files (NAME.po) entry by entry, keyed by ItemID, from their common\n"
     "ancestor BASE (empty or missing: both added everything), into OUT. A change one side made\n"
     "is taken; an entry whose English changed keeps its translation to review (fuzzy, with the\n"
     "old English); notes and flags merge the same way. An entry both changed differently keeps\n"
     "MINE's text, is marked for review and printed as \"ITEMID: mine \"...\" theirs \"...\"\".\n"
     "OUT keeps MINE's order and header, then the entries only THEIRS has, by ItemID.\n",
     "  -o OUT           the file to write (may be MINE)\n"
     "  --prefer SIDE    settle every conflict for mine or theirs; none is left\n",
     "Exit status: 0 merged, 1 merged with conflicts, 2 a failure or a usage error.\n"},
    {"merge-driver", quorvel::cli::RunMergeDriver, "merge-driver BASE MINE THEIRS [PATH]",
     "git's merge driver for working files (%O %A %B %P): merges as merge does into MINE and\n"
     "lists the conflicts in .quorvel-conflicts at the top of the work tree, one per line:\n"
     "\"PATH<TAB>ITEMID<TAB>english|translation|note<TAB>mine<TAB>theirs\" (\\N: removed).\n"
     "The file stays valid PO, without conflict markers. 'team init' sets git up to run it.\n",
     "", "Exit status: 0 merged, 1 conflicts or a failure (git then keeps the path unmerged).\n"},
    {"team", quorvel::cli::RunTeam, "team init FOLDER",
     "Set up the git work tree holding FOLDER to merge working files entry by entry: the\n"
     "merge.quorvel driver in the repository's configuration (this program's path) and\n"
     "\"*.po merge=quorvel\" in FOLDER/.gitattributes, which the team commits.\n",
     "", kExitStatus},
    {"apply", quorvel::cli::RunApply, "apply TABLE... [--ascii] [--codepage NAME]",
     "Bring each table up to date with its working file NAME.po, after a pull brought a\n"
     "teammate's translations: the working file's English, translations and review marks are\n"
     "taken as they stand, and the table and its working file are saved.\n",
     "  --ascii          fold Czech and Slovak accented letters to plain letters when saving\n"
     "  --codepage NAME  the code page every text passes through when saving (default\n"
     "                   windows-1250)\n",
     kExitStatus},
    {"consistency", quorvel::cli::RunConsistency, "consistency PATH...",
     "Print each original translated in more than one way, then each of its translations on a\n"
     "line of its own after a tab, with where it stands (FILE:ID), sorted by original. PATH is a\n"
     "table with its XML file beside it, a translation file, or a folder of them.\n",
     "", "Exit status: 0 all consistent, 1 not, 2 a failure or a usage error.\n"},
};

// The options a command's own help lists: its own, then those it shares with others.
std::string CommandOptions(const CommandEntry& command) {
  // A string_view so the name compares with the literals below without building strings.
  const std::string_view name = command.name;
  std::string options = command.options;
  // Shared blocks are appended in a fixed order after the command's own lines. For example, import
  // gets its own -o line, then the import options, then the save options, then the working-file
  // options, then -q and -h.
  if (name == "export" || name == "batch-export") options += kExportOptions;
  if (name == "import" || name == "batch-import") options += kImportOptions;
  if (name == "save" || name == "import" || name == "batch-import") options += kSaveOptions;
  // export also reads translation files through --from, so it lists the import options after its
  // export ones.
  if (name == "export") options += kImportOptions;
  // Commands that never open a table's working file the usual way leave --no-po out; any command
  // added to the table gets it unless it is named here.
  if (name != "info" && name != "status" && name != "memory" && name != "consistency" && name != "merge" &&
      name != "merge-driver" && name != "team" && name != "apply")
    options += kWorkingFileOptions;
  // -q and -h close every command's list; --version appears only in the whole help.
  options += "  -q, --quiet      no progress line\n  -h, --help       show this help\n";
  return options;
}

// Splits text at each newline and prefixes every line with eight spaces. "a\nb" gives "        a\n
// b\n", and so does "a\nb\n": a final newline adds no empty line, and a last line without one
// still gets one.
std::string Indented(const char* text) {
  std::string out;
  for (const char* p = text; *p;) {
    const char* end = std::strchr(p, '\n');
    // The last line has no newline after it, so its end is the terminating NUL.
    if (!end) end = p + std::strlen(p);
    out.append("        ").append(p, end).push_back('\n');
    // At the NUL, p stays on it, so the loop condition ends the walk; after a newline it moves
    // past it.
    p = *end ? end + 1 : end;
  }
  return out;
}

// The whole help: the header, then each command's usage line followed by its indented summary,
// then every shared option block once, and the general exit status.
std::string Usage() {
  std::string usage =
      "Usage: quorvel-cli COMMAND [OPTIONS]\n\n"
      "Translate the string tables (.std) of Dungeon Siege 3 from the command line.\n"
      "Translations travel as XML, PO (gettext) or XLIFF 1.2 files.\n\nCommands:\n";
  for (const CommandEntry& command : kCommands)
    usage.append("  ").append(command.usage).append("\n") += Indented(command.summary);
  usage += "\n'quorvel-cli COMMAND --help' shows a command's options.\n\nOptions:\n";
  // The shared blocks are listed once here rather than under each command; a command's own options
  // appear only in its own help.
  usage += kSaveOptions;
  usage += kExportOptions;
  usage += kImportOptions;
  usage += kWorkingFileOptions;
  // --version is handled by main alone, so it is listed only here.
  usage +=
      "  -q, --quiet      no progress line\n"
      "  -h, --help       show this help\n"
      "  --version        show the version\n\n"
      "Exit status: 0 on success, 1 when the command failed, 2 on a usage error (find, check,\n"
      "status, recover, suggest, consistency: as their help says).\n";
  return usage;
}

std::string CommandHelp(const CommandEntry& command) {
  // Usage line, blank line, summary, the options with the shared ones appended, a blank line, then
  // the exit status.
  return "Usage: quorvel-cli " + std::string(command.usage) + "\n\n" + command.summary + "\nOptions:\n" +
         CommandOptions(command) + "\n" + command.exitStatus;
}

// Levenshtein distance using a single row, O(|a|·|b|) time and O(|b|) memory. Before row i, row[j]
// holds the distance from the first i-1 characters of a to the first j of b; for example, "stat"
// against "stats" is 1, one insertion.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // diagonal holds the previous row's value at j-1, which the row overwrites before it is
    // needed.
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      // The three choices are a deletion (the value above plus 1), an insertion (the new left
      // value plus 1) and a substitution or match from the diagonal.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      // The old row[j] becomes the diagonal for j+1.
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The command a mistyped name most likely meant, or null when none is close.
const CommandEntry* Nearest(std::string_view name) {
  const CommandEntry* best = nullptr;
  // Only read once best is set, so its start value does not matter.
  std::size_t bestDistance = 0;
  for (const CommandEntry& command : kCommands) {
    const std::size_t distance = EditDistance(name, command.name);
    // A strict comparison keeps the first entry of the table among equal distances.
    if (!best || distance < bestDistance) {
      best = &command;
      bestDistance = distance;
    }
  }
  // At least 2 edits are allowed, more for long names: "exprt" (5 letters) allows 2 and is 1 from
  // "export"; a 9-letter name allows 3. For "stat", "stats" at 1 beats "status" at 2.
  const std::size_t allowed = std::max<std::size_t>(2, name.size() / 3);
  // The check on best only matters for an empty table.
  return best && bestDistance <= allowed ? best : nullptr;
}

bool AsksForHelp(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    // Anything after "--" is an argument, so a search text such as "-h" does not ask for help.
    if (a == "--") break;
    if (a == "-h" || a == "--help") return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // The program's own name is dropped; the first element is the command.
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    // No arguments at all prints the whole help on stderr and exits 2.
    std::cerr << Usage();
    return quorvel::cli::kUsage;
  }
  const CommandEntry* command = nullptr;
  // The command is taken only from the first argument, by exact name.
  for (const CommandEntry& candidate : kCommands)
    if (args.front() == candidate.name) command = &candidate;
  // A known command with -h or --help before "--" gets its own help on stdout and exits 0, before
  // anything else is read.
  if (command && AsksForHelp(args)) {
    std::cout << CommandHelp(*command);
    return quorvel::cli::kOk;
  }
  // Otherwise -h anywhere before "--" prints the whole help, so "quorvel-cli typo --help" shows it
  // instead of the unknown-command error. --version wins over any command, as in "save T
  // --version".
  for (const std::string& a : args) {
    if (a == "--") break;
    if (a == "-h" || a == "--help") {
      std::cout << Usage();
      return quorvel::cli::kOk;
    }
    if (a == "--version") {
      // Both values come from the generated version header.
      std::cout << "quorvel-cli " << QUORVEL_VERSION << '\n' << QUORVEL_LICENCE_LINE << '\n';
      return quorvel::cli::kOk;
    }
  }
  // The name is copied before erase shifts the vector.
  const std::string name = args.front();
  // Commands see only their own arguments.
  args.erase(args.begin());
  if (!command) {
    std::cerr << "quorvel-cli: unknown command '" << name << "'";
    // The suggestion appears only when Nearest finds a name close enough.
    if (const CommandEntry* nearest = Nearest(name)) std::cerr << "; did you mean '" << nearest->name << "'?";
    std::cerr << "\nTry 'quorvel-cli --help'.\n";
    // An unknown command is a usage error: exit 2.
    return quorvel::cli::kUsage;
  }
  try {
    // Commands that sort out their own failures, such as find, status and merge, return 2
    // themselves; what they throw is handled below.
    return command->run(args);
  } catch (const quorvel::cli::UsageError& e) {
    // A usage error names the command, adds the help hint and exits 2.
    std::cerr << "quorvel-cli " << name << ": " << e.what() << "\nTry 'quorvel-cli --help'.\n";
    return quorvel::cli::kUsage;
  } catch (const std::exception& e) {
    // Any other error is printed as ErrorText formats it and exits 1; git's merge driver relies on
    // this to keep a path unmerged.
    std::cerr << quorvel::cli::ErrorText(e) << '\n';
    return quorvel::cli::kFailure;
  }
}
