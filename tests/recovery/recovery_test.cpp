/*
 * Tests the recovery files the editor writes while a table is edited. A Snapshot copies a
 * TMainFile's translations, review marks and notes, either at once or slice by slice.
 * recovery::Write turns the snapshot into a Windows-1250 XML file, Restore puts its blocks back
 * onto a table entry by entry, and KeepOnlyUnmatched then trims the file to the blocks that found
 * no entry. Other tests cover file names, finding files newest first, skipping files whose owning
 * editor still runs, and falling back from place to place when folders refuse. They also cover
 * folder and file modes, sweeping leftovers of killed writes, and refusing damaged or malformed
 * files without touching the table. Helpers fork child processes to play other editors and set
 * environment variables for one scope.
 */
#include "recovery/recovery.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <optional>

#include "support/exchange_fixtures.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

namespace quorvel {
namespace {

using test::ReadAll;
using test::TableBuilder;
using test::TempDir;

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  // Remembers the variable's old value, if it had one, so the destructor can put it back; an empty
  // optional means the variable was unset.
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  // Restores the old value, or unsets the variable when it had none, so later tests see the
  // environment as it was.
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  // Not copyable: two copies would each restore the same variable.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Kept as a pointer, not copied, so the name must outlive the object, as the string literals
  // used here do.
  const char* name_;
  std::optional<std::string> old_;
};

// A child process that waits until it is killed, as another editor would run beside this one.
class OtherProcess {
 public:
  // The child blocks in pause until a signal and SIGKILL ends it there; _exit keeps it from
  // running the parent's exit handlers should pause ever return.
  OtherProcess() : pid_(::fork()) {
    if (pid_ == 0) {
      ::pause();
      ::_exit(0);
    }
  }
  // Reaping after the kill leaves no zombie holding this pid while later tests run.
  ~OtherProcess() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  OtherProcess(const OtherProcess&) = delete;
  OtherProcess& operator=(const OtherProcess&) = delete;
  long pid() const { return static_cast<long>(pid_); }

 private:
  pid_t pid_;
};

// The pid of a process that has ended.
long EndedProcess() {
  // The child exits at once and is reaped, so the pid belongs to no process unless the system
  // hands it out again.
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return static_cast<long>(pid);
}

struct Entry {
  std::int32_t itemId;
  std::string original;
};

// Entries carry the given ItemIDs, so tests can model a patched table whose entries move, vanish
// or appear.
TMainFile TableOf(const std::vector<Entry>& entries) {
  TableBuilder builder;
  for (const Entry& e : entries) builder.Text(e.original, e.itemId);
  return TMainFile::FromBytes(builder.Build(), "t.std");
}

// Entries get the builder's own ItemIDs, which the byte-for-byte test shows as 1000 upward.
TMainFile Table(int entries) {
  TableBuilder builder;
  for (int i = 0; i < entries; ++i) builder.Text("original " + std::to_string(i));
  return TMainFile::FromBytes(builder.Build(), "t.std");
}

// Translations that an export in Windows-1250 could lose or change if written carelessly, and
// characters no XML file can carry (easily copied into a translation from an original).
TMainFile EditedTable() {
  // Of the twelve entries, 0, 1, 2, 4, 6, 7, 8, 9 and 11 get translations, nine in all, while 3, 5
  // and 10 stay untranslated.
  TMainFile file = Table(12);
  file.SetString(0, "Me\xC4\x8D");                             // "Meč", in the code page
  file.SetString(1, "\xE2\x98\x85 \xE6\x97\xA5\xE6\x9C\xAC");  // "★ 日本", outside it
  // (A literal "<BR>" cannot be told from a line break in this format, so none is here.)
  file.SetString(2, "a\r\nb\nc <B> & \"q\" \r x\ty");
  file.SetString(4, "");  // an empty translation is kept as empty, not as the original
  file.SetString(6, "\x01");
  // Control characters, which the expected file shows written as c elements carrying their code.
  file.SetString(7, "bold \x02on\x02, \x1B[0m\x1F\x08 and \r\x0B\n");
  file.SetString(8, "\xEF\xBF\xBE\xEF\xBF\xBF end");
  file.SetString(9, "\x0C<B>");
  file.SetString(11, "after the control characters");
  return file;
}

TEST(Recovery, RestoresExactlyTheTranslationsWritten) {
  TempDir dir;
  const TMainFile edited = EditedTable();
  recovery::Snapshot snapshot;
  snapshot.CopyAll(edited);
  const std::string file = dir.File("r.xml");
  // The stamp gives the table's path, size and modification time in nanoseconds, and the empty
  // owner writes no process attributes. The last argument is the written time in seconds.
  recovery::Write(snapshot, {"/t.std", 10, 20}, {}, file, 1'700'000'000);

  TMainFile fresh = Table(12);
  const recovery::RestoreResult result = recovery::Restore(fresh, file);
  // Nine, the translated entries of EditedTable.
  EXPECT_EQ(result.restored, 9u);
  EXPECT_EQ(result.unmatched, 0u);
  EXPECT_TRUE(result.originalChanged.empty());
  // All twelve entries are compared, so the untranslated ones must also stay without a translation
  // after the restore.
  for (std::int32_t id = 0; id < 12; ++id) {
    EXPECT_EQ(fresh.HasFakeString(id), edited.HasFakeString(id)) << id;
    EXPECT_EQ(fresh.GetFakeString(id), edited.GetFakeString(id)) << id;
  }
  // A restore leaves the table modified, since the restored work is not saved yet.
  EXPECT_TRUE(fresh.Modified());
}

TEST(Recovery, AStandInComesBackAsAStandIn) {
  TempDir dir;
  TMainFile edited = Table(3);
  // Entry 0 gets its own original as text through SetStandInString, which the file records apart
  // from a translation.
  edited.SetStandInString(0, "original 0");
  edited.SetString(1, "preklad");
  recovery::Snapshot snapshot;
  snapshot.CopyAll(edited);
  const std::string file = dir.File("r.xml");
  recovery::Write(snapshot, {"/t.std", 10, 20}, {}, file, 1'700'000'000);

  TMainFile fresh = Table(3);
  // Both entries come back, yet only entry 1 counts as translated and entry 0 keeps its IsStandIn
  // flag.
  EXPECT_EQ(recovery::Restore(fresh, file).restored, 2u);
  EXPECT_EQ(fresh.GetFakeString(0), "original 0");
  EXPECT_TRUE(fresh.IsStandIn(0));
  EXPECT_FALSE(fresh.IsStandIn(1));
  EXPECT_EQ(fresh.TranslatedCount(), 1u);
}

// Every character the escaping decides on, in the root's attributes and the translations
// (those no XML file can carry included), written byte for byte as recovery files always were.
TEST(Recovery, AwkwardCharactersByteForByte) {
  TempDir dir;
  TMainFile edited = EditedTable();
  edited.SetStandInString(3, "original 3");
  edited.SetString(5, "&<>\"' ]]> \x7F\xC2\x80 \xF0\x9F\x98\x80 <BR>");
  recovery::Snapshot snapshot;
  snapshot.CopyAll(edited);
  const std::string file = dir.File("r.xml");
  // A path with markup, quotes, tab, CR, LF, DEL and characters beyond ASCII, to test escaping
  // inside an attribute.
  const std::string table = "/t/a&b<\"c'>\t\r\n\x7F \xC5\xBD\xE2\x98\x85.std";
  // The owner's 42, 99 and "boot-id" become the root's pid, process-start and boot attributes.
  recovery::Write(snapshot, {table, 12, 34}, {42, 99, "boot-id"}, file, 1'700'000'000);
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"Windows-1250\" standalone=\"yes\"?>\r\n"
      "<strings table=\"/t/a&#38;b&#60;&#34;c'&#62;&#9;&#13;&#10;&#127; &#381;&#9733;.std\" "
      "table-size=\"12\" table-mtime-ns=\"34\" written=\"2023-11-14T22:13:20Z\" entries=\"11\" pid=\"42\" "
      "process-start=\"99\" boot=\"boot-id\">\r\n"
      "  <block ID=\"0\" original=\"3212138d973f0f52\">\r\n"
      "    <ItemID>1000</ItemID>\r\n"
      "    <Translation>Me\xE8</Translation>\r\n"
      "  </block>\r\n"
      "  <block ID=\"1\" original=\"3212148d973f1105\">\r\n"
      "    <ItemID>1001</ItemID>\r\n"
      "    <Translation>&#9733; &#26085;&#26412;</Translation>\r\n"
      "  </block>\r\n"
      "  <block ID=\"2\" original=\"3212118d973f0bec\">\r\n"
      "    <ItemID>1002</ItemID>\r\n"
      "    <Translation>a&lt;BRR&gt;b&lt;BRR&gt;c &lt;B&gt; &amp; &quot;q&quot; &#13; x\ty</Translation>\r\n"
      "  </block>\r\n"
      "  <block ID=\"3\" original=\"3212128d973f0d9f\" stand-in=\"1\">\r\n"
      "    <ItemID>1003</ItemID>\r\n"
      "    <Translation>original 3</Translation>\r\n"
      "  </block>\r\n"
      "  <block ID=\"4\" original=\"32120f8d973f0886\">\r\n"
      "    <ItemID>1004</ItemID>\r\n"
      "    <Translation/>\r\n"
      "  </block>\r\n"
      "  <block ID=\"5\" original=\"3212108d973f0a39\">\r\n"
      "    <ItemID>1005</ItemID>\r\n"
      "    <Translation>&amp;&lt;&gt;&quot;' ]]&gt; \x7F&#128; &#128512; &lt;BR&gt;</Translation>\r\n"
      "  </block>\r\n"
      "  <block ID=\"6\" original=\"32120d8d973f0520\">\r\n"
      "    <ItemID>1006</ItemID>\r\n"
      "    <Translation><c n=\"1\"/></Translation>\r\n"
      "  </block>\r\n"
      "  <block ID=\"7\" original=\"32120e8d973f06d3\">\r\n"
      "    <ItemID>1007</ItemID>\r\n"
      "    <Translation>bold <c n=\"2\"/>on<c n=\"2\"/>, <c n=\"27\"/>[0m<c n=\"31\"/><c n=\"8\"/> and "
      "&#13;<c n=\"11\"/>&lt;BRR&gt;</Translation>\r\n"
      "  </block>\r\n"
      "  <block ID=\"8\" original=\"32121b8d973f1cea\">\r\n"
      "    <ItemID>1008</ItemID>\r\n"
      "    <Translation><c n=\"65534\"/><c n=\"65535\"/> end</Translation>\r\n"
      "  </block>\r\n"
      "  <block ID=\"9\" original=\"32121c8d973f1e9d\">\r\n"
      "    <ItemID>1009</ItemID>\r\n"
      "    <Translation><c n=\"12\"/>&lt;B&gt;</Translation>\r\n"
      "  </block>\r\n"
      "  <block ID=\"11\" original=\"53ca2098002a3b5c\">\r\n"
      "    <ItemID>1011</ItemID>\r\n"
      "    <Translation>after the control characters</Translation>\r\n"
      "  </block>\r\n"
      "</strings>\r\n";
  // Compared as bytes, so any change in attribute order, line ending or escaping fails here.
  EXPECT_EQ(ReadAll(file), expected);
}

TEST(Recovery, SlicedCopyEqualsWholeCopy) {
  const TMainFile edited = EditedTable();
  recovery::Snapshot whole, sliced;
  whole.CopyAll(edited);
  // Begin starts an empty copy; each CopySome takes up to two entries and returns true once the
  // table is done.
  sliced.Begin();
  int calls = 0;
  while (!sliced.CopySome(edited, 2)) ++calls;
  // Five calls return false before the sixth ends the copy, which fits twelve entries taken two at
  // a time.
  EXPECT_EQ(calls, 5);
  // The slices must give the same blocks, in the same order, as one whole copy.
  ASSERT_EQ(sliced.Entries(), whole.Entries());
  for (std::size_t i = 0; i < whole.Entries(); ++i) {
    EXPECT_EQ(sliced.Block(i).id, whole.Block(i).id);
    EXPECT_EQ(sliced.Block(i).translation, whole.Block(i).translation);
  }
}

TEST(Recovery, FileSaysWhichTableItBelongsTo) {
  TempDir dir;
  // Quotes, markup, a non-breaking space and a character Windows-1250 lacks.
  const std::string table = "/data/\"a\" <b> & c\xC2\xA0\xE2\x98\x85/en.std";
  recovery::Snapshot snapshot;
  snapshot.CopyAll(EditedTable());
  const std::string file = dir.File(recovery::FileNameFor(table, 1'700'000'000'123, 42));
  recovery::Write(snapshot, {table, 123456, 1'700'000'000'987654321}, {}, file, 1'700'000'100);
  const recovery::FileInfo info = recovery::ReadInfo(file);
  // The root's attributes must bring back the exact path, size and nanosecond time despite the
  // escaping.
  EXPECT_EQ(info.stamp, (recovery::Stamp{table, 123456, 1'700'000'000'987654321}));
  EXPECT_EQ(info.writtenAt, 1'700'000'100);
  // Nine blocks, one for each translated entry.
  EXPECT_EQ(info.entries, 9u);
  EXPECT_EQ(info.file, file);
}

TEST(Recovery, FindsTheFilesOfOneTableNewestFirst) {
  TempDir dir;
  const std::string table = "/data/en.std";
  recovery::Snapshot snapshot;
  snapshot.CopyAll(EditedTable());
  const recovery::Stamp stamp{table, 1, 2};
  const std::string older = dir.File(recovery::FileNameFor(table, 1'000'000, 7));
  const std::string newer = dir.File(recovery::FileNameFor(table, 2'000'000, 7));
  // The newer file is written first, so the order Find returns does not follow which file was made
  // first.
  recovery::Write(snapshot, stamp, {}, newer, 2000);
  recovery::Write(snapshot, stamp, {}, older, 1000);
  // Another table of the same name, a file of ours that is damaged, and a write's temporary file.
  recovery::Write(snapshot, {"/other/en.std", 1, 2}, {},
                  dir.File(recovery::FileNameFor("/other/en.std", 3'000'000, 7)), 3000);
  // A file of this table's name cut short after the XML declaration.
  const std::string damaged = dir.Write(recovery::FileNameFor(table, 4'000'000, 7), "<?xml version");
  // A hidden name with a six-character suffix, holding only the start of a root.
  dir.Write("." + recovery::FileNameFor(table, 5'000'000, 7) + ".Ab12Cd", "<strings table=\"/data/en.std\"");

  const std::vector<recovery::FileInfo> found = recovery::Find(dir.path(), table);
  // Only the two complete files of this table are found.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].file, newer);
  EXPECT_EQ(found[1].file, older);
  struct stat st {};
  EXPECT_EQ(::stat(damaged.c_str(), &st), 0) << "a file that cannot be read is left alone";
  // A folder that does not exist gives an empty list rather than an error.
  EXPECT_TRUE(recovery::Find(dir.File("none"), table).empty());
}

TEST(Recovery, RunsOfOneTableNeverShareAFile) {
  // Time, pid and table path each change the name on their own.
  const std::string a = recovery::FileNameFor("/t/en.std", 1'000'000, 1);
  EXPECT_NE(a, recovery::FileNameFor("/t/en.std", 1'000'001, 1));
  EXPECT_NE(a, recovery::FileNameFor("/t/en.std", 1'000'000, 2));
  EXPECT_NE(a, recovery::FileNameFor("/u/en.std", 1'000'000, 1));
}

TEST(Recovery, WriteMakesAPrivateFolderAndRemoveToleratesAMissingFile) {
  TempDir dir;
  recovery::Snapshot snapshot;
  snapshot.CopyAll(EditedTable());
  // Three levels of folders that do not exist yet.
  const std::string file = dir.File("state/quorvel/recovery/r.xml");
  recovery::Write(snapshot, {"/t.std", 1, 2}, {}, file, 1);
  struct stat st {};
  ASSERT_EQ(::stat(dir.File("state/quorvel/recovery").c_str(), &st), 0);
  // Write creates the missing folders with mode 0700.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(recovery::Remove(file));
  EXPECT_NE(::stat(file.c_str(), &st), 0);
  // Removing a file that is already gone still counts as success.
  EXPECT_TRUE(recovery::Remove(file));
}

TEST(Recovery, DirectoryFollowsXdgStateHome) {
  // Every check before the restore below is an EXPECT, not an ASSERT, so a failure still reaches
  // the restore.
  const char* saved = std::getenv("XDG_STATE_HOME");
  const std::string keep = saved ? saved : "";
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("XDG_STATE_HOME", "/var/x", 1);
  EXPECT_EQ(recovery::Directory(), "/var/x/quorvel/recovery");
  ::setenv("XDG_STATE_HOME", "relative/x", 1);  // not absolute: ignored, as the standard says
  ::setenv("HOME", "/home/u", 1);
  // With no absolute XDG_STATE_HOME, the folder falls back to HOME/.local/state.
  EXPECT_EQ(recovery::Directory(), "/home/u/.local/state/quorvel/recovery");
  ::setenv("HOME", home.c_str(), 1);
  if (saved)
    ::setenv("XDG_STATE_HOME", keep.c_str(), 1);
  else
    ::unsetenv("XDG_STATE_HOME");
}

// Which recovery files another editor offers: never those of an editor that still runs.
TEST(Recovery, FilesOfAnotherRunningEditorAreNeitherOfferedNorFound) {
  TempDir dir;
  const std::string table = "/data/en.std";
  recovery::Snapshot snapshot;
  snapshot.CopyAll(EditedTable());
  OtherProcess other;
  // Reads the running child's identity: its pid, the ticks at which it started and the boot it
  // belongs to.
  const std::optional<recovery::Owner> running = recovery::RunningProcess(other.pid());
  ASSERT_TRUE(running);
  recovery::Owner reused = *running;  // the same number, but another process
  reused.startTicks += 1;
  // The same process, but on another boot.
  recovery::Owner otherBoot = *running;
  otherBoot.boot = "another boot";
  // Only the first case hides the file; no other owner, whether this process or an empty owner,
  // can be an editor running now.
  const struct {
    const char* name;
    recovery::Owner owner;
    bool offered;
  } cases[] = {
      {"another editor that runs", *running, false},
      {"an editor that ended", {EndedProcess(), running->startTicks, running->boot}, true},
      {"a number used again by another process", reused, true},
      {"an editor of an earlier boot", otherBoot, true},
      {"this editor", recovery::CurrentProcess(), true},
      {"a file that does not say", {}, true},
  };
  std::int64_t start = 1'000'000;
  for (const auto& c : cases) {
    // Each case gets a later time, so its file name differs from the one before.
    const std::string file = dir.File(recovery::FileNameFor(table, start += 1000, 7));
    recovery::Write(snapshot, {table, 1, 2}, c.owner, file, 1000);
    // The owner written must read back unchanged, the empty owner included.
    EXPECT_EQ(recovery::ReadInfo(file).owner, c.owner) << c.name;
    const std::vector<recovery::FileInfo> found = recovery::Find(dir.path(), table);
    const bool offered =
        std::any_of(found.begin(), found.end(), [&](const auto& f) { return f.file == file; });
    EXPECT_EQ(offered, c.offered) << c.name;
    // Removed so that the next case's Find sees only its own file.
    recovery::Remove(file);
  }
}

TEST(Recovery, FolderAndFileArePrivateWhateverTheUmask) {
  TempDir dir;
  recovery::Snapshot snapshot;
  snapshot.CopyAll(EditedTable());
  const std::string folder = dir.File("recovery");
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  // chmod after mkdir, because mkdir's mode passes through the umask.
  ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
  // With umask 0 nothing masks the modes, so the results checked below come from Write alone.
  const mode_t saved = ::umask(0);
  recovery::Write(snapshot, {"/t.std", 1, 2}, {}, folder + "/r.xml", 1);
  recovery::Write(snapshot, {"/t.std", 1, 2}, {}, dir.File("new/deeper/r.xml"), 1);
  ::umask(saved);
  // The existing folder is tightened from 0755 to 0700; new folders get 0700 and files 0600.
  for (const auto& [path, mode] :
       std::vector<std::pair<std::string, unsigned>>{{folder, 0700},
                                                     {folder + "/r.xml", 0600},
                                                     {dir.File("new"), 0700},
                                                     {dir.File("new/deeper"), 0700},
                                                     {dir.File("new/deeper/r.xml"), 0600}}) {
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0) << path;
    EXPECT_EQ(st.st_mode & 07777, mode) << path;
  }
}

// A recovery folder that others could reach is refused, and left as it is.
TEST(Recovery, AFolderThatIsALinkOrAnotherUsersIsRefused) {
  TempDir dir;
  recovery::Snapshot snapshot;
  snapshot.CopyAll(EditedTable());
  const std::string shared = dir.File("shared");
  ASSERT_EQ(::mkdir(shared.c_str(), 0777), 0);
  // A world-writable folder, with its mode made exact by chmod.
  ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
  const std::string link = dir.File("link");
  ASSERT_EQ(::symlink(shared.c_str(), link.c_str()), 0);
  std::vector<std::string> refused{link};
  // Only root can hand a folder to another user, so the foreign-owner case runs only then.
  if (::geteuid() == 0) {
    const std::string foreign = dir.File("foreign");
    ASSERT_EQ(::mkdir(foreign.c_str(), 0700), 0);
    ASSERT_EQ(::chown(foreign.c_str(), test::kUnprivilegedUser, test::kUnprivilegedUser), 0);
    refused.push_back(foreign);
  }
  for (const std::string& folder : refused) {
    // FileError is thrown and no file appears in either folder.
    EXPECT_THROW(recovery::Write(snapshot, {"/t.std", 1, 2}, {}, folder + "/r.xml", 1), FileError) << folder;
    EXPECT_FALSE(test::Exists(folder + "/r.xml")) << folder;
  }
  struct stat st {};
  ASSERT_EQ(::stat(shared.c_str(), &st), 0);
  // The refused folder's mode is left as it was.
  EXPECT_EQ(st.st_mode & 07777, 0777u);
}

// When the recovery folder cannot be written, the file goes to the next place that can be, and
// is found there; only when none can is it an error naming every place.
TEST(Recovery, FallsBackPlaceByPlace) {
  TempDir dir;
  // A real table file, so the place beside it can be tried.
  const std::string table = dir.Write("tables/en.std", "table");
  // A plain file: no folder can be created below it, which makes any place under it unwritable.
  const std::string blocker = dir.Write("blocker", "a file where a folder should be");
  const std::string name = recovery::FileNameFor(table, 1'000'000, 7);
  // The hidden name used beside the table; a case blocks it by making a folder of that name.
  const std::string beside = dir.File("tables/.en.std.quorvel-recovery.xml");
  recovery::Snapshot snapshot;
  snapshot.CopyAll(EditedTable());
  const struct {
    const char* name;
    bool state, runtime, besideTable, temporary;  // which places can be written
    std::string expected;
  } cases[] = {
      {"recovery folder", true, true, true, true, dir.File("state/quorvel/recovery/" + name)},
      {"runtime folder", false, true, true, true, dir.File("runtime/quorvel-recovery/" + name)},
      {"beside the table", false, false, true, true, beside},
      {"temporary folder", false, false, false, true,
       dir.File("tmp/quorvel-recovery-" + std::to_string(::geteuid()) + "/" + name)},
      {"nowhere", false, false, false, false, ""},
  };
  for (const auto& c : cases) {
    // Each variable points either at a folder under dir or below the blocker, so its place can be
    // written or not.
    const ScopedEnv state("XDG_STATE_HOME", c.state ? dir.File("state") : blocker);
    const ScopedEnv runtime("XDG_RUNTIME_DIR", c.runtime ? dir.File("runtime") : blocker);
    const ScopedEnv temporary("TMPDIR", c.temporary ? dir.File("tmp") : blocker);
    if (!c.besideTable) {
      ASSERT_EQ(::mkdir(beside.c_str(), 0700), 0);
    }
    if (c.expected.empty()) {
      try {
        recovery::WriteFirstPossible(snapshot, {table, 1, 2}, {}, name, 1000);
        ADD_FAILURE() << "no error";
      } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        // Each place tried must appear in the message, its path followed by a closing quote.
        for (const char* place : {"/blocker/quorvel\"", "/blocker/quorvel-recovery\"",
                                  "/.en.std.quorvel-recovery.xml\"", "/blocker/quorvel-recovery-"})
          EXPECT_NE(message.find(place), std::string::npos) << place << " in " << message;
      }
    } else {
      const recovery::Written written = recovery::WriteFirstPossible(snapshot, {table, 1, 2}, {}, name, 1000);
      EXPECT_EQ(written.file, c.expected) << c.name;
      // Places refused before the write succeeded are reported, so the list is empty only when the
      // first place worked.
      EXPECT_EQ(written.refused.empty(), c.state) << c.name;
      // FindEverywhere looks in every place and must find this one file wherever it went.
      const std::vector<recovery::FileInfo> found = recovery::FindEverywhere(table);
      ASSERT_EQ(found.size(), 1u) << c.name;
      EXPECT_EQ(found[0].file, c.expected) << c.name;
      struct stat st {};
      ASSERT_EQ(::stat(written.file.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0600u) << c.name;
      recovery::Remove(written.file);
    }
    // The blocking folder goes, so the next case can write beside the table again.
    if (!c.besideTable) {
      ASSERT_EQ(::rmdir(beside.c_str()), 0);
    }
  }
  struct stat st {};
  ASSERT_EQ(::stat(dir.File("tables").c_str(), &st), 0);
  // Writing beside the table does not tighten the table's own folder.
  EXPECT_NE(st.st_mode & 0077, 0u) << "the table's own folder is not made private";
}

// A restore onto a table that a game patch changed: each translation goes to the entry it was
// made for, the restore never stops half-way, and what fits nowhere stays in the recovery file.
TEST(Recovery, RestoreFollowsEachTranslationToItsEntry) {
  // ItemIDs 10 to 13; each translation is "T" followed by its entry's ItemID.
  const std::vector<Entry> before{{10, "Sword"}, {11, "Shield"}, {12, "Helmet"}, {13, "Boots"}};
  TMainFile edited = TableOf(before);
  for (std::int32_t id = 0; id < 4; ++id) edited.SetString(id, "T" + std::to_string(10 + id));
  recovery::Snapshot snapshot;
  snapshot.CopyAll(edited);

  // In "moved and reworded", T13 and T12 follow ItemIDs 13 and 12 to entries 0 and 1, and entry 1
  // is marked to review because its English changed. ItemID 99 gets nothing although its English
  // is "Sword". Blocks 10 and 11 find no entry, so unmatched is 2 and restored is 4 - 2 = 2.
  const struct {
    const char* name;
    std::vector<Entry> after;
    std::vector<std::string> translations;  // per entry of `after`, "" for none
    std::vector<std::int32_t> changed;
    std::size_t unmatched;
  } cases[] = {
      {"unchanged", before, {"T10", "T11", "T12", "T13"}, {}, 0},
      {"first entry removed", {{11, "Shield"}, {12, "Helmet"}, {13, "Boots"}}, {"T11", "T12", "T13"}, {}, 1},
      {"entry added at the front",
       {{9, "Ring"}, {10, "Sword"}, {11, "Shield"}, {12, "Helmet"}, {13, "Boots"}},
       {"", "T10", "T11", "T12", "T13"},
       {},
       0},
      {"last entry removed", {{10, "Sword"}, {11, "Shield"}, {12, "Helmet"}}, {"T10", "T11", "T12"}, {}, 1},
      {"an original reworded",
       {{10, "Sword"}, {11, "Shield"}, {12, "Iron helmet"}, {13, "Boots"}},
       {"T10", "T11", "T12", "T13"},
       {2},
       0},
      {"moved and reworded", {{13, "Boots"}, {12, "Helmet!"}, {99, "Sword"}}, {"T13", "T12", ""}, {1}, 2},
      {"entries swapped",
       {{11, "Shield"}, {10, "Sword"}, {12, "Helmet"}, {13, "Boots"}},
       {"T11", "T10", "T12", "T13"},
       {},
       0},
      {"everything gone", {{1, "New"}}, {""}, {}, 4},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string file = dir.File("r.xml");
    recovery::Write(snapshot, {"/t.std", 1, 2}, {}, file, 1000);
    TMainFile patched = TableOf(c.after);
    const recovery::RestoreResult result = recovery::Restore(patched, file);
    for (std::size_t i = 0; i < c.after.size(); ++i) {
      const auto id = static_cast<std::int32_t>(i);
      EXPECT_EQ(patched.HasFakeString(id), !c.translations[i].empty()) << c.name << ", entry " << i;
      EXPECT_EQ(patched.GetFakeString(id), c.translations[i]) << c.name << ", entry " << i;
      const bool changed = std::find(c.changed.begin(), c.changed.end(), id) != c.changed.end();
      // An entry is marked to review exactly when its English differs from what its translation
      // was made for.
      EXPECT_EQ(patched.NeedsReview(id), changed) << c.name << ", entry " << i;
    }
    EXPECT_EQ(result.originalChanged, c.changed) << c.name;
    EXPECT_EQ(result.unmatched, c.unmatched) << c.name;
    EXPECT_EQ(result.restored, 4 - c.unmatched) << c.name;
    // The restore only reads the file, so its four blocks stay.
    EXPECT_EQ(recovery::ReadInfo(file).entries, 4u) << c.name << ": a restore alone changes no file";
    // Once the restored work is kept elsewhere, the file holds exactly what fit nowhere; on the
    // table as it was, those go home.
    recovery::KeepOnlyUnmatched(file, patched);
    if (c.unmatched == 0) {
      EXPECT_FALSE(test::Exists(file)) << c.name;
      continue;
    }
    EXPECT_EQ(recovery::ReadInfo(file).entries, c.unmatched) << c.name;
    TMainFile original = TableOf(before);
    // The kept blocks fit the table as it was, each restoring there.
    EXPECT_EQ(recovery::Restore(original, file).restored, c.unmatched) << c.name;
  }
}

// Entries to review come back to review with the English their translations were made for,
// whatever the table holds when the restore runs: the marks its working file gave it, another
// original, or a table where the entry fit nowhere until the file kept only what was left.
TEST(Recovery, ReviewMarksComeBackWithTheirEnglish) {
  const std::vector<Entry> before{
      {10, "Sword"}, {11, "Round buckler"}, {12, "Bow"}, {13, "Arrow"}, {14, "Axe"}};
  TMainFile edited = TableOf(before);
  for (std::int32_t id = 0; id < 5; ++id) edited.SetString(id, "T" + std::to_string(10 + id));
  // English with line breaks, control bytes, quotes and markup, carried through the escaping.
  edited.MarkForReview(1, "Shield\r\nof \x01 the \xEF\xBF\xBF & \"north\" <b>");
  edited.MarkForReview(3, "");  // the English it was made for is not known
  edited.MarkForReview(4, "Hatchet");
  // A NUL pasted into a translation is carried as every other control character.
  edited.SetString(2, std::string("bow\0string", 10));
  recovery::Snapshot snapshot;
  snapshot.CopyAll(edited);
  TempDir dir;
  const std::string file = dir.File("r.xml");
  recovery::Write(snapshot, {"/t.std", 1, 2}, {}, file, 1000);

  // Reopened with its working file, which still marks entries 1 and 2; the translator had
  // reviewed entry 2 before the crash.
  TMainFile reopened = TableOf(before);
  // SetLoadedString and MarkForReview set up the table as its working file would load it.
  reopened.SetLoadedString(1, "T11");
  reopened.MarkForReview(1, "Shield");
  reopened.SetLoadedString(2, "T12");
  reopened.MarkForReview(2, "Bent stick");
  const recovery::RestoreResult result = recovery::Restore(reopened, file);
  EXPECT_EQ(result.restored, 5u);
  EXPECT_TRUE(result.originalChanged.empty());
  for (std::int32_t id = 0; id < 5; ++id) {
    // Marks and English follow the file: entry 2 loses its loaded mark, entry 1 takes the file's
    // English, and entries 3 and 4 gain marks.
    EXPECT_EQ(reopened.NeedsReview(id), edited.NeedsReview(id)) << id;
    EXPECT_EQ(reopened.ReviewOriginal(id), edited.ReviewOriginal(id)) << id;
    EXPECT_EQ(reopened.GetFakeString(id), edited.GetFakeString(id)) << id;
  }
  // Entries 1, 3 and 4.
  EXPECT_EQ(reopened.ReviewCount(), 3u);

  // A game patch rewords entry 4's English and drops entry 1: entry 4 keeps the English its
  // translation was made for; entry 1's block waits in the file with its mark.
  TMainFile patched = TableOf({{10, "Sword"}, {12, "Bow"}, {13, "Arrow"}, {14, "Broad axe"}});
  const recovery::RestoreResult onPatched = recovery::Restore(patched, file);
  // Index 3 is listed as changed but keeps "Hatchet", the English its translation was made for,
  // not the patched text.
  EXPECT_EQ(onPatched.originalChanged, std::vector<std::int32_t>{3});
  EXPECT_EQ(onPatched.unmatched, 1u);
  EXPECT_TRUE(patched.NeedsReview(3));
  EXPECT_EQ(patched.ReviewOriginal(3), "Hatchet");
  EXPECT_TRUE(patched.NeedsReview(2));
  EXPECT_EQ(patched.ReviewOriginal(2), "");
  // Index 2 (ItemID 13) and index 3; ItemID 11's mark waits in the file.
  EXPECT_EQ(patched.ReviewCount(), 2u);
  recovery::KeepOnlyUnmatched(file, patched);
  TMainFile original = TableOf(before);
  // On the table as it was, the kept block brings back its translation, its mark and its English.
  EXPECT_EQ(recovery::Restore(original, file).restored, 1u);
  EXPECT_TRUE(original.NeedsReview(1));
  EXPECT_EQ(original.ReviewOriginal(1), edited.ReviewOriginal(1));
}

// A file written before review marks were kept, and one written since by this program, read by
// the same reader: the older restores its translations and marks nothing.
TEST(Recovery, AFileWithoutReviewMarksStillRestores) {
  TempDir dir;
  // A file without original attributes or owner, in which &lt;BR&gt; reads back as a line break
  // and c n="1" as that control byte.
  const std::string file = dir.Write(
      "r.xml",
      "<?xml version=\"1.0\" encoding=\"Windows-1250\" standalone=\"yes\"?>\r\n<strings table=\"/t.std\" "
      "table-size=\"1\" table-mtime-ns=\"2\" written=\"2024-01-01T00:00:00Z\" entries=\"2\">\r\n"
      "  <block ID=\"0\">\r\n    <ItemID>1000</ItemID>\r\n    <Translation>a<c "
      "n=\"1\"/>&lt;BR&gt;b</Translation>\r\n"
      "  </block>\r\n  <block ID=\"1\">\r\n    <ItemID>1001</ItemID>\r\n    <Translation/>\r\n  </block>\r\n"
      "</strings>\r\n");
  TMainFile table = Table(2);
  table.SetLoadedString(0, "old");
  // A loaded mark that the restore must clear, because the file marks nothing.
  table.MarkForReview(0, "English");
  EXPECT_EQ(recovery::Restore(table, file).restored, 2u);
  EXPECT_EQ(table.GetFakeString(0), "a\x01\nb");
  // An empty Translation element still restores, as an empty translation.
  EXPECT_TRUE(table.HasFakeString(1));
  EXPECT_EQ(table.ReviewCount(), 0u);
}

// A note travels with its entry, also on an entry that has no translation yet, and waits in
// the file with its block when that entry is gone.
TEST(Recovery, NotesComeBackWithTheirEntries) {
  const std::vector<Entry> entries{{10, "Legion"}, {11, "Sword"}, {12, "Shield"}, {13, "Bow"}};
  TMainFile edited = TableOf(entries);
  edited.SetString(0, "Legie");
  edited.SetNote(0, "the faction <b> & \"not\" a crowd\r\n\x01 second line");
  edited.SetString(1, "Me\xC4\x8D");
  edited.SetNote(2, "short: the button is small");
  recovery::Snapshot snapshot;
  snapshot.CopyAll(edited);
  // Entries 0 and 1 give blocks for their translations and entry 2 for its note alone; entry 3 has
  // neither and gives no block.
  EXPECT_EQ(snapshot.Entries(), 3u);
  TempDir dir;
  const std::string file = dir.File("r.xml");
  recovery::Write(snapshot, {"/t.std", 1, 2}, {}, file, 1000);

  TMainFile fresh = TableOf(entries);
  const recovery::RestoreResult result = recovery::Restore(fresh, file);
  // Two translations and two notes: entry 0's note travels with its translation.
  EXPECT_EQ(result.restored, 2u);
  EXPECT_EQ(result.notes, 2u);
  for (std::int32_t id = 0; id < 4; ++id) {
    EXPECT_EQ(fresh.Note(id), edited.Note(id)) << id;
    EXPECT_EQ(fresh.HasFakeString(id), edited.HasFakeString(id)) << id;
    EXPECT_EQ(fresh.GetFakeString(id), edited.GetFakeString(id)) << id;
  }
  // The note's CR LF comes back as LF, while the control byte and the markup survive.
  EXPECT_EQ(fresh.Note(0), "the faction <b> & \"not\" a crowd\n\x01 second line");
  EXPECT_TRUE(fresh.Modified());
  // A note alone also marks its entry as edited.
  EXPECT_TRUE(fresh.EntryAt(2).Edited);

  // A patch drops entry 2: its note stays in the file, alone, until the entry is back.
  TMainFile patched = TableOf({{10, "Legion"}, {11, "Sword"}, {13, "Bow"}});
  const recovery::RestoreResult onPatched = recovery::Restore(patched, file);
  EXPECT_EQ(onPatched.unmatched, 1u);
  // Only entry 0's note lands, since entry 2's block finds no entry.
  EXPECT_EQ(patched.NoteCount(), 1u);
  recovery::KeepOnlyUnmatched(file, patched);
  TMainFile original = TableOf(entries);
  const recovery::RestoreResult rest = recovery::Restore(original, file);
  // The kept block has a note but no translation, so nothing counts as restored.
  EXPECT_EQ(rest.restored, 0u);
  EXPECT_EQ(rest.notes, 1u);
  EXPECT_EQ(original.Note(2), "short: the button is small");
  EXPECT_FALSE(original.HasFakeString(2));
  EXPECT_EQ(original.NoteCount(), 1u);
}

// A block must carry a translation or a note: one with neither is no block of a recovery file.
TEST(Recovery, ABlockWithNeitherTranslationNorNoteIsRefused) {
  TempDir dir;
  // Block 0 carries only a note and is valid by itself.
  const std::string head =
      "<?xml version=\"1.0\" encoding=\"Windows-1250\"?><strings table=\"/t.std\" "
      "written=\"2024-01-01T00:00:00Z\"><block ID=\"0\"><ItemID>1000</ItemID><Note>kept</Note></block>";
  // The second block has no Note at all, or an empty one, and an empty note counts as none.
  for (const std::string& block : {std::string("<block ID=\"1\"><ItemID>1001</ItemID></block>"),
                                   std::string("<block ID=\"1\"><ItemID>1001</ItemID><Note/></block>")}) {
    const std::string file = dir.Write("r.xml", head + block + "</strings>");
    TMainFile table = Table(2);
    // The whole file is checked before any block is applied, so block 0's note does not land
    // either.
    EXPECT_THROW(recovery::Restore(table, file), XmlError) << block;
    EXPECT_EQ(table.NoteCount(), 0u) << block;
    EXPECT_FALSE(table.Modified()) << block;
  }
  // The first block alone is a note without a translation.
  const std::string file = dir.Write("r.xml", head + "</strings>");
  TMainFile table = Table(2);
  EXPECT_EQ(recovery::Restore(table, file).notes, 1u);
  EXPECT_EQ(table.Note(0), "kept");
  EXPECT_FALSE(table.HasFakeString(0));
}

TEST(Recovery, ADamagedRecoveryFileRestoresNothing) {
  TempDir dir;
  const std::string head =
      "<?xml version=\"1.0\" encoding=\"Windows-1250\"?><strings table=\"/t.std\" "
      "written=\"2024-01-01T00:00:00Z\">";
  // A file cut off inside a block, a non-numeric ID, a character reference of zero, and a block
  // without an ItemID.
  for (const std::string& body : {
           std::string(
               "<block ID=\"0\"><ItemID>1000</ItemID><Translation>a</Translation></block><block ID=\"1\">"),
           std::string("<block ID=\"0\"><ItemID>1000</ItemID><Translation>a</Translation></block>"
                       "<block ID=\"x\"><ItemID>1001</ItemID><Translation>b</Translation></block></strings>"),
           std::string("<block ID=\"0\"><ItemID>1000</ItemID><Translation>a<c "
                       "n=\"0\"/></Translation></block></strings>"),
           std::string("<block ID=\"0\"><Translation>no ItemID</Translation></block></strings>"),
       }) {
    const std::string file = dir.Write("r.xml", head + body);
    TMainFile table = Table(2);
    EXPECT_THROW(recovery::Restore(table, file), XmlError) << body;
    // In the first three bodies block 0 is valid, yet none of it reaches the table.
    EXPECT_FALSE(table.HasFakeString(0)) << body;
    EXPECT_FALSE(table.Modified()) << body;
  }
}

// Temporary files of writes killed part-way go once the editor that made them is gone.
TEST(Recovery, SweepsTheLeftoversOfEditorsThatNoLongerRun) {
  TempDir dir;
  OtherProcess other;
  const std::string table = "/data/en.std";
  // A write's temporary name: a dot, the recovery file name for that pid, and a six-character
  // suffix.
  const auto temporary = [&](long pid) {
    return "." + recovery::FileNameFor(table, 1'000'000, pid) + ".Ab12Cd";
  };
  // Two are swept: the file of the ended process, and a file of this process's pid last modified
  // before this process began. Files of running editors, names off the pattern, a visible recovery
  // file and a directory stay.
  const struct {
    std::string name;
    bool directory;
    std::time_t mtime;  // 0: now
    bool swept;
  } cases[] = {
      {temporary(EndedProcess()), false, 0, true},
      {temporary(static_cast<long>(::getpid())), false, 0, false},
      {temporary(other.pid()), false, 0, false},
      {temporary(other.pid() + 0) + "x", false, 0, false},               // not the pattern
      {temporary(other.pid()).substr(1) + "", false, 1'000'000, false},  // not hidden: a recovery file
      {"." + recovery::FileNameFor(table, 1'000'000, 1) + ".Zz9Yy8", true, 0, false},
      {"." + recovery::FileNameFor(table, 2'000'000, static_cast<long>(::getpid())) + ".Old123", false,
       1'000'000, true},  // written before this process began: its number was another editor's
  };
  for (const auto& c : cases) {
    const std::string path = dir.File(c.name);
    if (c.directory)
      ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    else
      dir.Write(c.name, "<?xml");
    if (c.mtime != 0) {
      // Sets both the access and the modification time to the case's value.
      const utimbuf times{c.mtime, c.mtime};
      ASSERT_EQ(::utime(path.c_str(), &times), 0);
    }
  }
  EXPECT_EQ(recovery::SweepLeftovers(dir.path()), 2u);
  for (const auto& c : cases) EXPECT_EQ(test::Exists(dir.File(c.name)), !c.swept) << c.name;
}

TEST(Recovery, AutosaveSecondsAreClampedWithoutOverflow) {
  const struct {
    const char* setting;
    int seconds;
  } cases[] = {
      {"30", 30},         {"0", 0},
      {"1", 1},           {" 45 ", 45},
      {"+7", 7},          {"86400", 86400},
      {"86401", 86400},   {"2147484", 86400},
      {"4294968", 86400}, {"99999999999999999999999", 86400},
      {"-5", 30},         {"", 30},
      {"abc", 30},        {"1e3", 30},
      {"12s", 30},
  };
  // Values may carry spaces and a plus sign and are capped at 86400, even when too large for any
  // integer. A negative, empty or non-numeric value, exponent or unit included, gives 30.
  for (const auto& c : cases) EXPECT_EQ(recovery::AutosaveSeconds(c.setting), c.seconds) << c.setting;
}

// The root is read by the XML parser itself: what is not well-formed XML is no recovery file.
TEST(Recovery, OnlyAWellFormedStartMakesARecoveryFile) {
  TempDir dir;
  const std::string attributes = " table=\"/t.std\" written=\"2024-01-01T00:00:00Z\"";
  // A document type declaration, a repeated attribute, another root name and a root without its
  // written attribute are each refused.
  for (const std::string& text : {
           "<!DOCTYPE strings [<!ENTITY e \"x\">]><strings" + attributes + "/>",
           "<strings" + attributes + " table=\"/u.std\"/>",
           "<other" + attributes + "/>",
           std::string("<strings table=\"/t.std\"/>"),
       }) {
    EXPECT_ANY_THROW(recovery::ReadInfo(dir.Write("r.xml", text))) << text;
  }
  // Single quotes, line breaks between attributes and an entity are accepted, and the root need
  // not be closed, since only the start tag is read.
  const recovery::FileInfo info =
      recovery::ReadInfo(dir.Write("r.xml",
                                   "<?xml version='1.0'?>\n<strings\n  table='/t &amp; u.std'\n  "
                                   "written=\"2024-01-01T00:00:00Z\" entries='3'>"));
  EXPECT_EQ(info.stamp.table, "/t & u.std");
  EXPECT_EQ(info.entries, 3u);
}

}  // namespace
}  // namespace quorvel
