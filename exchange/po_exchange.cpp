// A table as a PO file and back. Each entry's ID is its msgctxt, which keeps every entry unique
// however often a game repeats an English text, as msgfmt demands.
#include <algorithm>
#include <charconv>
#include <exception>
#include <utility>

#include "checks/placeholders.h"
#include "exchange/entry_keys.h"
#include "exchange/po_file.h"
#include "exchange/review_marks.h"
#include "exchange/staged_blocks.h"
#include "exchange/translation_files.h"
#include "exchange/translation_rules.h"
#include "model/atomic_file.h"
#include "model/model_errors.h"
#include "model/text_arena.h"
#include "quorvel_version.h"

namespace quorvel {

namespace rules = exchange_rules;

namespace {

std::string Header(const TMainFile& file, const PoExportOptions& options) {
  const std::string& language = options.language;
  std::string header = "Project-Id-Version: " + rules::TableName(file) + "\nLanguage: " + language +
                       "\nMIME-Version: 1.0\nContent-Type: text/plain; charset=UTF-8\n"
                       "Content-Transfer-Encoding: 8bit\n";
  if (const std::string plural = PluralFormsFor(language); !plural.empty())
    header += "Plural-Forms: " + plural + "\n";
  header += "X-Generator: Quorvel " QUORVEL_VERSION "\n";
  header.append(kKeyHeaderField).append(": ").append(kKeyByItemId) += '\n';
  for (const auto& [name, value] : options.headerFields)
    header.append(name).append(": ").append(value) += '\n';
  return header;
}

// The format flags the original's placeholders call for, so that the PO tools check that a
// translation keeps them.
void SetFormatFlags(std::string_view original, std::vector<std::string>& flags) {
  flags.clear();
  if (original.find_first_of("%{") == std::string_view::npos) return;
  bool printf = false, numbered = false, named = false;
  for (const checks::Placeholder& p : checks::FindPlaceholders(original)) {
    if (p.text.empty()) continue;
    if (p.text[0] == '%')
      printf = true;
    else if (p.text.size() > 1 && p.text[1] >= '0' && p.text[1] <= '9')
      numbered = true;
    else
      named = true;
  }
  if (printf) flags.emplace_back("c-format");
  // Python's brace format takes numbered fields too; C#'s takes no names.
  if (named)
    flags.emplace_back("python-brace-format");
  else if (numbered)
    flags.emplace_back("csharp-format");
}

void AppendNumber(std::string& out, std::int64_t value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

void WritePo(const TMainFile& file, const PoExportOptions& options, ByteSink& sink) {
  PoWriter writer(sink);
  PoEntry entry;
  entry.msgstr = Header(file, options);
  writer.Write(entry);

  const std::string name = rules::TableName(file);
  const EntryKeys keys(file);
  entry.msgctxt.emplace();
  const std::int64_t count = file.Count();
  const std::int64_t held = static_cast<std::int64_t>(file.EntriesHeld());
  const auto total = static_cast<std::size_t>(count > 0 ? count : 0);
  std::size_t written = 0;
  const bool notes = file.NoteCount() > 0;
  for (std::int64_t i = 0; i < count && i < held; ++i) {
    const TMainEntry& e = file.EntryAt(i);
    const std::string_view translation = file.TranslationOf(e.ID);
    if (!rules::Writes(e.ItemText, translation, options.all)) continue;
    entry.comments.clear();
    // The translator's note first, where gettext's tools keep translator's comments.
    if (notes && file.HasNote(e.ID)) PoEntry::AppendNoteComments(file.Note(e.ID), entry.comments);
    if (!entry.comments.empty()) entry.comments.push_back('\n');
    entry.comments.append("#. type: ");
    AppendNumber(entry.comments, e.ItemType);
    if (!name.empty()) {
      entry.comments.append("\n#: ").append(name).push_back(':');
      AppendNumber(entry.comments, e.ID);
    }
    SetFormatFlags(e.ItemText, entry.flags);
    entry.msgctxt->clear();
    keys.AppendKey(e.ID, *entry.msgctxt);
    entry.msgid.clear();
    rules::AppendWithLfBreaks(e.ItemText, entry.msgid);
    entry.msgstr.clear();
    rules::AppendWithLfBreaks(translation, entry.msgstr);
    entry.fuzzy = false;
    entry.previousMsgid.reset();
    if (options.review) {
      EntryReview review = options.review(e);
      entry.fuzzy = review.fuzzy;
      if (review.previousOriginal)
        rules::AppendWithLfBreaks(*review.previousOriginal, entry.previousMsgid.emplace());
      if (!review.comment.empty()) entry.AddComment(review.comment);
    }
    writer.Write(entry);
    ++written;
    if (options.progress) options.progress(written, total);
  }
  writer.Flush();
}

std::string NumberText(std::int64_t value) {
  std::string text;
  AppendNumber(text, value);
  return text;
}

// Where an entry without msgctxt belongs, for files other tools wrote (Translate Toolkit's
// xliff2po writes none unless two entries share an English text).
class Placement {
 public:
  explicit Placement(const TMainFile& file) : file_(file), name_(rules::TableName(file)) {}

  // The entry `entry` names or holds the English of, or nothing.
  std::optional<std::int32_t> Find(const PoEntry& entry) {
    bool ours = false;
    const std::optional<std::int32_t> referenced = ByReference(entry, ours);
    if (referenced && rules::SameAsOriginal(entry.msgid, file_.EntryAt(*referenced).ItemText))
      return referenced;
    if (const std::optional<std::int32_t> unique = ByOriginal(entry.msgid)) return unique;
    // A reference into this very table to an entry whose English has changed since: the
    // translation is taken there, to review. Another table's numbers say nothing here.
    if (ours) return referenced;
    return std::nullopt;
  }

 private:
  // The entry of the first reference "#: NAME.std:ID" as our export writes it, or "#: ID" as
  // xliff2po writes a unit's id; `ours` says whether it names this table (or no table).
  std::optional<std::int32_t> ByReference(const PoEntry& entry, bool& ours) const {
    std::string_view rest = entry.comments;
    while (!rest.empty()) {
      const std::size_t lf = rest.find('\n');
      std::string_view line = rest.substr(0, lf);
      rest.remove_prefix(lf == std::string_view::npos ? rest.size() : lf + 1);
      if (line.substr(0, 2) != "#:") continue;
      line.remove_prefix(2);
      while (!line.empty()) {
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        const std::string_view reference = line.substr(0, line.find_first_of(" \t"));
        line.remove_prefix(reference.size());
        const std::size_t colon = reference.rfind(':');
        const std::optional<std::int32_t> id =
            rules::ParseEntryId(colon == std::string_view::npos ? reference : reference.substr(colon + 1));
        if (!id || *id < 0 || static_cast<std::size_t>(*id) >= file_.EntriesHeld()) continue;
        ours = colon == std::string_view::npos || reference.substr(0, colon) == name_;
        return id;
      }
    }
    return std::nullopt;
  }

  // Line breaks count as LF whatever their style, as SameAsOriginal compares them.
  static std::uint64_t HashOf(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (std::size_t i = 0; i < text.size(); ++i) {
      char c = text[i];
      if (c == '\r') {
        c = '\n';
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      }
      hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    }
    return hash;
  }

  // The one entry whose English is `original`; nothing when none or several are.
  std::optional<std::int32_t> ByOriginal(std::string_view original) {
    if (byHash_.empty() && file_.EntriesHeld() > 0) {
      // Made on first need: a file of our own never asks.
      byHash_.reserve(file_.EntriesHeld());
      for (std::size_t i = 0; i < file_.EntriesHeld(); ++i) {
        const auto id = static_cast<std::int32_t>(i);
        byHash_.emplace_back(HashOf(file_.EntryAt(id).ItemText), id);
      }
      std::sort(byHash_.begin(), byHash_.end());
    }
    const std::uint64_t hash = HashOf(original);
    auto it = std::lower_bound(byHash_.begin(), byHash_.end(), std::make_pair(hash, std::int32_t{-1}));
    std::optional<std::int32_t> found;
    for (; it != byHash_.end() && it->first == hash; ++it) {
      if (!rules::SameAsOriginal(original, file_.EntryAt(it->second).ItemText)) continue;
      if (found) return std::nullopt;
      found = it->second;
    }
    return found;
  }

  const TMainFile& file_;
  std::string name_;
  std::vector<std::pair<std::uint64_t, std::int32_t>> byHash_;
};

// The translator's notes an import brings, stored once the whole file has proved sound.
class StagedNotes {
 public:
  void Add(std::int32_t id, const PoEntry& entry) {
    scratch_.clear();
    // An empty comment is no note: it takes none away.
    if (entry.AppendTranslatorComments(scratch_) && !scratch_.empty())
      notes_.emplace_back(id, texts_.Store(scratch_));
  }
  void StoreInto(TMainFile& file) const {
    for (const auto& [id, note] : notes_) file.SetNote(id, note);
  }

 private:
  std::vector<std::pair<std::int32_t, std::string_view>> notes_;
  TextArena texts_;
  std::string scratch_;
};

template <typename Feed>
TranslationImportResult ImportPo(TMainFile& file, const std::string& fileName,
                                 const TranslationImportOptions& options, Feed&& feed) {
  TranslationImportResult result;
  StagedBlocks staged;
  StagedNotes notes;
  ReviewMarks marks;
  std::string scratch;
  const std::size_t held = file.EntriesHeld();
  auto fail = [&](const PoEntry& entry, const std::string& what) {
    throw PoError(fileName + ":" + std::to_string(entry.line) + ": " + what);
  };
  std::optional<EntryKeys> keys;
  std::optional<Placement> placement;
  std::vector<bool> claimed;
  PoParser parser(fileName, [&](const PoEntry& entry) {
    // The header carries the file's settings, never a translation.
    if (entry.IsHeader()) {
      if (KeyedByItemId(entry.msgstr) && !keys) {
        keys.emplace(file);
        claimed.assign(held, false);
      }
      return;
    }
    std::optional<std::int32_t> id;
    if (!entry.msgctxt) {
      if (!placement) placement.emplace(file);
      id = placement->Find(entry);
      if (!id)
        fail(entry, "the entry has no msgctxt (the entry's ID), no reference to an entry (#: " +
                        rules::TableName(file) + ":ID) and its English is not the text of exactly one entry");
    } else if (keys) {
      bool malformed = false;
      id = keys->Find(
          *entry.msgctxt,
          [&](std::int32_t candidate) {
            const std::string_view text = file.EntryAt(candidate).ItemText;
            return rules::SameAsOriginal(entry.msgid, text) || rules::SameAsOriginal(entry.msgstr, text);
          },
          [&](std::int32_t candidate) { return claimed[static_cast<std::size_t>(candidate)]; }, malformed);
      if (malformed)
        fail(entry,
             "msgctxt \"" + *entry.msgctxt + "\" is not an ItemID (a number, #2 for its second entry)");
      if (!id) fail(entry, "the table has no entry with ItemID " + *entry.msgctxt);
      claimed[static_cast<std::size_t>(*id)] = true;
    } else {
      id = rules::ParseEntryId(*entry.msgctxt);
      if (!id) fail(entry, "msgctxt \"" + *entry.msgctxt + "\" is not an entry ID (a number)");
      if (*id < 0 || static_cast<std::size_t>(*id) >= held)
        fail(entry, "the table has no entry with ID " + NumberText(*id) + " (it has " +
                        NumberText(static_cast<std::int64_t>(held)) + " entries)");
    }
    // A note travels whether or not its translation is taken.
    notes.Add(*id, entry);
    if (entry.msgstr.empty()) return;
    if (entry.fuzzy && !options.fuzzy) {
      ++result.skippedFuzzy;
      return;
    }
    const std::string_view original = file.EntryAt(*id).ItemText;
    const bool differs = OriginalDiffers(file, *id, entry.msgid, entry.msgstr);
    if (differs) result.changedOriginals.push_back(*id);
    if (entry.fuzzy) {
      // A fuzzy translation is never final: it is reviewed against the English it was made for,
      // as far as the file tells it.
      ++result.fuzzyToReview;
      std::string_view previous;
      if (entry.previousMsgid)
        previous = *entry.previousMsgid;
      else if (!rules::SameAsOriginal(entry.msgid, original))
        previous = entry.msgid;
      marks.Note(staged.Count(), previous);
    } else if (differs) {
      marks.Note(staged.Count(), entry.msgid);
    }
    staged.Add(*id, rules::WithOriginalBreaks(entry.msgstr, original, scratch));
  });
  feed(parser);
  result.imported = staged.StoreInto(file, marks, options.progress);
  notes.StoreInto(file);
  return result;
}

}  // namespace

void SavePatchesPO(const TMainFile& file, const std::string& fileName, const PoExportOptions& options) {
  AtomicFile target(fileName);
  try {
    WritePo(file, options, target);
    target.Commit();
  } catch (const std::system_error& e) {
    throw FileError::CannotWrite(fileName, e.code().value());
  }
}

void WritePatchesPO(const TMainFile& file, ByteSink& sink, const PoExportOptions& options) {
  WritePo(file, options, sink);
}

std::string PatchesPOBytes(const TMainFile& file, const PoExportOptions& options) {
  std::string out;
  StringSink sink(out);
  WritePo(file, options, sink);
  return out;
}

TranslationImportResult LoadPatchesPO(TMainFile& file, const std::string& fileName,
                                      const TranslationImportOptions& options) {
  return ImportPo(file, fileName, options, [&](PoParser& parser) { FeedPoFile(fileName, parser); });
}

TranslationImportResult LoadPatchesPOFromMemory(TMainFile& file, std::string_view bytes,
                                                const std::string& fileName,
                                                const TranslationImportOptions& options) {
  return ImportPo(file, fileName, options, [&](PoParser& parser) {
    parser.Feed(bytes);
    parser.Finish();
  });
}

}  // namespace quorvel
