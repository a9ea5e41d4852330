// markup: what markup a game's originals hold, so a team knows what to keep before it translates.
#include <sys/stat.h>

#include <iostream>

#include "checks/markup.h"
#include "cli/cli_common.h"
#include "exchange/batch.h"

namespace quorvel::cli {

int RunMarkup(const std::vector<std::string>& raw) {
  const Args args = ParseArgs(raw, WithWorkingFileOptions({}));
  if (args.positional.empty()) throw UsageError("markup needs at least one PATH");
  std::vector<std::string> tables;
  for (const std::string& path : args.positional) {
    struct stat st {};
    // A path that stat finds to be a folder adds every table under it, recursively, matched by its
    // table mask and named by full path; any other path, including one stat cannot read, is kept
    // as given.
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
      CollectFiles(TableMask(path), tables, kCollectFullPath | kCollectRecursive);
    else
      tables.push_back(path);
  }
  checks::MarkupInventory inventory;
  for (const std::string& path : tables) {
    Progress progress(args, "Reading " + path);
    // Through the document: a saved table holds Czech, its working file the English.
    const working::TranslationDocument document = OpenDocument(args, path, nullptr, progress);
    const TMainFile& table = document.Table();
    // Every entry is handed to the inventory with its item ID, and from these each markup text
    // keeps a count and a first item ID.
    for (std::size_t i = 0; i < table.EntriesHeld(); ++i) {
      const TMainEntry& entry = table.EntryAt(static_cast<std::int64_t>(i));
      inventory.Add(entry.ItemText, entry.ItemID());
    }
  }
  std::string out;
  // Each line holds the kind name, the escaped text, the count and the first item ID, separated by
  // tabs.
  for (const checks::MarkupInventory::Item& item : inventory.Items()) {
    out.append(checks::MarkupKindName(item.kind)).append("\t");
    PutEscaped(out, item.text);
    out.append("\t").append(std::to_string(item.count)).append("\t").append(std::to_string(item.firstItemId));
    out.append("\n");
  }
  std::cout << out;
  std::cout.flush();
  if (!std::cout) throw std::runtime_error("Cannot write the output");
  // The summary goes to stderr, leaving stdout to the tab-separated list alone.
  std::cerr << inventory.Items().size() << " markup texts in " << tables.size()
            << (tables.size() == 1 ? " table\n" : " tables\n");
  return kOk;
}

}  // namespace quorvel::cli
