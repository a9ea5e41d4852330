// A folder of tables as one project on the command line: stats and find over it, replace in its
// translations, and its report.
#include "cli/cmd_project.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <mutex>

#include "cli/loss_guard.h"
#include "cli/messages.h"
#include "exchange/batch.h"
#include "model/atomic_file.h"
#include "model/one_line.h"
#include "project/counts_cache.h"
#include "project/project_report.h"
#include "project/text_replace.h"
#include "search/find.h"

namespace quorvel::cli {

namespace {

// Wraps AppendOneLine so its result can be used inside string expressions.
std::string OneLine(std::string_view text) {
  std::string out;
  AppendOneLine(out, text);
  return out;
}

// Only the suffixes .std and .STD count, and something must come before them: "a.std" is a table
// name, while ".std" and "a.Std" are not.
bool IsTableName(const std::string& path) {
  return path.size() > 4 &&
         (path.compare(path.size() - 4, 4, ".std") == 0 || path.compare(path.size() - 4, 4, ".STD") == 0);
}

// The stored exception is rethrown only to recover its type: a std::exception gives ErrorText's
// text, and anything else gives "unknown error".
std::string ErrorOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return ErrorText(e);
  } catch (...) {
    return "unknown error";
  }
}

// The project's counts, from the cache where the files have not changed.
project::ReadResult ReadProject(const Args& args, const std::vector<ProjectTable>& tables) {
  // --no-po sets workingFile off; the code page comes from the option.
  project::ReadOptions options;
  options.settings.workingFile = !args.Has("--no-po");
  options.settings.save.codePage = CodePageOption(args);
  std::unique_ptr<project::CountsCache> cache;
  // Only CacheError is absorbed, leaving cache null so ReadCounts is given nullptr; other
  // exceptions propagate.
  try {
    cache = std::make_unique<project::CountsCache>(project::CountsCache::DefaultPath());
  } catch (const project::CacheError&) {
    // Without a cache every table is read: slower, never wrong.
  }
  Progress progress(args, "Reading");
  // The callback holds progress by reference, and progress outlives the ReadCounts call below.
  options.progress = [&](std::size_t done, std::size_t total) { progress.Update(done, total); };
  std::vector<std::string> paths;
  paths.reserve(tables.size());
  // Paths go in table order, because RunProjectStats pairs rows[i] with tables[i] and relies on
  // that order.
  for (const ProjectTable& table : tables) paths.push_back(table.path);
  project::ReadResult result = project::ReadCounts(paths, cache.get(), options);
  progress.Clear();
  return result;
}

std::string CountsJson(const project::TableCounts& c) {
  return "\"entries\": " + std::to_string(c.entries) + ", \"translated\": " + std::to_string(c.translated) +
         ", \"review\": " + std::to_string(c.toReview) +
         ", \"untranslated\": " + std::to_string(c.untranslated) +
         ", \"warnings\": " + std::to_string(c.Warnings()) + ", \"words\": " + std::to_string(c.words);
}

// The same six figures as CountsJson, in the order of the header that RunProjectStats prints.
std::string CountsColumns(const project::TableCounts& c) {
  return std::to_string(c.entries) + '\t' + std::to_string(c.translated) + '\t' + std::to_string(c.toReview) +
         '\t' + std::to_string(c.untranslated) + '\t' + std::to_string(c.Warnings()) + '\t' +
         std::to_string(c.words);
}

// Goes through stdio and checks ferror after the flush, so a failed write throws.
void WriteOut(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
  if (std::ferror(stdout)) throw std::runtime_error("Cannot write the output");
}

const char* KindName(checks::WarningKind kind) {
  switch (kind) {
    case checks::WarningKind::LostCharacters:
      return "Characters the code page loses";
    case checks::WarningKind::LineBreaks:
      return "Line breaks";
    case checks::WarningKind::Placeholders:
      return "Placeholders";
    case checks::WarningKind::Spacing:
      return "Spacing";
    case checks::WarningKind::Markup:
      return "Markup";
  }
  // Reached only for a value that no case names.
  return "";
}

// A pattern RE2 refuses is a mistake in how the command was called.
project::TextReplacer MakeReplacer(const project::ReplaceQuery& query) {
  try {
    return project::TextReplacer(query);
  } catch (const project::PatternError& e) {
    throw UsageError("not a regular expression: " + e.Reason());
  }
}

}  // namespace

bool IsFolder(const std::string& path) {
  struct stat st {};
  // A path that stat cannot read counts as no folder.
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsProjectCall(const Args& args) {
  // A folder anywhere decides at once; otherwise the call needs two or more paths, all of them
  // table names. "a.std b.std" is a project, while "a.std" alone and "a.std b.po" are not.
  bool allTables = args.positional.size() > 1;
  for (const std::string& path : args.positional) {
    if (IsFolder(path)) return true;
    allTables = allTables && IsTableName(path);
  }
  return allTables;
}

std::vector<ProjectTable> ProjectTables(const std::vector<std::string>& paths, bool& incomplete) {
  std::vector<ProjectTable> tables;
  for (const std::string& path : paths) {
    const project::ProjectListing listing = project::ListProject(path);
    // A table found under a folder is listed relative to that folder; a path given directly is
    // listed as given.
    for (const std::string& table : listing.tables)
      tables.push_back({table, IsFolder(path) ? project::RelativePath(path, table) : table});
    for (const auto& [folder, error] : listing.unreadableFolders) {
      std::cerr << FileErrorText(FileError::CannotOpen(folder + "/", error)) << '\n';
      // incomplete is only ever set here, never cleared, so callers start it at false.
      incomplete = true;
    }
  }
  return tables;
}

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (byte < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

const char* SeverityName(project::Severity severity) {
  switch (severity) {
    case project::Severity::Critical:
      return "critical";
    case project::Severity::Functional:
      return "functional";
    case project::Severity::Cosmetic:
      return "cosmetic";
  }
  // Reached only for a value that no case names.
  return "";
}

int RunProjectStats(const Args& args) {
  bool incomplete = false;
  const std::vector<ProjectTable> tables = ProjectTables(args.positional, incomplete);
  // result.rows follows the order of tables, and both output forms index the two together.
  const project::ReadResult result = ReadProject(args, tables);
  const project::TableCounts total = result.Total();
  std::string out;
  if (args.Has("--json")) {
    out = "{\"tables\": [";
    for (std::size_t i = 0; i < tables.size(); ++i) {
      const project::TableRow& row = result.rows[i];
      // The first element takes no leading comma.
      out += i ? ",\n  {" : "\n  {";
      out += "\"path\": " + JsonString(tables[i].listed) + ", ";
      // A table that failed shows its error in place of its counts, in both output forms.
      out += row.Failed() ? "\"error\": " + JsonString(ErrorOf(row.error)) : CountsJson(row.counts);
      out += "}";
    }
    out += "],\n \"total\": {" + CountsJson(total) + "}}\n";
  } else {
    out = "table\tentries\ttranslated\treview\tuntranslated\twarnings\twords\n";
    for (std::size_t i = 0; i < tables.size(); ++i) {
      const project::TableRow& row = result.rows[i];
      out += OneLine(tables[i].listed) + '\t';
      out += row.Failed() ? "error: " + OneLine(ErrorOf(row.error)) : CountsColumns(row.counts);
      out += '\n';
    }
    out += "total\t" + CountsColumns(total) + '\n';
  }
  WriteOut(out);
  // The output is written in full even when a table failed or a folder was unreadable; either case
  // still returns kFailure.
  return result.Errors() > 0 || incomplete ? kFailure : kOk;
}

int RunProjectFind(const Args& args, bool prefixPaths) {
  // The text is the last argument; every one before it is a table or a folder.
  std::vector<std::string> paths(args.positional.begin(), args.positional.end() - 1);
  // Regular expressions and whole words go through the replace's matching, with nothing to
  // replace; plain text through the editor's find.
  std::optional<project::TextReplacer> matcher;
  if (args.Has("--regex") || args.Has("--whole-words")) {
    project::ReplaceQuery pattern;
    pattern.find = args.positional.back();
    pattern.matchCase = args.Has("--match-case");
    pattern.wholeWords = args.Has("--whole-words");
    pattern.regex = args.Has("--regex");
    try {
      matcher.emplace(pattern);
    } catch (const project::PatternError& e) {
      throw UsageError("not a regular expression: " + e.Reason());
    }
  }
  search::Query query;
  query.text = args.positional.back();
  query.matchCase = args.Has("--match-case");
  // --in defaults to both; an unknown field name is a usage error.
  const std::optional<search::Field> field = search::FieldNamed(args.Value("--in", "both"));
  if (!field) throw UsageError("--in takes original, translation or both");
  query.in = *field;
  bool incomplete = false, any = false, failed = false;
  const std::vector<ProjectTable> tables = ProjectTables(paths, incomplete);
  Progress progress(args, "Searching");
  std::string line;
  for (std::size_t t = 0; t < tables.size(); ++t) {
    try {
      working::TranslationDocument document = OpenDocument(args, tables[t].path, nullptr, progress);
      const TMainFile& table = document.Table();
      std::vector<std::uint8_t> flags;
      if (matcher) {
        flags.resize(table.EntriesHeld());
        for (std::int32_t id = 0; id < static_cast<std::int32_t>(flags.size()); ++id) {
          // Original tests only the original, Translation only the translation, and both tests
          // each; the translation side is tested only where HasFakeString holds.
          const bool original = query.in != search::Field::Translation;
          const bool translation = query.in != search::Field::Original;
          flags[static_cast<std::size_t>(id)] =
              (original && matcher->Contains(table.EntryAt(id).ItemText)) ||
              (translation && table.HasFakeString(id) && matcher->Contains(table.GetFakeString(id)));
        }
      } else {
        flags = search::MatchFlags(table, query);
      }
      // Cleared before a table's matches are printed, so the progress display does not mix with
      // them.
      progress.Clear();
      for (std::size_t id = 0; id < flags.size(); ++id) {
        if (!flags[id]) continue;
        any = true;
        const auto i = static_cast<std::int32_t>(id);
        // line is reused across matches; each one starts with the listed path only when
        // prefixPaths is set.
        line = prefixPaths ? OneLine(tables[t].listed) + '\t' : std::string();
        line += std::to_string(id) + '\t';
        PutEscaped(line, table.EntryAt(i).ItemText);
        line += '\t';
        PutEscaped(line, table.GetFakeString(i));
        line += '\n';
        std::cout << line;
      }
    } catch (const std::exception& e) {
      // A table that fails is reported on stderr, and the search goes on to the next table.
      progress.Clear();
      std::cerr << ErrorText(e) << '\n';
      failed = true;
    }
    // Progress moves on after each table, whether it failed or not.
    progress.Update(t + 1, tables.size());
  }
  progress.Clear();
  std::cout.flush();
  if (!std::cout) throw std::runtime_error("Cannot write the output");
  // As grep: a table that could not be searched is a failure even when others matched.
  if (failed || incomplete) return kUsage;
  return any ? kOk : kFailure;
}

int RunReplace(const std::vector<std::string>& raw) {
  const Args args = ParseArgs(raw, WithWorkingFileOptions({{"--match-case", false},
                                                           {"--whole-words", false},
                                                           {"--regex", false},
                                                           {"--dry-run", false},
                                                           {"--codepage", true}}));
  if (args.positional.size() < 3) throw UsageError("replace needs a PATH, a FIND text and a REPLACEMENT");
  project::ReplaceQuery query;
  // Arguments are read from the end: the last positional is the replacement, the one before it the
  // find text, and all earlier ones are paths. So "replace games old new" searches games for old.
  query.find = args.positional[args.positional.size() - 2];
  query.replacement = args.positional.back();
  // An empty find text is refused outright.
  if (query.find.empty()) throw UsageError("replace needs a FIND text that is not empty");
  query.matchCase = args.Has("--match-case");
  query.wholeWords = args.Has("--whole-words");
  query.regex = args.Has("--regex");
  const bool dryRun = args.Has("--dry-run");
  const std::vector<std::string> paths(args.positional.begin(), args.positional.end() - 2);
  TSaveOptions save;
  save.codePage = CodePageOption(args);

  bool incomplete = false, failed = false;
  const std::vector<ProjectTable> tables = ProjectTables(paths, incomplete);
  // Built before any table is opened, so a bad pattern stops the command before anything is
  // touched.
  project::TextReplacer replacer = MakeReplacer(query);
  std::size_t replaced = 0, changedTables = 0;
  Progress progress(args, "Replacing");
  for (const ProjectTable& table : tables) {
    // Each table is its own piece of work: one that fails is named, and the others stand.
    try {
      // Opened with the --codepage value, the same one the save options carry.
      working::TranslationDocument document = OpenDocument(args, table.path, save.codePage, progress);
      progress.Clear();
      TMainFile& file = document.Table();
      std::size_t hits = 0;
      std::string out;
      for (std::int32_t id = 0; id < static_cast<std::int32_t>(file.EntriesHeld()); ++id) {
        // Translations only: an entry without one holds its original, which is never changed.
        if (!file.IsTranslated(id)) continue;
        const std::string before(file.GetFakeString(id));
        // nullopt skips the entry; otherwise LastCount() is added to hits, the number the summary
        // reports.
        const std::optional<std::string> after = replacer.Replace(before);
        if (!after) continue;
        hits += replacer.LastCount();
        // One line per changed entry: listed path, id, old text, arrow and new text, each
        // flattened by OneLine.
        out += OneLine(table.listed) + ':' + std::to_string(id) + ": " + OneLine(before) + " \u2192 " +
               OneLine(*after) + '\n';
        // A dry run reports and counts the change but leaves the entry as it was.
        if (dryRun) continue;
        // A replace is no review: an entry to review stays so, against the English it was.
        const bool toReview = file.NeedsReview(id);
        // Both values are read before SetString, so the review mark can be put back with the
        // English it had.
        const std::string previous(file.ReviewOriginal(id));
        file.SetString(id, *after);
        if (toReview) file.MarkForReview(id, previous);
      }
      // A table with no hit is neither saved nor counted among the changed tables.
      if (hits == 0) continue;
      if (!dryRun) {
        TSaveOptions options = save;
        // The guard sees the table before the save and is attached to its options; After runs only
        // once the save has returned.
        LossGuard guard(args, options);
        guard.Before(file, table.path);
        guard.Attach(options);
        SaveDocument(document, table.path, SaveOptionsFor(args, document, options, progress), progress);
        progress.Clear();
        guard.After();
      }
      // The lines are printed only after a successful save: a save that throws skips them, and
      // that table's hits are not added.
      WriteOut(out);
      replaced += hits;
      ++changedTables;
    } catch (const std::exception& e) {
      progress.Clear();
      std::cerr << ErrorText(e) << '\n';
      failed = true;
    }
  }
  progress.Clear();
  WriteOut((dryRun ? "Would replace " : "Replaced ") + std::to_string(replaced) + " in " +
           std::to_string(changedTables) + " tables\n");
  // A failed table or an unreadable subfolder gives kFailure even when other tables were changed.
  return failed || incomplete ? kFailure : kOk;
}

int RunReport(const std::vector<std::string>& raw) {
  const Args args = ParseArgs(raw, WithWorkingFileOptions({{"-o", true}, {"--codepage", true}}));
  if (args.positional.size() != 1) throw UsageError("report needs exactly one PATH");
  if (!args.Has("-o")) throw UsageError("report needs -o OUT.html");
  bool incomplete = false;
  // The one PATH may be a folder or a single table.
  const std::vector<ProjectTable> tables = ProjectTables(args.positional, incomplete);
  const project::ReadResult result = ReadProject(args, tables);

  const std::string& root = args.positional[0];
  project::ReportTexts texts;
  // Trailing slashes are dropped and the last component kept: "games/demo/" gives "demo", and "/"
  // stays "/", since a one-character name is never cut.
  std::string name = root;
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  if (const std::size_t slash = name.rfind('/'); slash != std::string::npos && name.size() > 1)
    name = name.substr(slash + 1);
  texts.title = "Translation of " + name;
  char date[32];
  const std::time_t now = std::time(nullptr);
  // localtime_r fills local rather than a shared static buffer.
  std::tm local{};
  ::localtime_r(&now, &local);
  // "%Y-%m-%d %H:%M" gives sixteen characters, well inside the 32-byte buffer.
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M", &local);
  texts.date = date;
  // texts hands ReportHtml its wording and the functions it calls to name errors, kinds and
  // severities.
  texts.errorText = ErrorOf;
  texts.kindName = KindName;
  texts.severityName = [](checks::WarningKind kind) {
    return std::string(SeverityName(project::SeverityOf(kind)));
  };
  texts.warningsHeading = "Warnings";
  texts.tablesHeading = "Tables";
  texts.warningColumns = {"Kind", "Severity", "Count"};
  texts.tableColumns = {"Table",        "Translated", "Entries",   "To review",
                        "Untranslated", "Warnings",   "Words left"};
  texts.summary = [](const project::TableCounts& total) {
    return std::to_string(total.translated) + " of " + std::to_string(total.entries) +
           " entries translated, " + std::to_string(total.toReview) + " to review, " +
           std::to_string(total.words) + " words left";
  };
  // A folder names the tables relative to itself; a single table by its own name.
  const std::string page = project::ReportHtml(IsFolder(root) ? root : std::string(), result, texts);
  const std::string target = args.Value("-o");
  // The page is written and committed through AtomicFile; a system_error along the way becomes a
  // CannotWrite error that names the target and carries the error code's value.
  AtomicFile out(target);
  try {
    out.Write(page.data(), page.size());
    out.Commit();
  } catch (const std::system_error& e) {
    throw FileError::CannotWrite(target, e.code().value());
  }
  // As with stats, a failed table or an unreadable subfolder makes the result kFailure, after the
  // report has been written.
  return result.Errors() > 0 || incomplete ? kFailure : kOk;
}

}  // namespace quorvel::cli
