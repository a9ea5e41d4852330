// The tool's wording of the core's errors, for the kinds and reasons a test cannot easily
// provoke through the file system.
#include <gtest/gtest.h>

#include <cerrno>

#include "cli/messages.h"

namespace quorvel::cli {
namespace {

struct Case {
  FileError error;
  std::string text;
};

TEST(CliMessages, FileErrorsNameTheFileAndTheReason) {
  const Case cases[] = {
      {FileError::CannotOpen("a.std", ENOENT), "Cannot open file \"a.std\". No such file or directory"},
      {FileError::CannotOpen("/dev/zero", FileReason::NotRegularFile),
       "Cannot open file \"/dev/zero\". Not a regular file"},
      {FileError::CannotRead("b.xml", EIO), "Cannot read file \"b.xml\". Input/output error"},
      {FileError(FileErrorKind::CannotRead, "c.std", {FileReason::TooLarge, 0, 4096}),
       "Cannot read file \"c.std\". It holds more than 4096 bytes, more than a string table can hold"},
      {FileError::CannotCreate("d.std", EACCES), "Cannot create file \"d.std\". Permission denied"},
      {FileError::CannotWrite("e.xml", ENOSPC), "Cannot write file \"e.xml\". No space left on device"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileErrorText(c.error), c.text);
    EXPECT_EQ(ErrorText(c.error), c.text);
    // Callers that only log see the same words.
    EXPECT_EQ(std::string(c.error.what()), c.text);
  }
}

TEST(CliMessages, AFailedSaveNamesTheFileAndTheReason) {
  const MyException error("t.std", EFBIG, "File too large");
  EXPECT_EQ(ErrorText(error), "Unable to save file \"t.std\": File too large");
  EXPECT_EQ(ErrorText(std::runtime_error("other")), "other");
}

}  // namespace
}  // namespace quorvel::cli
