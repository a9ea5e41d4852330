/*
 * Turns the core's warnings, counts, merge results and errors into the English lines the
 * command-line tool prints, each function building one string and holding no state. Helpers in the
 * anonymous namespaces build the single quotes, comma lists and per-side texts that the public
 * functions join. ErrorText is the one entry for any caught exception. It tries each known error
 * type in turn and falls back to what(). WorkingFileUnreadableText calls back into ErrorText to
 * word the error it wraps.
 */
#include "cli/messages.h"

#include "model/one_line.h"
#include "project/project_counts.h"
#include "spelling/dictionaries.h"

namespace quorvel::cli {

namespace {

// Adds no escaping, so a quote inside `s` is printed as it is.
std::string Quoted(std::string_view s) {
  std::string out = "'";
  out.append(s).append("'");
  return out;
}

// Only the first pair gets the full verb and later pairs are shortened, e.g. two pairs give "'ñ'
// will be saved as 'n', '→' as '?'". With no characters the text is empty.
std::string LostText(const checks::Warning& w) {
  std::string text;
  bool first = true;
  for (const checks::LostCharacter& c : checks::EachCharacterOnce(w.lost)) {
    text.append(first ? "" : ", ").append(Quoted(checks::CharText(c.from)));
    text.append(first ? " will be saved as " : " as ").append(Quoted(checks::CharText(c.to)));
    first = false;
  }
  return text;
}

// Appends each item in single quotes, separated by ", ", with no leading comma; an empty list
// appends nothing.
void AppendList(std::string& text, const std::vector<std::string>& placeholders) {
  for (std::size_t i = 0; i < placeholders.size(); ++i)
    text.append(i ? ", " : "").append(Quoted(placeholders[i]));
}

// The "; " goes in only when both lists are non-empty, e.g. missing {"%s"} and extra {"%d"} give
// "Placeholders: '%s' missing here; '%d' not in the original". With both empty only the
// "Placeholders: " prefix is returned.
std::string PlaceholdersText(const checks::Warning& w) {
  std::string text = "Placeholders: ";
  if (!w.missing.empty()) {
    AppendList(text, w.missing);
    text.append(" missing here");
  }
  if (!w.extra.empty()) {
    if (!w.missing.empty()) text.append("; ");
    AppendList(text, w.extra);
    text.append(" not in the original");
  }
  return text;
}

// Built the same way as PlaceholdersText, with "missing" and "added" as the suffixes.
std::string MarkupText(const checks::Warning& w) {
  std::string text = "markup differs: ";
  if (!w.missing.empty()) {
    AppendList(text, w.missing);
    text.append(" missing");
  }
  if (!w.extra.empty()) {
    if (!w.missing.empty()) text.append("; ");
    AppendList(text, w.extra);
    text.append(" added");
  }
  return text;
}

// Any value other than Added is worded as white space the original has and this text lacks.
// SpacingText calls this only for values that are not Same.
const char* SpaceText(checks::SpaceChange change, bool start) {
  if (change == checks::SpaceChange::Added)
    return start ? "starts with white space, the original does not"
                 : "ends with white space, the original does not";
  return start ? "does not start with white space, the original does"
               : "does not end with white space, the original does";
}

std::string SpacingText(const checks::Warning& w) {
  std::string text = "Spacing: ";
  // `start` records whether a start clause was written, so the end clause gets its "; " only when
  // it follows one.
  const bool start = w.atStart != checks::SpaceChange::Same;
  if (start) text.append(SpaceText(w.atStart, true));
  if (w.atEnd != checks::SpaceChange::Same) text.append(start ? "; " : "").append(SpaceText(w.atEnd, false));
  return text;
}

}  // namespace

// Each kind is routed to its own wording. A kind value not listed in the switch falls through to
// an empty string.
std::string WarningText(const checks::Warning& warning) {
  switch (warning.kind) {
    case checks::WarningKind::LostCharacters:
      return LostText(warning);
    case checks::WarningKind::LineBreaks:
      return "Line breaks: " + std::to_string(warning.originalBreaks) + " in the original, " +
             std::to_string(warning.translationBreaks) + " here";
    case checks::WarningKind::Placeholders:
      return PlaceholdersText(warning);
    case checks::WarningKind::Spacing:
      return SpacingText(warning);
    case checks::WarningKind::Markup:
      return MarkupText(warning);
  }
  return {};
}

// Reports the totals and, as a sample, only the first lost character with its entry.
std::string SaveLossText(const checks::SaveLosses& losses, const CodePage& page) {
  return std::to_string(losses.characters) + " characters in " + std::to_string(losses.entries) +
         " entries cannot be written in " + page.Name() + " and will be replaced (first: entry " +
         std::to_string(losses.firstEntry) + ", '" + checks::CharText(losses.firstFrom) + "' → '" +
         checks::CharText(losses.firstTo) + "').";
}

std::string FileErrorText(const FileError& error) {
  return EnglishFileErrorText(error.Kind(), error.Path(), error.Failure());
}

std::string SaveErrorText(const MyException& error) {
  return "Unable to save file \"" + error.Path() + "\": " + error.Reason();
}

std::string NeedsReviewText(std::size_t count) {
  return std::to_string(count) + " entries need review: their original differs from the table's";
}

// At most kNamed ids are listed, followed by ", …" when there are more. For example, 7 ids
// {3,7,9,11,12,15,20} with taken false give "7 translations in units … were skipped (--fuzzy takes
// them, to review): entries 3, 7, 9, 11, 12, …". Exactly one id switches to the singular forms.
std::string UntranslatedStateText(const std::vector<std::int32_t>& ids, bool taken) {
  constexpr std::size_t kNamed = 5;
  std::string text = std::to_string(ids.size()) +
                     (ids.size() == 1 ? " translation in a unit whose state says untranslated (new, "
                                        "needs-translation) was "
                                      : " translations in units whose state says untranslated (new, "
                                        "needs-translation) were ") +
                     (taken ? "taken in, to review: " : "skipped (--fuzzy takes them, to review): ") +
                     (ids.size() == 1 ? "entry " : "entries ");
  for (std::size_t i = 0; i < ids.size() && i < kNamed; ++i)
    text.append(i ? ", " : "").append(std::to_string(ids[i]));
  if (ids.size() > kNamed) text.append(", …");
  return text;
}

std::string FuzzyToReviewText(std::size_t count) {
  return std::to_string(count) +
         (count == 1 ? " translation marked fuzzy was" : " translations marked fuzzy were") +
         " imported to review";
}

std::string WorkingFileText(const working::WorkingFileCounts& counts) {
  return "Working file: " + std::to_string(counts.translations) + " translations, " +
         std::to_string(counts.toReview) + " to review";
}

std::string WorkingFileLeftOutText(const std::string& path, std::size_t count) {
  return path + ": " + std::to_string(count) + " entries are not in the table and were left out";
}

std::string WorkingFileUnreadableText(const working::WorkingFileUnreadable& error) {
  // Keeps this value when there is no cause, or when the cause is not a std::exception.
  std::string why = "unknown error";
  try {
    // The stored cause is rethrown only so that the catch clauses can recover its type; an empty
    // exception_ptr skips the rethrow.
    if (error.Cause()) std::rethrow_exception(error.Cause());
  } catch (const std::exception& cause) {
    // Goes back through ErrorText, so a wrapped file or git error keeps its own wording.
    why = ErrorText(cause);
  } catch (...) {
  }
  return "Cannot read the working file \"" + error.Path() + "\": " + why +
         "\nNothing was written; --no-po leaves the working file out (a save then writes the table alone).";
}

namespace {

// An empty optional means that side deleted the text. A present text is quoted and flattened by
// AppendOneLine.
void AppendConflictSide(std::string& out, const std::optional<std::string>& text) {
  if (!text) {
    out += "(removed)";
    return;
  }
  out += '"';
  AppendOneLine(out, *text);
  out += '"';
}

}  // namespace

// Only the English and Note parts get a label; other parts show just the key. For example, key
// "K1" with mine removed and theirs "x" gives K1: mine (removed) theirs "x".
std::string MergeConflictText(const team::MergeConflict& conflict) {
  std::string text = conflict.key + ": ";
  if (conflict.part == team::ConflictPart::English) text += "English: ";
  if (conflict.part == team::ConflictPart::Note) text += "note: ";
  text += "mine ";
  AppendConflictSide(text, conflict.mine);
  text += " theirs ";
  AppendConflictSide(text, conflict.theirs);
  return text;
}

std::string MergeSummaryText(const team::MergeResult& result) {
  const team::MergeCounts& c = result.counts;
  // The singular "conflict" is used only when there is exactly one conflict.
  return "Merged " + std::to_string(c.entries) + " entries: " + std::to_string(c.fromTheirs) +
         " with their changes, " + std::to_string(c.added) + " added, " + std::to_string(c.removed) +
         " removed, " + std::to_string(c.toReview) + " to review, " +
         std::to_string(result.conflicts.size()) +
         (result.conflicts.size() == 1 ? " conflict" : " conflicts");
}

std::string GitErrorText(const team::GitError& error) {
  switch (error.Kind()) {
    case team::GitErrorKind::Missing:
      return "git cannot be run (" + error.Detail() +
             "): install git, or put it on PATH, to translate as a team through a git repository";
    case team::GitErrorKind::NotWorkTree:
      // The detail is appended only when git reported one.
      return "\"" + error.Folder() + "\" is not in a git work tree (git init or git clone makes one)" +
             (error.Detail().empty() ? "" : ": " + error.Detail());
    // Failed, and any kind not listed, ends in the generic "git failed" line below.
    case team::GitErrorKind::Failed:
      break;
  }
  return "git failed: " + error.Detail();
}

std::string KeyMismatchText(const team::KeyMismatch& error) {
  return "\"" + error.ByItemId() + "\" keys its entries by ItemID, \"" + error.ByPosition() +
         "\" by position, so their entries cannot be matched; open and save the table of \"" +
         error.ByPosition() + "\" with this version first, then merge again";
}

// The casts run in order and the first match wins. A type that derives from two listed types is
// therefore worded by the earlier branch.
std::string ErrorText(const std::exception& error) {
  if (const auto* file = dynamic_cast<const FileError*>(&error)) return FileErrorText(*file);
  if (const auto* unreadable = dynamic_cast<const working::WorkingFileUnreadable*>(&error))
    return WorkingFileUnreadableText(*unreadable);
  if (const auto* save = dynamic_cast<const MyException*>(&error)) return SaveErrorText(*save);
  if (const auto* git = dynamic_cast<const team::GitError*>(&error)) return GitErrorText(*git);
  if (const auto* keys = dynamic_cast<const team::KeyMismatch*>(&error)) return KeyMismatchText(*keys);
  if (const auto* damaged = dynamic_cast<const project::DamagedTable*>(&error)) {
    // A file shorter than the header gets its own message. Otherwise the counts show how far
    // reading got.
    if (damaged->NoHeader())
      return "\"" + damaged->Path() + "\" is not a string table: it is shorter than a table's header";
    return "\"" + damaged->Path() + "\" is damaged or not a string table: only " +
           std::to_string(damaged->EntriesRead()) + " of the " + std::to_string(damaged->EntriesDeclared()) +
           " entries its header declares could be read";
  }
  if (const auto* dictionary = dynamic_cast<const spelling::UnusableDictionary*>(&error))
    return "The spelling dictionary " + dictionary->Name() + " cannot be used: \"" + dictionary->Path() +
           "\" is not a Hunspell dictionary";
  // Any error of a type not listed above is shown by its own what() text.
  return error.what();
}

}  // namespace quorvel::cli
