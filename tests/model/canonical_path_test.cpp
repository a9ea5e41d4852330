/*
 * Tests that CanonicalPath maps every spelling of a file's name to the one string that
 * std::filesystem::canonical gives, whether the spelling uses relative parts, doubled slashes or
 * symbolic links to the file or its folder, and that SamePath compares names that way. It also
 * checks that NormalAbsolutePath tidies a name lexically while keeping links, and that a name not
 * yet on disk keeps its last part.
 */
#include "model/canonical_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace quorvel {
namespace {

// Changes the working folder for one scope.
class InFolder {
 public:
  // old_ is taken in the initializer, before the working folder changes, so the destructor can go
  // back to it.
  explicit InFolder(const std::string& folder) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~InFolder() { std::filesystem::current_path(old_); }
  // Copying is removed, so only one object restores the folder.
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  std::filesystem::path old_;
};

TEST(CanonicalPath, EveryNameOfAFileIsOneString) {
  test::TempDir dir;
  const std::string table = dir.Write("x/t/demo.std", "table");
  ASSERT_EQ(::symlink(dir.File("x/t").c_str(), dir.File("tables").c_str()), 0);
  ASSERT_EQ(::symlink(table.c_str(), dir.File("link.std").c_str()), 0);
  const std::string canonical = CanonicalPath(table);
  EXPECT_EQ(canonical, std::filesystem::canonical(table).string());
  // The relative names below are read against x, so they depend on this change of working folder.
  InFolder inX(dir.File("x"));
  for (const std::string& name :
       {std::string("t/demo.std"), std::string("./t/demo.std"), std::string("t//demo.std"),
        std::string("../x/t/demo.std"), std::string("t/./../t/demo.std"), dir.File("tables/demo.std"),
        dir.File("link.std"), dir.File("x/t/demo.std")}) {
    EXPECT_EQ(CanonicalPath(name), canonical) << name;
    EXPECT_TRUE(SamePath(name, table)) << name;
  }
  EXPECT_FALSE(SamePath("t/demo.std", "t/other.std"));
  // A file not there yet keeps its name, in the same spelling.
  EXPECT_EQ(CanonicalPath("./t//new.std"),
            std::filesystem::path(canonical).parent_path().string() + "/new.std");
  // The name given, links kept (the working folder is as the system reports it).
  const std::string here = std::filesystem::current_path().string();
  // Resolved lexically against the working folder; ../link.std below stays a link instead of
  // becoming the file it names.
  EXPECT_EQ(NormalAbsolutePath("./t//../t/demo.std"), here + "/t/demo.std");
  EXPECT_EQ(NormalAbsolutePath("../link.std"),
            std::filesystem::path(here).parent_path().string() + "/link.std");
  // An empty name gives an empty result, not the working folder.
  EXPECT_EQ(CanonicalPath(""), "");
}

}  // namespace
}  // namespace quorvel
