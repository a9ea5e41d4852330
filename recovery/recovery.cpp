/*
 * Keeps crash-recovery files of a translation table: it writes them, finds them, restores them and
 * removes what is left over. A Snapshot copies the entries that carry a translation or a note into
 * large chunks, possibly over several calls, and Write or WriteFirstPossible turn it into an XML
 * file. The file's root holds the table's path, size and mtime, and the writing process's pid,
 * start ticks and boot id. Find and FindEverywhere read only those root attributes and skip files
 * whose owner still runs in another process. Restore and KeepOnlyUnmatched read every block and
 * match each one to an entry of a table that may have changed since. SweepLeftovers deletes the
 * temporary files of writers that are gone.
 */
#include "recovery/recovery.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
#include <memory>
#include <set>

#include "exchange/line_break_tags.h"
#include "exchange/xml_reader.h"
#include "exchange/xml_writer.h"
#include "model/atomic_file.h"
#include "model/canonical_path.h"
#include "model/model_errors.h"
#include "model/unique_fd.h"
#include "model/utf8.h"

namespace quorvel::recovery {

namespace {

// Least capacity reserved for each Snapshot chunk (1048576 bytes); an entry bigger than that gets
// a chunk sized to fit it alone.
constexpr std::size_t kChunkSize = 1u << 20;
// Added to "." plus the table's name for the hidden file beside the table, so "/d/a.tbl" gets
// "/d/.a.tbl.quorvel-recovery.xml".
constexpr std::string_view kBesideTableSuffix = ".quorvel-recovery.xml";
// SweepLeftovers strips this many characters and the dot before them to get back the recovery
// file's name.
constexpr std::size_t kTemporarySuffixLength = 6;  // as the atomic writer names them

// Sixteen lowercase hex digits, zero-padded, of Fingerprint(bytes); the buffer has one more byte
// for the terminator.
std::string Hash(std::string_view bytes) {
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Fingerprint(bytes)));
  return hex;
}

// "/a/b" gives "/a", "/a" gives "/", and a name with no slash gives ".".
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// With no slash, npos + 1 wraps to 0, so the whole string is returned.
std::string NameOf(const std::string& path) {
  return path.substr(path.find_last_of('/') + 1);
}

// The start of every recovery file name of one table: its name, kept to safe characters, and a
// hash of its whole path.
std::string NamePrefix(const std::string& absolutePath) {
  // Cut to 40 bytes before the bytes are replaced, so each byte of a multibyte character, whole or
  // cut, becomes '_'.
  std::string base = NameOf(absolutePath);
  if (base.size() > 40) base.resize(40);
  for (char& c : base) {
    const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '_' || c == '+';
    if (!safe) c = '_';
  }
  // "my table.tbl" gives "my_table.tbl-" plus 16 hex digits plus "-"; the hash keeps apart tables
  // of the same name in different folders.
  return base + "-" + Hash(absolutePath) + "-";
}

// An attribute value in ASCII alone: markup characters and everything beyond printable ASCII
// as numeric references, so that the value survives whatever the file's encoding.
constexpr XmlEscape kAsciiAttribute({.encoding = XmlEncoding::Ascii,
                                     .lineBreaks = XmlLineBreaks::References,
                                     .quote = true,
                                     .tab = true,
                                     .numericOnly = true});

// Appends ` name="value"`. Only the value is escaped, so callers pass literal attribute names.
void AppendAttribute(std::string& out, std::string_view name, std::string_view value) {
  out += ' ';
  out += name;
  out += "=\"";
  AppendXmlText(out, value, kAsciiAttribute);
  out += '"';
}

// UTC seconds as "YYYY-MM-DDTHH:MM:SSZ"; ParseIsoTime reads the same form back.
std::string IsoTime(std::int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

bool ParseIsoTime(const std::string& text, std::int64_t& seconds) {
  std::tm tm{};
  const char* end = strptime(text.c_str(), "%Y-%m-%dT%H:%M:%SZ", &tm);
  // Text after the final "Z" is refused. timegm reads the fields as UTC, so a value written by
  // IsoTime comes back exactly.
  if (!end || *end != '\0') return false;
  seconds = static_cast<std::int64_t>(timegm(&tm));
  return true;
}

// True only when the whole text is one number that fits Number. Empty text, "12x", a leading blank
// and an overflowing value all fail, and `value` must then not be relied on.
template <typename Number>
bool ParseNumber(std::string_view text, Number& value, int base = 10) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// HOME is used only when it is absolute. After it comes the password entry, and "/tmp" when
// neither is available.
std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/tmp";
}

// An unset, empty or relative value gives an empty string, which callers treat as unset.
std::string AbsoluteEnvironmentFolder(const char* name) {
  const char* value = std::getenv(name);
  return value && *value == '/' ? std::string(value) : std::string();
}

// A small file of the kernel's, whole; nullopt when it cannot be read.
std::optional<std::string> ReadSmallFile(const std::string& path) {
  // Reads to end of file and retries a read cut off by a signal. Any other read error throws away
  // what was read so far.
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return std::nullopt;
  std::string text;
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return text;
    text.append(chunk, static_cast<std::size_t>(n));
  }
}

// Read once per process, with the trailing newline and blanks removed. It is empty when the file
// cannot be read.
const std::string& BootId() {
  static const std::string kBoot = [] {
    std::string id = ReadSmallFile("/proc/sys/kernel/random/boot_id").value_or("");
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    return id;
  }();
  return kBoot;
}

// The start of process `pid` in clock ticks since boot, from /proc/PID/stat (field 22, counted
// after the command name, which may itself hold blanks and parentheses).
std::optional<std::uint64_t> StartTicks(long pid) {
  const std::optional<std::string> stat = ReadSmallFile("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return std::nullopt;
  // The last ')' is searched for because the command name may itself contain ')'. The fields after
  // it start with field 3, so for "12 (a b) S 1 …" field 3 is "S".
  const std::size_t close = stat->rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::string_view rest = std::string_view(*stat).substr(close + 1);
  for (int field = 3; field <= 22; ++field) {
    const std::size_t begin = rest.find_first_not_of(' ');
    if (begin == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(begin);
    // The last field may have no blank after it, so npos is clamped to the rest's length.
    const std::size_t end = std::min(rest.find(' '), rest.size());
    if (field == 22) {
      std::uint64_t ticks = 0;
      return ParseNumber(rest.substr(0, end), ticks) ? std::optional<std::uint64_t>(ticks) : std::nullopt;
    }
    rest.remove_prefix(end);
  }
  return std::nullopt;
}

// When the process started, in seconds since the epoch (rounded down).
std::optional<std::int64_t> StartedAt(const Owner& process) {
  // Boot time in epoch seconds from the "btime" line of /proc/stat, read once. The match needs the
  // newline before "btime", and at + 7 skips "\nbtime ".
  static const std::optional<std::int64_t> kBootTime = []() -> std::optional<std::int64_t> {
    const std::optional<std::string> stat = ReadSmallFile("/proc/stat");
    const std::size_t at = stat ? stat->find("\nbtime ") : std::string::npos;
    if (at == std::string::npos) return std::nullopt;
    const std::size_t end = stat->find('\n', at + 7);
    std::int64_t seconds = 0;
    if (!ParseNumber(std::string_view(*stat).substr(at + 7, end - at - 7), seconds)) return std::nullopt;
    return seconds;
  }();
  // Ticks become whole seconds after boot: btime 1000, 250 ticks and 100 ticks per second give
  // 1002.
  const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
  if (!kBootTime || ticksPerSecond <= 0) return std::nullopt;
  return *kBootTime +
         static_cast<std::int64_t>(process.startTicks / static_cast<std::uint64_t>(ticksPerSecond));
}

// The owner's attributes are written only for a pid above zero. An Owner{} therefore gives a file
// that no process claims, and ReadInfo reads it back as Owner{}.
std::string RootAttributes(const Stamp& stamp, const Owner& owner, std::int64_t writtenAt,
                           std::size_t entries) {
  std::string attributes;
  AppendAttribute(attributes, "table", stamp.table);
  AppendAttribute(attributes, "table-size", std::to_string(stamp.size));
  AppendAttribute(attributes, "table-mtime-ns", std::to_string(stamp.mtimeNs));
  AppendAttribute(attributes, "written", IsoTime(writtenAt));
  AppendAttribute(attributes, "entries", std::to_string(entries));
  if (owner.pid > 0) {
    AppendAttribute(attributes, "pid", std::to_string(owner.pid));
    AppendAttribute(attributes, "process-start", std::to_string(owner.startTicks));
    AppendAttribute(attributes, "boot", owner.boot);
  }
  return attributes;
}

// One place a recovery file may go. The recovery's own folders are made private; the table's
// folder is the user's to decide and is left as it is (the file itself is private).
struct Place {
  // Full path of the recovery file at this place.
  std::string file;
  // True when the file's folder is the recovery's own and is made private before writing. False
  // for the folder beside the table.
  bool ownFolder = true;
};

// Places in the order they are tried: the state directory, the runtime folder when set, the hidden
// file beside the table, then a per-user folder under TMPDIR or "/tmp". The file beside the table
// ignores `name`, so each table has only one such file.
std::vector<Place> PlacesOf(const std::string& absolutePath, const std::string& name) {
  std::vector<Place> places{{Directory() + "/" + name, true}};
  if (const std::string runtime = AbsoluteEnvironmentFolder("XDG_RUNTIME_DIR"); !runtime.empty())
    places.push_back({runtime + "/quorvel-recovery/" + name, true});
  places.push_back(
      {FolderOf(absolutePath) + "/." + NameOf(absolutePath) + std::string(kBesideTableSuffix), false});
  std::string temporary = AbsoluteEnvironmentFolder("TMPDIR");
  if (temporary.empty()) temporary = "/tmp";
  places.push_back({temporary + "/quorvel-recovery-" + std::to_string(::geteuid()) + "/" + name, true});
  return places;
}

void WriteBlocks(const std::string& file, bool ownFolder, const std::string& attributes, std::size_t count,
                 const std::function<TranslationBlock(std::size_t)>& block) {
  // The folder is made private first, so a folder that cannot be made private throws before any
  // file is written there.
  if (ownFolder) MakePrivateFolder(FolderOf(file));
  SaveTranslationBlocksXML(file, attributes, count, block);
}

// Whether `path` is a regular file of this user (not a link): only such files are offered.
bool IsOwnFile(const std::string& path) {
  // lstat is used so a symbolic link is refused rather than followed. The effective uid must own
  // the file.
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

// Reads the root element's attributes and stops: the blocks after it are not needed to tell
// what a recovery file is about.
struct RootReader : XmlHandler {
  // Must be set before parsing; StartElement uses it to end the parse at the first element.
  XmlParser* parser = nullptr;
  bool seen = false;
  std::string name;
  std::map<std::string, std::string, std::less<>> attributes;

  // Runs only for the root element, because Finish ends the parse there. Only the eight known
  // attributes are kept; any others are ignored.
  void StartElement(std::string_view qualifiedName, const XmlAttributes& all) override {
    seen = true;
    name = qualifiedName;
    for (std::string_view key :
         {"table", "table-size", "table-mtime-ns", "written", "entries", "pid", "process-start", "boot"})
      if (const std::string* value = all.Find(key)) attributes.emplace(key, *value);
    parser->Finish();
  }
  void EndElement() override {}
  void Characters(std::string_view) override {}
  void CData(std::string_view) override {}
  void OtherNode() override {}
};

// Reads every block of a recovery file: its position, ItemID, the fingerprint of its original,
// its translation and, for an entry to review, the English the translation was made for, with
// the control characters the writer put in `c` elements back in place. Files written before
// review marks were kept have no `ReviewOriginal`: their entries need no review.
class BlockReader : public XmlHandler {
 public:
  // A block's texts are slices of the reader's shared strings texts_, reviews_ and notes_, given
  // by offset and size. They stay valid only as long as the reader does.
  struct Block {
    std::int32_t id = 0;
    std::int32_t itemId = 0;
    // Fingerprint of the English the translation was made for, read from exactly 16 hex digits. It
    // counts only when hasOriginal is set.
    std::uint64_t original = 0;
    bool hasOriginal = false;
    bool standIn = false;
    bool needsReview = false;
    // Files written before notes were kept have a translation in every block.
    bool hasTranslation = false;
    std::size_t offset = 0;
    std::size_t size = 0;
    std::size_t reviewOffset = 0;
    std::size_t reviewSize = 0;
    std::size_t noteOffset = 0;
    std::size_t noteSize = 0;
  };

  BlockReader(XmlSource& source, const std::string& file) : source_(source), file_(file) {}

  void Run() {
    XmlParser parser(source_, *this);
    parser_ = &parser;
    parser.Parse();
    parser_ = nullptr;
    if (!sawRoot_) throw NotRecovery(1);
  }

  const std::vector<Block>& Blocks() const { return blocks_; }
  std::string_view Text(const Block& block) const {
    return std::string_view(texts_).substr(block.offset, block.size);
  }
  std::string_view ReviewOriginal(const Block& block) const {
    return std::string_view(reviews_).substr(block.reviewOffset, block.reviewSize);
  }
  std::string_view Note(const Block& block) const {
    return std::string_view(notes_).substr(block.noteOffset, block.noteSize);
  }

  // The depth says what is expected: 0 is the root "strings", 1 a "block", 2 a field of the block,
  // and 3 the character elements inside a text field.
  void StartElement(std::string_view name, const XmlAttributes& attributes) override {
    const int depth = depth_++;
    if (depth == 0) {
      sawRoot_ = true;
      if (name != "strings") Fail();
    } else if (depth == 1) {
      if (name != "block") return Fail();
      block_ = Block{};
      hasItemId_ = false;
      const std::string* id = attributes.Find("ID");
      // ID is required and must be a 32-bit number; it is the entry's position when the file was
      // written.
      if (!id || !ParseNumber(*id, block_.id)) return Fail();
      if (const std::string* original = attributes.Find("original")) {
        // When present, "original" must be exactly 16 hex digits, so a shorter or zero-stripped
        // value is refused.
        if (original->size() != 16 || !ParseNumber(*original, block_.original, 16)) return Fail();
        block_.hasOriginal = true;
      }
      if (const std::string* standIn = attributes.Find("stand-in")) {
        if (*standIn != "1") return Fail();
        block_.standIn = true;
      }
      // Each string's size at the start of the block; the block's slice is whatever each one grows
      // by before the block ends.
      block_.offset = texts_.size();
      block_.reviewOffset = reviews_.size();
      block_.noteOffset = notes_.size();
    } else if (depth == 2) {
      // Unknown child names become Field::None, so their content is skipped rather than refused.
      field_ = name == "ItemID"           ? Field::ItemId
               : name == "Translation"    ? Field::Translation
               : name == "ReviewOriginal" ? Field::ReviewOriginal
               : name == "Note"           ? Field::Note
                                          : Field::None;
      // A ReviewOriginal element marks the entry for review even when it is empty.
      if (field_ == Field::ReviewOriginal) block_.needsReview = true;
      if (field_ == Field::Translation) block_.hasTranslation = true;
      pending_.clear();
    } else if (depth == 3 && field_ != Field::None) {
      // Inside a text, only the elements that stand for a character XML cannot carry.
      const bool text = IsText(field_);
      if (text && name == "c") {
        const std::string* code = attributes.Find("n");
        std::uint32_t cp = 0;
        // The code point must be valid and not zero: not above 0x10FFFF and not a surrogate. NUL
        // has its own "nul" element.
        if (!code || !ParseNumber(*code, cp) || cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
          return Fail();
        // Text read before the element is flushed first to keep the order: "ab<c n=\"7\"/>cd"
        // gives "ab", U+0007, then "cd".
        EndText();
        utf8::AppendCodePoint(static_cast<char32_t>(cp), FieldText());
      } else if (text && name == "nul") {
        EndText();
        FieldText().push_back('\0');
      } else {
        // Any other element, and any character element inside ItemID, makes the file count as not
        // a recovery file.
        Fail();
      }
    }
  }

  void EndElement() override {
    const int depth = --depth_;
    if (depth == 2) {
      if (field_ == Field::ItemId) {
        // ItemID is parsed from all of its collected text, so text split across several callbacks
        // still counts as one number.
        if (!ParseNumber(pending_, block_.itemId)) return Fail();
        hasItemId_ = true;
      } else if (IsText(field_)) {
        EndText();
      }
      field_ = Field::None;
    } else if (depth == 1) {
      // A block says something: a translation, a note or both.
      if (!hasItemId_ || (!block_.hasTranslation && notes_.size() == block_.noteOffset)) return Fail();
      // Sizes are taken at the block's end, after every field has been flushed into its string.
      block_.size = texts_.size() - block_.offset;
      block_.reviewSize = reviews_.size() - block_.reviewOffset;
      block_.noteSize = notes_.size() - block_.noteOffset;
      blocks_.push_back(block_);
    }
  }

  void Characters(std::string_view text) override {
    // depth_ was already raised by StartElement, so 3 means text directly inside a field element.
    if (depth_ == 3 && field_ != Field::None) pending_.append(text);
  }
  void CData(std::string_view text) override { Characters(text); }
  void OtherNode() override {}

 private:
  enum class Field { None, ItemId, Translation, ReviewOriginal, Note };
  static bool IsText(Field field) {
    return field == Field::Translation || field == Field::ReviewOriginal || field == Field::Note;
  }

  XmlError NotRecovery(int line) const {
    return XmlError(XmlErrorDetails{.kind = XmlErrorKind::NotRecoveryFile, .name = file_, .line = line});
  }
  // Hands the parser an error with the current line, which stops it. Callers return right after
  // it, so the rest of the element is not handled.
  void Fail() { parser_->Stop(std::make_exception_ptr(NotRecovery(parser_->Line()))); }
  std::string& FieldText() {
    // ItemID would fall through to texts_, but the callers reach this only for text fields.
    return field_ == Field::ReviewOriginal ? reviews_ : field_ == Field::Note ? notes_ : texts_;
  }
  // A stretch of text ends at a control character's element or at the end.
  void EndText() {
    // The collected text goes through AppendTagsAsLineBreaks on its way into the field's string.
    AppendTagsAsLineBreaks(pending_, FieldText());
    pending_.clear();
  }

  XmlSource& source_;
  std::string file_;
  XmlParser* parser_ = nullptr;
  int depth_ = 0;
  bool sawRoot_ = false;
  Field field_ = Field::None;
  Block block_;
  bool hasItemId_ = false;
  std::string pending_;
  std::string texts_;
  std::string reviews_;
  std::string notes_;
  std::vector<Block> blocks_;
};

// Finds the entry each block of a recovery file belongs to in a table that may have changed.
class Matcher {
 public:
  // The entry count is clamped to the int32 range, because blocks and entries are numbered with
  // int32.
  explicit Matcher(const TMainFile& file)
      : file_(file),
        held_(static_cast<std::int32_t>(
            std::min<std::size_t>(file.EntriesHeld(), std::numeric_limits<std::int32_t>::max()))) {}

  struct Match {
    std::int32_t entry = -1;  // -1: none
    bool originalChanged = false;
  };

  // Preference, highest first: the block's own position with a matching original, any free entry
  // of that ItemID with a matching original, the own position with a changed original, then any
  // free entry of that ItemID. Every entry is claimed once at most. Example: block 5 with ItemID
  // 42, entry 5 now has other English, entry 9 has ItemID 42 and the same English: entry 9 is
  // returned unchanged.
  Match Find(const BlockReader::Block& block) {
    // Sized on first use; one mark per entry, kept across every block of one file.
    if (claimed_.empty()) claimed_.assign(static_cast<std::size_t>(held_), 0);
    const auto free = [this](std::int32_t entry) { return claimed_[static_cast<std::size_t>(entry)] == 0; };
    const auto sameOriginal = [this, &block](std::int32_t entry) {
      // A block without a fingerprint accepts any original, so it never counts as changed.
      return !block.hasOriginal || Fingerprint(file_.EntryAt(entry).ItemText) == block.original;
    };
    const bool atPosition = block.id >= 0 && block.id < held_ &&
                            file_.EntryAt(block.id).ItemID() == block.itemId && free(block.id);
    if (atPosition && sameOriginal(block.id)) return Claim(block.id, false);
    const auto [first, last] = WithItemId(block.itemId);
    for (auto it = first; it != last; ++it)
      if (free(it->second) && sameOriginal(it->second)) return Claim(it->second, false);
    if (atPosition) return Claim(block.id, true);
    for (auto it = first; it != last; ++it)
      if (free(it->second)) return Claim(it->second, true);
    return {};
  }

 private:
  using Index = std::vector<std::pair<std::int32_t, std::int32_t>>;  // ItemID, entry

  // Marks the entry as taken, so a later block with the same ItemID has to find another entry.
  Match Claim(std::int32_t entry, bool changed) {
    claimed_[static_cast<std::size_t>(entry)] = 1;
    return {entry, changed};
  }

  // Built the first time a block is not where it was: a table that did not change never needs it.
  std::pair<Index::const_iterator, Index::const_iterator> WithItemId(std::int32_t itemId) {
    if (!indexed_) {
      index_.reserve(static_cast<std::size_t>(held_));
      for (std::int32_t entry = 0; entry < held_; ++entry)
        index_.emplace_back(file_.EntryAt(entry).ItemID(), entry);
      // Sorted by ItemID and then by entry, so entries that share an ItemID are tried in table
      // order. equal_range compares ItemIDs only.
      std::sort(index_.begin(), index_.end());
      indexed_ = true;
    }
    return std::equal_range(index_.cbegin(), index_.cend(), std::pair<std::int32_t, std::int32_t>(itemId, 0),
                            [](const auto& a, const auto& b) { return a.first < b.first; });
  }

  const TMainFile& file_;
  std::int32_t held_;
  std::vector<char> claimed_;
  Index index_;
  bool indexed_ = false;
};

// The pid in a recovery file's name ("...-PID.xml"), or 0.
long PidInName(std::string_view name) {
  // "t-…-1234.xml" gives 1234. No dash, text that is not a number, or a value of zero or less
  // gives 0.
  if (name.size() < 5 || name.substr(name.size() - 4) != ".xml") return 0;
  name.remove_suffix(4);
  const std::size_t dash = name.rfind('-');
  long pid = 0;
  return dash != std::string_view::npos && ParseNumber(name.substr(dash + 1), pid) && pid > 0 ? pid : 0;
}

}  // namespace

// 64-bit FNV-1a over the bytes. Recovery files store it as 16 hex digits, so any change here makes
// every stored original count as changed.
std::uint64_t Fingerprint(std::string_view text) {
  std::uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

// Must come before a series of CopySome calls: it clears earlier contents and starts again at
// entry 0.
void Snapshot::Begin() {
  items_.clear();
  chunks_.clear();
  next_ = 0;
}

// Copies up to maxEntries entries, starting where the last call stopped, so a large table can be
// copied in several steps. It returns true once every entry held has been passed. An entry with
// neither a translation nor a note is skipped.
bool Snapshot::CopySome(const TMainFile& file, std::size_t maxEntries) {
  const auto held = static_cast<std::int64_t>(file.EntriesHeld());
  const std::int64_t end = std::min<std::int64_t>(held, next_ + static_cast<std::int64_t>(maxEntries));
  for (; next_ < end; ++next_) {
    const TMainEntry& entry = file.EntryAt(next_);
    const bool translated = file.HasFakeString(entry.ID);
    // An entry may carry a note before it has a translation; a note is work as well.
    if (!translated && !file.HasNote(entry.ID)) continue;
    const std::string_view text = translated ? file.GetFakeString(entry.ID) : std::string_view();
    const bool review = file.NeedsReview(entry.ID);
    const std::string_view reviewOriginal = file.ReviewOriginal(entry.ID);
    const std::string_view note = file.Note(entry.ID);
    // The English to review and the note follow the translation in the same chunk.
    const std::size_t size = text.size() + reviewOriginal.size() + note.size();
    // A new chunk is started when the last one lacks room. An entry of 3000000 bytes gets a chunk
    // reserved to 3000000, and later small entries go into a new 1048576-byte chunk.
    if (chunks_.empty() || chunks_.back().capacity() - chunks_.back().size() < size) {
      chunks_.emplace_back();
      chunks_.back().reserve(std::max(kChunkSize, size));
    }
    std::string& chunk = chunks_.back();
    items_.push_back({entry.ID, entry.ItemID(), static_cast<std::uint32_t>(chunks_.size() - 1),
                      static_cast<std::uint32_t>(chunk.size()), static_cast<std::uint32_t>(text.size()),
                      static_cast<std::uint32_t>(reviewOriginal.size()),
                      static_cast<std::uint32_t>(note.size()), Fingerprint(entry.ItemText),
                      file.IsStandIn(entry.ID), review, !translated});
    chunk.append(text);
    chunk.append(reviewOriginal);
    chunk.append(note);
  }
  // Also true when the table shrank below next_ between calls.
  return next_ >= held;
}

void Snapshot::CopyAll(const TMainFile& file) {
  Begin();
  CopySome(file, file.EntriesHeld());
}

// When stat fails, the size and mtime keep Stamp's defaults and only the path is set.
Stamp StampOf(const std::string& absolutePath) {
  Stamp stamp;
  stamp.table = absolutePath;
  struct stat st {};
  if (::stat(absolutePath.c_str(), &st) == 0) {
    stamp.size = static_cast<std::int64_t>(st.st_size);
    // The mtime in nanoseconds: tv_sec times 10^9 plus tv_nsec.
    stamp.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  }
  return stamp;
}

Owner CurrentProcess() {
  // Worked out once per process. The start ticks are 0 when /proc cannot be read.
  static const Owner kSelf = [] {
    const long pid = static_cast<long>(::getpid());
    return Owner{pid, StartTicks(pid).value_or(0), BootId()};
  }();
  return kSelf;
}

std::optional<Owner> RunningProcess(long pid) {
  // nullopt when the pid is not above zero or no /proc entry can be read for it.
  if (pid <= 0) return std::nullopt;
  const std::optional<std::uint64_t> ticks = StartTicks(pid);
  if (!ticks) return std::nullopt;
  return Owner{pid, *ticks, BootId()};
}

// True only when another live process has the same pid and start ticks on this boot. Files without
// an owner, files of this process and files of an earlier boot are offered. A file without a boot
// id skips the boot check.
bool RunsElsewhere(const Owner& owner) {
  if (owner.pid <= 0 || owner == CurrentProcess()) return false;
  if (!owner.boot.empty() && owner.boot != BootId()) return false;
  const std::optional<Owner> running = RunningProcess(owner.pid);
  return running && running->startTicks == owner.startTicks;
}

std::string Directory() {
  const std::string state = AbsoluteEnvironmentFolder("XDG_STATE_HOME");
  // XDG_STATE_HOME when absolute, otherwise HOME's ".local/state", and "/quorvel/recovery" after
  // either.
  return (state.empty() ? HomeFolder() + "/.local/state" : state) + "/quorvel/recovery";
}

// Name form is prefix plus "YYYYMMDDTHHMMSSmmmZ-PID.xml" in UTC; startedAtMs % 1000 == 7 gives
// "007Z". The "-PID.xml" end is what PidInName reads back.
std::string FileNameFor(const std::string& absolutePath, std::int64_t startedAtMs, long pid) {
  const std::time_t seconds = static_cast<std::time_t>(startedAtMs / 1000);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char start[40];
  std::snprintf(start, sizeof start, "%04d%02d%02dT%02d%02d%02d%03dZ-%ld", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(startedAtMs % 1000), pid);
  return NamePrefix(absolutePath) + start + ".xml";
}

// Only the paths, in the order PlacesOf tries them.
std::vector<std::string> Places(const std::string& absolutePath, const std::string& name) {
  std::vector<std::string> files;
  for (const Place& place : PlacesOf(absolutePath, name)) files.push_back(place.file);
  return files;
}

void MakePrivateFolder(const std::string& folder) {
  // Missing parents are made for the user alone; existing ones are not ours to change.
  for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
       slash = folder.find('/', slash + 1)) {
    const std::string parent = folder.substr(0, slash);
    if (::mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST) throw FileError::CannotCreate(parent, errno);
  }
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) throw FileError::CannotCreate(folder, errno);
  // Opened without following a link, so the checks and the change of mode are of one folder.
  const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
      throw FileError::CannotCreate(folder, FileReason::SymbolicLink);
    throw FileError::CannotCreate(folder, errno);
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) throw FileError::CannotCreate(folder, errno);
  // A folder owned by another user is refused rather than changed.
  if (st.st_uid != ::geteuid()) throw FileError::CannotCreate(folder, FileReason::OtherOwner);
  // All 12 mode bits are compared, so a set sticky or set-id bit is also reset to 0700.
  if ((st.st_mode & 07777) != 0700 && ::fchmod(fd.get(), 0700) != 0)
    throw FileError::CannotCreate(folder, errno);
}

// Writes to one given file and always makes its folder private, so it suits only the recovery's
// own folders.
void Write(const Snapshot& snapshot, const Stamp& stamp, const Owner& owner, const std::string& file,
           std::int64_t writtenAt) {
  WriteBlocks(file, true, RootAttributes(stamp, owner, writtenAt, snapshot.Entries()), snapshot.Entries(),
              [&snapshot](std::size_t i) { return snapshot.Block(i); });
}

Written WriteFirstPossible(const Snapshot& snapshot, const Stamp& stamp, const Owner& owner,
                           const std::string& name, std::int64_t writtenAt) {
  // Built once, so every place tried gets the same root.
  const std::string attributes = RootAttributes(stamp, owner, writtenAt, snapshot.Entries());
  Written written;
  // The first place that takes the file is returned. Each refusal's message and exception are kept
  // in order for the NoPlaceError thrown when none does.
  for (const Place& place : PlacesOf(stamp.table, name)) {
    try {
      WriteBlocks(place.file, place.ownFolder, attributes, snapshot.Entries(),
                  [&snapshot](std::size_t i) { return snapshot.Block(i); });
      written.file = place.file;
      return written;
    } catch (const std::exception& e) {
      if (!written.refused.empty()) written.refused += "\n";
      written.refused += e.what();
      written.refusals.push_back(std::current_exception());
    }
  }
  throw NoPlaceError(written.refused, std::move(written.refusals));
}

NoPlaceError::NoPlaceError(const std::string& refused, std::vector<std::exception_ptr> refusals)
    : std::runtime_error("No recovery file could be written:\n" + refused), refusals_(std::move(refusals)) {}

FileInfo ReadInfo(const std::string& file) {
  // Reads only up to the root element. A file that is not XML, or whose root is not "strings",
  // throws.
  XmlFileSource source(file);
  RootReader root;
  XmlParser parser(source, root);
  root.parser = &parser;
  parser.Parse();
  const XmlError notRecovery(XmlErrorDetails{.kind = XmlErrorKind::NotRecoveryFile, .name = file});
  if (!root.seen || root.name != "strings") throw notRecovery;

  FileInfo info;
  info.file = file;
  const auto value = [&root](std::string_view name) -> const std::string* {
    const auto found = root.attributes.find(name);
    return found == root.attributes.end() ? nullptr : &found->second;
  };
  const std::string* table = value("table");
  const std::string* written = value("written");
  // "table" and a well-formed "written" are required. The other attributes are optional and keep
  // their defaults when missing or malformed.
  if (!table || !written || !ParseIsoTime(*written, info.writtenAt)) throw notRecovery;
  info.stamp.table = *table;
  std::int64_t number = 0;
  if (const std::string* size = value("table-size"); size && ParseNumber(*size, number))
    info.stamp.size = number;
  if (const std::string* mtime = value("table-mtime-ns"); mtime && ParseNumber(*mtime, number))
    info.stamp.mtimeNs = number;
  // A negative entry count is ignored rather than cast to a huge size.
  if (const std::string* entries = value("entries"); entries && ParseNumber(*entries, number) && number >= 0)
    info.entries = static_cast<std::size_t>(number);
  const std::string* pid = value("pid");
  const std::string* start = value("process-start");
  // An owner needs both pid and process-start to parse. Otherwise it is reset to Owner{}, so a pid
  // parsed alone is not kept.
  if (pid && start && ParseNumber(*pid, info.owner.pid) && ParseNumber(*start, info.owner.startTicks)) {
    if (const std::string* boot = value("boot")) info.owner.boot = *boot;
  } else {
    info.owner = Owner{};
  }
  return info;
}

namespace {

// Whether a recovery file's table is the table asked about, by their canonical paths: the
// editor writes the path it opened, which may be another name of the same file.
bool ForTable(const FileInfo& info, const std::string& absolutePath, const std::string& canonical) {
  // The literal comparison comes first, so the path need not be made canonical when the names
  // already agree.
  return info.stamp.table == absolutePath || CanonicalPath(info.stamp.table) == canonical;
}

void SortNewestFirst(std::vector<FileInfo>& found) {
  std::sort(found.begin(), found.end(), [](const FileInfo& a, const FileInfo& b) {
    // Ties in time are broken by file name, descending, so the order is the same on every run.
    return a.writtenAt != b.writtenAt ? a.writtenAt > b.writtenAt : a.file > b.file;
  });
}

std::vector<FileInfo> FindIn(const std::string& directory, const std::string& absolutePath,
                             const std::string& canonical) {
  std::vector<FileInfo> found;
  // closedir runs whenever the function returns.
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(directory.c_str()), ::closedir);
  if (!dir) return found;
  while (const dirent* item = ::readdir(dir.get())) {
    const std::string_view name = item->d_name;
    // Hidden names are the temporary files of writes still running (or killed). Every other
    // file is asked which table it is of: its name holds a hash of the path the editor had,
    // which another name of the same table does not share.
    if (name.empty() || name[0] == '.' || name.size() < 4 || name.substr(name.size() - 4) != ".xml") continue;
    const std::string path = directory + "/" + std::string(name);
    // Links and other users' files are skipped before anything is read.
    if (!IsOwnFile(path)) continue;
    try {
      FileInfo info = ReadInfo(path);
      if (ForTable(info, absolutePath, canonical) && !RunsElsewhere(info.owner))
        found.push_back(std::move(info));
    } catch (const std::exception&) {
      // Not one of ours after all, or unreadable: not offered, not touched.
    }
  }
  return found;
}

}  // namespace

std::vector<FileInfo> Find(const std::string& directory, const std::string& absolutePath) {
  // Scans one folder; FindEverywhere covers every place.
  std::vector<FileInfo> found = FindIn(directory, absolutePath, CanonicalPath(absolutePath));
  SortNewestFirst(found);
  return found;
}

std::vector<FileInfo> FindEverywhere(const std::string& absolutePath) {
  const std::string canonical = CanonicalPath(absolutePath);
  std::vector<FileInfo> found;
  // folders and besides keep each folder scanned once and each file beside a table read once, even
  // when both names lead there.
  std::set<std::string> folders, besides;
  // The places of the path as given and of the file it names: the file beside the table
  // stands beside the name the editor had.
  for (const std::string& table : {absolutePath, canonical}) {
    // The name "-" is a placeholder: only the folders and the file beside the table are used, and
    // neither depends on it.
    for (const Place& place : PlacesOf(table, "-")) {
      if (place.ownFolder) {
        const std::string folder = FolderOf(place.file);
        if (!folders.insert(folder).second) continue;
        for (FileInfo& info : FindIn(folder, absolutePath, canonical)) found.push_back(std::move(info));
      } else if (besides.insert(place.file).second && IsOwnFile(place.file)) {
        try {
          FileInfo info = ReadInfo(place.file);
          if (ForTable(info, absolutePath, canonical) && !RunsElsewhere(info.owner))
            found.push_back(std::move(info));
        } catch (const std::exception&) {
        }
      }
    }
  }
  SortNewestFirst(found);
  return found;
}

RestoreResult Restore(TMainFile& file, const std::string& recoveryFile, const ProgressFn& progress) {
  // The root is checked first, so a file that is not a recovery file throws before its blocks are
  // read. The returned info is not used.
  ReadInfo(recoveryFile);
  XmlFileSource source(recoveryFile);
  BlockReader reader(source, recoveryFile);
  reader.Run();

  RestoreResult result;
  Matcher matcher(file);
  const std::vector<BlockReader::Block>& blocks = reader.Blocks();
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const BlockReader::Block& block = blocks[i];
    const Matcher::Match match = matcher.Find(block);
    // A block that matches no entry is only counted.
    if (match.entry < 0) {
      ++result.unmatched;
    } else if (!block.hasTranslation) {
      // A note-only block sets the note and leaves any translation in the table alone.
      file.SetNote(match.entry, reader.Note(block));
      ++result.notes;
    } else {
      if (block.standIn)
        file.SetStandInString(match.entry, reader.Text(block));
      else
        file.SetString(match.entry, reader.Text(block));
      ++result.restored;
      // A note is set only when the block has one, so a note already in the table is not cleared.
      if (block.noteSize > 0) {
        file.SetNote(match.entry, reader.Note(block));
        ++result.notes;
      }
      // Storing took any mark away: the entry needs review again as it did when the file was
      // written, remembering the same English.
      if (block.needsReview) file.MarkForReview(match.entry, reader.ReviewOriginal(block));
      if (match.originalChanged) {
        // Of an entry that needed no review the file keeps only a fingerprint of the original
        // the translation was made for, so the English it replaced is not known.
        if (!block.needsReview) file.MarkForReview(match.entry, {});
        result.originalChanged.push_back(match.entry);
      }
    }
    // Called after every block with (done, total), including unmatched ones.
    if (progress) progress(i + 1, blocks.size());
  }
  return result;
}

// Must see the table as it is after Restore, because a fresh Matcher claims entries in the same
// way. Every block matched: the file is removed. None matched: the file is left as it is.
// Otherwise the file is rewritten with the unmatched blocks only.
void KeepOnlyUnmatched(const std::string& recoveryFile, const TMainFile& file) {
  const FileInfo info = ReadInfo(recoveryFile);
  XmlFileSource source(recoveryFile);
  BlockReader reader(source, recoveryFile);
  reader.Run();
  Matcher matcher(file);
  std::vector<const BlockReader::Block*> unmatched;
  for (const BlockReader::Block& block : reader.Blocks())
    if (matcher.Find(block).entry < 0) unmatched.push_back(&block);
  if (unmatched.empty()) {
    // errno is still the one unlink set when Remove fails.
    if (!Remove(recoveryFile)) throw FileError::CannotRemove(recoveryFile, errno);
    return;
  }
  // Nothing matched, so the file is left byte for byte as it was.
  if (unmatched.size() == reader.Blocks().size()) return;
  // No process owns what is left: any later editor of the table may offer it.
  const std::string attributes = RootAttributes(info.stamp, Owner{}, info.writtenAt, unmatched.size());
  // false: the file may sit beside the table, whose folder is not changed.
  WriteBlocks(recoveryFile, false, attributes, unmatched.size(), [&](std::size_t i) {
    const BlockReader::Block& block = *unmatched[i];
    // The last field is true for a block with no translation, so note-only blocks stay note-only.
    return TranslationBlock{
        block.id,           block.itemId,         reader.Text(block), block.original,
        block.hasOriginal,  block.standIn,        block.needsReview,  reader.ReviewOriginal(block),
        reader.Note(block), !block.hasTranslation};
  });
}

bool Remove(const std::string& file) {
  // A file that is already gone counts as removed.
  return ::unlink(file.c_str()) == 0 || errno == ENOENT;
}

// Deletes this user's temporary files whose writer is gone and returns how many were deleted. A
// writer is gone when no process has the pid or that process started after the file's last write.
std::size_t SweepLeftovers(const std::string& directory) {
  std::size_t removed = 0;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(directory.c_str()), ::closedir);
  if (!dir) return removed;
  while (const dirent* item = ::readdir(dir.get())) {
    // ".NAME.XXXXXX", NAME being a recovery file's name.
    const std::string_view name = item->d_name;
    // At least 9 characters: a leading dot, one character of name, a dot and the 6-character
    // suffix.
    if (name.size() < kTemporarySuffixLength + 3 || name[0] != '.' ||
        name[name.size() - kTemporarySuffixLength - 1] != '.')
      continue;
    // For ".N.XXXXXX" this is N: the first dot and the last 7 characters are removed.
    const long pid = PidInName(name.substr(1, name.size() - kTemporarySuffixLength - 2));
    if (pid == 0) continue;
    struct stat st {};
    // Checked without following links, relative to the folder being read.
    if (::fstatat(::dirfd(dir.get()), item->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::geteuid())
      continue;
    // A process of that number that started after the file was last written is another one.
    const std::optional<Owner> running = RunningProcess(pid);
    const std::optional<std::int64_t> started = running ? StartedAt(*running) : std::nullopt;
    // A running process whose start cannot be known is taken as the writer, and its file stays.
    // The start is rounded down, so a start in the file's last second also keeps it.
    const bool writerGone = !running || (started && *started > static_cast<std::int64_t>(st.st_mtime));
    if (writerGone && ::unlinkat(::dirfd(dir.get()), item->d_name, 0) == 0) ++removed;
  }
  return removed;
}

// Blanks and tabs around the setting are trimmed and one leading '+' is allowed. Anything but
// digits gives the default, and a value over the maximum or out of range gives the maximum. " +30
// " gives 30, "-5" gives the default, and "0" gives 0.
int AutosaveSeconds(std::string_view setting) {
  while (!setting.empty() && (setting.front() == ' ' || setting.front() == '\t')) setting.remove_prefix(1);
  while (!setting.empty() && (setting.back() == ' ' || setting.back() == '\t')) setting.remove_suffix(1);
  if (!setting.empty() && setting.front() == '+') setting.remove_prefix(1);
  if (setting.empty() || setting.find_first_not_of("0123456789") != std::string_view::npos)
    return kDefaultAutosaveSeconds;
  std::uint64_t seconds = 0;
  const auto result = std::from_chars(setting.data(), setting.data() + setting.size(), seconds);
  if (result.ec == std::errc::result_out_of_range || seconds > kMaxAutosaveSeconds)
    return kMaxAutosaveSeconds;
  return static_cast<int>(seconds);
}

}  // namespace quorvel::recovery
