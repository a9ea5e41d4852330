#include "cli/messages.h"

#include "spelling/dictionaries.h"

namespace quorvel::cli {

namespace {

std::string Quoted(std::string_view s) {
  std::string out = "'";
  out.append(s).append("'");
  return out;
}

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

void AppendList(std::string& text, const std::vector<std::string>& placeholders) {
  for (std::size_t i = 0; i < placeholders.size(); ++i)
    text.append(i ? ", " : "").append(Quoted(placeholders[i]));
}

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

const char* SpaceText(checks::SpaceChange change, bool start) {
  if (change == checks::SpaceChange::Added)
    return start ? "starts with white space, the original does not"
                 : "ends with white space, the original does not";
  return start ? "does not start with white space, the original does"
               : "does not end with white space, the original does";
}

std::string SpacingText(const checks::Warning& w) {
  std::string text = "Spacing: ";
  const bool start = w.atStart != checks::SpaceChange::Same;
  if (start) text.append(SpaceText(w.atStart, true));
  if (w.atEnd != checks::SpaceChange::Same) text.append(start ? "; " : "").append(SpaceText(w.atEnd, false));
  return text;
}

}  // namespace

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
  }
  return {};
}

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
  std::string why = "unknown error";
  try {
    if (error.Cause()) std::rethrow_exception(error.Cause());
  } catch (const std::exception& cause) {
    why = ErrorText(cause);
  } catch (...) {
  }
  return "Cannot read the working file \"" + error.Path() + "\": " + why +
         "\nNothing was written; --no-po leaves the working file out (a save then writes the table alone).";
}

std::string ErrorText(const std::exception& error) {
  if (const auto* file = dynamic_cast<const FileError*>(&error)) return FileErrorText(*file);
  if (const auto* unreadable = dynamic_cast<const working::WorkingFileUnreadable*>(&error))
    return WorkingFileUnreadableText(*unreadable);
  if (const auto* save = dynamic_cast<const MyException*>(&error)) return SaveErrorText(*save);
  if (const auto* dictionary = dynamic_cast<const spelling::UnusableDictionary*>(&error))
    return "The spelling dictionary " + dictionary->Name() + " cannot be used: \"" + dictionary->Path() +
           "\" is not a Hunspell dictionary";
  return error.what();
}

}  // namespace quorvel::cli
