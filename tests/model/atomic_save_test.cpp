#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "model/atomic_file.h"
#include "model/unt_translation.h"
#include "support/table_builder.h"
#include "support/temp_dir.h"

namespace quorvel {
namespace {

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TMainFile BigTable() {
  test::TableBuilder b;
  for (int i = 0; i < 2000; ++i) b.Text(std::string(100, static_cast<char>('a' + i % 26)));
  return TMainFile::FromBytes(b.Build());
}

// Runs `body` in a child process whose files may grow to at most `limit` bytes, with the
// signal for oversized writes ignored, so a write really fails with EFBIG.
int RunWithFileSizeLimit(rlim_t limit, const std::function<int()>& body) {
  pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit rl{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &rl);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST(AtomicSave, FailingWriteLeavesTargetAndNoTemporaryFile) {
  test::TempDir dir;
  const std::string target = dir.Write("table.std", "previous contents");
  TMainFile file = BigTable();
  int result = RunWithFileSizeLimit(64 * 1024, [&] {
    try {
      file.SaveFile(target, false);
      return 1;
    } catch (const MyException& e) {
      return std::string(e.what()) == "Unable to save file" ? 0 : 2;
    } catch (...) {
      return 3;
    }
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(test::ReadAll(target), "previous contents");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"table.std"});
}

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
  EXPECT_EQ(test::ReadAll(target), file.SaveToBytes(false));
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"table.std"});
}

TEST(AtomicSave, TargetThatCannotBeCreated) {
  test::TempDir dir;
  TMainFile file = TMainFile::FromBytes(test::TableBuilder().Text("a").Build());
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
  EXPECT_THROW(file.SaveFile(fifo, false), FileError);
  EXPECT_THROW(file.SaveFile("/dev/null", false), FileError);
  struct stat st {};
  ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(AtomicSave, KeepsPermissionsAndFollowsLinks) {
  test::TempDir dir;
  const std::string real = dir.Write("real.std", "old");
  ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
  const std::string link = dir.File("link.std");
  ASSERT_EQ(::symlink("real.std", link.c_str()), 0);
  TMainFile file = TMainFile::FromBytes(test::TableBuilder().Text("new").Build());
  file.SaveFile(link, false);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(test::ReadAll(real), file.SaveToBytes(false));
  struct stat st {};
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"link.std", "real.std"}));
}

TEST(AtomicFile, OutOfOrderWrites) {
  test::TempDir dir;
  const std::string target = dir.File("x.bin");
  {
    AtomicFile f(target);
    f.Seek(4);
    f.Write("tail");
    f.WriteAt(0, "head", 4);
    f.Commit();
  }
  EXPECT_EQ(test::ReadAll(target), "headtail");
  {
    AtomicFile abandoned(target);
    abandoned.Write("never");
  }
  EXPECT_EQ(test::ReadAll(target), "headtail");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"x.bin"});
}

}  // namespace
}  // namespace quorvel
