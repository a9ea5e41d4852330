/*
 * Tests that saving a table replaces its target only once the new bytes are complete, so a failed,
 * killed or refused save leaves the old contents and no extra file in the folder. Saves that are
 * meant to fail run in a forked child, so an rlimit or a SIGKILL hits only that child, and the
 * parent then checks the folder. Other cases cover saving through chains of symbolic links, kept
 * or forced permissions, removal of stale temporary files and read-only targets. The last cases
 * check AtomicFile's own writing, committing and abandoning, and that preparing a save never
 * disturbs the umask other threads see.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "model/atomic_file.h"
#include "model/unt_translation.h"
#include "support/run_process.h"
#include "support/table_builder.h"
#include "support/temp_dir.h"

namespace quorvel {
namespace {

using test::Names;

// 2000 texts of 100 letters each put more than 200,000 bytes of text in the table, so a 64 KiB
// file-size limit stops the write part-way.
TMainFile BigTable() {
  test::TableBuilder b;
  for (int i = 0; i < 2000; ++i) b.Text(std::string(100, static_cast<char>('a' + i % 26)));
  return TMainFile::FromBytes(b.Build());
}

// Runs `body` in a child process whose files may grow to at most `limit` bytes, with the
// signal for oversized writes ignored, so a write really fails with EFBIG.
int RunWithFileSizeLimit(rlim_t limit, const std::function<int()>& body) {
  // The child has its own copy of memory, so the lambda's references to the parent's locals still
  // work there, and the child's limits and signal settings never reach the parent.
  pid_t pid = ::fork();
  // _exit ends the child with body's result without running exit handlers or flushing stdio
  // buffers copied from the parent a second time.
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limits are both set to limit.
    rlimit rl{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &rl);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child killed by a signal reports 100, a code no body here returns, so the caller sees a
  // failure.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// A 64 KiB limit makes the save's write fail with EFBIG; the error must carry the target path, the
// errno and its strerror text.
TEST(AtomicSave, FailingWriteLeavesTargetAndNoTemporaryFile) {
  test::TempDir dir;
  const std::string target = dir.Write("table.std", "previous contents");
  TMainFile file = BigTable();
  // The exit code tells the parent what happened: 0 is the expected EFBIG error, 1 means the save
  // succeeded, 2 is some other MyException and 3 is any other exception.
  int result = RunWithFileSizeLimit(64 * 1024, [&] {
    try {
      file.SaveFile(target, false);
      return 1;
    } catch (const MyException& e) {
      // The system's reason travels with the file it was about.
      return e.Path() == target && e.Errnum() == EFBIG && e.Reason() == std::strerror(EFBIG) ? 0 : 2;
    } catch (...) {
      return 3;
    }
  });
  EXPECT_EQ(result, 0);
  // The old contents survive and the folder holds only the target, so no partly written temporary
  // file was left under any name.
  EXPECT_EQ(test::ReadAll(target), "previous contents");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"table.std"});
}

// Same table and the same fork path, but with no limit, which shows that the limit, not the table,
// makes the previous test fail.
TEST(AtomicSave, SameSaveSucceedsWithoutTheLimit) {
  test::TempDir dir;
  const std::string target = dir.Write("table.std", "previous contents");
  TMainFile file = BigTable();
  EXPECT_EQ(RunWithFileSizeLimit(RLIM_INFINITY,
                                 [&] {
                                   file.SaveFile(target, false);
                                   return 0;
                                 }),
            0);
  // The saved file must match the bytes SaveToBytes produces for the same table.
  EXPECT_EQ(test::ReadAll(target), file.SaveToBytes(false));
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"table.std"});
}

TEST(AtomicSave, TargetThatCannotBeCreated) {
  test::TempDir dir;
  TMainFile file = TMainFile::FromBytes(test::TableBuilder().Text("a").Build());
  // Two folders in this path do not exist, so creating the file fails with ENOENT, whose text
  // follows the quoted path in the message.
  const std::string missingFolder = dir.File("no/such/dir.std");
  try {
    file.SaveFile(missingFolder, false);
    FAIL();
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot create file \"" + missingFolder + "\". No such file or directory");
  }
  const std::string fifo = dir.File("pipe.std");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A FIFO and a device are not regular files, so each is refused rather than written through or
  // replaced.
  EXPECT_THROW(file.SaveFile(fifo, false), FileError);
  EXPECT_THROW(file.SaveFile("/dev/null", false), FileError);
  struct stat st {};
  ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
  // The FIFO is still a FIFO, so the refused save did not rename a regular file over it.
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(AtomicSave, KeepsPermissions) {
  test::TempDir dir;
  const std::string real = dir.Write("real.std", "old");
  ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
  TMainFile file = TMainFile::FromBytes(test::TableBuilder().Text("new").Build());
  file.SaveFile(real, false);
  EXPECT_EQ(test::ReadAll(real), file.SaveToBytes(false));
  struct stat st {};
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  // Masking with 07777 drops the file-type bits and keeps the permission, setuid, setgid and
  // sticky bits, so the replacement must carry the old file's 0640 exactly.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Saving through a symbolic link writes the file at the end of the chain of links, whether
// it exists yet or not, and keeps every link.
struct LinkCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> links;  // link, what it points at
  // Path, relative to the test folder, that is handed to SaveFile.
  std::string savedThrough;
  std::string written;  // the file that must receive the table
};

// Lets gtest print a case by its name rather than by its bytes.
void PrintTo(const LinkCase& c, std::ostream* os) {
  *os << c.name;
}

class SaveThroughLinks : public testing::TestWithParam<LinkCase> {};

TEST_P(SaveThroughLinks, WritesTheFileAtTheEndOfTheChain) {
  const LinkCase& c = GetParam();
  test::TempDir dir;
  std::filesystem::create_directories(dir.File("sub"));
  dir.Write("existing.std", "old");
  auto expand = [&](const std::string& text) {
    std::string out = text;
    // Replaces each $DIR (4 characters) with the test folder, so a link can hold an absolute
    // target that is known only at run time.
    for (std::size_t at; (at = out.find("$DIR")) != std::string::npos;) out.replace(at, 4, dir.path());
    return out;
  };
  // Links are made in the listed order; a link placed in sub needs sub, made above, but what it
  // points at need not exist.
  for (const auto& [link, pointee] : c.links)
    ASSERT_EQ(::symlink(expand(pointee).c_str(), dir.File(link).c_str()), 0) << link;
  TMainFile file = TMainFile::FromBytes(test::TableBuilder().Text("new").Build());
  file.SaveFile(dir.File(c.savedThrough), false);
  EXPECT_EQ(test::ReadAll(dir.File(c.written)), file.SaveToBytes(false));
  // Every link must still be a link with its text unchanged, so the save wrote through the chain
  // instead of replacing the first link.
  for (const auto& [link, pointee] : c.links) {
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File(link))) << link;
    EXPECT_EQ(std::filesystem::read_symlink(dir.File(link)).string(), expand(pointee));
  }
  std::vector<std::string> expected{"existing.std", "sub"};
  // Only top-level names are listed; a name with a slash lies inside sub, which is already
  // counted.
  for (const auto& link : c.links)
    if (link.first.find('/') == std::string::npos) expected.push_back(link.first);
  if (c.written.find('/') == std::string::npos) expected.push_back(c.written);
  std::sort(expected.begin(), expected.end());
  // unique drops a repeated name when the written file already exists, as in ToAnExistingFile,
  // where existing.std would otherwise be listed twice.
  expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
  EXPECT_EQ(Names(dir.path()), expected);
}

// In DanglingChain, a.std leads to b.std and then to sub/c.std, whose ../d.std is read relative to
// sub, so the table lands in d.std at the top, beside a.std, b.std, existing.std and sub.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveThroughLinks,
    testing::Values(
        LinkCase{"ToAnExistingFile", {{"link.std", "existing.std"}}, "link.std", "existing.std"},
        LinkCase{"Dangling", {{"link.std", "missing.std"}}, "link.std", "missing.std"},
        LinkCase{"DanglingIntoASubfolder", {{"link.std", "sub/new.std"}}, "link.std", "sub/new.std"},
        LinkCase{"DanglingChain",
                 {{"a.std", "b.std"}, {"b.std", "sub/c.std"}, {"sub/c.std", "../d.std"}},
                 "a.std",
                 "d.std"},
        LinkCase{"DanglingAbsolute", {{"link.std", "$DIR/sub/abs.std"}}, "link.std", "sub/abs.std"}),
    [](const auto& info) { return std::string(info.param.name); });

// Two links that name each other make resolution fail with ELOOP; the error is reported against
// the name given, and no file is created.
TEST(AtomicSave, ALoopOfLinksIsAnErrorAndChangesNothing) {
  test::TempDir dir;
  ASSERT_EQ(::symlink("b.std", dir.File("a.std").c_str()), 0);
  ASSERT_EQ(::symlink("a.std", dir.File("b.std").c_str()), 0);
  TMainFile file = TMainFile::FromBytes(test::TableBuilder().Text("new").Build());
  try {
    file.SaveFile(dir.File("a.std"), false);
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot create file \"" + dir.File("a.std") + "\". Too many levels of symbolic links");
  }
  // The first link is still a link and only the two links exist, so nothing was written or left
  // behind.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("a.std")));
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"a.std", "b.std"}));
}

// A save killed part-way leaves no temporary file behind: the file being written has no name
// until it is complete.
TEST(AtomicSave, AKilledSaveLeavesNothingBehind) {
  test::TempDir dir;
  const std::string target = dir.Write("table.std", "previous contents");
  TMainFile file = BigTable();
  // A raw fork is used because the child must die by SIGKILL, which cannot be caught, so no
  // cleanup code in the save gets to run.
  const pid_t pid = ::fork();
  if (pid == 0) {
    TSaveOptions options;
    // The progress callback kills the process from inside the save once done reaches 1500, so the
    // save stops while it is in progress.
    options.progress = [](std::size_t done, std::size_t) {
      if (done == 1500) ::raise(SIGKILL);
    };
    file.SaveFile(target, false, options);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // WIFSIGNALED also confirms that the callback fired; a save that never reported 1500 would exit
  // normally with 0.
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  EXPECT_EQ(test::ReadAll(target), "previous contents");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"table.std"});
}

// Temporary files that a killed save left behind are removed by the next save of the same
// target once they are a day old; younger ones may belong to a save still running, and names
// of another pattern are not ours.
TEST(AtomicSave, RemovesStaleTemporaryFilesOfItsTarget) {
  test::TempDir dir;
  const std::string target = dir.Write("t.std", "old");
  // Creates a leftover file and sets its access and modification times back by seconds, so it
  // looks that old.
  const auto age = [&](const std::string& name, long seconds) {
    const std::string path = dir.Write(name, "leftover");
    const timespec now{::time(nullptr) - seconds, 0};
    const timespec times[2] = {now, now};
    EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  };
  // Two days is well past the one-day threshold, and an hour is well within it.
  const long kTwoDays = 2 * 24 * 3600;
  age(".t.std.a1B2c3", kTwoDays);                                  // stale: removed
  age(".t.std.Zz9Yy8", 3600);                                      // an hour old: kept
  age(".t.std.toolong", kTwoDays);                                 // not the pattern: kept
  age(".t.std.ab-cd_", kTwoDays);                                  // not the pattern: kept
  age(".u.std.a1B2c3", kTwoDays);                                  // another target's: kept
  age("t.std.a1B2c3", kTwoDays);                                   // not hidden: kept
  ASSERT_EQ(::mkdir(dir.File(".t.std.dirXYZ").c_str(), 0700), 0);  // a folder: kept
  TMainFile file = TMainFile::FromBytes(test::TableBuilder().Text("new").Build());
  // One save of t.std must sort through all these names, and it removes only the regular hidden
  // file made of a dot, the target's name, a dot and six letters or digits that is older than a
  // day.
  file.SaveFile(target, false);
  EXPECT_EQ(Names(dir.path()),
            (std::vector<std::string>{".t.std.Zz9Yy8", ".t.std.ab-cd_", ".t.std.dirXYZ", ".t.std.toolong",
                                      ".u.std.a1B2c3", "t.std", "t.std.a1B2c3"}));
}

// A file the user could not open for writing is not replaced, even though the folder would
// allow it: not another user's file, and not the user's own read-only file (as root, the
// write bits decide, as they do for text editors).
struct ReadOnlyCase {
  const char* name;
  // Permission bits given to the target before the save.
  unsigned mode;
  // User the save runs as: the cases named Own use 0, the others test::kUnprivilegedUser.
  uid_t savedBy;
  // Whether the save must fail with Permission denied and leave the file untouched.
  bool refused;
};

void PrintTo(const ReadOnlyCase& c, std::ostream* os) {
  *os << c.name;
}

class ReadOnlyTarget : public testing::TestWithParam<ReadOnlyCase> {};

TEST_P(ReadOnlyTarget, IsNotReplaced) {
  const ReadOnlyCase& c = GetParam();
  test::TempDir dir;
  // Everyone may write the folder.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  const std::string target = dir.Write("t.std", "old bytes");
  ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
  struct stat before {};
  // Taken before the save, so that inode, owner and mode can be compared after it.
  ASSERT_EQ(::stat(target.c_str(), &before), 0);
  const TMainFile file = TMainFile::FromBytes(test::TableBuilder().Text("new").Build());
  // The save runs as c.savedBy and returns either "saved" or the error text, so the outcome is
  // compared as plain text.
  const std::string outcome = test::RunAsUser(c.savedBy, [&]() -> std::string {
    try {
      file.SaveFile(target, false);
      return "saved";
    } catch (const std::exception& e) {
      return e.what();
    }
  });
  struct stat after {};
  ASSERT_EQ(::stat(target.c_str(), &after), 0);
  // An allowed save only needs the new bytes in place; the checks below apply to refusals.
  if (!c.refused) {
    EXPECT_EQ(outcome, "saved");
    EXPECT_EQ(test::ReadAll(target), file.SaveToBytes(false));
    return;
  }
  EXPECT_EQ(outcome, "Cannot create file \"" + target + "\". Permission denied");
  EXPECT_EQ(test::ReadAll(target), "old bytes");
  // A replacement renamed into place would have a new inode, so an unchanged inode shows the
  // target was not replaced.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"t.std"});
}

// OwnReadOnlyFile is refused although root could open it, because only the write bits decide;
// AnotherUsersFileAnyoneMayWrite is allowed because mode 0666 lets that user open it for writing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadOnlyTarget,
    testing::Values(ReadOnlyCase{"OwnReadOnlyFile", 0444, 0, true},
                    ReadOnlyCase{"OwnFileWithoutWriteBits", 0555, 0, true},
                    ReadOnlyCase{"AnotherUsersFile", 0644, test::kUnprivilegedUser, true},
                    ReadOnlyCase{"AnotherUsersReadOnlyFile", 0444, test::kUnprivilegedUser, true},
                    ReadOnlyCase{"AnotherUsersFileAnyoneMayWrite", 0666, test::kUnprivilegedUser, false},
                    ReadOnlyCase{"OwnWritableFile", 0644, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AtomicFile, OutOfOrderWrites) {
  test::TempDir dir;
  const std::string target = dir.File("x.bin");
  {
    AtomicFile f(target);
    // Write puts tail at bytes 4 to 7 after the Seek, and WriteAt fills bytes 0 to 3, giving
    // headtail.
    f.Seek(4);
    f.Write("tail");
    f.WriteAt(0, "head", 4);
    f.Commit();
  }
  EXPECT_EQ(test::ReadAll(target), "headtail");
  {
    // Destroyed without Commit, so the target keeps headtail and no other file appears in the
    // folder.
    AtomicFile abandoned(target);
    abandoned.Write("never");
  }
  EXPECT_EQ(test::ReadAll(target), "headtail");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"x.bin"});
}

// Files another thread creates while saves run get the user's umask, and the umask stays as it
// was: finding the mask out must not change it, not even for a moment.
TEST(AtomicSave, SavesOnOneThreadLeaveTheUmaskOfTheOthersAlone) {
  test::TempDir dir;
  // umask returns the old mask, which is restored at the end so later tests see the process mask
  // unchanged.
  const mode_t saved = ::umask(022);
  std::atomic<bool> saving{true};
  // Seven names are reused, so the loop prepares many saves without filling the folder.
  std::thread saver([&] {
    for (int i = 0; i < 1500; ++i) {
      // Never committed: preparing a save is what looks the mask up.
      AtomicFile prepared(dir.File("saved" + std::to_string(i % 7)));
    }
    saving = false;
  });
  int created = 0;
  std::vector<unsigned> wrongModes;
  const std::string other = dir.File("other");
  // Keeps creating files while the saver runs, and at least 100 in all, so the check happens even
  // if the saver finishes first.
  while (saving || created < 100) {
    // O_EXCL makes each open create the file afresh, so its mode comes from 0666 and the umask at
    // that instant: with 022 that is 0644.
    const int fd = ::open(other.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    ASSERT_GE(fd, 0);
    struct stat st {};
    ASSERT_EQ(::fstat(fd, &st), 0);
    ::close(fd);
    ::unlink(other.c_str());
    ++created;
    if ((st.st_mode & 0777) != 0644) wrongModes.push_back(st.st_mode & 0777);
  }
  saver.join();
  const mode_t after = ::umask(saved);
  // gtest builds this message only when the expectation fails, so front() is read only when
  // wrongModes has an entry.
  EXPECT_TRUE(wrongModes.empty()) << wrongModes.size() << " of " << created << " files, e.g. mode 0"
                                  << std::oct << wrongModes.front();
  // The mask read back while restoring must still be 022.
  EXPECT_EQ(after, 022u);
}

TEST(AtomicSave, PrivateFilesAreTheUsersAloneWhateverTheUmask) {
  test::TempDir dir;
  const std::string existing = dir.Write("existing", "old");
  ASSERT_EQ(::chmod(existing.c_str(), 0644), 0);
  const std::string elsewhere = dir.Write("elsewhere", "kept");
  const std::string link = dir.File("link");
  ASSERT_EQ(::symlink(elsewhere.c_str(), link.c_str()), 0);
  // With umask 0 nothing masks the permissions, so a mode of 0600 must come from the private
  // access itself.
  const mode_t saved = ::umask(0);
  // A new name, an existing 0644 file and a link must each end up as a regular file with mode
  // 0600.
  for (const std::string& target : {dir.File("new"), existing, link}) {
    AtomicFile file(target, FileAccess::Private);
    file.Write("private");
    file.Commit();
    struct stat st {};
    ASSERT_EQ(::lstat(target.c_str(), &st), 0) << target;
    EXPECT_TRUE(S_ISREG(st.st_mode)) << target << ": a link is replaced, not followed";
    EXPECT_EQ(st.st_mode & 07777, 0600u) << target;
    EXPECT_EQ(test::ReadAll(target), "private");
  }
  ::umask(saved);
  // The link was replaced, not followed, so the file it pointed at is unchanged.
  EXPECT_EQ(test::ReadAll(elsewhere), "kept");
}

}  // namespace
}  // namespace quorvel
