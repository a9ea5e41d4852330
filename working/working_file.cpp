#include "working/working_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <system_error>
#include <vector>

#include "checks/placeholders.h"
#include "exchange/po_file.h"
#include "exchange/translation_files.h"
#include "exchange/translation_rules.h"
#include "exchange/xml_exchange.h"
#include "model/atomic_file.h"
#include "model/text_arena.h"

namespace quorvel::working {

namespace rules = exchange_rules;

namespace {

bool IsBreak(char c) {
  return c == '\n' || c == '\r';
}

bool IsRegularFile(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// What the working file does to one entry, decided while it is read and done once the whole file
// has proved sound.
struct Change {
  std::int32_t id = 0;
  bool setOriginal = false;  // the table holds the translation; the English comes back
  bool review = false;
  std::string_view original;  // the English, when it comes back
  std::string_view translation;
  std::string_view previous;  // the English the translation was made for, when it needs review
};

// Whether `tableText` is `translation` as a save with `page` wrote it (with or without the ASCII
// folding), line breaks compared as LF.
bool HoldsTranslation(std::string_view tableText, std::string_view translation, const CodePage& page,
                      SaveScratch& scratch) {
  if (rules::SameAsOriginal(translation, tableText)) return true;
  for (const bool ascii : {false, true})
    if (rules::SameAsOriginal(SavedText(translation, page, ascii, scratch), tableText)) return true;
  return false;
}

class Applier {
 public:
  Applier(TMainFile& file, const std::string& fileName, const OpenOptions& options)
      : file_(file),
        fileName_(fileName),
        options_(options),
        page_(options.codePage ? options.codePage : CodePage::Default()),
        seen_(file.EntriesHeld(), false) {}

  PoParser::EntryFn Handler() {
    return [this](const PoEntry& entry) { Read(entry); };
  }

  WorkingFileCounts Apply() {
    const std::size_t total = changes_.size();
    std::size_t done = 0;
    for (const Change& change : changes_) {
      if (change.setOriginal) file_.SetOriginal(change.id, change.original);
      const std::string_view original = file_.EntryAt(change.id).ItemText;
      file_.SetLoadedString(change.id, rules::WithOriginalBreaks(change.translation, original, scratch_));
      if (change.review) {
        file_.MarkForReview(change.id, change.previous);
        ++counts_.toReview;
      }
      ++counts_.translations;
      ++done;
      if (options_.progress) options_.progress(done, total);
    }
    return counts_;
  }

 private:
  [[noreturn]] void Fail(const PoEntry& entry, const std::string& what) const {
    throw PoError(fileName_ + ":" + std::to_string(entry.line) + ": " + what);
  }

  void Read(const PoEntry& entry) {
    if (entry.IsHeader()) return;
    if (!entry.msgctxt) Fail(entry, "the entry has no msgctxt, which holds the entry's ID in the table");
    const std::optional<std::int32_t> id = rules::ParseEntryId(*entry.msgctxt);
    if (!id) Fail(entry, "msgctxt \"" + *entry.msgctxt + "\" is not an entry ID (a number)");
    if (*id < 0 || static_cast<std::size_t>(*id) >= seen_.size()) {
      ++counts_.notInTable;
      return;
    }
    const auto index = static_cast<std::size_t>(*id);
    if (seen_[index]) Fail(entry, "entry ID " + *entry.msgctxt + " appears twice");
    seen_[index] = true;
    if (entry.msgstr.empty()) return;

    Change change;
    change.id = *id;
    change.translation = texts_.Store(entry.msgstr);
    // Our own writer marks a translation fuzzy that msgfmt would refuse; without "#|" such a
    // mark is not a review.
    const bool fuzzy = entry.fuzzy && (entry.previousMsgid || !MsgfmtWouldRefuse(entry.msgid, entry.msgstr));
    const std::string_view tableText = file_.EntryAt(*id).ItemText;
    if (rules::SameAsOriginal(entry.msgid, tableText)) {
      change.review = fuzzy;
    } else if (HoldsTranslation(tableText, entry.msgstr, *page_, saveScratch_)) {
      change.setOriginal = true;
      change.original = texts_.Store(entry.msgid);
      change.review = fuzzy;
    } else {
      change.review = true;
      if (!fuzzy || !entry.previousMsgid) change.previous = texts_.Store(entry.msgid);
    }
    if (change.review && fuzzy && entry.previousMsgid) change.previous = texts_.Store(*entry.previousMsgid);
    changes_.push_back(change);
  }

  TMainFile& file_;
  const std::string& fileName_;
  const OpenOptions& options_;
  std::shared_ptr<const CodePage> page_;
  std::vector<bool> seen_;
  std::vector<Change> changes_;
  TextArena texts_;
  SaveScratch saveScratch_;
  std::string scratch_;
  WorkingFileCounts counts_;
};

PoExportOptions ExportOptions(const TMainFile& file, const WriteOptions& options) {
  PoExportOptions po;
  po.all = true;
  po.language = options.language;
  po.progress = options.progress;
  po.review = [&file](const TMainEntry& entry) {
    EntryReview review;
    const std::string_view translation = file.TranslationOf(entry.ID);
    std::string original;
    std::string text;
    rules::AppendWithLfBreaks(entry.ItemText, original);
    rules::AppendWithLfBreaks(translation, text);
    const bool refused = !translation.empty() && MsgfmtWouldRefuse(original, text);
    if (file.NeedsReview(entry.ID)) {
      review.fuzzy = true;
      const std::string_view previous = file.ReviewOriginal(entry.ID);
      // Without "#|" a fuzzy mark on a refused pair would read back as ours, not as a review.
      if (!previous.empty())
        review.previousOriginal = std::string(previous);
      else if (refused)
        review.previousOriginal = std::string(entry.ItemText);
    } else {
      review.fuzzy = refused;
    }
    return review;
  };
  return po;
}

// The printf conversions of a text in order, and its brace fields sorted.
void Placeholders(std::string_view text, std::vector<std::string_view>& printf,
                  std::vector<std::string_view>& braces) {
  printf.clear();
  braces.clear();
  for (const checks::Placeholder& p : checks::FindPlaceholders(text))
    (p.text.front() == '%' ? printf : braces).push_back(p.text);
  std::sort(braces.begin(), braces.end());
}

}  // namespace

std::string WorkingFilePath(const std::string& tablePath) {
  return PairedPath(tablePath, TranslationFormat::Po);
}

WorkingFileCounts ApplyWorkingFile(TMainFile& file, const std::string& poPath, const OpenOptions& options) {
  Applier applier(file, poPath, options);
  ReadPoFile(poPath, applier.Handler());
  return applier.Apply();
}

WorkingFileCounts ApplyWorkingFileBytes(TMainFile& file, std::string_view bytes, const std::string& fileName,
                                        const OpenOptions& options) {
  Applier applier(file, fileName, options);
  PoParser parser(fileName, applier.Handler());
  parser.Feed(bytes);
  parser.Finish();
  return applier.Apply();
}

std::optional<WorkingFileCounts> ApplyWorkingFileBeside(TMainFile& file, const OpenOptions& options) {
  const std::string path = WorkingFilePath(file.FileName());
  if (file.FileName().empty() || !IsRegularFile(path)) return std::nullopt;
  return ApplyWorkingFile(file, path, options);
}

std::string WorkingFileMessage(const WorkingFileCounts& counts) {
  return "Working file: " + std::to_string(counts.translations) + " translations, " +
         std::to_string(counts.toReview) + " to review";
}

void WriteWorkingFile(const TMainFile& file, const std::string& poPath, const WriteOptions& options) {
  // A link standing where the working file goes is replaced: writing through it would change a
  // file elsewhere that may belong to another table or to nobody's save.
  AtomicFile target(poPath, FileAccess::ReplaceLink);
  try {
    WritePatchesPO(file, target, ExportOptions(file, options));
    target.Commit();
  } catch (const std::system_error& e) {
    throw FileError::CannotWrite(poPath, e.code().value());
  }
}

std::string WorkingFileBytes(const TMainFile& file, const WriteOptions& options) {
  return PatchesPOBytes(file, ExportOptions(file, options));
}

void SaveWithWorkingFile(const TMainFile& file, const std::string& target, bool toASCII,
                         const TSaveOptions& save, const WriteOptions& options) {
  WriteWorkingFile(file, WorkingFilePath(target), options);
  file.SaveFile(target, toASCII, save);
}

bool MsgfmtWouldRefuse(std::string_view original, std::string_view translation) {
  if (translation.empty()) return false;
  auto starts = [](std::string_view text) { return !text.empty() && IsBreak(text.front()); };
  auto ends = [](std::string_view text) { return !text.empty() && IsBreak(text.back()); };
  if (starts(original) != starts(translation) || ends(original) != ends(translation)) return true;
  if (original.find_first_of("%{") == std::string_view::npos) return false;
  std::vector<std::string_view> printfA, bracesA, printfB, bracesB;
  Placeholders(original, printfA, bracesA);
  Placeholders(translation, printfB, bracesB);
  return printfA != printfB || bracesA != bracesB;
}

}  // namespace quorvel::working
