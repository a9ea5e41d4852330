// A table as a PO file and back. Each entry's ID is its msgctxt, which keeps every entry unique
// however often a game repeats an English text, as msgfmt demands.
#include <charconv>
#include <exception>

#include "checks/placeholders.h"
#include "exchange/entry_keys.h"
#include "exchange/po_file.h"
#include "exchange/review_marks.h"
#include "exchange/staged_blocks.h"
#include "exchange/translation_files.h"
#include "exchange/translation_rules.h"
#include "model/atomic_file.h"
#include "model/model_errors.h"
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
  for (std::int64_t i = 0; i < count && i < held; ++i) {
    const TMainEntry& e = file.EntryAt(i);
    const std::string_view translation = file.TranslationOf(e.ID);
    if (!rules::Writes(e.ItemText, translation, options.all)) continue;
    entry.comments.assign("#. type: ");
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

template <typename Feed>
TranslationImportResult ImportPo(TMainFile& file, const std::string& fileName,
                                 const TranslationImportOptions& options, Feed&& feed) {
  TranslationImportResult result;
  StagedBlocks staged;
  ReviewMarks marks;
  std::string scratch;
  const std::size_t held = file.EntriesHeld();
  auto fail = [&](const PoEntry& entry, const std::string& what) {
    throw PoError(fileName + ":" + std::to_string(entry.line) + ": " + what);
  };
  std::optional<EntryKeys> keys;
  std::vector<bool> claimed;
  PoParser parser(fileName, [&](const PoEntry& entry) {
    if (entry.IsHeader()) {
      if (KeyedByItemId(entry.msgstr) && !keys) {
        keys.emplace(file);
        claimed.assign(held, false);
      }
      return;
    }
    if (!entry.msgctxt) fail(entry, "the entry has no msgctxt, which holds the entry's ID in the table");
    std::optional<std::int32_t> id;
    if (keys) {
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
    if (entry.msgstr.empty()) return;
    if (entry.fuzzy && !options.fuzzy) {
      ++result.skippedFuzzy;
      return;
    }
    const std::string_view original = file.EntryAt(*id).ItemText;
    if (OriginalDiffers(file, *id, entry.msgid, entry.msgstr)) {
      result.changedOriginals.push_back(*id);
      marks.Note(staged.Count(), entry.msgid);
    }
    staged.Add(*id, rules::WithOriginalBreaks(entry.msgstr, original, scratch));
  });
  feed(parser);
  result.imported = staged.StoreInto(file, marks, options.progress);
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
