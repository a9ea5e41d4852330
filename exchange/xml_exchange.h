// The XML translation file: writing a table's translations out and reading them back in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "exchange/review_marks.h"
#include "model/unt_translation.h"

namespace quorvel {

// Why a document cannot be read or written as a translation file.
enum class XmlErrorKind {
  Other,                // only the message
  NotWellFormed,        // `text`: the parser's reason; `line`; `lineText`: the start of that line
  NotXml,               // the file does not start as XML
  UndefinedByte,        // `number`: the byte; `line`; `name`: the encoding the file declares
  DeclaredButUtf8,      // `name`: the single-byte encoding declared; `line`: the first UTF-8 there
  Doctype,              // a document type declaration, which translation files must not have
  DoctypeDeclarations,  // a document type declaration with declarations of its own
  UndefinedEntity,      // `name`: the entity
  ParserSetup,          // the parser could not be set up
  NoRootElement,        // `name`: the element expected; `text`: the kind of file ("XML", "XLIFF")
  NotSingleText,        // `name`: the element; `line`
  NoIdAttribute,        // `name`: the element; `line`
  BadId,                // `text`: the attribute's value; `line`
  ForbiddenCharacter,   // `number`: the entry; `character`
  NoUnitKey,            // a trans-unit without "resname" or "id"; `line`
  NotEntryId,           // `text`: the unit's key; `line`
  NoSuchEntry,          // `number`: the entry ID; `count`: the entries the table has; `line`
  UnitNotPlaced,        // a trans-unit of another tool's file with only an id; `text`: the id; `line`
  NoSuchItemId,         // a gettext context names an ItemID the table lacks; `text`: it; `line`
  NotRecoveryFile,      // `name`: the file; `line` (0 when the root itself is wrong)
};

struct XmlErrorDetails {
  XmlErrorKind kind = XmlErrorKind::Other;
  std::string name{};
  std::string text{};
  std::string lineText{};
  std::int64_t line = 0;
  std::int64_t number = 0;
  std::int64_t count = 0;
  char32_t character = 0;
};

// The English words for an XML error, as what() gives them.
std::string EnglishXmlErrorText(const XmlErrorDetails& details);

// A document that cannot be imported: not well-formed (the reader's reason, "Line: N" and the
// start of the offending line), no top-level `strings` element, a DOCTYPE, or a bad block. It
// carries its kind and data for the front ends to word; what() is the English.
class XmlError : public std::runtime_error {
 public:
  // An error of no kind of its own: only the message.
  explicit XmlError(const std::string& message);
  explicit XmlError(XmlErrorDetails details);
  const XmlErrorDetails& Details() const { return details_; }

 private:
  XmlErrorDetails details_;
};

// Writes the XML translation file for `file` to `fileName` (atomically): every entry when
// `all`, else only the entries with a translation and an original text that is not blank.
// `progress` is called once per written block with (blocks so far, file.Count()).
// Throws FileError when the target cannot be created or written, XmlError for a character no
// XML file can carry (the target is then left as it was). When a count beyond the entries
// held stops the build part-way, the blocks built so far are written and ListIndexError is then
// thrown.
void SavePatchesXML(const TMainFile& file, const std::string& fileName, bool all,
                    const ProgressFn& progress = {});
// The bytes SavePatchesXML writes. Throws what SavePatchesXML throws for a failed build.
std::string PatchesXMLBytes(const TMainFile& file, bool all);

// One block of a document written by SaveTranslationBlocksXML.
struct TranslationBlock {
  std::int32_t id = 0;
  std::int32_t itemId = 0;
  std::string_view translation;
  // A fingerprint of the original the translation was made for, written as the block's
  // attribute `original` (16 hex digits) when `hasOriginal`.
  std::uint64_t original = 0;
  bool hasOriginal = false;
  // The text stands in for a missing translation (TMainFile::IsStandIn): the attribute
  // `stand-in="1"`.
  bool standIn = false;
  // The entry needs review (TMainFile::NeedsReview): an element `ReviewOriginal` after the
  // translation holds the English the translation was made for (empty when not known).
  bool needsReview = false;
  std::string_view reviewOriginal;
  // The translator's note (TMainFile::Note): an element `Note` last in the block, none when empty.
  std::string_view note;
  // The block carries only a note: the entry has no translation, and the block no `Translation`.
  bool noteOnly = false;
};

// Writes an XML translation file (atomically, readable by the user alone) of `count` blocks
// that carry a translation and no original, so that an import stores each translation exactly
// as given (an empty one as empty). A character no XML file can carry (a C0 control character,
// U+FFFE, U+FFFF) is written as an empty element `<c n="CODE"/>` (a NUL as `<nul/>`) inside
// the translation and the review's English: the import refuses such a block, a reader of these
// files puts the character back. The import ignores `ReviewOriginal` and `Note`. `rootAttributes` (already
// escaped, starting with a space) are written into the `strings` element; the import ignores
// them. `block(i)` gives the i-th block.
// Throws FileError when the target cannot be written.
void SaveTranslationBlocksXML(const std::string& fileName, std::string_view rootAttributes, std::size_t count,
                              const std::function<TranslationBlock(std::size_t)>& block);

// Reads an XML translation file and stores each block's text into `file` through SetString; a
// block with an empty translation and an original stores that original through
// SetStandInString (saved, but the entry stays untranslated).
// A block whose `Original` is not the entry's original (OriginalDiffers) is stored all the same
// and its entry marked to review, remembering that original; `report` hears how many are.
// The whole document is read and checked before anything is stored: nothing is stored unless
// it is well-formed, has no DOCTYPE and has a top-level `strings` element. A bad block then
// stops the import there, keeping what the blocks before it stored.
// `progress` is called once per block, first while reading with (bytes read, file size), then
// while storing with (blocks stored, blocks).
// Throws FileError when the file cannot be opened or read, XmlError for a bad document or block,
// ListIndexError for an ID outside the entries held. Returns 0, as its callers expect.
int LoadPatchesXML(TMainFile& file, const std::string& fileName, const ProgressFn& progress = {},
                   ImportReport* report = nullptr);
// The same for a document already in memory.
int LoadPatchesXMLFromMemory(TMainFile& file, std::string_view xml, const ProgressFn& progress = {},
                             ImportReport* report = nullptr);

// A block as the document holds it: its ID, and its original and translation with their line
// breaks back (either may be empty).
using XmlBlockFn =
    std::function<void(std::int32_t id, std::string_view original, std::string_view translation)>;

// Reads an XML translation file without a table, handing each block to `onBlock` as it is read:
// a caller that needs all or nothing keeps them until this returns. Throws what LoadPatchesXML
// throws for the document, after the blocks before a bad one.
void ReadPatchBlocks(const std::string& fileName, const XmlBlockFn& onBlock, const ProgressFn& progress = {});

// The first character XML 1.0 cannot hold in any form (a C0 control character other than TAB,
// LF and CR, NUL included; U+FFFE, U+FFFF), or nothing when there is none.
std::optional<char32_t> ForbiddenXmlCharacter(std::string_view text);
// "Entry N holds the character U+XXXX, which an XML file cannot carry"
XmlError ForbiddenCharacterError(std::int32_t id, char32_t character);

// The path without its extension, to propose file names: up to the last "." when that comes
// after the last "/" (and ":" and "\"), else the whole path.
std::string PathWithoutExtension(const std::string& path);
// The XML file that belongs to a table: its path with the extension replaced by ".xml".
std::string PairedXmlPath(const std::string& tablePath);

}  // namespace quorvel
