/*
 * Tests the PO reader and writer. ParsePo turns text into PoEntry values, or throws a PoError
 * whose message starts with the name it was given and a line number. PoParser reads the same text
 * in pieces through Feed and Finish and hands each entry to a callback, and PoWriter writes
 * entries to a sink that ParsePo reads back. Entries are compared through Meaning, which leaves
 * out comments, so most cases state only what an entry means. Further checks cover flags, the
 * memory that comment lines cost, and file errors.
 */
#include "exchange/po_file.h"

#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's count of the bytes the heap holds (its header is not shipped with g++).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "model/model_errors.h"
#include "support/temp_dir.h"

namespace quorvel {
namespace {

// What an entry means, without its comments: what the differential tests compare.
struct Meaning {
  // Takes the fields in PoEntry's order, so cases can be written as brace lists with fuzzy and the
  // previous msgid optional.
  Meaning(std::optional<std::string> ctxt, std::string id, std::string str, bool isFuzzy = false,
          std::optional<std::string> previous = std::nullopt)
      : msgctxt(std::move(ctxt)),
        msgid(std::move(id)),
        msgstr(std::move(str)),
        fuzzy(isFuzzy),
        previousMsgid(std::move(previous)) {}
  // nullopt when the entry has no msgctxt line, as in the "every escape" case; == tells this apart
  // from an empty context.
  std::optional<std::string> msgctxt;
  std::string msgid;
  std::string msgstr;
  bool fuzzy = false;
  std::optional<std::string> previousMsgid;
  // Compares all five fields, so a fuzzy mark or previous msgid that differs fails a case.
  bool operator==(const Meaning&) const = default;
};

// Prints every field, so a failing comparison shows which one differs.
std::ostream& operator<<(std::ostream& out, const Meaning& m) {
  return out << "{ctxt=" << (m.msgctxt ? "\"" + *m.msgctxt + "\"" : "none") << " id=\"" << m.msgid
             << "\" str=\"" << m.msgstr << "\" fuzzy=" << m.fuzzy
             << " prev=" << (m.previousMsgid ? *m.previousMsgid : "none") << "}";
}

// Skips the entry IsHeader marks, so cases list only real entries.
std::vector<Meaning> Meanings(const std::vector<PoEntry>& entries) {
  std::vector<Meaning> out;
  for (const PoEntry& e : entries)
    if (!e.IsHeader()) out.emplace_back(e.msgctxt, e.msgid, e.msgstr, e.fuzzy, e.previousMsgid);
  return out;
}

const std::string kUtf8Header =
    "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\"Content-Transfer-Encoding: "
    "8bit\\n\"\n\n";

struct ReadCase {
  const char* name;
  std::string po;
  std::vector<Meaning> entries;
  std::string error;  // part of the message; empty when the file is sound
};

std::ostream& operator<<(std::ostream& out, const ReadCase& c) {
  return out << c.name;
}

// A function-local static, so the parametrized suite and ChunkBoundariesDoNotMatter, which takes
// case 1, share one list.
const std::vector<ReadCase>& ReadCases() {
  // A header charset converts later strings to UTF-8, while an unknown one is refused on the
  // header's line. Obsolete "#~" entries are skipped. A "#|" continuation needs a "#| msgid" after
  // the last obsolete line, and each message names the line where the fault is found.
  static const std::vector<ReadCase> cases = {
      {"plain",
       kUtf8Header + "msgctxt \"1\"\nmsgid \"Sword\"\nmsgstr \"Meč\"\n",
       {{"1", "Sword", "Meč"}},
       ""},
      {"continuation lines",
       kUtf8Header + "msgctxt \"1\"\nmsgid \"\"\n\"Two \"\n\"lines\\n\"\n\"here\"\nmsgstr \"\"\n\"Dva\"\n",
       {{"1", "Two lines\nhere", "Dva"}},
       ""},
      {"every escape",
       kUtf8Header + "msgid \"a\\n\\t\\r\\a\\b\\f\\v\\\\\\\"\\101\\x42\\303\\251\"\nmsgstr \"x\"\n",
       {{std::nullopt, "a\n\t\r\a\b\f\v\\\"AB\xC3\xA9", "x"}},
       ""},
      {"fuzzy and previous msgid",
       kUtf8Header + "#, fuzzy, c-format\n#| msgid \"Old \"\n#| \"text\"\nmsgctxt \"2\"\nmsgid "
                     "\"New\"\nmsgstr \"Nový\"\n",
       {{"2", "New", "Nový", true, "Old text"}},
       ""},
      {"obsolete entries skipped",
       kUtf8Header + "# gone\n#~ msgctxt \"3\"\n#~ msgid \"x\"\n#~ msgstr \"y\"\n\nmsgctxt \"4\"\nmsgid "
                     "\"a\"\nmsgstr \"b\"\n",
       {{"4", "a", "b"}},
       ""},
      {"byte order mark and CR LF",
       "\xEF\xBB\xBFmsgctxt \"5\"\r\nmsgid \"a\"\r\nmsgstr \"\"\r\n\"b\"\r\n",
       {{"5", "a", "b"}},
       ""},
      {"entries without blank lines between",
       kUtf8Header + "msgctxt \"1\"\nmsgid \"a\"\nmsgstr \"b\"\nmsgctxt \"2\"\nmsgid \"c\"\nmsgstr \"d\"\n",
       {{"1", "a", "b"}, {"2", "c", "d"}},
       ""},
      {"no final line end", kUtf8Header + "msgid \"a\"\nmsgstr \"b\"", {{std::nullopt, "a", "b"}}, ""},
      {"Latin-2 charset converted",
       "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-2\\n\"\n\nmsgid \"a\"\nmsgstr "
       "\"\xE8\"\n",
       {{std::nullopt, "a", "\xC4\x8D"}},
       ""},
      {"plural entry",
       kUtf8Header + "msgid \"file\"\nmsgid_plural \"files\"\nmsgstr[0] \"a\"\n",
       {},
       "po:7: plural entries"},
      {"msgstr missing",
       kUtf8Header + "msgid \"a\"\n\nmsgid \"b\"\nmsgstr \"c\"\n",
       {},
       "po:8: expected msgstr"},
      {"unclosed string", kUtf8Header + "msgid \"a\nmsgstr \"b\"\n", {}, "po:6: the string is not closed"},
      {"unknown escape",
       kUtf8Header + "msgid \"a\\q\"\nmsgstr \"b\"\n",
       {},
       "po:6: invalid escape sequence \"\\q\""},
      {"stray word",
       kUtf8Header + "msgid \"a\"\nmsgstr \"b\"\nmsgfoo \"c\"\n",
       {},
       "po:8: expected msgctxt, msgid"},
      {"zero byte", kUtf8Header + "msgid \"a\"\nmsgstr \"b\\0\"\n", {}, "po:7: a string holds a zero byte"},
      {"zero byte as it stands",
       kUtf8Header + "msgid \"a\"\nmsgstr \"b" + std::string(1, '\0') + "c\"\n",
       {},
       "po:7: a string holds a zero byte"},
      {"zero byte in the header",
       "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; char" + std::string(3, '\0') +
           "set=UTF-8\\n\"\n",
       {},
       "po:3: a string holds a zero byte"},
      {"not UTF-8", kUtf8Header + "msgid \"a\"\nmsgstr \"\xE8\"\n", {}, "po:6: a text is not valid UTF-8"},
      {"unknown charset",
       "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=KLINGON\\n\"\n",
       {},
       "po:1: the header declares charset \"KLINGON\""},
      // The obsolete line ends what the previous msgid belonged to: the string after it
      // continues nothing.
      {"previous string after an obsolete line",
       kUtf8Header + "#| msgid \"an old text long enough to live on the heap\"\n#~ msgid \"gone\"\n#| "
                     "\"more\"\nmsgctxt \"1\"\nmsgid \"a\"\nmsgstr \"b\"\n",
       {},
       "po:8: a \"#|\" string with no \"#| msgid\" before it"},
      {"previous msgid after an obsolete entry",
       kUtf8Header +
           "#~ msgid \"gone\"\n#| msgid \"old\"\n#| \"er\"\nmsgctxt \"1\"\nmsgid \"a\"\nmsgstr \"b\"\n",
       {{"1", "a", "b", false, "older"}},
       ""},
  };
  return cases;
}

class PoRead : public ::testing::TestWithParam<ReadCase> {};

// A sound case compares meanings. A faulty one must throw a PoError whose message contains the
// expected fragment, which starts with the name "po" and the line.
TEST_P(PoRead, GivesTheEntriesOrNamesTheFault) {
  const ReadCase& c = GetParam();
  if (c.error.empty()) {
    EXPECT_EQ(Meanings(ParsePo(c.po, "po")), c.entries);
    return;
  }
  try {
    ParsePo(c.po, "po");
    ADD_FAILURE() << "no error";
  } catch (const PoError& e) {
    EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
  }
}

// gtest names allow only letters, digits and underscores, so every other character of the case
// name becomes an underscore.
INSTANTIATE_TEST_SUITE_P(Cases, PoRead, ::testing::ValuesIn(ReadCases()), [](const auto& info) {
  std::string name;
  for (const char* p = info.param.name; *p; ++p)
    name.push_back(std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
  return name;
});

// Feeds the continuation-lines case in slices of 1, 2 and 7 bytes, so strings and lines are cut at
// many points, and expects the same entries as one whole parse.
TEST(PoRead, ChunkBoundariesDoNotMatter) {
  const std::string po = ReadCases()[1].po;
  const std::vector<PoEntry> whole = ParsePo(po, "po");
  for (std::size_t step : {1u, 2u, 7u}) {
    std::vector<PoEntry> pieces;
    PoParser parser("po", [&](const PoEntry& e) { pieces.push_back(e); });
    for (std::size_t at = 0; at < po.size(); at += step) parser.Feed(std::string_view(po).substr(at, step));
    parser.Finish();
    EXPECT_EQ(Meanings(pieces), Meanings(whole)) << "step " << step;
  }
}

TEST(PoRead, KeepsCommentsFlagsAndLines) {
  const std::vector<PoEntry> entries = ParsePo(
      kUtf8Header + "# note\n#. type: 3\n#: t.std:7\n#, c-format\nmsgctxt \"7\"\nmsgid \"%d\"\nmsgstr \"\"\n",
      "po");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_TRUE(entries[0].IsHeader());
  EXPECT_EQ(PoHeaderField(entries[0].msgstr, "content-type"), "text/plain; charset=UTF-8");
  const PoEntry& e = entries[1];
  // Flag lines are kept apart from the comment lines, which keep their # prefixes.
  EXPECT_EQ(e.CommentLines(), (std::vector<std::string>{"# note", "#. type: 3", "#: t.std:7"}));
  EXPECT_EQ(e.flags, std::vector<std::string>{"c-format"});
  EXPECT_EQ(e.line, 10);
}

TEST(PoRead, KeepsEachFlagOnceAndRefusesAFloodOfThem) {
  const std::vector<PoEntry> entries = ParsePo(
      kUtf8Header + "#, c-format, no-wrap\n#, c-format\n#,fuzzy,no-wrap\nmsgid \"a\"\nmsgstr \"b\"\n", "po");
  ASSERT_EQ(entries.size(), 2u);
  // Flags from several "#," lines merge and each is kept once in first-seen order. Spaces after
  // commas are optional, and fuzzy goes to the fuzzy field rather than the list.
  EXPECT_EQ(entries[1].flags, (std::vector<std::string>{"c-format", "no-wrap"}));
  EXPECT_TRUE(entries[1].fuzzy);

  std::string flood = kUtf8Header;
  // One flag more than kMostPoFlags, so the limit is passed by exactly one.
  for (std::size_t i = 0; i <= kMostPoFlags; ++i) flood += "#, flag-" + std::to_string(i) + "\n";
  flood += "msgid \"a\"\nmsgstr \"b\"\n";
  try {
    ParsePo(flood, "po");
    ADD_FAILURE() << "no error";
  } catch (const PoError& e) {
    EXPECT_NE(std::string(e.what()).find("different flags for one entry"), std::string::npos) << e.what();
  }
}

// Memory per entry: an entry's comment lines are kept together, at about the bytes they were
// read from, however many there are. Measured through the sanitizer's own count of the heap.
TEST(PoRead, CommentLinesCostAboutTheirOwnSize) {
#if defined(__SANITIZE_ADDRESS__)
  std::string po = kUtf8Header;
  constexpr std::size_t kLines = 200000;
  for (std::size_t i = 0; i < kLines; ++i) po += "# c\n";
  po += "msgid \"a\"\nmsgstr \"b\"\n";
  // Taken after the input is built, so the growth measured is what the parser holds while it
  // delivers the entry.
  const std::size_t before = __sanitizer_get_current_allocated_bytes();
  std::size_t during = 0, lines = 0;
  PoParser parser("po", [&](const PoEntry& entry) {
    // The header entry arrives first and is ignored; the count is read inside the callback, while
    // the entry still exists.
    if (entry.IsHeader()) return;
    during = __sanitizer_get_current_allocated_bytes();
    lines = entry.CommentLines().size();
  });
  parser.Feed(po);
  parser.Finish();
  EXPECT_EQ(lines, kLines);
  // The comments' own bytes are 4 a line; a string a line cost ten times that.
  EXPECT_LT(during - before, 4 * kLines * 4) << "bytes held for " << kLines << " comment lines";
#else
  GTEST_SKIP() << "needs the sanitizer build's count of the heap";
#endif
}

TEST(PoWrite, WhatItWritesReadsBackTheSame) {
  PoEntry e;
  e.comments = "#. type: 0\n#: a.std:1";
  e.flags = {"c-format"};
  e.fuzzy = true;
  e.previousMsgid = "old\nline";
  e.msgctxt = "1";
  e.msgid = "Tab\there, \"quoted\" \\ and \x01 and\nnext line\n";
  e.msgstr = "Ž\n";
  std::string out;
  StringSink sink(out);
  PoWriter writer(sink);
  writer.Write(e);
  // Two writes of the same entry read back as two entries.
  writer.Write(e);
  writer.Flush();
  // A previous msgid that holds a newline is written as an empty first string and then one string
  // per line, all behind "#|", with fuzzy ahead of the other flags.
  EXPECT_NE(
      out.find("#, fuzzy, c-format\n#| msgid \"\"\n#| \"old\\n\"\n#| \"line\"\nmsgctxt \"1\"\nmsgid \"\"\n"),
      std::string::npos)
      << out;
  const std::vector<PoEntry> back = ParsePo(out, "po");
  ASSERT_EQ(back.size(), 2u);
  // The tab, quotes, backslash, control byte and newlines in msgid must survive escaping
  // unchanged.
  EXPECT_EQ(Meanings(back)[1], (Meaning{e.msgctxt, e.msgid, e.msgstr, true, e.previousMsgid}));
  EXPECT_EQ(back[1].comments, e.comments);
  EXPECT_EQ(back[1].flags, e.flags);
}

// A missing path and a directory both throw FileError. A parse fault in a real file is a PoError
// whose message is the file's path, the line and the fault, with nothing more.
TEST(PoRead, FileErrorsNameTheFile) {
  test::TempDir dir;
  EXPECT_THROW(ReadPoFile(dir.File("missing.po")), FileError);
  EXPECT_THROW(ReadPoFile(dir.path()), FileError);
  const std::string path = dir.Write("bad.po", "msgid \"a\"\n");
  try {
    ReadPoFile(path);
    ADD_FAILURE() << "no error";
  } catch (const PoError& e) {
    EXPECT_EQ(std::string(e.what()), path + ":1: expected msgstr");
  }
}

}  // namespace
}  // namespace quorvel
