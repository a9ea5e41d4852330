/*
 * Runs the memory, suggest, fill and consistency commands. Each one parses its options, rejects
 * bad calls with UsageError, opens the memory store at --memory or at the store's default path,
 * and writes its results to stdout through WriteOut. Commands that only read open the store
 * read-only, while memory add and memory forget open it without that access. suggest and
 * consistency run their work inside WithFailureAsTwo: finding nothing yields kFailure, any other
 * error is printed and yields kUsage, and usage errors still reach the caller. fill builds a
 * memory index, finds fills for a table and writes them as an XML patch file.
 */
#include "cli/cmd_memory.h"

#include <charconv>
#include <iostream>
#include <optional>

#include "cli/cli_common.h"
#include "exchange/xml_exchange.h"
#include "memory/consistency.h"
#include "memory/fill.h"
#include "memory/learn.h"
#include "memory/memory_index.h"
#include "memory/memory_store.h"
#include "memory/tmx.h"

namespace quorvel::cli {

namespace {

const AcceptedOption kMemoryOption{"--memory", true};
const AcceptedOption kSourceLang{"--source-lang", true};
const AcceptedOption kTargetLang{"--target-lang", true};

// An empty or absent --memory falls back to the store's default path.
std::string MemoryPath(const Args& args) {
  const std::string path = args.Value("--memory");
  return path.empty() ? memory::MemoryStore::DefaultPath() : path;
}

memory::LanguageFilter FilterOf(const Args& args) {
  return {args.Value("--source-lang"), args.Value("--target-lang")};
}

// Flushing and then testing the stream turns a failed write to stdout into an exception instead of
// a silent success.
void WriteOut(const std::string& text) {
  std::cout << text;
  std::cout.flush();
  if (!std::cout) throw std::runtime_error("Cannot write the output");
}

// As grep and find do: a failure exits with 2, since 1 already means "none".
template <typename Fn>
int WithFailureAsTwo(Fn&& fn) {
  // The result of fn is returned as is. UsageError is rethrown for the caller's usage handling,
  // and any other std::exception is printed to stderr and mapped to kUsage, which keeps kFailure
  // for nothing found.
  try {
    return fn();
  } catch (const UsageError&) {
    throw;
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return kUsage;
  }
}

int MemoryAdd(const Args& args) {
  // positional[0] is the action, so the files to learn begin at index 1.
  if (args.positional.size() < 2) throw UsageError("memory add needs at least one FILE");
  memory::DefaultLanguages languages;
  // Each language starts from DefaultLanguages' value, is replaced by the option when one is
  // given, and is normalized either way.
  languages.source = memory::NormalizeLanguage(args.Value("--source-lang", languages.source));
  languages.target = memory::NormalizeLanguage(args.Value("--target-lang", languages.target));
  memory::MemoryStore store(MemoryPath(args));
  Progress progress(args, "Learning");
  const std::size_t added =
      memory::LearnFiles(store, std::vector<std::string>(args.positional.begin() + 1, args.positional.end()),
                         languages, progress.Callback());
  // Cleared before the count is written, so the progress display and the result do not mix.
  progress.Clear();
  WriteOut(std::to_string(added) + (added == 1 ? " new pair\n" : " new pairs\n"));
  return kOk;
}

int MemoryExport(const Args& args) {
  // The only positional here is the action itself.
  if (args.positional.size() != 1) throw UsageError("memory export takes no FILE; name the output with -o");
  const std::string out = args.Value("-o");
  if (out.empty()) throw UsageError("memory export needs -o OUT.tmx");
  const memory::MemoryStore store(MemoryPath(args), memory::MemoryAccess::ReadOnly);
  const memory::TmxExport result = memory::WriteTmx(store, out, FilterOf(args));
  // Pairs left out are counted on stderr; the written count still goes to stdout.
  if (result.unwritable)
    std::cerr << result.unwritable
              << " pairs left out: they hold control characters, which TMX cannot carry\n";
  WriteOut(std::to_string(result.written) + " pairs written\n");
  return kOk;
}

int MemoryStatsCommand(const Args& args) {
  if (args.positional.size() != 1) throw UsageError("memory stats takes no FILE");
  const memory::MemoryStore store(MemoryPath(args), memory::MemoryAccess::ReadOnly);
  const memory::MemoryStats stats = store.Stats();
  std::string out = "memory: " + store.Path() + "\npairs: " + std::to_string(stats.pairs) + "\nlanguages:\n";
  for (const auto& [name, count] : stats.languages) out += "  " + name + ": " + std::to_string(count) + "\n";
  out += "origins:\n";
  for (const auto& [name, count] : stats.origins) {
    out += "  ";
    // Origin names are escaped, unlike the language names above.
    PutEscaped(out, name);
    out += ": " + std::to_string(count) + "\n";
  }
  WriteOut(out);
  return kOk;
}

int MemoryForget(const Args& args) {
  // Exactly the action and one original.
  if (args.positional.size() != 2) throw UsageError("memory forget needs exactly one ORIGINAL");
  if (args.Has("--source-lang") || args.Has("--target-lang"))
    throw UsageError("memory forget takes no languages: it forgets the pairs in every language");
  memory::MemoryStore store(MemoryPath(args));
  // A --translation that is given, even an empty one, reaches Forget as a pointer; without it,
  // Forget gets nullptr.
  const std::optional<std::string> translation =
      args.Has("--translation") ? std::optional<std::string>(args.Value("--translation")) : std::nullopt;
  const std::size_t removed = store.Forget(args.positional[1], translation ? &*translation : nullptr);
  WriteOut(std::to_string(removed) + (removed == 1 ? " pair forgotten\n" : " pairs forgotten\n"));
  return kOk;
}

}  // namespace

int RunMemory(const std::vector<std::string>& raw) {
  const Args args =
      ParseArgs(raw, {kMemoryOption, kSourceLang, kTargetLang, {"-o", true}, {"--translation", true}});
  // With no positional the action is empty and falls through to the last usage error.
  const std::string action = args.positional.empty() ? "" : args.positional[0];
  if (args.Has("--translation") && action != "forget")
    throw UsageError("--translation belongs to memory forget");
  if (action == "add") return MemoryAdd(args);
  if (args.Has("-o") && action != "export") throw UsageError("-o belongs to memory export");
  if (action == "export") return MemoryExport(args);
  if (action == "stats") return MemoryStatsCommand(args);
  if (action == "forget") return MemoryForget(args);
  throw UsageError(action.empty() ? "memory needs add, export, stats or forget"
                                  : "unknown memory command '" + action + "'");
}

int RunSuggest(const std::vector<std::string>& raw) {
  const Args args = ParseArgs(raw, WithWorkingFileOptions({kMemoryOption, kSourceLang, kTargetLang}));
  if (args.positional.size() < 2) throw UsageError("suggest needs a TABLE and an ID");
  const std::string& idText = args.positional[1];
  std::int32_t id = -1;
  // The whole text must parse, so "12x" stops early and is refused. Empty text leaves ptr at the
  // end but id at its starting -1, and an out-of-range number also leaves id at -1. Both therefore
  // fail the id < 0 test, as "-3" does.
  if (std::from_chars(idText.data(), idText.data() + idText.size(), id).ptr !=
          idText.data() + idText.size() ||
      id < 0)
    throw UsageError("'" + idText + "' is not an entry ID");
  return WithFailureAsTwo([&] {
    const TMainFile table = LoadWithXml(args, 2);
    const std::string_view original = table.EntryAt(id).ItemText;
    const memory::MemoryStore store(MemoryPath(args), memory::MemoryAccess::ReadOnly);
    const memory::MemoryIndex index = memory::MemoryIndex::Build(store, FilterOf(args));
    std::string out;
    // Each suggestion becomes one line: score, translation, original and origin, separated by
    // tabs, with each text escaped.
    const std::vector<memory::Suggestion> suggestions = index.Suggest(original);
    for (const memory::Suggestion& s : suggestions) {
      out += std::to_string(s.score);
      out += '\t';
      PutEscaped(out, s.translation);
      out += '\t';
      PutEscaped(out, s.original);
      out += '\t';
      PutEscaped(out, memory::OriginText(s));
      out += '\n';
    }
    WriteOut(out);
    // When nothing is suggested, nothing is printed and kFailure is returned, as grep does for no
    // match.
    return suggestions.empty() ? kFailure : kOk;
  });
}

int RunFill(const std::vector<std::string>& raw) {
  const Args args =
      ParseArgs(raw, WithWorkingFileOptions({kMemoryOption, kSourceLang, kTargetLang, {"-o", true}}));
  if (args.positional.empty()) throw UsageError("fill needs a TABLE");
  const std::string out = args.Value("-o");
  if (out.empty()) throw UsageError("fill needs -o OUT.xml");
  // table, read with its XML files, is where the fills are found; filled, loaded from the same
  // path by LoadTable, receives them.
  const TMainFile table = LoadWithXml(args, 1);
  const memory::MemoryStore store(MemoryPath(args), memory::MemoryAccess::ReadOnly);
  const memory::MemoryIndex index = memory::MemoryIndex::Build(store, FilterOf(args));
  // A table of its own holds only what the memory fills, so the file has exactly those
  // entries, each with its original for the review.
  TMainFile filled = LoadTable(args.positional[0]);
  std::vector<memory::Fill> fills = memory::FillsInTable(table, index);
  // Fills the XML cannot carry are removed from fills, and their number is returned for the notice
  // below.
  const std::size_t unwritable = memory::DropFillsXmlCannotCarry(fills);
  for (const memory::Fill& fill : fills) {
    // A saved table holds translations where its working file holds the English: the file
    // carries the English the fill was found for.
    if (const std::string_view english = table.EntryAt(fill.id).ItemText;
        filled.EntryAt(fill.id).ItemText != english)
      filled.SetOriginal(fill.id, english);
    filled.SetString(fill.id, fill.translation);
  }
  // Counted after the drop, so the figure printed leaves out the entries reported as left out.
  const std::size_t count = fills.size();
  if (unwritable)
    std::cerr << unwritable << (unwritable == 1 ? " entry" : " entries")
              << " left out: the memory's translation holds control characters, which an XML file cannot "
                 "carry\n";
  Progress progress(args, "Writing");
  SavePatchesXML(filled, out, false, progress.Callback());
  progress.Clear();
  WriteOut("Filled " + std::to_string(count) + (count == 1 ? " entry\n" : " entries\n"));
  return kOk;
}

int RunConsistency(const std::vector<std::string>& raw) {
  const Args args = ParseArgs(raw, {});
  if (args.positional.empty()) throw UsageError("consistency needs at least one PATH");
  return WithFailureAsTwo([&] {
    memory::ConsistencyCheck check;
    // Every path is added before Result is asked for.
    for (const std::string& path : args.positional) check.AddPath(path);
    const std::vector<memory::InconsistentOriginal> result = check.Result();
    std::string out;
    for (const memory::InconsistentOriginal& item : result) {
      PutEscaped(out, item.original);
      out += '\n';
      for (const memory::Rendering& rendering : item.renderings) {
        out += '\t';
        PutEscaped(out, rendering.translation);
        out += '\t';
        // Places are joined by spaces; a place with a negative id prints its file alone, with no
        // ":id".
        for (std::size_t i = 0; i < rendering.places.size(); ++i) {
          if (i) out += ' ';
          PutEscaped(out, rendering.places[i].file);
          if (rendering.places[i].id >= 0) out += ":" + std::to_string(rendering.places[i].id);
        }
        out += '\n';
      }
    }
    WriteOut(out);
    std::cerr << result.size() << (result.size() == 1 ? " original" : " originals")
              << " translated in more than one way, in " << check.FilesRead() << " files\n";
    // kOk only when the check found nothing.
    return result.empty() ? kOk : kFailure;
  });
}

}  // namespace quorvel::cli
