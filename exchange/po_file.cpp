// The PO reader is a line-by-line push parser: a file arrives in chunks, so a million-entry file
// is never held whole, and each entry is handed on, with its strings reused, as soon as the next
// one starts.
#include "exchange/po_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "model/icu_converter.h"
#include "model/model_errors.h"
#include "model/unique_fd.h"
#include "model/utf8.h"

namespace quorvel {

namespace {

constexpr std::size_t kChunk = 1u << 20;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\f' || c == '\v';
}

std::string_view TrimStart(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

std::string_view Trim(std::string_view s) {
  s = TrimStart(s);
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// The charset a header's Content-Type names, or "" when it names none.
std::string HeaderCharset(std::string_view header) {
  const std::optional<std::string> type = PoHeaderField(header, "Content-Type");
  if (!type) return {};
  std::string lower = *type;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  const std::size_t at = lower.find("charset=");
  if (at == std::string::npos) return {};
  std::size_t end = at + 8;
  while (end < type->size() && (*type)[end] != ';' && !IsBlank((*type)[end])) ++end;
  return type->substr(at + 8, end - at - 8);
}

// Whether a charset needs no conversion: UTF-8, its subset ASCII, or the template's placeholder.
bool IsUtf8Charset(std::string_view charset) {
  for (std::string_view name : {"", "utf-8", "utf8", "charset", "ascii", "us-ascii"})
    if (EqualsNoCase(charset, name)) return true;
  return false;
}

}  // namespace

void PoEntry::Clear() {
  msgctxt.reset();
  msgid.clear();
  msgstr.clear();
  fuzzy = false;
  previousMsgctxt.reset();
  previousMsgid.reset();
  flags.clear();
  comments.clear();
  line = 0;
}

void PoEntry::AddComment(std::string_view text) {
  if (!comments.empty()) comments.push_back('\n');
  comments.append(text);
}

std::vector<std::string> PoEntry::CommentLines() const {
  std::vector<std::string> lines;
  std::string_view rest = comments;
  while (!rest.empty()) {
    const std::size_t lf = rest.find('\n');
    lines.emplace_back(rest.substr(0, lf));
    if (lf == std::string_view::npos) break;
    rest.remove_prefix(lf + 1);
    if (rest.empty()) lines.emplace_back();
  }
  return lines;
}

bool PoEntry::AppendTranslatorComments(std::string& out) const {
  bool any = false;
  std::string_view rest = comments;
  while (!rest.empty()) {
    const std::size_t lf = rest.find('\n');
    std::string_view line = rest.substr(0, lf);
    rest.remove_prefix(lf == std::string_view::npos ? rest.size() : lf + 1);
    if (line.empty() || line[0] != '#') continue;
    line.remove_prefix(1);
    if (!line.empty() && std::strchr(".:,|~!=", line[0])) continue;
    if (!line.empty() && line[0] == ' ') line.remove_prefix(1);
    if (any) out.push_back('\n');
    out.append(line);
    any = true;
  }
  return any;
}

void PoEntry::AppendNoteComments(std::string_view note, std::string& comments) {
  for (;;) {
    const std::size_t lf = note.find('\n');
    const std::string_view line = note.substr(0, lf);
    if (!comments.empty()) comments.push_back('\n');
    comments.append(line.empty() ? "#" : "# ").append(line);
    if (lf == std::string_view::npos) break;
    note.remove_prefix(lf + 1);
  }
}

struct PoParser::Impl {
  std::string fileName;
  EntryFn onEntry;
  std::string carry;  // the start of a line whose end has not arrived yet
  int lineNo = 0;
  bool started = false;  // a byte order mark is looked for only at the start
  bool seenEntry = false;

  PoEntry entry;
  bool hasCtxt = false, hasId = false, hasStr = false;
  bool hasContent = false;              // comments or keywords seen for the entry being read
  std::string* target = nullptr;        // the string a continuation line appends to
  std::string* lastPrevious = nullptr;  // the "#|" string a "#| \"...\"" line continues
  bool inObsolete = false;              // only "#~" lines since the last entry
  std::string discard;                  // where "#| msgid_plural" goes
  UniqueConverter converter;            // set when the header declares a charset other than UTF-8
  std::string converted;

  [[noreturn]] void Fail(const std::string& what, int line = 0) const {
    throw PoError(fileName + ":" + std::to_string(line ? line : lineNo) + ": " + what);
  }

  [[noreturn]] void PluralFail() const {
    Fail(
        "plural entries (msgid_plural, msgstr[N]) are not supported: a string table has no plural "
        "forms");
  }

  void Line(std::string_view line) {
    ++lineNo;
    if (!started) {
      started = true;
      if (line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
    }
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view s = TrimStart(line);
    if (s.empty() || (s.size() == 1 && s[0] == '\r')) return;  // continuation goes on past blank lines
    if (s[0] == '#') {
      Comment(s);
    } else if (s[0] == '"') {
      if (!target) Fail("a string in quotes with no msgctxt, msgid or msgstr before it");
      ParseString(s, *target);
    } else {
      Keyword(s);
    }
  }

  // Ends the entry being read when its msgstr has been seen.
  void EndIfComplete() {
    if (hasStr) Emit();
  }

  void ExpectNoOpenKeyword() const {
    if (hasId && !hasStr) Fail("expected msgstr");
    if (hasCtxt && !hasId) Fail("expected msgid after msgctxt");
  }

  void Comment(std::string_view s) {
    EndIfComplete();
    ExpectNoOpenKeyword();
    target = nullptr;
    if (s.size() >= 2 && s[1] == '~') {
      // An obsolete entry; the comments before it are its own. Clearing them frees the "#|"
      // strings, so nothing may go on pointing into them.
      if (!inObsolete) {
        entry.Clear();
        hasContent = false;
      }
      inObsolete = true;
      lastPrevious = nullptr;
      return;
    }
    inObsolete = false;
    hasContent = true;
    if (s.size() >= 2 && s[1] == ',') {
      std::string_view rest = s.substr(2);
      while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view flag = Trim(rest.substr(0, comma));
        if (flag == "fuzzy") {
          entry.fuzzy = true;
        } else if (!flag.empty() &&
                   std::find(entry.flags.begin(), entry.flags.end(), flag) == entry.flags.end()) {
          if (entry.flags.size() == kMostPoFlags)
            Fail("more than " + std::to_string(kMostPoFlags) + " different flags for one entry");
          entry.flags.emplace_back(flag);
        }
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
      }
      return;
    }
    if (s.size() >= 2 && s[1] == '|') {
      const std::string_view rest = TrimStart(s.substr(2));
      if (!rest.empty() && rest[0] == '"') {
        if (!lastPrevious) Fail("a \"#|\" string with no \"#| msgid\" before it");
        ParseString(rest, *lastPrevious);
        target = nullptr;
        return;
      }
      const std::string_view word = rest.substr(0, rest.find_first_of(" \t\""));
      std::string* into = nullptr;
      if (word == "msgctxt")
        into = &entry.previousMsgctxt.emplace();
      else if (word == "msgid")
        into = &entry.previousMsgid.emplace();
      else if (word == "msgid_plural")
        into = &discard;
      else
        Fail("expected msgctxt, msgid or a string in quotes after \"#|\"");
      into->clear();
      ParseString(rest.substr(word.size()), *into);
      lastPrevious = into;
      return;
    }
    lastPrevious = nullptr;
    std::string_view text = s;
    // A carriage return at the end goes with the blanks: the writer turns one into a blank,
    // which a reader drops.
    while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
    entry.AddComment(text);
  }

  void Keyword(std::string_view s) {
    lastPrevious = nullptr;
    inObsolete = false;
    std::size_t end = 0;
    while (end < s.size() && ((s[end] >= 'a' && s[end] <= 'z') || s[end] == '_')) ++end;
    const std::string_view word = s.substr(0, end);
    const std::string_view rest = s.substr(end);
    if (word == "msgctxt") {
      EndIfComplete();
      ExpectNoOpenKeyword();
      if (hasCtxt) Fail("expected msgid after msgctxt");
      hasCtxt = hasContent = true;
      entry.line = lineNo;
      target = &entry.msgctxt.emplace();
    } else if (word == "msgid") {
      EndIfComplete();
      if (hasId) Fail("expected msgstr");
      hasId = hasContent = true;
      if (!hasCtxt) entry.line = lineNo;
      target = &entry.msgid;
    } else if (word == "msgid_plural") {
      if (hasId && !hasStr) PluralFail();
      Fail("expected msgctxt or msgid");
    } else if (word == "msgstr") {
      if (!rest.empty() && rest[0] == '[') PluralFail();
      if (!hasId || hasStr) Fail(hasCtxt && !hasId ? "expected msgid after msgctxt" : "msgstr without msgid");
      hasStr = true;
      target = &entry.msgstr;
    } else {
      Fail("expected msgctxt, msgid, msgstr, a string in quotes or a comment");
    }
    ParseString(rest, *target);
  }

  // Appends the string in quotes that `s` starts with (after blanks) to `out`; only blanks may
  // follow it.
  void ParseString(std::string_view s, std::string& out) const {
    s = TrimStart(s);
    if (s.empty() || s[0] != '"') Fail("expected a string in quotes");
    // gettext reads strings as tokens: several on one line are joined, as on separate lines.
    while (!s.empty()) {
      s = TrimStart(s.substr(ParseOneString(s, out)));
      if (!s.empty() && s[0] != '"') {
        if (Trim(s).empty()) break;
        Fail("unexpected text after the closing quote");
      }
    }
  }

  // Appends the string in quotes that `s` starts with; returns where it ends.
  std::size_t ParseOneString(std::string_view s, std::string& out) const {
    std::size_t i = 1;
    for (;;) {
      std::size_t run = i;
      while (run < s.size() && s[run] != '"' && s[run] != '\\' && s[run] != '\0') ++run;
      out.append(s.substr(i, run - i));
      if (run >= s.size()) Fail("the string is not closed: a string in quotes ends on its own line");
      // Written as it stands or escaped, a zero byte would cut a table's text short.
      if (s[run] == '\0') Fail("a string holds a zero byte, which no text can carry");
      i = run + 1;
      if (s[run] == '"') break;
      if (i >= s.size()) Fail("the string is not closed: a string in quotes ends on its own line");
      const char c = s[i++];
      switch (c) {
        case 'n':
          out.push_back('\n');
          break;
        case 't':
          out.push_back('\t');
          break;
        case 'r':
          out.push_back('\r');
          break;
        case 'a':
          out.push_back('\a');
          break;
        case 'b':
          out.push_back('\b');
          break;
        case 'f':
          out.push_back('\f');
          break;
        case 'v':
          out.push_back('\v');
          break;
        case '\\':
        case '"':
          out.push_back(c);
          break;
        case 'x': {
          unsigned value = 0;
          std::size_t digits = 0;
          for (; i < s.size(); ++i, ++digits) {
            const char h = s[i];
            const int d = h >= '0' && h <= '9'   ? h - '0'
                          : h >= 'a' && h <= 'f' ? h - 'a' + 10
                          : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                 : -1;
            if (d < 0) break;
            value = (value * 16 + static_cast<unsigned>(d)) & 0xFFu;
          }
          if (digits == 0) Fail("invalid escape sequence \"\\x\": hexadecimal digits expected");
          PutByte(value, out);
          break;
        }
        default:
          if (c >= '0' && c <= '7') {
            unsigned value = static_cast<unsigned>(c - '0');
            for (int n = 1; n < 3 && i < s.size() && s[i] >= '0' && s[i] <= '7'; ++n, ++i)
              value = value * 8 + static_cast<unsigned>(s[i] - '0');
            PutByte(value & 0xFFu, out);
            break;
          }
          Fail(std::string("invalid escape sequence \"\\") + c + "\"");
      }
    }
    return i;
  }

  void PutByte(unsigned value, std::string& out) const {
    // A string table's texts end at a zero byte: one inside would cut the text short.
    if (value == 0) Fail("a string holds a zero byte (\"\\0\"), which no text can carry");
    out.push_back(static_cast<char>(value));
  }

  void Convert(std::string& text, int line) {
    if (text.empty()) return;
    UErrorCode err = U_ZERO_ERROR;
    ucnv_reset(converter.get());
    const int32_t units =
        ucnv_toUChars(converter.get(), nullptr, 0, text.data(), static_cast<int32_t>(text.size()), &err);
    if (err != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(err)) Fail("a text is not in the declared charset", line);
    std::u16string wide(static_cast<std::size_t>(units), u'\0');
    err = U_ZERO_ERROR;
    ucnv_toUChars(converter.get(), wide.data(), units, text.data(), static_cast<int32_t>(text.size()), &err);
    if (U_FAILURE(err)) Fail("a text is not in the declared charset", line);
    int32_t length = 0;
    err = U_ZERO_ERROR;
    u_strToUTF8(nullptr, 0, &length, wide.data(), units, &err);
    converted.assign(static_cast<std::size_t>(length), '\0');
    err = U_ZERO_ERROR;
    u_strToUTF8(converted.data(), length, nullptr, wide.data(), units, &err);
    if (U_FAILURE(err)) Fail("a text is not in the declared charset", line);
    text.swap(converted);
  }

  void SetCharset(const std::string& charset) {
    if (IsUtf8Charset(charset)) return;
    UErrorCode err = U_ZERO_ERROR;
    converter = OpenConverter(charset.c_str(), err);
    if (!converter) Fail("the header declares charset \"" + charset + "\", which is not known", entry.line);
    err = U_ZERO_ERROR;
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
  }

  void Emit() {
    const int line = entry.line;
    if (!seenEntry) {
      seenEntry = true;
      if (entry.IsHeader()) SetCharset(HeaderCharset(entry.msgstr));
    }
    auto each = [&](auto&& fn) {
      if (entry.msgctxt) fn(*entry.msgctxt);
      fn(entry.msgid);
      fn(entry.msgstr);
      if (entry.previousMsgctxt) fn(*entry.previousMsgctxt);
      if (entry.previousMsgid) fn(*entry.previousMsgid);
      for (std::string& s : entry.flags) fn(s);
      fn(entry.comments);
    };
    if (converter) each([&](std::string& s) { Convert(s, line); });
    each([&](std::string& s) {
      if (!utf8::IsValidFast(s))
        Fail("a text is not valid UTF-8; the header's Content-Type must name the file's charset", line);
    });
    onEntry(entry);
    entry.Clear();
    hasCtxt = hasId = hasStr = hasContent = false;
    target = nullptr;
    lastPrevious = nullptr;
  }

  void Finish() {
    if (!carry.empty()) {
      const std::string last = std::move(carry);
      carry.clear();
      Line(last);
    }
    ExpectNoOpenKeyword();
    if (hasStr) Emit();
  }
};

PoParser::PoParser(std::string fileName, EntryFn onEntry) : impl_(std::make_unique<Impl>()) {
  impl_->fileName = std::move(fileName);
  impl_->onEntry = std::move(onEntry);
}

PoParser::~PoParser() = default;

void PoParser::Feed(std::string_view bytes) {
  Impl& p = *impl_;
  while (!bytes.empty()) {
    const auto* lf = static_cast<const char*>(std::memchr(bytes.data(), '\n', bytes.size()));
    if (!lf) {
      p.carry.append(bytes);
      return;
    }
    const std::string_view piece(bytes.data(), static_cast<std::size_t>(lf - bytes.data()));
    if (p.carry.empty()) {
      p.Line(piece);
    } else {
      p.carry.append(piece);
      const std::string line = std::move(p.carry);
      p.carry.clear();
      p.Line(line);
    }
    bytes.remove_prefix(piece.size() + 1);
  }
}

void PoParser::Finish() {
  impl_->Finish();
}

void FeedPoFile(const std::string& path, PoParser& parser) {
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) throw FileError::CannotOpen(path, errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) throw FileError::CannotOpen(path, errno);
  // Only a regular file has an end: a FIFO or a device could keep the import waiting forever.
  if (!S_ISREG(st.st_mode)) throw FileError::CannotOpen(path, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  std::string buffer(kChunk, '\0');
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FileError::CannotRead(path, errno);
    }
    if (n == 0) break;
    parser.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
  }
  parser.Finish();
}

void ReadPoFile(const std::string& path, const PoParser::EntryFn& onEntry) {
  PoParser parser(path, onEntry);
  FeedPoFile(path, parser);
}

std::vector<PoEntry> ReadPoFile(const std::string& path) {
  std::vector<PoEntry> entries;
  ReadPoFile(path, [&](const PoEntry& e) { entries.push_back(e); });
  return entries;
}

std::vector<PoEntry> ParsePo(std::string_view bytes, const std::string& fileName) {
  std::vector<PoEntry> entries;
  PoParser parser(fileName, [&](const PoEntry& e) { entries.push_back(e); });
  parser.Feed(bytes);
  parser.Finish();
  return entries;
}

std::optional<std::string> PoHeaderField(std::string_view header, std::string_view field) {
  while (!header.empty()) {
    const std::size_t lf = header.find('\n');
    const std::string_view line = header.substr(0, lf);
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos && EqualsNoCase(Trim(line.substr(0, colon)), field))
      return std::string(Trim(line.substr(colon + 1)));
    if (lf == std::string_view::npos) break;
    header.remove_prefix(lf + 1);
  }
  return std::nullopt;
}

PoWriter::PoWriter(ByteSink& sink) : sink_(sink) {
  buffer_.reserve(kChunk + 4096);
}

void PoWriter::Raw(std::string_view bytes) {
  buffer_.append(bytes);
}

void PoWriter::Flush() {
  if (!buffer_.empty()) sink_.Append(buffer_);
  buffer_.clear();
}

// The line-break classes of Unicode's line breaking, in the order of kPairs.
enum LineClass : std::uint8_t {
  kOP,
  kCL,
  kCP,
  kQU,
  kGL,
  kNS,
  kEX,
  kSY,
  kIS,
  kPR,
  kPO,
  kNU,
  kAL,
  kHL,
  kID,
  kIN,
  kHY,
  kBA,
  kBB,
  kB2,
  kZW,
  kCM,
  kWJ,
  kH2,
  kH3,
  kJL,
  kJV,
  kJT,
  kRI,
  kEB,
  kEM,
  kZWJ,
  kPairClasses,
  kSP = kPairClasses,  // resolved by the loop, not by the pairs
  kBK,
};

// Whether a line may break between a character of the row's class and one of the column's:
// D always, I only with blanks between them, P never. gettext takes these from libunistring,
// whose table (an older one than Unicode's today: "page.|html" breaks there, not in ICU) was
// read off msgcat's output, pair by pair.
constexpr char kPairs[kPairClasses][kPairClasses + 1] = {
    // OP CL CP QU GL NS EX SY IS PR PO NU AL HL ID IN HY BA BB B2 ZW CM WJ H2 H3 JL JV JT RI EB EM ZWJ
    "PPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPP",  // OP
    "DPPIIPPPPIIDDDDIIIDDPPPDDDDDDDDP",  // CL
    "DPPIIIPPPIIIIIDIIIDDPPPDDDDDDDDP",  // CP
    "PPPIIIPPPIIIIIIIIIIIPPPIIIIIIIIP",  // QU
    "IPPIIIPPPIIIIIIIIIIIPPPIIIIIIIIP",  // GL
    "DPPIIIPPPDDDDDDIIIDDPPPDDDDDDDDP",  // NS
    "DPPIIIPPPDDDDDDIIIDDPPPDDDDDDDDP",  // EX
    "DPPIIIPPPDDIDIDIIIDDPPPDDDDDDDDP",  // SY
    "DPPIIIPPPDDIDDDIIIDDPPPDDDDDDDDP",  // IS
    "IPPIIIPPPDDIIIIIIIDDPPPIIIIIDIIP",  // PR
    "IPPIIIPPPDDIIIDIIIDDPPPDDDDDDDDP",  // PO
    "IPPIIIPPPIIIIIDIIIDDPPPDDDDDDDDP",  // NU
    "IPPIIIPPPIIIIIDIIIDDPPPDDDDDDDDP",  // AL
    "IPPIIIPPPIIIIIDIIIDDPPPDDDDDDDDP",  // HL
    "DPPIIIPPPDIDDDDIIIDDPPPDDDDDDDDP",  // ID
    "DPPIIIPPPDDDDDDIIIDDPPPDDDDDDDDP",  // IN
    "DPPIDIPPPDDIDDDIIIDDPPPDDDDDDDDP",  // HY
    "DPPIDIPPPDDDDDDIIIDDPPPDDDDDDDDP",  // BA
    "IPPIIIPPPIIIIIIIIIIIPPPIIIIIIIIP",  // BB
    "DPPIIIPPPDDDDDDIIIDPPPPDDDDDDDDP",  // B2
    "DDDDDDDDDDDDDDDDDDDDPPDDDDDDDDDP",  // ZW
    "IPPIIIPPPIIIIIDIIIDDPPPDDDDDDDDP",  // CM
    "IPPIIIPPPIIIIIIIIIIIPPPIIIIIIIIP",  // WJ
    "DPPIIIPPPDIDDDDIIIDDPPPDDDIIDDDP",  // H2
    "DPPIIIPPPDIDDDDIIIDDPPPDDDDIDDDP",  // H3
    "DPPIIIPPPDIDDDDIIIDDPPPIIIIDDDDP",  // JL
    "DPPIIIPPPDIDDDDIIIDDPPPDDDIIDDDP",  // JV
    "DPPIIIPPPDIDDDDIIIDDPPPDDDDIDDDP",  // JT
    "DPPIIIPPPDDDDDDIIIDDPPPDDDDDIDDP",  // RI
    "DPPIIIPPPDIDDDDIIIDDPPPDDDDDDDIP",  // EB
    "DPPIIIPPPDIDDDDIIIDDPPPDDDDDDDDP",  // EM
    "IPPIIIPPPIIIIIIIIIIIPPPIIIIIIIIP",  // ZWJ
};

LineClass ClassOf(UChar32 c) {
  switch (static_cast<ULineBreak>(u_getIntPropertyValue(c, UCHAR_LINE_BREAK))) {
    case U_LB_OPEN_PUNCTUATION:
      return kOP;
    case U_LB_CLOSE_PUNCTUATION:
      return kCL;
    case U_LB_CLOSE_PARENTHESIS:
      return kCP;
    case U_LB_QUOTATION:
      return kQU;
    case U_LB_GLUE:
      return kGL;
    case U_LB_NONSTARTER:
    case U_LB_CONDITIONAL_JAPANESE_STARTER:
      return kNS;
    case U_LB_EXCLAMATION:
      return kEX;
    case U_LB_BREAK_SYMBOLS:
      return kSY;
    case U_LB_INFIX_NUMERIC:
      return kIS;
    case U_LB_PREFIX_NUMERIC:
      return kPR;
    case U_LB_POSTFIX_NUMERIC:
      return kPO;
    case U_LB_NUMERIC:
      return kNU;
    case U_LB_HEBREW_LETTER:
      return kHL;
    case U_LB_IDEOGRAPHIC:
    case U_LB_CONTINGENT_BREAK:
      return kID;
    case U_LB_INSEPARABLE:
      return kIN;
    case U_LB_HYPHEN:
      return kHY;
    case U_LB_BREAK_AFTER:
      return kBA;
    case U_LB_BREAK_BEFORE:
      return kBB;
    case U_LB_BREAK_BOTH:
      return kB2;
    case U_LB_ZWSPACE:
      return kZW;
    case U_LB_COMBINING_MARK:
      return kCM;
    case U_LB_WORD_JOINER:
      return kWJ;
    case U_LB_H2:
      return kH2;
    case U_LB_H3:
      return kH3;
    case U_LB_JL:
      return kJL;
    case U_LB_JV:
      return kJV;
    case U_LB_JT:
      return kJT;
    case U_LB_REGIONAL_INDICATOR:
      return kRI;
    case U_LB_E_BASE:
      return kEB;
    case U_LB_E_MODIFIER:
      return kEM;
    case U_LB_ZWJ:
      return kZWJ;
    case U_LB_SPACE:
      return kSP;
    case U_LB_MANDATORY_BREAK:
    case U_LB_CARRIAGE_RETURN:
    case U_LB_LINE_FEED:
    case U_LB_NEXT_LINE:
      return kBK;
    default:
      return kAL;  // letters, the ambiguous, complex scripts, the unknown
  }
}

// The escapes of a string, and where gettext's wrapping may break lines in it.
struct PoWriter::Wrapper {
  std::string escaped;
  std::vector<char> glued;     // per byte of `escaped`: no line may start there
  std::vector<char> possible;  // per byte: a line may start there
  std::vector<std::size_t> breaks;
  bool cFormat = false;      // the entry's texts are C format strings
  bool braceFormat = false;  // Python brace format strings (and not C ones)
  std::vector<char> inside;  // per byte of the text: inside a format directive

  // Marks in `inside` the bytes of `portion` that continue a C format directive ("% d", "%5.2f",
  // "%1$s"), as gettext's own parser reads them: a line never breaks inside one. It reads up to
  // the first text that is no directive, as gettext's parser stops there, so the whole text is
  // read at once.
  void FindDirectives(std::string_view portion) {
    inside.assign(portion.size(), 0);
    auto digits = [&](std::size_t j) {
      while (j < portion.size() && portion[j] >= '0' && portion[j] <= '9') ++j;
      return j;
    };
    auto has = [&](std::size_t j, const char* set) {
      return j < portion.size() && portion[j] != '\0' && std::strchr(set, portion[j]);
    };
    for (std::size_t i = portion.find('%'); i != std::string_view::npos; i = portion.find('%', i)) {
      std::size_t j = i + 1;
      if (const std::size_t k = digits(j); k > j && has(k, "$")) j = k + 1;
      while (has(j, "-+ #0'I")) ++j;
      if (has(j, "*")) {
        if (const std::size_t k = digits(j + 1); k > j + 1 && has(k, "$")) j = k;
        ++j;
      } else {
        j = digits(j);
      }
      if (has(j, ".")) {
        ++j;
        if (has(j, "*")) {
          if (const std::size_t k = digits(j + 1); k > j + 1 && has(k, "$")) j = k;
          ++j;
        } else {
          j = digits(j);
        }
      }
      while (has(j, "hlLqjzZt")) ++j;
      // "%%" is a directive too, flags and all.
      if (!has(j, "diouxXfFeEgGaAcspnCSm%")) return;
      for (std::size_t k = i + 1; k <= j; ++k) inside[k] = 1;
      i = j + 1;
    }
  }

  // gettext's wrapping of a Python brace format string, as msgcat does it: it keeps the string's
  // first bytes together, as many as its shortest directive ("{name}") is long, and only when
  // every brace in it reads as a directive. (Its parser marks each directive from the string's
  // start rather than from where the directive stands.)
  void FindBraceDirectives(std::string_view text) {
    inside.assign(text.size(), 0);
    std::size_t shortest = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '{') continue;
      if (i + 1 < text.size() && text[i + 1] == '{') {
        ++i;
        continue;
      }
      std::size_t j = i + 1;
      while (j < text.size() && ((text[j] >= 'a' && text[j] <= 'z') || (text[j] >= 'A' && text[j] <= 'Z') ||
                                 (text[j] >= '0' && text[j] <= '9') || text[j] == '_'))
        ++j;
      if (j == i + 1 || j >= text.size() || !std::strchr(".[!:}", text[j])) return;
      int depth = 1;
      for (; j < text.size() && depth > 0; ++j) {
        if (text[j] == '{') ++depth;
        if (text[j] == '}') --depth;
      }
      if (depth > 0) return;
      const std::size_t length = j - i;
      if (shortest == 0 || length < shortest) shortest = length;
      i = j - 1;
    }
    for (std::size_t k = 1; k < shortest && k < text.size(); ++k) inside[k] = 1;
  }

  // `portion` starts at byte `offset` of the text FindDirectives read.
  void Escape(std::string_view portion, std::size_t offset) {
    escaped.clear();
    glued.clear();
    auto keep = [&](std::size_t at) { return (cFormat || braceFormat) && inside[offset + at]; };
    std::size_t i = 0;
    while (i < portion.size()) {
      std::size_t run = i;
      while (run < portion.size()) {
        const auto c = static_cast<unsigned char>(portion[run]);
        if (c < 0x20 || c == '"' || c == '\\') break;
        ++run;
      }
      escaped.append(portion.substr(i, run - i));
      if (cFormat || braceFormat)
        glued.insert(glued.end(), inside.begin() + static_cast<std::ptrdiff_t>(offset + i),
                     inside.begin() + static_cast<std::ptrdiff_t>(offset + run));
      else
        glued.resize(escaped.size(), 0);
      if (run >= portion.size()) break;
      const auto c = static_cast<unsigned char>(portion[run]);
      const char* named = nullptr;
      switch (c) {
        case '\n':
          named = "\\n";
          break;
        case '\t':
          named = "\\t";
          break;
        case '\r':
          named = "\\r";
          break;
        case '\a':
          named = "\\a";
          break;
        case '\b':
          named = "\\b";
          break;
        case '\f':
          named = "\\f";
          break;
        case '\v':
          named = "\\v";
          break;
        case '"':
          named = "\\\"";
          break;
        case '\\':
          named = "\\\\";
          break;
        default:
          break;
      }
      if (named) {
        escaped.append(named, 2);
      } else {
        const char octal[] = {'\\', static_cast<char>('0' + (c >> 6)),
                              static_cast<char>('0' + ((c >> 3) & 7)), static_cast<char>('0' + (c & 7))};
        escaped.append(octal, 4);
      }
      // An escape is one piece: the line goes on past its backslash.
      glued.push_back(keep(run) ? 1 : 0);
      glued.resize(escaped.size(), 1);
      i = run + 1;
    }
  }

  // Columns a character takes on a terminal, as gettext counts them.
  static int Columns(UChar32 c) {
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return 0;
    if (c < 0x300) return 1;
    const auto category = static_cast<UCharCategory>(u_charType(c));
    if (category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK ||
        (category == U_FORMAT_CHAR && c != 0xAD))
      return 0;
    if (c >= 0x1160 && c <= 0x11FF) return 0;  // Hangul's vowels and final consonants join a syllable
    const int width = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
    return width == U_EA_WIDE || width == U_EA_FULLWIDTH ? 2 : 1;
  }

  // Fills `breaks` with where lines start after the first, filling `width` columns when the
  // string starts at column `start`. Whether it breaks at all.
  bool Break(int start, int width) {
    breaks.clear();
    // Columns never outnumber bytes.
    if (static_cast<std::size_t>(start) + escaped.size() <= static_cast<std::size_t>(width)) return false;
    FindPossible();
    int lastColumn = start;
    int pieceWidth = 0;
    std::size_t lastBreak = 0;
    bool broken = false;
    bool any = false;
    for (std::size_t i = 0; i < escaped.size();) {
      if (possible[i]) {
        if (any && lastColumn + pieceWidth > width) {
          breaks.push_back(lastBreak);
          broken = true;
          lastColumn = 0;
        }
        any = true;
        lastBreak = i;
        lastColumn += pieceWidth;
        pieceWidth = 0;
      }
      UChar32 c;
      std::size_t next = i;
      U8_NEXT(escaped.data(), next, escaped.size(), c);
      pieceWidth += c < 0 ? 1 : Columns(c);
      i = next;
    }
    if (any && lastColumn + pieceWidth > width) {
      breaks.push_back(lastBreak);
      broken = true;
    }
    return broken;
  }

  // Where a line may start, as libunistring's pair-table loop finds it: blanks never start a
  // line and make the pair before them and after them an indirect break; a combining mark stays
  // with what it follows, and after a blank stands for an ideograph.
  void FindPossible() {
    possible.assign(escaped.size(), 0);
    int previous = -1;  // the class of the last character that is no blank; -1: none yet
    bool blank = false;
    for (std::size_t i = 0; i < escaped.size();) {
      UChar32 c;
      const std::size_t at = i;
      U8_NEXT(escaped.data(), i, escaped.size(), c);
      LineClass cls = c < 0 ? kAL : ClassOf(c);
      if (cls == kBK) {
        previous = -1;
        blank = false;
        continue;
      }
      if (cls == kSP) {
        blank = true;
        continue;
      }
      if (cls == kZW) {
        previous = kZW;
        blank = false;
        continue;
      }
      if (cls == kCM || cls == kZWJ) {
        if (previous == kZW) {
          possible[at] = 1;
          previous = kID;
          continue;
        }
        if (!blank) continue;
        cls = kID;
      }
      if (previous >= 0) {
        const char pair = kPairs[previous][cls];
        possible[at] = pair == 'D' || (pair == 'I' && blank);
      }
      previous = cls;
      blank = false;
    }
    for (std::size_t i = 0; i < escaped.size(); ++i)
      if (glued[i]) possible[i] = 0;
  }
};

PoWriter::~PoWriter() = default;

void PoWriter::Keyword(std::string_view prefix, std::string_view keyword, std::string_view text) {
  if (!wrapper_) wrapper_ = std::make_unique<Wrapper>();
  Wrapper& w = *wrapper_;
  // gettext's layout: a line holds kPoPageWidth columns with its closing quote; after a break a
  // line starts with the prefix and its opening quote.
  const int width = kPoPageWidth - 1 - (static_cast<int>(prefix.size()) + 1);
  if (w.cFormat)
    w.FindDirectives(text);
  else if (w.braceFormat)
    w.FindBraceDirectives(text);
  bool firstLine = true;
  std::size_t at = 0;
  do {
    const std::size_t lf = text.find('\n', at);
    const std::size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
    w.Escape(text.substr(at, end - at), at);
    // A line break escape stays on its line.
    if (lf != std::string_view::npos) w.glued[w.escaped.size() - 2] = 1;
    int start = firstLine ? static_cast<int>(keyword.size()) + 1 : 0;
    bool broken = w.Break(start, width);
    if (firstLine && !w.escaped.empty() && (end < text.size() || start > width || broken)) {
      Raw(prefix);
      Raw(keyword);
      Raw(" \"\"\n");
      firstLine = false;
      start = 0;
      broken = w.Break(start, width);
    }
    Raw(prefix);
    if (firstLine) {
      Raw(keyword);
      buffer_.push_back(' ');
    }
    buffer_.push_back('"');
    std::size_t from = 0;
    for (const std::size_t next : w.breaks) {
      buffer_.append(w.escaped, from, next - from);
      Raw("\"\n");
      Raw(prefix);
      buffer_.push_back('"');
      from = next;
    }
    buffer_.append(w.escaped, from);
    Raw("\"\n");
    firstLine = false;
    at = end;
  } while (at < text.size());
  if (buffer_.size() >= kChunk) Flush();
}

void PoWriter::Write(const PoEntry& entry) {
  if (!first_) buffer_.push_back('\n');
  first_ = false;
  for (std::string_view comments = entry.comments; !entry.comments.empty();) {
    const std::size_t lf = comments.find('\n');
    const std::string_view comment = comments.substr(0, lf);
    // A comment is one line whatever it holds.
    const std::size_t at = buffer_.size();
    Raw(comment.empty() || comment[0] != '#' ? "# " : "");
    Raw(comment);
    for (std::size_t i = at; i < buffer_.size(); ++i)
      if (buffer_[i] == '\r') buffer_[i] = ' ';
    buffer_.push_back('\n');
    if (lf == std::string_view::npos) break;
    comments.remove_prefix(lf + 1);
  }
  if (entry.fuzzy || !entry.flags.empty()) {
    Raw("#,");
    if (entry.fuzzy) Raw(" fuzzy");
    for (std::size_t i = 0; i < entry.flags.size(); ++i) {
      Raw(i == 0 && !entry.fuzzy ? " " : ", ");
      Raw(entry.flags[i]);
    }
    buffer_.push_back('\n');
  }
  if (!wrapper_) wrapper_ = std::make_unique<Wrapper>();
  // gettext reads the texts as the first format its list has among the entry's flags.
  auto flagged = [&](std::string_view flag) {
    return std::find(entry.flags.begin(), entry.flags.end(), flag) != entry.flags.end();
  };
  wrapper_->cFormat = flagged("c-format");
  wrapper_->braceFormat = !wrapper_->cFormat && flagged("python-brace-format");
  if (entry.previousMsgctxt) Keyword("#| ", "msgctxt", *entry.previousMsgctxt);
  if (entry.previousMsgid) Keyword("#| ", "msgid", *entry.previousMsgid);
  if (entry.msgctxt) Keyword("", "msgctxt", *entry.msgctxt);
  Keyword("", "msgid", entry.msgid);
  Keyword("", "msgstr", entry.msgstr);
}

}  // namespace quorvel
