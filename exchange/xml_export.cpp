// The XML translation file and the translation-block files, written through the one XML writer.
#include <charconv>
#include <exception>
#include <optional>
#include <string>
#include <system_error>

#include "exchange/xml_exchange.h"
#include "exchange/xml_writer.h"
#include "model/atomic_file.h"
#include "model/byte_sink.h"

namespace quorvel {

namespace {

// Every document these writers make opens with this declaration, so its bytes must be encoded as
// Windows-1250, as kFileText and kBlockText ask.
constexpr std::string_view kDeclaration =
    "<?xml version=\"1.0\" encoding=\"Windows-1250\" standalone=\"yes\"?>\r\n";

// Element content of the XML file: line breaks as the "<BR>" and "<BRR>" markers, markup
// characters (the markers' own included) and a lone CR as references, characters Windows-1250
// lacks as numeric references. A text holding a character XML forbids is refused before its
// block starts.
constexpr XmlEscape kFileText({.encoding = XmlEncoding::Windows1250,
                               .lineBreaks = XmlLineBreaks::Markers,
                               .forbidden = XmlForbidden::Refused,
                               .quote = true});
// The same in the translation-block files, which carry every character: one XML forbids
// becomes an empty `c` element that names it.
constexpr XmlEscape kBlockText({.encoding = XmlEncoding::Windows1250,
                                .lineBreaks = XmlLineBreaks::Markers,
                                .forbidden = XmlForbidden::Element,
                                .quote = true});

// Gives the code point in uppercase hex of at least four digits: std::to_chars writes lowercase
// ("1f" for U+001F), which is raised to "1F" and padded to "001F"; U+FFFE stays "FFFE". Eight
// chars hold any 32-bit value.
std::string Hex(char32_t cp) {
  char digits[8];
  auto result = std::to_chars(digits, digits + sizeof digits, static_cast<std::uint32_t>(cp), 16);
  std::string hex(digits, result.ptr);
  for (char& c : hex)
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 32);
  return std::string(hex.size() < 4 ? 4 - hex.size() : 0, '0') + hex;
}

// Whether a text holds something besides characters up to U+0020.
bool HasVisibleText(std::string_view text) {
  // Bytes are compared unsigned, so every byte of a multi-byte UTF-8 sequence counts as visible.
  for (char c : text)
    if (static_cast<unsigned char>(c) > 0x20) return true;
  return false;
}

// How building a document ended.
struct Built {
  std::exception_ptr failure;  // for the caller to raise once the file is dealt with
  bool keep = true;            // whether the document is worth writing
};

// Writes the whole document. A failure while building (a count beyond the entries held, a text
// no XML file can carry) ends the document after the blocks already written, so the document is
// complete and well-formed. A text no XML file can carry makes it not worth keeping: a file that
// silently lacks the rest of the table would pass for a whole export.
Built WriteDocument(const TMainFile& file, bool all, const ProgressFn& progress, XmlWriter& out) {
  // The root is opened as "<strings" without its ">", so that an empty document can still close it
  // as "<strings/>".
  Built built;
  out.Raw(kDeclaration);
  out.Raw("<strings");
  std::size_t blocks = 0;
  const std::int64_t count = file.Count();
  // A negative count gives a progress total of 0.
  const auto total = static_cast<std::size_t>(count > 0 ? count : 0);
  try {
    for (std::int64_t i = 0; i < count; ++i) {
      const TMainEntry& entry = file.EntryAt(i);
      const std::string_view translation = file.TranslationOf(entry.ID);
      // Unless `all` is set, this skips an entry with no translation, and one whose original is
      // empty or holds only control characters and spaces.
      if (!all && (translation.empty() || !HasVisibleText(entry.ItemText))) continue;
      // Both texts are checked before the block's first byte, so a refused entry leaves no
      // half-written block and the document still ends well-formed.
      for (std::string_view text : {entry.ItemText, translation}) {
        if (const std::optional<char32_t> bad = ForbiddenXmlCharacter(text))
          throw ForbiddenCharacterError(entry.ID, *bad);
      }
      // The first block also closes the root's start tag.
      out.Raw(blocks == 0 ? ">\r\n  <block ID=\"" : "  <block ID=\"");
      out.Number(entry.ID);
      out.Raw("\">\r\n    <ItemID>");
      out.Number(entry.ItemID());
      out.Raw("</ItemID>\r\n    <ItemType>");
      out.Number(entry.ItemType);
      out.Raw("</ItemType>\r\n");
      if (entry.ItemText.empty()) {
        out.Raw("    <Original/>\r\n");
      } else {
        out.Raw("    <Original>");
        out.Text(entry.ItemText, kFileText);
        out.Raw("</Original>\r\n");
      }
      if (translation.empty()) {
        out.Raw("    <Translation/>\r\n");
      } else {
        out.Raw("    <Translation>");
        out.Text(translation, kFileText);
        out.Raw("</Translation>\r\n");
      }
      out.Raw("  </block>\r\n");
      ++blocks;
      // The total counts every entry, so with `all` false the progress may end below its total.
      if (progress) progress(blocks, total);
    }
  } catch (const XmlError&) {
    built.failure = std::current_exception();
    built.keep = false;
  } catch (...) {
    built.failure = std::current_exception();
  }
  // With no block written, the start tag is still open, so it is closed as an empty root.
  out.Raw(blocks == 0 ? "/>\r\n" : "</strings>\r\n");
  // Flushed before returning, so the caller's commit or string holds every byte.
  out.Flush();
  return built;
}

void WriteBlocks(std::string_view rootAttributes, std::size_t count,
                 const std::function<TranslationBlock(std::size_t)>& block, XmlWriter& out) {
  // The fingerprint is written in lowercase, unlike the uppercase hex of the error texts.
  static constexpr char kHex[] = "0123456789abcdef";
  out.Raw(kDeclaration);
  out.Raw("<strings");
  out.Raw(rootAttributes);
  // With no blocks the root is self-closing and `block` is never called.
  out.Raw(count == 0 ? "/>\r\n" : ">\r\n");
  if (count == 0) {
    out.Flush();
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const TranslationBlock b = block(i);
    out.Raw("  <block ID=\"");
    out.Number(b.id);
    if (b.hasOriginal) {
      char hex[16];
      // The most significant nibble comes first (digit 0 shifts by 60). For example, 0x1A becomes
      // "000000000000001a", always 16 digits.
      for (int digit = 0; digit < 16; ++digit) hex[digit] = kHex[(b.original >> (60 - 4 * digit)) & 15];
      out.Raw("\" original=\"");
      out.Raw(std::string_view(hex, sizeof hex));
    }
    // Each attribute starts by closing the previous value's quote, and the final "\">" closes the
    // last one.
    if (b.standIn) out.Raw("\" stand-in=\"1");
    out.Raw("\">\r\n    <ItemID>");
    out.Number(b.itemId);
    // A note-only block has no Translation element at all, unlike an empty translation, which is
    // written as "<Translation/>".
    if (b.noteOnly) {
      out.Raw("</ItemID>\r\n");
    } else if (b.translation.empty()) {
      out.Raw("</ItemID>\r\n    <Translation/>\r\n");
    } else {
      out.Raw("</ItemID>\r\n    <Translation>");
      out.Text(b.translation, kBlockText);
      out.Raw("</Translation>\r\n");
    }
    // An empty ReviewOriginal element still marks the entry for review when its English is
    // unknown.
    if (b.needsReview && b.reviewOriginal.empty()) {
      out.Raw("    <ReviewOriginal/>\r\n");
    } else if (b.needsReview) {
      out.Raw("    <ReviewOriginal>");
      out.Text(b.reviewOriginal, kBlockText);
      out.Raw("</ReviewOriginal>\r\n");
    }
    if (!b.note.empty()) {
      out.Raw("    <Note>");
      out.Text(b.note, kBlockText);
      out.Raw("</Note>\r\n");
    }
    out.Raw("  </block>\r\n");
  }
  out.Raw("</strings>\r\n");
  out.Flush();
}

}  // namespace

XmlError ForbiddenCharacterError(std::int32_t id, char32_t character) {
  XmlErrorDetails details;
  details.kind = XmlErrorKind::ForbiddenCharacter;
  details.number = id;
  details.character = character;
  // what() is worded from these details by EnglishXmlErrorText.
  return XmlError(std::move(details));
}

XmlError::XmlError(const std::string& message) : std::runtime_error(message) {
  // With the kind left Other, EnglishXmlErrorText gives back this same message, so what() and
  // Details() agree.
  details_.text = message;
}

XmlError::XmlError(XmlErrorDetails details)
    : std::runtime_error(EnglishXmlErrorText(details)), details_(std::move(details)) {}

std::string EnglishXmlErrorText(const XmlErrorDetails& d) {
  // Built once for the kinds that end with a line number, even for kinds that do not use it.
  const std::string atLine = " (line " + std::to_string(d.line) + ")";
  switch (d.kind) {
    case XmlErrorKind::Other:
      return d.text;
    case XmlErrorKind::NotWellFormed:
      return (d.text.empty() ? std::string("The XML file is not well-formed") : d.text) +
             "\nLine: " + std::to_string(d.line) + "\n" + d.lineText;
    case XmlErrorKind::NotXml:
      return "The file is not an XML file";
    case XmlErrorKind::UndefinedByte: {
      static constexpr char kHex[] = "0123456789ABCDEF";
      // Only the low byte of `number` is shown, as two uppercase digits; for example, 0x81 gives
      // "Byte 0x81".
      const std::string hex{kHex[(d.number >> 4) & 15], kHex[d.number & 15]};
      return "Byte 0x" + hex + " on line " + std::to_string(d.line) + " is not " + d.name + " text";
    }
    case XmlErrorKind::DeclaredButUtf8:
      return "The file declares " + d.name + " but is written in UTF-8 (line " + std::to_string(d.line) +
             "). Save it as " + d.name + ", or change its declaration to UTF-8.";
    case XmlErrorKind::Doctype:
      return "The XML file holds a document type declaration (DOCTYPE), which translation files must not "
             "have";
    case XmlErrorKind::DoctypeDeclarations:
      return "The XML file's document type declaration (DOCTYPE) declares things of its own, which is not "
             "read";
    case XmlErrorKind::UndefinedEntity:
      return "The XML file refers to the entity \"&" + d.name + ";\", which is not defined";
    case XmlErrorKind::ParserSetup:
      return "The XML parser could not be set up";
    case XmlErrorKind::NoRootElement:
      return "The " + d.text + " file has no top-level \"" + d.name + "\" element";
    case XmlErrorKind::NotSingleText:
      return "Element \"" + d.name + "\" does not contain a single text node" + atLine;
    case XmlErrorKind::NoIdAttribute:
      return "Element \"" + d.name + "\" has attributes but no \"ID\" attribute" + atLine;
    case XmlErrorKind::BadId:
      return "'" + d.text + "' is not a valid integer value" + atLine;
    case XmlErrorKind::ForbiddenCharacter:
      return "Entry " + std::to_string(d.number) + " holds the character U+" + Hex(d.character) +
             ", which an XML file cannot carry";
    case XmlErrorKind::NoUnitKey:
      return "A trans-unit has neither \"resname\" nor \"id\"" + atLine;
    case XmlErrorKind::NotEntryId:
      return "'" + d.text + "' is not an entry ID (a number)" + atLine;
    case XmlErrorKind::NoSuchEntry:
      return "The table has no entry with ID " + std::to_string(d.number) + " (it has " +
             std::to_string(d.count) + " entries)" + atLine;
    case XmlErrorKind::UnitNotPlaced:
      return "The trans-unit \"" + d.text +
             "\" has no resname, gettext context or table reference, and its id names an entry only in a "
             "file Quorvel wrote" +
             atLine;
    case XmlErrorKind::NoSuchItemId:
      return "The table has no entry with ItemID " + d.text + atLine;
    case XmlErrorKind::NotRecoveryFile:
      // A line of 0 means the root itself was wrong, so no line is named.
      return "\"" + d.name + "\" is not a recovery file" + (d.line > 0 ? atLine : std::string());
  }
  // Reached only for a value outside the enumerators; it falls back to the raw text.
  return d.text;
}

void SaveTranslationBlocksXML(const std::string& fileName, std::string_view rootAttributes, std::size_t count,
                              const std::function<TranslationBlock(std::size_t)>& block) {
  try {
    // The file is readable by the user alone. It replaces the target only at Commit, after every
    // block is written.
    AtomicFile target(fileName, FileAccess::Private);
    XmlWriter writer(target);
    WriteBlocks(rootAttributes, count, block, writer);
    target.Commit();
  } catch (const std::system_error& e) {
    // Any system_error from creating, writing or committing becomes a FileError carrying its error
    // code.
    throw FileError::CannotWrite(fileName, e.code().value());
  }
}

void SavePatchesXML(const TMainFile& file, const std::string& fileName, bool all,
                    const ProgressFn& progress) {
  AtomicFile target(fileName);
  // Declared outside the try so that a build failure can be raised after the file has been dealt
  // with.
  Built built;
  try {
    XmlWriter writer(target);
    built = WriteDocument(file, all, progress, writer);
    // Not committed, the temporary file goes and the target stays as it was.
    if (built.keep) target.Commit();
  } catch (const std::system_error& e) {
    throw FileError::CannotWrite(fileName, e.code().value());
  }
  // The build failure is raised only after the decision to commit. A part-way document cut short
  // by a bad index is therefore already in place, while a forbidden character leaves the target
  // untouched.
  if (built.failure) std::rethrow_exception(built.failure);
}

std::string PatchesXMLBytes(const TMainFile& file, bool all) {
  std::string out;
  // Bytes go into a string, not a file, so there is nothing to commit. On a failure the partly
  // built string is dropped with the exception.
  StringSink sink(out);
  XmlWriter writer(sink);
  if (const Built built = WriteDocument(file, all, {}, writer); built.failure)
    std::rethrow_exception(built.failure);
  return out;
}

}  // namespace quorvel
