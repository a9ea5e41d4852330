/*
 * Runs the built quorvel-cli as a separate process against tables written by TableBuilder in
 * temporary folders, then checks the exit status, stdout, stderr and the bytes left on disk. The
 * save tests cover code-page and --ascii conversion, a damaged table, a target that cannot be
 * created, and a write cut short by a file size limit. The info tests cover its header listing,
 * devices and a truncated file. A parameterised suite tells usage errors (status 2) from open
 * errors (status 1) by the start of stderr. The help tests require --help, -h and --version to
 * print on stdout.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/run_process.h"
#include "support/table_builder.h"
#include "support/temp_dir.h"

namespace quorvel {
namespace {

using test::RunProcess;
using test::TableBuilder;

const std::string kCli = QUORVEL_CLI;
// Holds Czech letters with diacritics and one CJK character, so a single string exercises both a
// code page that lacks a character and the --ascii fold.
const std::string kCzech = "Příliš žluťoučký kůň 日";

TEST(CliSave, WritesToOutputOrInPlace) {
  test::TempDir dir;
  std::string table = dir.Write("en.std", TableBuilder().Text(kCzech).Text("plain").Build());
  std::string original = test::ReadAll(table);
  // Without --codepage, the CJK character is written as '?' while the Czech letters are kept. -q
  // leaves stdout empty, and the input table stays byte for byte the same.
  auto r = RunProcess(kCli, {"save", table, "-o", dir.File("out.std"), "-q"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(test::ReadAll(dir.File("out.std")),
            TableBuilder().Text("Příliš žluťoučký kůň ?", 1000).Text("plain", 1001).Build());
  EXPECT_EQ(test::ReadAll(table), original);

  // With no -o, the table is rewritten in place. --ascii strips the diacritics while UTF-8 still
  // holds the CJK character, so the two options act independently.
  r = RunProcess(kCli, {"save", table, "--ascii", "--codepage", "utf-8"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(test::ReadAll(table),
            TableBuilder().Text("Prilis zlutoucky kun 日", 1000).Text("plain", 1001).Build());
}

TEST(CliSave, DamagedTableReportsIndexAndGoesOn) {
  test::TempDir dir;
  std::string full = TableBuilder().Text("a").Text("b").Build();
  // Keeps only the first 33 bytes of a two-entry table, so loading stops at index 1.
  std::string table = dir.Write("short.std", full.substr(0, 10 + 20 + 3));
  auto r = RunProcess(kCli, {"save", table, "-o", dir.File("out.std")});
  // The load message is shown and the command goes on; the save then fails cleanly.
  EXPECT_EQ(r.err,
            "index = 1\nUnable to save file \"" + dir.File("out.std") + "\": List index out of bounds (1)\n");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_FALSE(test::Exists(dir.File("out.std")));
}

TEST(CliSave, ATargetThatCannotBeCreatedIsNamed) {
  test::TempDir dir;
  std::string table = dir.Write("t.std", TableBuilder().Text("a").Build());
  // A target in a missing folder is reported as a create failure, with errno's wording of the
  // reason.
  auto r = RunProcess(kCli, {"save", table, "-o", "/nonexistent/dir/o.std"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "Cannot create file \"/nonexistent/dir/o.std\". No such file or directory\n");
}

TEST(CliSave, AFailedWriteNamesTheFileAndTheSystemsReason) {
  test::TempDir dir;
  TableBuilder builder;
  // 200 texts of 200 bytes each give about 40,000 bytes, more than ulimit -f 16 allows whether its
  // blocks are 512 or 1024 bytes.
  for (int i = 0; i < 200; ++i) builder.Text(std::string(200, 'a'));
  const std::string table = dir.Write("big.std", builder.Build());
  const std::string out = dir.File("out.std");
  // A file size limit makes the write fail part-way, as a full disk would; the shell ignores
  // the signal the limit sends, so the tool sees the failing write instead of dying.
  auto r = RunProcess(
      "/bin/sh", {"-c", "trap '' XFSZ; ulimit -f 16; exec \"$0\" save \"$1\" -o \"$2\"", kCli, table, out});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "Unable to save file \"" + out + "\": File too large\n");
  // The partly written file is gone afterwards, so no truncated table is left under the target
  // name.
  EXPECT_FALSE(test::Exists(out));
}

TEST(CliInfo, PrintsHeaderCountAndSize) {
  test::TempDir dir;
  // Version 5 and unk01 2 differ from the 1 and 0 printed for the damaged table, so info must read
  // them from the file.
  std::string bytes = TableBuilder().Version(5).Unk01(2).Text("one").Text("two").Build();
  std::string table = dir.Write("t.std", bytes);
  auto r = RunProcess(kCli, {"info", table});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "file: " + table + "\nversion: 5\nunk01: 2\nitem count: 2\nentries: 2\nsize: " +
                       std::to_string(bytes.size()) + "\n");
}

// Reading /dev/zero would never end, so the tool must refuse it by file type, both by its own path
// and through a symbolic link. The 30-second timeout stops a hang from stalling the whole suite.
TEST(CliInfo, RefusesADeviceInsteadOfReadingItForever) {
  test::TempDir dir;
  const std::string link = dir.File("zero.std");
  ASSERT_EQ(::symlink("/dev/zero", link.c_str()), 0);
  for (const std::string& path : {std::string("/dev/zero"), link}) {
    test::ProcessOptions options;
    options.timeoutSeconds = 30;
    auto r = RunProcess(kCli, {"info", path}, options);
    EXPECT_EQ(r.exitCode, 1) << path;
    EXPECT_EQ(r.err, "Cannot open file \"" + path + "\". Not a regular file\n");
    EXPECT_EQ(r.out, "");
  }
}

TEST(CliInfo, DamagedTablePrintsWhatItReadAndFails) {
  test::TempDir dir;
  std::string full = TableBuilder().Text("a").Text("b").Build();
  std::string table = dir.Write("short.std", full.substr(0, 10 + 20 + 3));
  auto r = RunProcess(kCli, {"info", table});
  EXPECT_EQ(r.err, "index = 1\n");
  // Info prints what it did read, an item count of 2 but only 1 entry and a size of 33, and still
  // exits with 1.
  EXPECT_EQ(r.out, "file: " + table + "\nversion: 1\nunk01: 0\nitem count: 2\nentries: 1\nsize: 33\n");
  EXPECT_EQ(r.exitCode, 1);
}

// Only the start of stderr is compared, so the usage text that follows it can change freely.
struct Failure {
  const char* name;
  std::vector<std::string> args;
  int exitCode;
  std::string errStart;
};

void PrintTo(const Failure& f, std::ostream* os) {
  *os << f.name;
}

class CliFailure : public testing::TestWithParam<Failure> {};

TEST_P(CliFailure, ExitsWithStatusAndMessage) {
  const Failure& f = GetParam();
  auto r = RunProcess(kCli, f.args);
  EXPECT_EQ(r.exitCode, f.exitCode);
  EXPECT_EQ(r.err.substr(0, f.errStart.size()), f.errStart) << r.err;
}

// Status 2 marks arguments rejected before anything is opened, and 1 marks a file that cannot be
// opened. DeviceAsTable shows the table is refused before the unreachable -o target is ever tried.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliFailure,
    testing::Values(
        Failure{"NoCommand", {}, 2, "Usage: quorvel-cli"},
        Failure{"UnknownCommand", {"frobnicate"}, 2, "quorvel-cli: unknown command 'frobnicate'"},
        Failure{"UnknownOption", {"save", "x.std", "--bogus"}, 2, "quorvel-cli save: unknown option"},
        Failure{"MissingValue", {"save", "x.std", "-o"}, 2, "quorvel-cli save: option '-o' needs a value"},
        Failure{"NoTable", {"info"}, 2, "quorvel-cli info: info needs exactly one TABLE"},
        Failure{"BadCodePage",
                {"save", "x.std", "--codepage", "klingon"},
                2,
                "quorvel-cli save: Unknown code page \"klingon\""},
        Failure{"MissingTable",
                {"info", "/nonexistent/x.std"},
                1,
                "Cannot open file \"/nonexistent/x.std\". No such file or directory\n"},
        Failure{"DeviceAsTable",
                {"save", "/dev/null", "-o", "/nonexistent/dir/o.std"},
                1,
                "Cannot open file \"/dev/null\". Not a regular file\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CliHelp, HelpAndVersionGoToStdout) {
  for (const char* flag : {"--help", "-h"}) {
    auto r = RunProcess(kCli, {flag});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("save TABLE [-o OUT] [--ascii] [--codepage NAME]"), std::string::npos);
    EXPECT_EQ(r.err, "");
  }
  auto r = RunProcess(kCli, {"--version"});
  EXPECT_EQ(r.exitCode, 0);
  // rfind at position 0 checks that stdout starts with the tool's name.
  EXPECT_EQ(r.out.rfind("quorvel-cli ", 0), 0u);
  EXPECT_NE(r.out.find("\nLicense GPL-3.0-or-later: "), std::string::npos) << r.out;
}

}  // namespace
}  // namespace quorvel
