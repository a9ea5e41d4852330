#include "working/working_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>
#include <vector>

#include "checks/placeholders.h"
#include "exchange/entry_keys.h"
#include "exchange/po_file.h"
#include "exchange/translation_files.h"
#include "exchange/translation_rules.h"
#include "exchange/xml_exchange.h"
#include "model/atomic_file.h"
#include "model/one_line.h"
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
  // The table's text kept beside the English: its place in the applier's list, counting from 1
  // (0: none). Few entries keep one, and a million changes are held at once.
  std::uint32_t tableText = 0;
  bool setOriginal = false;  // the table holds the translation; the English comes back
  bool review = false;
  std::string_view original;  // the English, when it comes back
  std::string_view translation;
  std::string_view previous;  // the English the translation was made for, when it needs review
};

constexpr std::string_view kTableTextComment = "#. table: ";
constexpr std::string_view kTableField = "X-Quorvel-Table";

// The table's text a working file kept for an entry, if it kept one.
std::optional<std::string> KeptTableText(const PoEntry& entry) {
  for (const std::string& comment : entry.CommentLines())
    if (std::string_view(comment).substr(0, kTableTextComment.size()) == kTableTextComment)
      return FromOneLine(std::string_view(comment).substr(kTableTextComment.size()));
  return std::nullopt;
}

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
      if (change.tableText > 0) {
        const std::string_view tableText = tableTexts_[change.tableText - 1];
        if (!rules::SameAsOriginal(tableText, original)) {
          file_.SetTableText(change.id, tableText);
          ++counts_.tableTexts;
        }
      }
      ++counts_.translations;
      ++done;
      if (options_.progress) options_.progress(done, total);
    }
    // Notes came with the table: neither edits nor a change.
    for (const auto& [id, note] : notes_) file_.SetLoadedNote(id, note);
    counts_.tableUnchanged = unchanged_;
    return counts_;
  }

 private:
  [[noreturn]] void Fail(const PoEntry& entry, const std::string& what) const {
    throw PoError(fileName_ + ":" + std::to_string(entry.line) + ": " + what);
  }

  void ReadHeader(const PoEntry& entry) {
    if (KeyedByItemId(entry.msgstr) && !keys_) keys_.emplace(file_);
    if (const std::optional<std::string> recorded = PoHeaderField(entry.msgstr, kTableField))
      unchanged_ = *recorded == TableFingerprint(file_.FileBytes());
    if (keys_) keys_->SetInTableOrder(unchanged_);
  }

  // The entry the working file's entry is about, or nothing when the table has none.
  std::optional<std::int32_t> EntryOf(const PoEntry& entry) {
    if (keys_) {
      bool malformed = false;
      const std::optional<std::int32_t> id = keys_->Find(
          *entry.msgctxt,
          [&](std::int32_t candidate) {
            const std::string_view text = file_.EntryAt(candidate).ItemText;
            return rules::SameAsOriginal(entry.msgid, text) || rules::SameAsOriginal(entry.msgstr, text);
          },
          [&](std::int32_t candidate) {
            return static_cast<bool>(seen_[static_cast<std::size_t>(candidate)]);
          },
          malformed);
      if (malformed)
        Fail(entry,
             "msgctxt \"" + *entry.msgctxt + "\" is not an ItemID (a number, #2 for its second entry)");
      return id;
    }
    const std::optional<std::int32_t> id = rules::ParseEntryId(*entry.msgctxt);
    if (!id) Fail(entry, "msgctxt \"" + *entry.msgctxt + "\" is not an entry ID (a number)");
    if (*id < 0 || static_cast<std::size_t>(*id) >= seen_.size()) return std::nullopt;
    return id;
  }

  void KeepTableText(Change& change, std::string_view text) {
    if (change.tableText == 0) {
      tableTexts_.push_back(texts_.Store(text));
      change.tableText = static_cast<std::uint32_t>(tableTexts_.size());
    } else {
      tableTexts_[change.tableText - 1] = texts_.Store(text);
    }
  }

  void Read(const PoEntry& entry) {
    if (entry.IsHeader()) {
      ReadHeader(entry);
      return;
    }
    if (!entry.msgctxt) Fail(entry, "the entry has no msgctxt, which holds the entry's ID in the table");
    const std::optional<std::int32_t> id = EntryOf(entry);
    if (!id) {
      ++counts_.notInTable;
      return;
    }
    const auto index = static_cast<std::size_t>(*id);
    if (seen_[index]) Fail(entry, "entry ID " + *entry.msgctxt + " appears twice");
    seen_[index] = true;
    noteScratch_.clear();
    if (entry.AppendTranslatorComments(noteScratch_)) notes_.emplace_back(*id, texts_.Store(noteScratch_));
    if (entry.msgstr.empty()) return;

    Change change;
    change.id = *id;
    change.translation = texts_.Store(entry.msgstr);
    if (std::optional<std::string> kept = KeptTableText(entry)) KeepTableText(change, *kept);
    // Our own writer marks a translation fuzzy that msgfmt would refuse; without "#|" such a
    // mark is not a review.
    const bool fuzzy = entry.fuzzy && (entry.previousMsgid || !MsgfmtWouldRefuse(entry.msgid, entry.msgstr));
    const std::string_view tableText = file_.EntryAt(*id).ItemText;
    const bool tableHoldsEnglish = rules::SameAsOriginal(entry.msgid, tableText);
    if (tableHoldsEnglish) {
      change.review = fuzzy;
    } else if (unchanged_ || HoldsTranslation(tableText, entry.msgstr, *page_, saveScratch_)) {
      // The working file describes this very table, or the table holds the translation as a save
      // wrote it: the English comes back.
      change.setOriginal = true;
      change.original = texts_.Store(entry.msgid);
      change.review = fuzzy;
    } else {
      // The table holds a third text. It may be the game's new English or a translation that
      // another program (or a save that never finished) wrote: neither text may be lost, and
      // neither becomes the English unasked.
      change.setOriginal = true;
      change.original = texts_.Store(entry.msgid);
      change.review = true;
      KeepTableText(change, tableText);
      if (!fuzzy || !entry.previousMsgid) change.previous = change.original;
    }
    if (change.review && fuzzy && entry.previousMsgid) change.previous = texts_.Store(*entry.previousMsgid);
    changes_.push_back(change);
  }

  TMainFile& file_;
  const std::string& fileName_;
  const OpenOptions& options_;
  std::shared_ptr<const CodePage> page_;
  std::vector<bool> seen_;
  std::optional<EntryKeys> keys_;
  bool unchanged_ = false;
  std::vector<Change> changes_;
  std::vector<std::string_view> tableTexts_;
  std::vector<std::pair<std::int32_t, std::string_view>> notes_;  // few entries carry one
  std::string noteScratch_;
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
  if (!options.tableFingerprint.empty()) po.headerFields.emplace_back(kTableField, options.tableFingerprint);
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
    if (file.HasTableText(entry.ID)) {
      review.comment.assign(kTableTextComment);
      AppendOneLine(review.comment, file.TableText(entry.ID));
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

std::string TableFingerprint(std::string_view tableBytes) {
  // Four independent lanes over 32-byte blocks, so that a table of 100 MB takes a few tens of
  // milliseconds; it tells tables apart, it does not guard against forgery.
  std::uint64_t lanes[4] = {0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull,
                            0x082EFA98EC4E6C89ull};
  constexpr std::uint64_t kPrime = 0x9E3779B97F4A7C15ull;
  const char* data = tableBytes.data();
  std::size_t left = tableBytes.size();
  auto mix = [](std::uint64_t lane, std::uint64_t word) {
    lane ^= word;
    lane *= kPrime;
    return (lane << 31) | (lane >> 33);
  };
  for (; left >= 32; data += 32, left -= 32) {
    for (int i = 0; i < 4; ++i) {
      std::uint64_t word = 0;
      std::memcpy(&word, data + 8 * i, 8);
      lanes[i] = mix(lanes[i], word);
    }
  }
  for (int i = 0; left >= 8; data += 8, left -= 8, ++i) {
    std::uint64_t word = 0;
    std::memcpy(&word, data, 8);
    lanes[i] = mix(lanes[i], word);
  }
  std::uint64_t tail = 0;
  if (left > 0) std::memcpy(&tail, data, left);
  lanes[0] = mix(lanes[0], tail ^ (static_cast<std::uint64_t>(left) << 56));
  std::uint64_t hash = tableBytes.size();
  for (const std::uint64_t lane : lanes) hash = mix(hash, lane);
  hash ^= hash >> 29;
  hash *= kPrime;
  hash ^= hash >> 32;
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  return std::to_string(tableBytes.size()) + " " + digits;
}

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
