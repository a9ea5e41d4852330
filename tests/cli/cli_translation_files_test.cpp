// quorvel-cli with PO and XLIFF files, and each command's own help.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/po_file.h"
#include "model/unt_translation.h"
#include "support/run_process.h"
#include "support/table_builder.h"
#include "support/temp_dir.h"

namespace quorvel {
namespace {

using test::ReadAll;
using test::TableBuilder;
using test::TempDir;

// Runs the built tool with the given arguments and returns its status and captured output.
test::ProcessResult RunCli(const std::vector<std::string>& args) {
  return test::RunProcess(QUORVEL_CLI, args);
}

// Entries 0 and 1 share the original "Gold: %d", so the imports below must match by ID rather than
// by text. Entry 2 holds a CRLF break.
std::string Table() {
  return TableBuilder().Text("Gold: %d").Text("Gold: %d").Text("Two\r\nlines").Text("Yes").Build();
}

// The translation of each entry as a saved table holds it: the text in place of the original.
std::vector<std::string> Texts(const std::string& path) {
  // Reads the saved table back through TMainFile, so the texts compared are the ones the tool
  // actually wrote.
  const TMainFile table(path);
  std::vector<std::string> texts;
  for (int i = 0; i < table.Count(); ++i) texts.emplace_back(table.EntryAt(i).ItemText);
  return texts;
}

// Without -o, the file is named after the table: t.xml, t.export.po or t.xlf. With -o, the
// extension picks the format regardless of case (out.PO), and --format decides for an extension
// with no format of its own (out.txt).
TEST(CliExportFormats, ByFlagOrExtensionWithTheDefaultNameFollowing) {
  TempDir dir;
  const std::string table = dir.Write("t.std", Table());
  struct Case {
    std::vector<std::string> args;
    std::string file;
    std::string start;
  };
  const std::vector<Case> cases = {
      {{"--all"}, "t.xml", "<?xml version=\"1.0\" encoding=\"Windows-1250\""},
      {{"--all", "--format", "po"},
       "t.export.po",
       "msgid \"\"\nmsgstr \"\"\n\"Project-Id-Version: t.std\\n\"\n"},
      {{"--all", "--format", "xliff"}, "t.xlf", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xliff"},
      {{"--all", "-o", dir.File("out.xliff")},
       "out.xliff",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xliff"},
      {{"--all", "-o", dir.File("out.PO")}, "out.PO", "msgid \"\""},
      {{"--all", "-o", dir.File("out.txt"), "--format", "po"}, "out.txt", "msgid \"\""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"export", table};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const test::ProcessResult r = RunCli(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // rfind at position 0 checks that the file begins with the expected header.
    EXPECT_EQ(ReadAll(dir.File(c.file)).rfind(c.start, 0), 0u) << c.file;
  }
  const test::ProcessResult po =
      RunCli({"export", table, "--all", "--format", "po", "--language", "pt-BR", "-o", dir.File("pt.po")});
  EXPECT_EQ(po.exitCode, 0);
  // The --language value lands in the PO header as a Language line directly before MIME-Version.
  EXPECT_NE(ReadAll(dir.File("pt.po")).find("\"Language: pt-BR\\n\"\n\"MIME-Version"), std::string::npos);
}

// Each call must exit with 2 and point to --help: export with an unknown format, a language that
// contains a line break, and a format batch-export does not offer.
TEST(CliExportFormats, BadFormatOrLanguageIsAUsageError) {
  TempDir dir;
  const std::string table = dir.Write("t.std", Table());
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"export", table, "--format", "tmx"},
        std::vector<std::string>{"export", table, "--language", "cs\nX-Injected: yes"},
        std::vector<std::string>{"batch-export", dir.path(), "--format", "csv"}}) {
    const test::ProcessResult r = RunCli(args);
    EXPECT_EQ(r.exitCode, 2) << args[2];
    EXPECT_NE(r.err.find("Try 'quorvel-cli --help'."), std::string::npos);
  }
  // No t.xml appears, so a rejected option stops the command before anything is written.
  EXPECT_FALSE(test::Exists(dir.File("t.xml")));
}

// The round trip through another tool: gettext's msgcat re-wraps the file, translations are
// typed in, one is marked fuzzy; the import brings back exactly the expected entries.
TEST(CliImportFormats, PoEditedByAnotherToolComesBack) {
  // The test is skipped rather than failed where gettext's msgcat is not installed.
  if (!test::Exists("/usr/bin/msgcat")) GTEST_SKIP() << "msgcat is not installed (Debian: gettext)";
  TempDir dir;
  const std::string table = dir.Write("t.std", Table());
  ASSERT_EQ(RunCli({"export", table, "--all", "--format", "po"}).exitCode, 0);
  const test::ProcessResult wrap =
      test::RunProcess("/usr/bin/msgcat", {"--width=20", "-o", dir.File("w.po"), dir.File("t.export.po")});
  ASSERT_EQ(wrap.exitCode, 0) << wrap.err;
  std::string po = ReadAll(dir.File("w.po"));
  // Replaces the 9 characters of msgstr "" that follow the entry's msgctxt. For fuzzy, a "#,
  // fuzzy" line goes in front of the nearest comment line above the entry, so the exported file
  // must give each entry a comment line.
  auto translate = [&](const std::string& id, const std::string& msgstr, bool fuzzy) {
    const std::size_t at = po.find("msgctxt \"" + id + "\"");
    ASSERT_NE(at, std::string::npos) << id;
    const std::size_t str = po.find("msgstr \"\"", at);
    po.replace(str, 9, "msgstr \"" + msgstr + "\"");
    if (fuzzy) po.insert(po.rfind("\n#", at) + 1, "#, fuzzy\n");
  };
  translate("1000", "Zlato: %d", false);  // keyed by ItemID
  // The \n here is the PO escape, which the import turns into a real line break; the table's
  // original CRLF is not carried over.
  translate("1002", "Dva\\nřádky", false);
  translate("1003", "Jo", true);
  const std::string edited = dir.Write("edited.po", po);

  const test::ProcessResult r =
      RunCli({"import", table, edited, "-o", dir.File("out.std"), "--codepage", "utf-8"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // By default the fuzzy entry is skipped and counted on stderr, leaving "Yes" in place. With
  // --fuzzy it is imported and reported as imported "to review".
  EXPECT_EQ(r.err, "1 translation marked fuzzy was skipped (--fuzzy takes them)\n");
  EXPECT_EQ(Texts(dir.File("out.std")),
            (std::vector<std::string>{"Zlato: %d", "Gold: %d", "Dva\nřádky", "Yes"}));

  const test::ProcessResult fuzzy =
      RunCli({"import", table, edited, "-o", dir.File("fuzzy.std"), "--codepage", "utf-8", "--fuzzy"});
  EXPECT_EQ(fuzzy.exitCode, 0) << fuzzy.err;
  EXPECT_EQ(Texts(dir.File("fuzzy.std"))[3], "Jo");
  EXPECT_EQ(fuzzy.err, "1 translation marked fuzzy was imported to review\n");
}

TEST(CliImportFormats, ChangedOriginalsAreCountedAndListedWithVerbose) {
  TempDir dir;
  const std::string table = dir.Write("t.std", Table());
  // Not t.po: that name is the table's working file.
  const std::string po = dir.Write("in.po",
                                   "msgctxt \"1\"\nmsgid \"Silver: %d\"\nmsgstr \"Stříbro: %d\"\n\n"
                                   "msgctxt \"3\"\nmsgid \"No\"\nmsgstr \"Ne\"\n\nmsgctxt \"0\"\nmsgid "
                                   "\"Gold: %d\"\nmsgstr \"Zlato: %d\"\n");
  // Entries 1 and 3 carry msgids that differ from the table's originals. Both are imported but
  // counted as changed, while entry 0 matches. --verbose adds their IDs to the message.
  const test::ProcessResult quiet = RunCli({"import", table, po, "-o", dir.File("a.std")});
  EXPECT_EQ(quiet.exitCode, 0);
  const std::string review = "2 entries need review: their original differs from the table's\n";
  EXPECT_EQ(quiet.err, "2 translations were made for an original that has changed since\n" + review);
  const test::ProcessResult verbose = RunCli({"import", table, po, "-o", dir.File("b.std"), "--verbose"});
  EXPECT_EQ(verbose.err,
            "2 translations were made for an original that has changed since\nIDs: 1 3\n" + review);
}

TEST(CliImportFormats, EachFileByItsContent) {
  TempDir dir;
  const std::string table = dir.Write("t.std", Table());
  // The names say nothing; the contents decide.
  const std::string xml = dir.Write(
      "a.dat",
      "<?xml version=\"1.0\"?><strings><block ID=\"0\"><Translation>X</Translation></block></strings>");
  const std::string xliff = dir.Write(
      "b.dat",
      "<xliff version=\"1.2\"><file original=\"t\" source-language=\"en\" datatype=\"messagefile\"><body>"
      "<trans-unit id=\"1\"><source>Gold: %d</source><target>Y</target></trans-unit></body></file></xliff>");
  const std::string po = dir.Write("c.dat", "msgctxt \"3\"\nmsgid \"Yes\"\nmsgstr \"Z\"\n");
  // All three files end in .dat and are still told apart. The XLIFF unit 1 and the PO context 3
  // place Y and Z, and entry 2 keeps its original.
  const test::ProcessResult r = RunCli({"import", table, xml, xliff, po, "-o", dir.File("out.std")});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Texts(dir.File("out.std")), (std::vector<std::string>{"X", "Y", "Two\r\nlines", "Z"}));

  const std::string html = dir.Write("page.xml", "<?xml version=\"1.0\"?><html/>");
  // An XML file that holds no translation format fails the whole import with status 1, and the
  // table is left as it was, even though the valid PO comes first.
  const test::ProcessResult bad = RunCli({"import", table, po, html});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.err.find(html + ": not a translation file"), std::string::npos) << bad.err;
  EXPECT_EQ(ReadAll(table), Table()) << "a failed import wrote the table";

  const std::string broken = dir.Write("broken.po", "msgctxt \"0\"\nmsgid \"Gold: %d\"\nmsgstr \"Zlato\n");
  const test::ProcessResult syntax = RunCli({"import", table, broken});
  EXPECT_EQ(syntax.exitCode, 1);
  EXPECT_EQ(syntax.err, broken + ":3: the string is not closed: a string in quotes ends on its own line\n");
}

// A tool that fills a target and leaves its state: the translation is named, never dropped
// unheard of, and --fuzzy takes it to review. A unit that cannot be placed writes nothing.
TEST(CliImportFormats, XliffTargetsWhoseStateSaysUntranslated) {
  TempDir dir;
  const std::string table = dir.Write("t.std", Table());
  const std::string xliff = dir.Write(
      "t.xlf",
      "<xliff version=\"1.2\"><file original=\"t\" source-language=\"en\" datatype=\"po\"><body>"
      "<trans-unit id=\"a\" resname=\"3\"><source>Yes</source><target state=\"needs-translation\">Ano"
      "</target></trans-unit></body></file></xliff>");
  // A needs-translation state makes the import skip the unit by default. The message names the
  // states that cause this and entry 3.
  const test::ProcessResult skipped = RunCli({"import", table, xliff, "-o", dir.File("a.std"), "--no-po"});
  EXPECT_EQ(skipped.exitCode, 0) << skipped.err;
  EXPECT_EQ(skipped.err,
            "1 translation in a unit whose state says untranslated (new, needs-translation) was skipped "
            "(--fuzzy takes them, to review): entry 3\n");
  EXPECT_EQ(Texts(dir.File("a.std"))[3], "Yes");

  const test::ProcessResult taken =
      RunCli({"import", table, xliff, "-o", dir.File("b.std"), "--fuzzy", "--po", "-q"});
  EXPECT_EQ(taken.exitCode, 0) << taken.err;
  EXPECT_NE(taken.err.find("was taken in, to review: entry 3"), std::string::npos) << taken.err;
  EXPECT_EQ(Texts(dir.File("b.std"))[3], "Ano");
  const test::ProcessResult status = RunCli({"status", dir.File("b.std"), "--list"});
  EXPECT_NE(status.out.find("to review: 1"), std::string::npos) << status.out;

  const std::string foreign =
      dir.Write("u.xlf",
                "<xliff version=\"1.2\"><file original=\"t\" source-language=\"en\" datatype=\"po\"><body>"
                "<trans-unit id=\"3\" approved=\"yes\"><source>Yes</source><target>Ano</target></trans-unit>"
                "</body></file></xliff>");
  // With datatype po, a unit is placed by its resname, as the first file's unit "a" was placed at
  // entry 3. A unit with only an id is refused with status 1, and the table is not written.
  const test::ProcessResult refused = RunCli({"import", table, foreign});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("The trans-unit \"3\" has no resname"), std::string::npos) << refused.err;
  EXPECT_EQ(ReadAll(table), Table()) << "a refused import wrote the table";
}

// find, stats and check read a PO file as they read XML. One of four entries translated gives 25
// %, and %s against %d makes check exit with 1 and a placeholder warning for entry 0.
TEST(CliImportFormats, FindStatsAndCheckTakePoAndXliff) {
  TempDir dir;
  const std::string table = dir.Write("t.std", Table());
  const std::string po = dir.Write("t.po", "msgctxt \"0\"\nmsgid \"Gold: %d\"\nmsgstr \"Zlato: %s\"\n");
  const test::ProcessResult find = RunCli({"find", table, "zlato", po});
  EXPECT_EQ(find.exitCode, 0);
  EXPECT_EQ(find.out, "0\tGold: %d\tZlato: %s\n");
  const test::ProcessResult stats = RunCli({"stats", table, po});
  EXPECT_NE(stats.out.find("translated: 1 (25 %)"), std::string::npos) << stats.out;
  const test::ProcessResult check = RunCli({"check", table, po});
  EXPECT_EQ(check.exitCode, 1);
  EXPECT_NE(check.out.find(":0: warning: Placeholders"), std::string::npos) << check.out;
}

// Each table takes a same-named file beside it, and .po wins over .xliff when both exist, so a
// gets "Ano", not "Jo". Folder c, which has neither, still counts among the 3 files but is left
// untouched. With --format xliff, the XLIFF is taken even where a PO exists.
TEST(CliBatchFormats, PairsTheFirstFileBesideEachTable) {
  TempDir dir;
  const std::string po = "msgctxt \"3\"\nmsgid \"Yes\"\nmsgstr \"Ano\"\n";
  const std::string xliff =
      "<xliff version=\"1.2\"><file original=\"t\" source-language=\"en\" datatype=\"messagefile\"><body>"
      "<trans-unit id=\"3\"><source>Yes</source><target>Jo</target></trans-unit></body></file></xliff>";
  dir.Write("a/t.std", Table());
  dir.Write("a/t.po", po);
  dir.Write("a/t.xliff", xliff);
  dir.Write("b/t.std", Table());
  dir.Write("b/t.xliff", xliff);
  dir.Write("c/t.std", Table());
  const test::ProcessResult r = RunCli({"batch-import", dir.path(), "--codepage", "utf-8"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "Done : 3 files\n");
  EXPECT_EQ(Texts(dir.File("a/t.std"))[3], "Ano");
  EXPECT_EQ(Texts(dir.File("b/t.std"))[3], "Jo");
  EXPECT_EQ(ReadAll(dir.File("c/t.std")), Table());

  // a/t.std is written afresh because the first run has already imported into it.
  dir.Write("a/t.std", Table());
  const test::ProcessResult only =
      RunCli({"batch-import", dir.path(), "--format", "xliff", "--codepage", "utf-8"});
  EXPECT_EQ(only.exitCode, 0) << only.err;
  EXPECT_EQ(Texts(dir.File("a/t.std"))[3], "Jo");
}

TEST(CliBatchFormats, ExportWritesTheFormatBesideEachTable) {
  TempDir dir;
  dir.Write("a/t.std", Table());
  dir.Write("b/u.std", Table());
  const test::ProcessResult r = RunCli({"batch-export", dir.path(), "--format", "po", "--language", "de"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  for (const char* name : {"a/t.export.po", "b/u.export.po"}) {
    const std::vector<PoEntry> entries = ReadPoFile(dir.File(name));
    // Five entries: the header entry plus the table's four. The header's msgstr carries the
    // Language field from --language, and no XML is written alongside.
    ASSERT_EQ(entries.size(), 5u) << name;
    EXPECT_EQ(PoHeaderField(entries[0].msgstr, "Language"), "de");
  }
  EXPECT_FALSE(test::Exists(dir.File("a/t.xml")));
}

// Each command's --help must begin with that command's usage, mention one of its options and the
// exit statuses, and leave out batch-export's line.
TEST(CliHelp, EachCommandHasItsOwnHelp) {
  struct Case {
    std::string command;
    std::string usage;
    std::string option;
  };
  const std::vector<Case> cases = {
      {"export", "Usage: quorvel-cli export TABLE [-o OUT] [--all] [--format xml|po|xliff]",
       "--language LANG"},
      {"import", "Usage: quorvel-cli import TABLE FILE...", "--fuzzy"},
      {"batch-import", "Usage: quorvel-cli batch-import FOLDER", "--verbose"},
      {"find", "Usage: quorvel-cli find TABLE TEXT", "--match-case"},
      {"info", "Usage: quorvel-cli info TABLE", "--help"},
  };
  for (const Case& c : cases) {
    const test::ProcessResult r = RunCli({c.command, "--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.rfind(c.usage, 0), 0u) << r.out;
    EXPECT_NE(r.out.find(c.option), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Exit status"), std::string::npos) << r.out;
    // Only its own: no other command's usage.
    EXPECT_EQ(r.out.find("batch-export FOLDER"), std::string::npos) << c.command;
  }
}

// A near miss names the closest command, while a name far from all of them gets no suggestion.
// Both end with the --help hint and status 2.
TEST(CliHelp, AMistypedCommandGetsASuggestion) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"exprot",
       "quorvel-cli: unknown command 'exprot'; did you mean 'export'?\nTry 'quorvel-cli --help'.\n"},
      {"batch-imprt",
       "quorvel-cli: unknown command 'batch-imprt'; did you mean 'batch-import'?\nTry 'quorvel-cli "
       "--help'.\n"},
      {"frobnicate", "quorvel-cli: unknown command 'frobnicate'\nTry 'quorvel-cli --help'.\n"},
  };
  for (const auto& [name, err] : cases) {
    const test::ProcessResult r = RunCli({name});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, err);
  }
}

}  // namespace
}  // namespace quorvel
