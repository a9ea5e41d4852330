/*
 * Chooses a translation file's format by name, by extension or by its content, and sends imports
 * and exports to the PO, XLIFF or XML code; it also holds the rules the formats share: which
 * entries are written, how line breaks are turned into LF and compared, how a table is named, and
 * how entry IDs are parsed. LoadTranslations first sniffs the file's opening bytes and dispatches
 * only on that, so a binary file or an XML document with a foreign root is refused before any
 * loader touches the table. PluralFormsFor and IsLanguageTag supply the language data that export
 * headers need.
 */
#include "exchange/translation_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "exchange/translation_rules.h"
#include "exchange/xml_exchange.h"
#include "model/model_errors.h"
#include "model/unique_fd.h"

namespace quorvel {

namespace exchange_rules {

// An original counts as blank when every byte is 0x20 or below, so "  \n" is written only with
// `all`; bytes of 0x80 and up count as visible.
bool Writes(std::string_view original, std::string_view translation, bool all) {
  if (all) return true;
  if (translation.empty()) return false;
  for (char c : original)
    if (static_cast<unsigned char>(c) > 0x20) return true;
  return false;
}

// Each CR found closes a line that is written out with LF, and an LF straight after it is skipped,
// so "a\r\nb\rc" becomes "a\nb\nc"; a lone LF is copied as it is.
void AppendWithLfBreaks(std::string_view text, std::string& out) {
  std::size_t start = 0;
  for (std::size_t i = text.find('\r'); i != std::string_view::npos; i = text.find('\r', start)) {
    out.append(text.substr(start, i - start)).push_back('\n');
    start = i + 1;
    if (start < text.size() && text[start] == '\n') ++start;
  }
  out.append(text.substr(start));
}

// Walks both strings together, reading a CR in the original (with any LF after it) as one LF; e.g.
// "a\nb" matches "a\r\nb". They match only when both are used up together, so a prefix never
// matches.
bool SameAsOriginal(std::string_view text, std::string_view original) {
  std::size_t i = 0, j = 0;
  while (i < text.size() && j < original.size()) {
    char o = original[j++];
    if (o == '\r') {
      o = '\n';
      if (j < original.size() && original[j] == '\n') ++j;
    }
    if (text[i++] != o) return false;
  }
  return i == text.size() && j == original.size();
}

std::string_view WithOriginalBreaks(std::string_view translation, std::string_view original,
                                    std::string& scratch) {
  // Only an original with CR and no LF, together with a translation that has an LF, needs a copy.
  // The view returned may point into `scratch`, so it is valid only until `scratch` changes.
  if (original.find('\n') != std::string_view::npos || original.find('\r') == std::string_view::npos ||
      translation.find('\n') == std::string_view::npos)
    return translation;
  scratch.assign(translation);
  for (char& c : scratch)
    if (c == '\n') c = '\r';
  return scratch;
}

std::string TableName(const TMainFile& file) {
  const std::string& path = file.FileName();
  // With no '/', find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is kept.
  std::string name = path.substr(path.find_last_of('/') + 1);
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return name;
}

// Blanks around the number are trimmed, and from_chars must then use every remaining character. "
// 42\t" gives 42, while "42x", "", "+1" and anything out of int32 range give nothing; "-5" gives
// -5.
std::optional<std::int32_t> ParseEntryId(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  std::int32_t id = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), id, 10);
  if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size())
    return std::nullopt;
  return id;
}

}  // namespace exchange_rules

namespace {

// Only ASCII letters are folded, whatever the locale, so names and tags compare the same
// everywhere.
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

std::string LowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Lower(c);
  return out;
}

bool IsAlpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAlnum(char c) {
  return IsAlpha(c) || (c >= '0' && c <= '9');
}

}  // namespace

std::optional<TranslationFormat> FormatFromName(std::string_view name) {
  const std::string lower = LowerCase(name);
  if (lower == "xml") return TranslationFormat::Xml;
  if (lower == "po") return TranslationFormat::Po;
  if (lower == "xliff" || lower == "xlf") return TranslationFormat::Xliff;
  return std::nullopt;
}

TranslationFormat FormatFromExtension(const std::string& path) {
  const std::string base = PathWithoutExtension(path);
  // The extension is whatever PathWithoutExtension strips off, lowercased, so "T.XLIFF" is XLIFF.
  const std::string extension = LowerCase(std::string_view(path).substr(base.size()));
  if (extension == ".po") return TranslationFormat::Po;
  if (extension == ".xlf" || extension == ".xliff") return TranslationFormat::Xliff;
  return TranslationFormat::Xml;
}

std::string_view FormatExtension(TranslationFormat format) {
  switch (format) {
    case TranslationFormat::Po:
      return ".po";
    case TranslationFormat::Xliff:
      return ".xlf";
    case TranslationFormat::Xml:
      break;
  }
  return ".xml";
}

std::string PairedPath(const std::string& tablePath, TranslationFormat format) {
  return PathWithoutExtension(tablePath) + std::string(FormatExtension(format));
}

std::string ExportedPath(const std::string& tablePath, TranslationFormat format) {
  // NAME.po is the table's working file, so a PO export goes to NAME.export.po instead of
  // overwriting it.
  if (format == TranslationFormat::Po) return PathWithoutExtension(tablePath) + ".export.po";
  return PairedPath(tablePath, format);
}

bool IsLanguageTag(std::string_view tag) {
  // A primary subtag of 2 to 8 letters, then subtags of 1 to 8 letters and digits.
  std::size_t i = 0;
  bool first = true;
  // Each pass reads one subtag and then expects a '-' or '_' before the next. An empty tag, or one
  // ending in a separator ("zh-"), leaves a zero-length subtag and fails. "pt_BR" passes as "pt"
  // followed by "BR".
  while (true) {
    std::size_t start = i;
    while (i < tag.size() && (first ? IsAlpha(tag[i]) : IsAlnum(tag[i]))) ++i;
    const std::size_t length = i - start;
    if (length < (first ? 2u : 1u) || length > 8) return false;
    if (i == tag.size()) return true;
    if (tag[i] != '-' && tag[i] != '_') return false;
    ++i;
    first = false;
  }
}

std::string PluralFormsFor(std::string_view language) {
  struct Rule {
    const char* languages;  // space-separated, each also matched as a primary subtag
    const char* forms;
  };
  static constexpr Rule kRules[] = {
      {"cs sk", "nplurals=3; plural=(n==1) ? 0 : (n>=2 && n<=4) ? 1 : 2;"},
      {"en de nl sv da nb nn no fi et el it es ca eu gl hu bg tr he", "nplurals=2; plural=(n != 1);"},
      {"pt-br fr", "nplurals=2; plural=(n > 1);"},
      {"pt", "nplurals=2; plural=(n != 1);"},
      {"pl", "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);"},
      {"ru uk be sr hr bs",
       "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : "
       "2);"},
      {"sl", "nplurals=4; plural=(n%100==1 ? 0 : n%100==2 ? 1 : n%100==3 || n%100==4 ? 2 : 3);"},
      {"lt", "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && (n%100<10 || n%100>=20) ? 1 : 2);"},
      {"lv", "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n != 0 ? 1 : 2);"},
      {"ro", "nplurals=3; plural=(n==1 ? 0 : (n==0 || (n%100 > 0 && n%100 < 20)) ? 1 : 2);"},
      {"ja ko zh vi th id", "nplurals=1; plural=0;"},
  };
  // The tag is lowercased with '_' as '-', and the full tag is tried before its primary subtag, so
  // "pt_BR" finds the "pt-br" rule first and "de-AT" falls back to "de". An unknown language gives
  // an empty string.
  std::string tag = LowerCase(language);
  for (char& c : tag)
    if (c == '_') c = '-';
  const std::string primary = tag.substr(0, tag.find('-'));
  // Splits each rule's list on single spaces; the first rule that names the language wins.
  auto lookup = [&](const std::string& wanted) -> const char* {
    for (const Rule& rule : kRules) {
      std::string_view names = rule.languages;
      while (!names.empty()) {
        const std::size_t space = names.find(' ');
        if (names.substr(0, space) == wanted) return rule.forms;
        if (space == std::string_view::npos) break;
        names.remove_prefix(space + 1);
      }
    }
    return nullptr;
  };
  if (const char* forms = lookup(tag)) return forms;
  if (const char* forms = lookup(primary)) return forms;
  return {};
}

TranslationFormat SniffTranslationFormat(std::string_view start, const std::string& path) {
  std::string ascii;
  // UTF-16 with a byte order mark: the markup is ASCII, one byte of each pair.
  if (start.size() >= 2 &&
      ((start[0] == '\xFF' && start[1] == '\xFE') || (start[0] == '\xFE' && start[1] == '\xFF'))) {
    // After an FF FE mark (little-endian) the ASCII byte of each pair sits at even offsets from 2;
    // after FE FF (big-endian) it sits at odd offsets from 3. From here on `start` views `ascii`,
    // which lives until the function returns.
    const std::size_t low = start[0] == '\xFF' ? 2 : 3;
    for (std::size_t i = low; i < start.size(); i += 2) ascii.push_back(start[i]);
    start = ascii;
  } else if (start.substr(0, 3) == "\xEF\xBB\xBF") {
    start.remove_prefix(3);
  }
  auto skipBlanks = [&] {
    while (!start.empty() && (start[0] == ' ' || start[0] == '\t' || start[0] == '\r' || start[0] == '\n'))
      start.remove_prefix(1);
  };
  auto skipPast = [&](std::string_view end) {
    const std::size_t at = start.find(end);
    start.remove_prefix(at == std::string_view::npos ? start.size() : at + end.size());
  };
  skipBlanks();
  // An empty or all-blank file is taken as an empty PO file.
  if (start.empty()) return TranslationFormat::Po;
  if (start[0] != '<') {
    // A PO file is text that opens with a comment or a keyword; anything else (a zero byte, a
    // binary file, a table given in place of its translations) is neither of the formats, and
    // saying so beats quoting its first line as a PO syntax error.
    const bool poStart = start[0] == '#' || start.substr(0, 3) == "msg";
    // A zero byte anywhere in the bytes read also marks the file as binary.
    if (!poStart || start.find('\0') != std::string_view::npos)
      throw TranslationFormatError(path +
                                   ": not a translation file: neither XML (it does not start with \"<\") "
                                   "nor PO (it does not start with a comment or msgid)");
    return TranslationFormat::Po;
  }
  // Skips the prolog (declarations, comments, DOCTYPE) up to the root element. A construct whose
  // end is missing from the bytes read consumes the rest, which ends the loop.
  while (!start.empty()) {
    skipBlanks();
    if (start.substr(0, 2) == "<?") {
      skipPast("?>");
    } else if (start.substr(0, 4) == "<!--") {
      skipPast("-->");
    } else if (start.substr(0, 2) == "<!") {
      // Only a '[' before the first '>' opens an internal subset; with no '[' at all, `bracket` is
      // npos and never less than `close`. Such a subset is skipped to ']' and then to '>'.
      const std::size_t bracket = start.find('['), close = start.find('>');
      skipPast(bracket < close ? "]" : ">");
      if (bracket < close) skipPast(">");
    } else if (start.substr(0, 1) == "<") {
      start.remove_prefix(1);
      std::size_t end = 0;
      while (end < start.size() && !std::strchr(" \t\r\n/>", start[end])) ++end;
      std::string_view name = start.substr(0, end);
      if (const std::size_t colon = name.find(':'); colon != std::string_view::npos)
        name.remove_prefix(colon + 1);
      if (name == "strings") return TranslationFormat::Xml;
      if (name == "xliff") return TranslationFormat::Xliff;
      throw TranslationFormatError(path + ": not a translation file: an XML document whose root is \"" +
                                   std::string(start.substr(0, end)) +
                                   "\" (a translation file's root is \"strings\" or \"xliff\")");
    } else {
      break;
    }
  }
  // The root was not reached in the bytes looked at: the XML import tells what is wrong.
  return TranslationFormat::Xml;
}

TranslationFormat SniffTranslationFormat(const std::string& path) {
  // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer.
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) throw FileError::CannotOpen(path, errno);
  // At most 64 KiB is read. EINTR is retried; end of file or an error ends the read, and whatever
  // arrived so far is sniffed.
  std::string start(1u << 16, '\0');
  std::size_t size = 0;
  while (size < start.size()) {
    const ssize_t n = ::read(fd.get(), start.data() + size, start.size() - size);
    if (n < 0 && errno == EINTR) continue;
    // A FIFO or a device is refused by the import that follows; only the start matters here.
    if (n <= 0) break;
    size += static_cast<std::size_t>(n);
  }
  start.resize(size);
  return SniffTranslationFormat(start, path);
}

TranslationImportResult LoadTranslations(TMainFile& file, const std::string& path,
                                         const TranslationImportOptions& options) {
  // The sniff has its own open and read; each loader opens the file again itself.
  switch (SniffTranslationFormat(path)) {
    case TranslationFormat::Po:
      return LoadPatchesPO(file, path, options);
    case TranslationFormat::Xliff:
      return LoadPatchesXLIFF(file, path, options);
    case TranslationFormat::Xml:
      break;
  }
  // The XML loader reports through ImportReport, so `imported` stays 0 and only the changed
  // originals come back.
  ImportReport report;
  LoadPatchesXML(file, path, options.progress, &report);
  TranslationImportResult result;
  result.changedOriginals = std::move(report.ids);
  return result;
}

void SaveTranslations(const TMainFile& file, const std::string& path,
                      const TranslationExportOptions& options) {
  // Only all, language and progress carry over; PO review marks and extra header fields keep their
  // defaults.
  switch (options.format) {
    case TranslationFormat::Po: {
      PoExportOptions po;
      po.all = options.all;
      po.language = options.language;
      po.progress = options.progress;
      SavePatchesPO(file, path, po);
      return;
    }
    case TranslationFormat::Xliff: {
      XliffExportOptions xliff;
      xliff.all = options.all;
      xliff.language = options.language;
      xliff.progress = options.progress;
      SavePatchesXLIFF(file, path, xliff);
      return;
    }
    case TranslationFormat::Xml:
      break;
  }
  SavePatchesXML(file, path, options.all, options.progress);
}

std::string ChangedOriginalsMessage(std::size_t count) {
  // A count of exactly 1 takes the singular, and 0 takes the plural: "0 translations were".
  return std::to_string(count) + (count == 1 ? " translation was" : " translations were") +
         " made for an original that has changed since";
}

}  // namespace quorvel
