/*
 * Tests loading a string table from bytes, from a file, from a FIFO or from a device: the header,
 * records and texts read, and how damaged tables load as far as they can, with messages instead of
 * crashes. LoadBytes gathers the messages that FromBytes reports through its callback, and Texts
 * lists the ItemText of each entry held. Other cases check the read limit, texts stored out of
 * order, views by type, index errors and PrefixOf.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "model/unt_translation.h"
#include "support/table_builder.h"
#include "support/temp_dir.h"

namespace quorvel {
namespace {

using test::Header;
using test::Int32;
using test::Record;
using test::RecordBytes;
using test::TableBuilder;

// Separator placed after the records and at the end of hand-built tables; its four bytes count in
// the offsets below.
const std::string kSep("\x0D\x0C\x0B\x0A", 4);

struct Loaded {
  TMainFile file;
  std::vector<std::string> messages;
};

// Loads under the name t.std and keeps every message text, in order.
Loaded LoadBytes(const std::string& bytes) {
  std::vector<std::string> messages;
  TMainFile file =
      TMainFile::FromBytes(bytes, "t.std", [&](const ModelMessage& m) { messages.push_back(m.Text()); });
  return {std::move(file), messages};
}

std::vector<std::string> Texts(const TMainFile& file) {
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < file.EntriesHeld(); ++i) texts.emplace_back(file.EntryAt(i).ItemText);
  return texts;
}

TEST(Load, ReadsHeaderRecordsAndTexts) {
  std::string bytes = TableBuilder()
                          .Version(-3)
                          .Unk01(0xBEEF)
                          .Text("Hello", 77, 5)
                          .Text("Dva\r\nř\nradky", -1, -9)
                          .Text("")
                          .Build();
  Loaded l = LoadBytes(bytes);
  EXPECT_TRUE(l.messages.empty());
  EXPECT_EQ(l.file.Header().Version, -3);
  EXPECT_EQ(l.file.Header().Unk01, 0xBEEF);
  EXPECT_EQ(l.file.Count(), 3);
  EXPECT_EQ(l.file.FileSize(), static_cast<std::int64_t>(bytes.size()));
  EXPECT_EQ(l.file.FileName(), "t.std");
  EXPECT_FALSE(l.file.Modified());
  EXPECT_EQ(Texts(l.file), (std::vector<std::string>{"Hello", "Dva\r\nř\nradky", ""}));
  const TMainEntry& e = l.file.EntryAt(0);
  EXPECT_EQ(e.ID, 0);
  EXPECT_EQ(e.ItemID(), 77);
  EXPECT_EQ(e.ItemLen(), 5);
  EXPECT_EQ(e.ItemValue.Unk02, 5);
  // The first text's offset depends only on the number of entries, so a three-entry table with
  // other texts gives the same value.
  EXPECT_EQ(e.ItemOffset(), TableBuilder().Text("a").Text("b").Text("c").TextOffset(0));
  EXPECT_EQ(l.file.EntryAt(1).ItemValue.Unk02, -9);
  EXPECT_EQ(l.file.EntryAt(2).ID, 2);
  EXPECT_EQ(e.ItemType, 0);
  EXPECT_FALSE(e.Edited);
  EXPECT_TRUE(e.ItemName().empty());
  // Every entry has an empty prefix, so there is exactly one type: the empty one.
  EXPECT_EQ(l.file.Types(), std::vector<std::string>{""});
  EXPECT_EQ(l.file.ViewCount(), 3u);
}

TEST(Load, FromFileAndMissingFile) {
  test::TempDir dir;
  std::string path = dir.Write("a.std", TableBuilder().Text("x").Build());
  TMainFile file(path);
  EXPECT_EQ(file.FileName(), path);
  EXPECT_EQ(file.EntryAt(0).ItemText, "x");
  try {
    TMainFile missing(dir.File("nope.std"));
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot open file \"" + dir.File("nope.std") + "\". No such file or directory");
  }
  // A folder is refused with FileError, while PeekEntryCount gives 0 for a folder and for a
  // missing file instead of throwing.
  EXPECT_THROW(TMainFile{dir.path()}, FileError);
  EXPECT_EQ(TMainFile::PeekEntryCount(dir.File("nope.std")), 0u);
  EXPECT_EQ(TMainFile::PeekEntryCount(dir.path()), 0u);
}

TEST(Load, AFifoNobodyWritesToReadsAsEmptyInsteadOfWaiting) {
  test::TempDir dir;
  const std::string fifo = dir.File("pipe.std");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening does not wait for a writer; the FIFO reads as zero bytes and no entries.
  TMainFile file(fifo);
  EXPECT_EQ(file.FileSize(), 0);
  EXPECT_EQ(file.EntriesHeld(), 0u);
  EXPECT_EQ(TMainFile::PeekEntryCount(fifo), 0u);
}

// A device has no end, or holds no table: it is refused before anything is read from it.
TEST(Load, RefusesWhatIsNeitherARegularFileNorAFifo) {
  test::TempDir dir;
  ASSERT_EQ(::symlink("/dev/null", dir.File("null.std").c_str()), 0);
  // The link to /dev/null is refused too, so the check applies to what the link leads to.
  std::vector<std::string> paths{"/dev/null", dir.File("null.std")};
  // Making a block device needs privileges; without them that path is skipped.
  if (::mknod(dir.File("block.std").c_str(), S_IFBLK | 0600, makedev(7, 0)) == 0)
    paths.push_back(dir.File("block.std"));
  for (const std::string& path : paths) {
    try {
      TMainFile file(path);
      ADD_FAILURE() << "no error for " << path;
    } catch (const FileError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + path + "\". Not a regular file");
    }
  }
}

// However a file grows while it is read, reading stops at the limit with an error.
TEST(Load, ReadingStopsAtTheLimit) {
  constexpr std::size_t kLimit = 1u << 20;
  test::TempDir dir;
  const std::string sparse = dir.File("sparse.std");
  // A sparse file one byte over the limit.
  ASSERT_EQ(::truncate(dir.Write("sparse.std", "").c_str(), kLimit + 1), 0);
  const std::string exact = dir.Write("exact.std", std::string(kLimit, 'x'));
  // A file of exactly kLimit bytes still reads, so the limit itself is allowed.
  EXPECT_EQ(FileBuffer::ReadFile(exact, kLimit).size(), kLimit);

  // A FIFO whose writer never stops; the test holds a writing end too, so reads wait for data.
  const std::string fifo = dir.File("endless.std");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // On Linux, opening a FIFO read-write does not block; the child inherits this end to write with.
  const int writeEnd = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writeEnd, 0);
  const pid_t writer = ::fork();
  if (writer == 0) {
    const std::string chunk(65536, 'z');
    // The child writes 64 KiB chunks until a write fails or it is killed below.
    for (;;)
      if (::write(writeEnd, chunk.data(), chunk.size()) < 0) ::_exit(0);
  }
  ::close(writeEnd);
  for (const std::string& path : {sparse, fifo}) {
    try {
      FileBuffer::ReadFile(path, kLimit);
      ADD_FAILURE() << "no error for " << path;
    } catch (const FileError& e) {
      // The 1048576 in the message is kLimit, 1 << 20.
      EXPECT_EQ(std::string(e.what()),
                "Cannot read file \"" + path +
                    "\". It holds more than 1048576 bytes, more than a string table can hold");
    }
  }
  ::kill(writer, SIGKILL);
  ::waitpid(writer, nullptr, 0);
}

// Damaged and unusual tables: each gives the documented result or a message, never a crash.
struct BadTable {
  const char* name;
  std::string bytes;
  // What Count() must report: the header's count, even when fewer entries could be read.
  std::int32_t count;
  // ItemText of each entry held.
  std::vector<std::string> texts;
  // Message texts reported while loading.
  std::vector<std::string> messages;
  // What Types() must return; it is empty when no entry is held.
  std::vector<std::string> types;
};

// A header for count entries followed by one record whose text offset is offset; counting as base
// does in TextsInAnyOrderWithGaps, these bytes end at 30.
std::string TextAt(std::int32_t offset, std::int32_t count = 1) {
  return Header(1, 0, count) + RecordBytes({1, 0, 0, offset, 0});
}

std::vector<BadTable> BadTables() {
  const std::string ok = TableBuilder().Text("one").Text("two").Build();
  // ShortItemTable cuts ok inside its second record, so one entry loads with an empty text and
  // index = 1 is reported; OffsetAtEnd points at 34, the very end of the file; UnterminatedText
  // has no zero byte and reads tail up to the end of the file; each bad UTF-8 sequence is
  // replaced, not dropped.
  return {
      {"EmptyFile", "", 0, {}, {}, {}},
      {"TruncatedHeader", std::string("\x01\x00\x00", 3), 0, {}, {}, {}},
      {"ZeroCount", Header(1, 0, 0) + kSep + kSep, 0, {}, {}, {}},
      {"NegativeCount", Header(1, 0, -5) + kSep + kSep, -5, {}, {}, {}},
      {"HugeCountTinyFile", Header(1, 0, 0x7FFFFFFF), 0x7FFFFFFF, {}, {"index = 0"}, {}},
      {"ShortItemTable", ok.substr(0, 10 + 20 + 7), 2, {""}, {"index = 1"}, {}},
      {"CountBeyondRecords",
       Header(1, 0, 3) + RecordBytes({1, 1, 1, 70, 0}) + RecordBytes({2, 1, 1, 70, 0}) + std::string(10, 'z'),
       3,
       {"", ""},
       {"index = 2"},
       {}},
      {"OffsetPastEnd", TextAt(1000) + "abc", 1, {""}, {}, {""}},
      {"OffsetAtEnd", TextAt(34) + kSep, 1, {""}, {}, {""}},
      {"NegativeOffset", TextAt(-4) + std::string("text\0", 5), 1, {""}, {}, {""}},
      {"OffsetInsideHeader", TextAt(0) + "", 1, {std::string("\x01", 1)}, {}, {""}},
      {"UnterminatedText", TextAt(30) + "tail", 1, {"tail"}, {}, {""}},
      {"InvalidUtf8",
       TextAt(30) + std::string("a\xFF"
                                "b\xC3"
                                "c\0",
                                6),
       1,
       {"a\xEF\xBF\xBD"
        "b\xEF\xBF\xBD"
        "c"},
       {},
       {""}},
      {"OverlongUtf8",
       TextAt(30) + std::string("\xC0\xAF|\xE0\x80\xAF\0", 7),
       1,
       {"\xEF\xBF\xBD\xEF\xBF\xBD|\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
       {},
       {""}},
      {"Surrogate",
       TextAt(30) + std::string("\xED\xA0\x80\0", 4),
       1,
       {"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
       {},
       {""}},
      {"TruncatedSequenceAtEnd", TextAt(30) + std::string("ok\xE2\x82", 4), 1, {"ok\xEF\xBF\xBD"}, {}, {""}},
      {"SharedOffset",
       Header(1, 0, 2) + RecordBytes({1, 0, 0, 54, 0}) + RecordBytes({2, 0, 0, 54, 0}) + kSep +
           std::string("same\0", 5),
       2,
       {"same", "same"},
       {},
       {""}},
  };
}

void PrintTo(const BadTable& c, std::ostream* os) {
  *os << c.name;
}

class BadTableTest : public testing::TestWithParam<BadTable> {};

TEST_P(BadTableTest, LoadsWhatItCan) {
  const BadTable& c = GetParam();
  Loaded l = LoadBytes(c.bytes);
  EXPECT_EQ(l.file.Count(), c.count);
  EXPECT_EQ(Texts(l.file), c.texts);
  EXPECT_EQ(l.messages, c.messages);
  EXPECT_EQ(l.file.Types(), c.types);
  EXPECT_FALSE(l.file.Modified());
}

// Peeking must agree with EntriesHeld, not with Count: in HugeCountTinyFile the header claims
// 0x7FFFFFFF entries but none are held, so both give 0.
TEST_P(BadTableTest, PeekedCountIsTheCountLoaded) {
  const BadTable& c = GetParam();
  test::TempDir dir;
  const std::string path = dir.Write("t.std", c.bytes);
  EXPECT_EQ(TMainFile::PeekEntryCount(path), TMainFile(path).EntriesHeld());
}

INSTANTIATE_TEST_SUITE_P(Tables, BadTableTest, testing::ValuesIn(BadTables()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Load, TextsInAnyOrderWithGaps) {
  // Record 0 points at the second text, record 1 at the first; junk lies between them.
  std::string body = std::string("first\0", 6) + "JUNK" + std::string("second\0", 7);
  // The header's 10 bytes, two 20-byte records and kSep put the body at 54; record 0 points 10
  // bytes further, past first and its zero byte (6) and JUNK (4), at second.
  const std::int32_t base = 10 + 40 + 4;
  std::string bytes = Header(1, 0, 2) + RecordBytes({1, 0, 0, base + 10, 0}) +
                      RecordBytes({2, 0, 0, base, 0}) + kSep + body + kSep;
  Loaded l = LoadBytes(bytes);
  EXPECT_EQ(Texts(l.file), (std::vector<std::string>{"second", "first"}));
}

TEST(View, AllTypesAndOtherTypes) {
  Loaded l = LoadBytes(TableBuilder().Text("a").Text("b").Build());
  // An empty type shows all entries.
  l.file.BuildView("");
  ASSERT_EQ(l.file.ViewCount(), 2u);
  EXPECT_EQ(l.file.ViewItemAt(1).ItemText, "b");
  // Every entry's prefix is empty, so no entry has the type ITEMS and the view is empty.
  l.file.BuildView("ITEMS");
  EXPECT_EQ(l.file.ViewCount(), 0u);
  EXPECT_THROW(l.file.ViewItemAt(0), ListIndexError);
  // Rebuilding with the empty type brings all the entries back.
  l.file.BuildView("");
  EXPECT_EQ(l.file.ViewCount(), 2u);
}

TEST(Lookup, IndexErrorsAndEmptyTranslations) {
  Loaded l = LoadBytes(TableBuilder().Text("a").Build());
  // EntryAt throws and names the bad index in its message; GetEntry gives nullptr instead.
  try {
    l.file.EntryAt(1);
    FAIL();
  } catch (const ListIndexError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (1)");
  }
  EXPECT_THROW(l.file.EntryAt(-1), ListIndexError);
  EXPECT_EQ(l.file.GetEntry(0), &l.file.EntryAt(0));
  EXPECT_EQ(l.file.GetEntry(5), nullptr);
  // The ids include 0, a negative value and the largest int32; none of them has a fake string or
  // fake entry in this table.
  for (std::int32_t id : {0, -1, 1, 0x7FFFFFFF}) {
    EXPECT_EQ(l.file.GetFakeString(id), "");
    EXPECT_FALSE(l.file.GetFakeEntry(id).has_value());
  }
  EXPECT_EQ(l.file.GetString(0), "");
}

// The text before the first colon; it is empty when there is no colon or when the colon comes
// first.
TEST(PrefixOf, UpToFirstColon) {
  EXPECT_EQ(PrefixOf("items:sword"), "items");
  EXPECT_EQ(PrefixOf("a:b:c"), "a");
  EXPECT_EQ(PrefixOf("none"), "");
  EXPECT_EQ(PrefixOf(":x"), "");
}

}  // namespace
}  // namespace quorvel
