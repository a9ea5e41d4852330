// Translation files in the formats the translators' tools speak, beside our own XML file:
// gettext PO and XLIFF 1.2. A table goes out to Poedit, OmegaT or Weblate and comes back.
//
// The API, kept stable because other parts of the program build on it:
//   SavePatchesPO / PatchesPOBytes        a table to a PO file (`PoExportOptions`: every entry
//                                         or only the translated ones, the language, and per
//                                         entry a fuzzy mark and the previous msgid)
//   LoadPatchesPO                         a PO file into a table (`TranslationImportOptions`)
//   SavePatchesXLIFF / PatchesXLIFFBytes, LoadPatchesXLIFF   the same for XLIFF 1.2
//   SniffTranslationFormat, LoadTranslations, SaveTranslations   any of the three by format
//   FormatFromExtension, PairedPath, PluralFormsFor, IsLanguageTag
// Entries are keyed by their ID (msgctxt in PO, resname/id in XLIFF). Imports read and check the
// whole file before the table is touched, so a failed import stores nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/byte_sink.h"
#include "model/unt_translation.h"

namespace quorvel {

enum class TranslationFormat { Xml, Po, Xliff };

// "xml", "po", "xliff"; nothing for any other name.
std::optional<TranslationFormat> FormatFromName(std::string_view name);
// ".po" is PO, ".xlf" and ".xliff" XLIFF (any letter case), anything else XML.
TranslationFormat FormatFromExtension(const std::string& path);
// The file's extension for a format: ".xml", ".po", ".xlf".
std::string_view FormatExtension(TranslationFormat format);
// The table's path with its extension replaced by the format's.
std::string PairedPath(const std::string& tablePath, TranslationFormat format);
// Where an export of the table goes unless told otherwise: the paired path, except for PO,
// which goes to NAME.export.po, since NAME.po is the table's working file.
std::string ExportedPath(const std::string& tablePath, TranslationFormat format);

// Whether `tag` has the form of a BCP 47 language tag ("cs", "pt-BR", "zh-Hant-TW"); also
// accepts gettext's "pt_BR". The tag goes into file headers, so nothing else is let through.
bool IsLanguageTag(std::string_view tag);
// The gettext Plural-Forms value for a language ("nplurals=3; plural=...;"), or "" when unknown.
std::string PluralFormsFor(std::string_view language);

// How an entry is marked for review in an export: a fuzzy mark and the original it was
// translated from.
struct EntryReview {
  bool fuzzy = false;
  std::optional<std::string> previousOriginal;
  // An extracted comment line ("#. …") written after the entry's others; empty: none.
  std::string comment;
};

struct PoExportOptions {
  bool all = false;  // every entry; else only those with a translation and a visible original
  std::string language = "cs";
  // Asked for each entry written; unset: nothing is fuzzy.
  std::function<EntryReview(const TMainEntry& entry)> review;
  ProgressFn progress;  // (entries written, file.Count())
  // Header fields written after the usual ones, each "Name: value".
  std::vector<std::pair<std::string, std::string>> headerFields;
};

// Writes `file` as a PO file (atomically). Throws FileError when the target cannot be written.
void SavePatchesPO(const TMainFile& file, const std::string& fileName, const PoExportOptions& options);
std::string PatchesPOBytes(const TMainFile& file, const PoExportOptions& options);
// The same into `sink`; throws what the sink throws.
void WritePatchesPO(const TMainFile& file, ByteSink& sink, const PoExportOptions& options);

struct XliffExportOptions {
  bool all = false;
  std::string language = "cs";
  ProgressFn progress;
};

// Writes `file` as an XLIFF 1.2 document (atomically). Throws FileError when the target cannot
// be written, XmlError (after writing the units before it) for a character XML cannot carry.
void SavePatchesXLIFF(const TMainFile& file, const std::string& fileName, const XliffExportOptions& options);
std::string PatchesXLIFFBytes(const TMainFile& file, const XliffExportOptions& options);

struct TranslationImportOptions {
  bool fuzzy = false;  // take translations marked fuzzy (needs review) too
  ProgressFn progress;
};

struct TranslationImportResult {
  std::size_t imported = 0;      // translations stored
  std::size_t skippedFuzzy = 0;  // translations left out because they need review
  // Translations marked fuzzy taken with `fuzzy`: stored, and marked to review.
  std::size_t fuzzyToReview = 0;
  // IDs whose file's original (msgid, source) is no longer the table's (OriginalDiffers):
  // imported all the same, and marked to review with that original.
  std::vector<std::int32_t> changedOriginals;
  // XLIFF: IDs whose unit holds a translation while its state says "new" or "needs-translation"
  // (a tool that filled the target and left the state): taken in to review with `fuzzy`, else
  // left out.
  std::vector<std::int32_t> untranslatedState;
  // Translator's notes the file gave that the entries did not hold yet.
  std::size_t notes = 0;
};

// Reads a PO file into `file`: each entry's msgctxt is the ID; an entry without one (another
// tool's file) is placed by its reference "#: NAME.std:ID" (or "#: ID"), else by its English when
// exactly one entry holds it, else the file is refused. An empty msgstr leaves the entry as it is;
// a fuzzy one is skipped unless `options.fuzzy`, and then stored to review (against its "#|
// msgid", else its msgid when that is not the entry's English). Translator's comments ("# …")
// become the entry's note; an entry without them keeps its note. The header and obsolete entries
// are ignored. A translation's line breaks take the style of the entry's original. Throws FileError
// when the file cannot be read, PoError for a fault in it or an ID the table does not have.
TranslationImportResult LoadPatchesPO(TMainFile& file, const std::string& fileName,
                                      const TranslationImportOptions& options = {});
TranslationImportResult LoadPatchesPOFromMemory(TMainFile& file, std::string_view bytes,
                                                const std::string& fileName,
                                                const TranslationImportOptions& options = {});

// Reads an XLIFF document into `file`. A unit is placed by its resname (the entry ID), else by
// its gettext context (an ItemID when the file's PO header says so, else an entry ID), else by a
// "NAME.std:ID" reference, else by its id when the file is ours (written by us, or of our older
// datatype "messagefile"); a unit that cannot be placed refuses the file. A PO header unit is
// never a translation. A target needs review when its state is another "needs-..." than
// "needs-translation" or the unit says approved="no" (Translate Toolkit's fuzzy); one whose state
// is "new" or "needs-translation" is listed in `untranslatedState`; `options.fuzzy` takes either
// in, marked to review. A note from the translator ("translator", or Translate Toolkit's
// "po-translator") becomes the entry's note. Read as safely as the XML import. Throws FileError,
// XmlError.
TranslationImportResult LoadPatchesXLIFF(TMainFile& file, const std::string& fileName,
                                         const TranslationImportOptions& options = {});
TranslationImportResult LoadPatchesXLIFFFromMemory(TMainFile& file, std::string_view bytes,
                                                   const TranslationImportOptions& options = {});

// The format of a translation file by its content: XML whose root is `strings`, XML whose root is
// `xliff`, text that opens as PO does (a comment or a keyword), or an empty file (PO). Throws
// FileError when it cannot be read, TranslationFormatError for an XML document with another root
// or for bytes that are neither XML nor PO (binary junk).
class TranslationFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
TranslationFormat SniffTranslationFormat(const std::string& path);
TranslationFormat SniffTranslationFormat(std::string_view start, const std::string& path);

// Imports a translation file of any of the three formats, found by its content. For an XML file
// no translation counts as imported; the changed originals are the entries marked to review.
TranslationImportResult LoadTranslations(TMainFile& file, const std::string& path,
                                         const TranslationImportOptions& options = {});

struct TranslationExportOptions {
  TranslationFormat format = TranslationFormat::Xml;
  bool all = false;
  std::string language = "cs";
  ProgressFn progress;
};
void SaveTranslations(const TMainFile& file, const std::string& path,
                      const TranslationExportOptions& options);

// "N translations were made for an original that has changed since"
std::string ChangedOriginalsMessage(std::size_t count);

}  // namespace quorvel
