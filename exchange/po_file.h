// PO files, the exchange format of gettext and of the tools built around it, read and written
// by our own code (the PO editors translators use each carry a parser of their own).
//
// The API, kept stable because other parts of the program build on it:
//   PoEntry        one entry: msgctxt, msgid, msgstr, `fuzzy`, the previous msgctxt and msgid
//                  ("#|" lines), its other flags ("#,"), its comments ("#", "#.", "#:", in one
//                  string) and the line it starts on. The header is the entry without msgctxt
//                  whose msgid is "".
//   PoParser       a push parser: Feed() chunks of any size, then Finish(); each complete entry
//                  goes to a callback in file order. Obsolete ("#~") entries are skipped.
//   ReadPoFile     a whole file through PoParser, into a vector or entry by entry (FeedPoFile
//                  feeds a parser of the caller's).
//   PoWriter       writes entries in gettext's layout into a ByteSink.
//   PoHeaderField  a field of the header's msgstr ("Language", "Content-Type", ...).
// Every text is UTF-8: a file whose header declares another charset is converted as it is
// read. Errors are PoError, "FILE:LINE: what was expected"; a plural entry is one of them, since
// a string table has no plural forms, and so is an entry with more distinct flags than any tool
// writes (kMostPoFlags).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/byte_sink.h"

namespace quorvel {

class PoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// gettext knows a few dozen flags; a file that gives one entry more is not a PO file anyone wrote.
inline constexpr std::size_t kMostPoFlags = 256;

struct PoEntry {
  std::optional<std::string> msgctxt;
  std::string msgid;
  std::string msgstr;
  bool fuzzy = false;
  std::optional<std::string> previousMsgctxt;  // "#| msgctxt"
  std::optional<std::string> previousMsgid;    // "#| msgid"
  std::vector<std::string> flags;              // from "#," lines, each once, "fuzzy" not among them
  // The other comment lines as written, without their line ends, joined by "\n":
  // "# translator's note\n#. type: 0\n#: en.std:12". One string for all of them, so that an entry
  // of a million comment lines costs about the bytes it was read from, not a string each.
  std::string comments;
  int line = 0;  // the line of its msgctxt, else of its msgid

  bool IsHeader() const { return !msgctxt && msgid.empty(); }
  void Clear();
  void AddComment(std::string_view line);
  std::vector<std::string> CommentLines() const;
  // The translator's comments ("# …" lines, not "#." "#:" "#," "#|"), each without its "#" and
  // the blank after it, joined by "\n" and appended to `out`. Whether the entry has any.
  bool AppendTranslatorComments(std::string& out) const;
  // Appends `note` as translator's comment lines to `comments`, before nothing else: "# LINE"
  // per line, "#" for an empty one.
  static void AppendNoteComments(std::string_view note, std::string& comments);
};

class PoParser {
 public:
  using EntryFn = std::function<void(const PoEntry&)>;
  // `fileName` only names the file in errors.
  PoParser(std::string fileName, EntryFn onEntry);
  ~PoParser();
  PoParser(const PoParser&) = delete;
  PoParser& operator=(const PoParser&) = delete;

  // Throws PoError at the first fault; the parser is then spent.
  void Feed(std::string_view bytes);
  void Finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Feeds the file at `path` (a regular file) to `parser`, then finishes it. Throws FileError when
// it cannot be opened or read, PoError for a fault in it.
void FeedPoFile(const std::string& path, PoParser& parser);
// Reads the file at `path` (a regular file) and hands each entry to `onEntry`. Throws FileError
// when it cannot be opened or read, PoError for a fault in it.
void ReadPoFile(const std::string& path, const PoParser::EntryFn& onEntry);
std::vector<PoEntry> ReadPoFile(const std::string& path);
// The same for bytes in memory; `fileName` names them in errors.
std::vector<PoEntry> ParsePo(std::string_view bytes, const std::string& fileName);

// The value of `field` in a header's msgstr ("Name: value" lines), or nothing.
std::optional<std::string> PoHeaderField(std::string_view header, std::string_view field);

class PoWriter {
 public:
  explicit PoWriter(ByteSink& sink);
  ~PoWriter();
  PoWriter(const PoWriter&) = delete;
  PoWriter& operator=(const PoWriter&) = delete;

  // Writes the entry: comments, "#, fuzzy, flags...", "#|" lines, msgctxt, msgid, msgstr, with a
  // blank line before every entry but the first. Strings are laid out as gettext's tools lay them
  // out, so a file that passed through msgcat or a PO editor compares equal: one string per line,
  // a line break (\n) ending its line, a line longer than kPoPageWidth columns broken where
  // Unicode's line breaking allows (after blanks, hyphens, slashes) but never inside an escape,
  // and an empty first string when the text takes more than one line.
  void Write(const PoEntry& entry);
  // Hands what is buffered to the sink.
  void Flush();

 private:
  void Keyword(std::string_view prefix, std::string_view keyword, std::string_view text);
  void Raw(std::string_view bytes);

  ByteSink& sink_;
  std::string buffer_;
  bool first_ = true;
  struct Wrapper;
  std::unique_ptr<Wrapper> wrapper_;  // made when a string first needs wrapping
};

// The width gettext's tools fill lines to, the closing quote included.
inline constexpr int kPoPageWidth = 79;

}  // namespace quorvel
