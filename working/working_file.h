// The working file: NAME.po beside a table, holding every entry's English, its translation and
// whether it needs review. The game's file holds one language only; this file keeps the English
// and the review work across saves, in the PO form every translators' tool reads.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "model/unt_translation.h"

namespace quorvel::working {

// The working file of the table at `tablePath`: its path with the extension replaced by ".po".
std::string WorkingFilePath(const std::string& tablePath);

// "Working file: N translations, M to review"
struct WorkingFileCounts {
  std::size_t translations = 0;  // entries that got their translation from the working file
  std::size_t toReview = 0;      // of those, the ones that need review
  std::size_t notInTable = 0;    // working-file entries whose ID the table no longer has
};

struct OpenOptions {
  // The code page saves use (null: the default). A table saved earlier holds its translations
  // as that page wrote them, so they are recognised through it.
  std::shared_ptr<const CodePage> codePage;
  ProgressFn progress;  // (entries applied, entries to apply)
};

// Applies the working file at `poPath` to a table as it was opened (nothing stored in it yet).
// For each entry of the working file with a translation:
// - the table's text is the working file's English (the game's own table): the entry gets the
//   translation;
// - the table's text is the translation, as a save wrote it (a table saved earlier): the entry's
//   original is the English again, and it gets the translation;
// - neither (the game changed that English since): the entry gets the translation and needs
//   review, remembering the English it was made for.
// Entries marked fuzzy in the working file need review too. Nothing counts as edited and the
// modified flag stays as it was. The whole file is read and checked before the table is
// touched. Throws FileError when it cannot be read, PoError for a fault in it (a missing or
// repeated entry ID included).
WorkingFileCounts ApplyWorkingFile(TMainFile& file, const std::string& poPath,
                                   const OpenOptions& options = {});
// The same for a working file already in memory; `fileName` names it in errors.
WorkingFileCounts ApplyWorkingFileBytes(TMainFile& file, std::string_view bytes, const std::string& fileName,
                                        const OpenOptions& options = {});
// What a front end calls on opening a table: applies the working file beside it when one stands
// there (a regular file); nothing when none does.
std::optional<WorkingFileCounts> ApplyWorkingFileBeside(TMainFile& file, const OpenOptions& options = {});

std::string WorkingFileMessage(const WorkingFileCounts& counts);

struct WriteOptions {
  std::string language = "cs";
  ProgressFn progress;  // (entries written, file.Count())
};

// Writes the working file of `file` to `poPath`, atomically: every entry with its original (the
// English), its translation, and "#, fuzzy" with "#| msgid" (the English the translation was
// made for) where it needs review. A translation that msgfmt's checks would refuse beside its
// English (other placeholders, a line break at one end only) is marked fuzzy too, so that the
// file stays valid for gettext's tools; reading it back does not take that mark for a review.
// Throws FileError when the file cannot be written.
void WriteWorkingFile(const TMainFile& file, const std::string& poPath, const WriteOptions& options = {});
// The bytes WriteWorkingFile writes.
std::string WorkingFileBytes(const TMainFile& file, const WriteOptions& options = {});

// What a front end calls on saving a table to `target`: the working file beside `target` first,
// then the table, so that a table holding translations never stands without the English beside
// it. Throws what WriteWorkingFile and TMainFile::SaveFile throw; a failed working file leaves
// the table unwritten.
void SaveWithWorkingFile(const TMainFile& file, const std::string& target, bool toASCII,
                         const TSaveOptions& save = {}, const WriteOptions& options = {});

// Whether msgfmt's checks would refuse `translation` beside `original` (both with LF line
// breaks) in an entry that is not fuzzy: printf conversions in another order or number (the
// original's brace fields as another multiset), or a line break at the start or the end of one
// text only.
bool MsgfmtWouldRefuse(std::string_view original, std::string_view translation);

}  // namespace quorvel::working
