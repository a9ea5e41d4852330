// Our PO reader and writer against gettext's own tools: what msgcat makes of a file, our reader
// must make of it too; what our writer makes, msgfmt must accept and msgunfmt give back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/po_file.h"
#include "exchange/translation_files.h"
#include "support/exchange_fixtures.h"
#include "support/run_process.h"
#include "support/table_builder.h"
#include "support/temp_dir.h"

namespace quorvel {
namespace {

using test::RunProcess;
using test::TempDir;

bool HasTool(const std::string& path) {
  return test::Exists(path);
}

#define REQUIRE_TOOL(path) \
  if (!HasTool(path)) GTEST_SKIP() << path << " is not installed (Debian: gettext, translate-toolkit)"

struct Meaning {
  std::string msgctxt;
  std::string msgid;
  std::string msgstr;
  bool fuzzy;
  std::string previousMsgid;
  bool operator==(const Meaning&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Meaning& m) {
  return out << "{" << m.msgctxt << "|" << m.msgid << "|" << m.msgstr << "|" << m.fuzzy << "|"
             << m.previousMsgid << "}";
}

std::vector<Meaning> Meanings(const std::vector<PoEntry>& entries, bool withFuzzy = true) {
  std::vector<Meaning> out;
  for (const PoEntry& e : entries) {
    if (e.IsHeader() || (!withFuzzy && e.fuzzy)) continue;
    out.push_back({e.msgctxt.value_or("<none>"), e.msgid, e.msgstr, withFuzzy && e.fuzzy,
                   withFuzzy ? e.previousMsgid.value_or("<none>") : ""});
  }
  return out;
}

const std::string kHeader =
    "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\"Content-Transfer-Encoding: "
    "8bit\\n\"\n\n";

// Files gettext reads; each is read by msgcat and written back in its own layout (no wrapping,
// UTF-8), and both must mean the same to our reader.
const std::vector<std::pair<const char*, std::string>> kSoundFiles = {
    {"continuation lines",
     kHeader + "msgctxt \"1\"\nmsgid \"\"\n\"first \"\n\"second\\n\"\n\"third\"\nmsgstr \"a\"\n\"b\"\n"},
    {"escapes",
     kHeader +
         "msgctxt \"2\"\nmsgid \"t\\tq\\\"b\\\\n\\n\\a\\b\\f\\v\\r\\101\\x42\\303\\251\"\nmsgstr \"x\"\n"},
    {"comments, flags, previous msgid, fuzzy",
     kHeader +
         "# translator\n#. extracted\n#: a.std:3\n#, fuzzy, c-format\n#| msgctxt \"3\"\n#| msgid \"old %d\"\n"
         "msgctxt \"3\"\nmsgid \"new %d\"\nmsgstr \"nový %d\"\n"},
    {"obsolete entries",
     kHeader +
         "msgctxt \"4\"\nmsgid \"a\"\nmsgstr \"b\"\n\n#~ msgctxt \"5\"\n#~ msgid \"c\"\n#~ msgstr \"d\"\n"},
    {"no msgctxt and an empty msgstr", kHeader + "msgid \"a\"\nmsgstr \"\"\n\nmsgid \"b\"\nmsgstr \"B\"\n"},
    {"CR LF line ends",
     "msgid \"\"\r\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\r\n\r\nmsgid \"a\"\r\nmsgstr "
     "\"b\"\r\n"},
    {"byte order mark", "\xEF\xBB\xBF" + kHeader + "msgid \"a\"\nmsgstr \"b\"\n"},
    {"several strings on one line", kHeader + "msgid \"a\" \"b\"\nmsgstr \"c\"\"d\"\n"},
    {"Latin-2 charset",
     "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-2\\n\"\n\nmsgid \"kun\"\nmsgstr "
     "\"k\xF9\xF2\"\n"},
    {"Windows-1250 charset",
     "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=CP1250\\n\"\n\nmsgid \"zlutoucky\"\nmsgstr "
     "\"\x9Elu\x9Dou\xE8k\xFD\"\n"},
    {"blanks around keywords and strings", kHeader + "  msgid   \"a\"  \n\tmsgstr\t\"b\"\t\n"},
};

TEST(PoAgainstGettext, ReadsWhatMsgcatReads) {
  REQUIRE_TOOL("/usr/bin/msgcat");
  TempDir dir;
  for (const auto& [name, po] : kSoundFiles) {
    const std::string in = dir.Write("in.po", po);
    // gettext refuses the byte order mark that Windows editors write; we take it, and gettext
    // is asked about the rest.
    const std::string plain = dir.Write("plain.po", po.rfind("\xEF\xBB\xBF", 0) == 0 ? po.substr(3) : po);
    const std::string out = dir.File("out.po");
    const test::ProcessResult r =
        RunProcess("/usr/bin/msgcat", {"--no-wrap", "--to-code=UTF-8", "-o", out, plain});
    ASSERT_EQ(r.exitCode, 0) << name << ": msgcat refused it: " << r.err;
    std::vector<Meaning> ours, theirs;
    EXPECT_NO_THROW(ours = Meanings(ReadPoFile(in))) << name;
    EXPECT_NO_THROW(theirs = Meanings(ReadPoFile(out))) << name;
    EXPECT_FALSE(theirs.empty()) << name;
    EXPECT_EQ(ours, theirs) << name << "\n" << test::ReadAll(out);
  }
}

// Files gettext refuses: our reader must refuse them as well, naming the line.
const std::vector<std::pair<std::string, std::string>> kBrokenFiles = {
    {kHeader + "msgid \"a\n", ":6:"},
    {kHeader + "msgid \"a\"\n", ":6:"},
    {kHeader + "msgid \"a\\q\"\nmsgstr \"b\"\n", ":6:"},
    {kHeader + "msgid \"a\"\nmsgstr \"b\"\nbogus\n", ":8:"},
    {kHeader + "msgstr \"b\"\n", ":6:"},
    {kHeader + "msgid \"a\" b\nmsgstr \"c\"\n", ":6:"},
};

TEST(PoAgainstGettext, RefusesWhatMsgcatRefuses) {
  REQUIRE_TOOL("/usr/bin/msgcat");
  TempDir dir;
  for (const auto& [po, line] : kBrokenFiles) {
    const std::string in = dir.Write("in.po", po);
    const test::ProcessResult r = RunProcess("/usr/bin/msgcat", {"-o", dir.File("out.po"), in});
    EXPECT_NE(r.exitCode, 0) << "msgcat took it: " << po;
    try {
      ReadPoFile(in);
      ADD_FAILURE() << "our reader took it: " << po;
    } catch (const PoError& e) {
      EXPECT_NE(std::string(e.what()).find(in + line), std::string::npos) << e.what();
    }
  }
}

// A table where several IDs share one original, with placeholders of each kind and line breaks.
TMainFile GameLikeTable() {
  TMainFile table =
      test::TableOf({"Gold: %d", "Gold: %d", "Hello {0}", "Hi {name}, %s", "Two\r\nlines\r\n", "Unix\nbreak",
                     "Yes", "Yes", "Quote \" and \\ and\ttab", "Lone\rbreak", ""});
  table.SetString(0, "Zlato: %d");
  table.SetString(2, "Ahoj {0}");
  table.SetString(3, "Čau {name}, %s");
  table.SetString(4, "Dva\r\nřádky\r\n");
  table.SetString(6, "Ano");
  table.SetString(7, "Jo");
  table.SetString(8, "Uvozovka \" a \\ a\ttab");
  table.SetString(9, "Sám\rzlom");
  return table;
}

TEST(PoAgainstGettext, MsgfmtAcceptsTheExportAndMsgunfmtGivesItBack) {
  REQUIRE_TOOL("/usr/bin/msgfmt");
  REQUIRE_TOOL("/usr/bin/msgunfmt");
  TempDir dir;
  PoExportOptions options;
  options.all = true;
  const TMainFile table = GameLikeTable();
  const std::string po = dir.Write("t.po", PatchesPOBytes(table, options));
  const test::ProcessResult fmt = RunProcess("/usr/bin/msgfmt", {"-c", "-o", dir.File("t.mo"), po});
  ASSERT_EQ(fmt.exitCode, 0) << fmt.err;
  const test::ProcessResult unfmt =
      RunProcess("/usr/bin/msgunfmt", {"--no-wrap", "-o", dir.File("back.po"), dir.File("t.mo")});
  ASSERT_EQ(unfmt.exitCode, 0) << unfmt.err;
  // A compiled catalogue holds the translated entries only.
  std::vector<Meaning> translated;
  for (const Meaning& m : Meanings(ReadPoFile(po)))
    if (!m.msgstr.empty()) translated.push_back(m);
  std::vector<Meaning> back = Meanings(ReadPoFile(dir.File("back.po")));
  std::sort(back.begin(), back.end(),
            [](const Meaning& a, const Meaning& b) { return std::stoi(a.msgctxt) < std::stoi(b.msgctxt); });
  EXPECT_EQ(back, translated);
}

TEST(PoAgainstGettext, MsgfmtChecksTheFormatFlags) {
  REQUIRE_TOOL("/usr/bin/msgfmt");
  TempDir dir;
  TMainFile table = GameLikeTable();
  table.SetString(0, "Zlato: %s");  // a placeholder changed: msgfmt -c must notice, so the flag is there
  PoExportOptions options;
  const std::string po = dir.Write("t.po", PatchesPOBytes(table, options));
  const test::ProcessResult fmt = RunProcess("/usr/bin/msgfmt", {"-c", "-o", "/dev/null", po});
  EXPECT_NE(fmt.exitCode, 0);
  EXPECT_NE(fmt.err.find("format specifications"), std::string::npos) << fmt.err;
}

TEST(PoAgainstGettext, PocountReadsTheExport) {
  REQUIRE_TOOL("/usr/bin/pocount");
  TempDir dir;
  PoExportOptions options;
  options.all = true;
  const std::string po = dir.Write("t.po", PatchesPOBytes(GameLikeTable(), options));
  const test::ProcessResult count = RunProcess("/usr/bin/pocount", {"--csv", po});
  ASSERT_EQ(count.exitCode, 0) << count.err;
  // "FILE, translated messages, translated source words, ..., untranslated messages, ...".
  const std::size_t line = count.out.find(po + ",");
  ASSERT_NE(line, std::string::npos) << count.out;
  std::vector<int> numbers;
  std::istringstream fields(count.out.substr(line + po.size() + 1));
  for (std::string field; numbers.size() < 9 && std::getline(fields, field, ',');)
    numbers.push_back(std::stoi(field));
  ASSERT_EQ(numbers.size(), 9u) << count.out;
  EXPECT_EQ(numbers[0], 8) << "translated messages";
  EXPECT_EQ(numbers[5], 2) << "untranslated messages";
  EXPECT_EQ(numbers[7], 10) << "messages";
}

// Texts that test where lines break: long words, escapes at every place, UTF-8 of one, two and
// no columns, tabs, slashes and hyphens, and lengths on either side of the line's width.
class LayoutTexts {
 public:
  explicit LayoutTexts(std::uint32_t seed) : state_(seed) {}

  std::string Next() {
    std::string text;
    const std::uint32_t kind = Below(10);
    if (kind == 0) {
      // Exactly around the width: a keyword's first line, a continuation line, "#|" lines.
      const std::uint32_t length = 60 + Below(30);
      while (text.size() < length) text += Below(7) == 0 ? ' ' : static_cast<char>('a' + Below(26));
      return text;
    }
    const std::uint32_t words = kind == 1 ? Below(3) : Below(kind * 8);
    for (std::uint32_t i = 0; i < words; ++i) {
      text += Word();
      text += Separator();
    }
    return text;
  }

 private:
  std::uint32_t Below(std::uint32_t n) {
    state_ = state_ * 1664525u + 1013904223u;
    return (state_ >> 8) % n;
  }

  std::string Word() {
    static const char* const kWords[] = {
        "Gold",
        "the",
        "sword",
        "Anjali",
        "žluťoučký",
        "kůň",
        "úpěl",
        "ďábelské",
        "ódy",
        "%d",
        "%s",
        "{name}",
        "{0}",
        "\"quoted\"",
        "back\\slash",
        "tab\there",
        "well-known",
        "-10",
        "http://example.com/path/to/a/page.html",
        "and/or",
        "漢字テキスト",
        "é",
        "a…",
        "(note)",
        "[see]",
        "x!",
        "why?",
        "«Czech»",
        "'apostrophe'",
        "50%",
        "$100",
        "e-mail:",
        "Ελληνικά",
        "ＡＢ",
    };
    if (Below(40) == 0) {
      // A word longer than a line.
      std::string word;
      for (std::uint32_t n = 70 + Below(40); n > 0; --n) word += static_cast<char>('a' + Below(26));
      return word;
    }
    return kWords[Below(sizeof kWords / sizeof *kWords)];
  }

  std::string Separator() {
    switch (Below(20)) {
      case 0:
        return "\n";
      case 1:
        return "\n\n";
      case 2:
        return "  ";
      case 3:
        return ", ";
      case 4:
        return ". ";
      case 5:
        return "\t";
      case 6:
        return "";
      default:
        return " ";
    }
  }

  std::uint32_t state_;
};

// Our writer lays a file out as gettext's tools do: msgcat, which is what Poedit's and every
// gettext-based tool's saving comes down to, gives back every byte of a 5,000-entry export that
// has notes, flags, previous originals and all sorts of texts.
TEST(PoAgainstGettext, MsgcatLeavesTheExportAsItIs) {
  REQUIRE_TOOL("/usr/bin/msgcat");
  TempDir dir;
  LayoutTexts texts(26);
  test::TableBuilder builder;
  constexpr int kEntries = 5000;
  std::vector<std::string> translations;
  for (int i = 0; i < kEntries; ++i) {
    builder.Text(texts.Next());
    translations.push_back(i % 3 == 0 ? std::string() : texts.Next());
  }
  TMainFile table = TMainFile::FromBytes(builder.Build(), "layout.std");
  for (int i = 0; i < kEntries; ++i) {
    if (!translations[i].empty()) table.SetString(i, translations[i]);
    if (i % 11 == 0) table.SetNote(i, texts.Next());
  }
  PoExportOptions options;
  options.all = true;
  // A long Plural-Forms value wraps in the header too.
  options.language = "ru";
  options.review = [&](const TMainEntry& entry) {
    EntryReview review;
    // Only a translation needs review: msgcat drops the mark of an empty one.
    if (entry.ID % 7 == 1 && !translations[static_cast<std::size_t>(entry.ID)].empty()) {
      review.fuzzy = true;
      review.previousOriginal = texts.Next();
    }
    return review;
  };
  const std::string ours = PatchesPOBytes(table, options);
  const std::string po = dir.Write("ours.po", ours);
  const test::ProcessResult cat = RunProcess("/usr/bin/msgcat", {"-o", dir.File("cat.po"), po});
  ASSERT_EQ(cat.exitCode, 0) << cat.err;
  const std::string theirs = test::ReadAll(dir.File("cat.po"));
  if (ours == theirs) return;
  // The first line that differs, with the lines before it.
  std::istringstream a(ours), b(theirs);
  std::vector<std::string> before;
  for (std::string x, y; std::getline(a, x) && std::getline(b, y);) {
    before.push_back(x);
    if (x == y) continue;
    std::string context;
    for (std::size_t i = before.size() > 8 ? before.size() - 8 : 0; i + 1 < before.size(); ++i)
      context += before[i] + "\n";
    std::string ourLines = x, theirLines = y;
    for (int i = 0; i < 3 && std::getline(a, x); ++i) ourLines += "\n          " + x;
    for (int i = 0; i < 3 && std::getline(b, y); ++i) theirLines += "\n          " + y;
    ADD_FAILURE() << "msgcat lays the file out otherwise at line " << before.size() << ":\n"
                  << context << "ours:     " << ourLines << "\nmsgcat's: " << theirLines;
    return;
  }
  ADD_FAILURE() << "msgcat's file has another length";
}

}  // namespace
}  // namespace quorvel
