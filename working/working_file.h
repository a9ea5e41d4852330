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

// What applying a working file brought; the front ends word it ("Working file: N translations,
// M to review").
struct WorkingFileCounts {
  std::size_t translations = 0;  // entries that got their translation from the working file
  std::size_t toReview = 0;      // of those, the ones that need review
  std::size_t notInTable = 0;    // working-file entries whose ID the table no longer has
  // Of the translations, those whose entry keeps the table's text beside the working file's
  // English (TMainFile::TableText): the table holds neither that English nor the translation.
  std::size_t tableTexts = 0;
  // The table is the one the working file was written for (its fingerprint matched): the
  // working file's English, translations and marks were taken as they stand.
  bool tableUnchanged = false;
};

// What the working file records of the table it was written beside: "SIZE HASH" of the table's
// bytes, in the header field X-Quorvel-Table. A table whose bytes give another has changed since
// (a game patch, another program, a save that never reached the table).
std::string TableFingerprint(std::string_view tableBytes);

struct OpenOptions {
  // The code page saves use (null: the default). A table saved earlier holds its translations
  // as that page wrote them, so they are recognised through it.
  std::shared_ptr<const CodePage> codePage;
  ProgressFn progress;  // (entries applied, entries to apply)
};

// Applies the working file at `poPath` to a table as it was opened (nothing stored in it yet).
// Entries are found by their key (entry_keys.h: the ItemID, or the position in files without
// the mark). When the table is the one the working file was written for (the fingerprint in its
// header matches), every entry's English, translation and review mark are taken as they stand:
// a translation edited in another tool is just the translation. Otherwise, for each entry of the
// working file with a translation:
// - the table's text is the working file's English (the game's own table): the entry gets the
//   translation;
// - the table's text is the translation, as a save wrote it (a table saved earlier): the entry's
//   original is the English again, and it gets the translation;
// - neither (the game changed that English since, or the table holds a translation written by
//   another program or a save that never finished): the entry keeps both: the English stays its
//   original, it gets the translation, needs review, and keeps the table's text beside them
//   (TMainFile::TableText) for the translator to take or leave.
// Entries marked fuzzy in the working file need review too; a table's text the working file
// kept ("#. table: …") comes back, and so does every entry's note (translator's comments, "# …"). Nothing
// counts as edited and the modified flag stays as it was. The whole file is read and checked before the table
// is touched. Throws FileError when it cannot be read, PoError for a fault in it (a missing or repeated entry
// key included).
WorkingFileCounts ApplyWorkingFile(TMainFile& file, const std::string& poPath,
                                   const OpenOptions& options = {});
// The same for a working file already in memory; `fileName` names it in errors.
WorkingFileCounts ApplyWorkingFileBytes(TMainFile& file, std::string_view bytes, const std::string& fileName,
                                        const OpenOptions& options = {});
// What a front end calls on opening a table: applies the working file beside it when one stands
// there (a regular file); nothing when none does.
std::optional<WorkingFileCounts> ApplyWorkingFileBeside(TMainFile& file, const OpenOptions& options = {});

struct WriteOptions {
  std::string language = "cs";
  ProgressFn progress;  // (entries written, file.Count())
  // TableFingerprint of the table written beside it; empty: the file records none, and the next
  // open treats the table as changed since.
  std::string tableFingerprint;
};

// Writes the working file of `file` to `poPath`, atomically (a symbolic link there is replaced,
// never written through): every entry under its key with its original (the English), its
// translation, "#, fuzzy" with "#| msgid" (the English the translation was made for) where it
// needs review, the note as translator's comments ("# …"), and "#. table: …" where it keeps the
// table's text. A translation that msgfmt's checks would
// refuse beside its English (other placeholders, a line break at one end only) is marked fuzzy too, so that
// the file stays valid for gettext's tools; reading it back does not take that mark for a review. Throws
// FileError when the file cannot be written.
void WriteWorkingFile(const TMainFile& file, const std::string& poPath, const WriteOptions& options = {});
// The bytes WriteWorkingFile writes.
std::string WorkingFileBytes(const TMainFile& file, const WriteOptions& options = {});

// What a front end calls on saving a table to `target`: TranslationDocument's save (the table's
// bytes, the working file beside `target` with their fingerprint, then the table; a failure
// leaves both files as they were). Throws what TMainFile::SaveFile and WriteWorkingFile throw.
void SaveWithWorkingFile(const TMainFile& file, const std::string& target, bool toASCII,
                         const TSaveOptions& save = {}, const WriteOptions& options = {});

// Whether msgfmt's checks would refuse `translation` beside `original` (both with LF line
// breaks) in an entry that is not fuzzy: printf conversions in another order or number (the
// original's brace fields as another multiset), or a line break at the start or the end of one
// text only.
bool MsgfmtWouldRefuse(std::string_view original, std::string_view translation);

}  // namespace quorvel::working
