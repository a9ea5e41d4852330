// The tool's wording of the core's errors, for the kinds and reasons a test cannot easily
// provoke through the file system.
#include <gtest/gtest.h>

#include <cerrno>

#include "cli/messages.h"

namespace quorvel::cli {
namespace {

// Pairs an error with the exact text that every wording function must produce for it.
struct Case {
  FileError error;
  std::string text;
};

// Each error is built directly, from an errno value or a FileReason, so reasons such as
// NotRegularFile and TooLarge are covered without a real file. The TooLarge case passes its limit,
// 4096, as the third field, and that number is what appears in the text.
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
  // FileErrorText, the general ErrorText and what() must agree word for word on every case.
  for (const Case& c : cases) {
    EXPECT_EQ(FileErrorText(c.error), c.text);
    EXPECT_EQ(ErrorText(c.error), c.text);
    // Callers that only log see the same words.
    EXPECT_EQ(std::string(c.error.what()), c.text);
  }
}

TEST(CliMessages, AFailedSaveNamesTheFileAndTheReason) {
  // ErrorText puts the file name and the reason string into an "Unable to save file" sentence. An
  // exception of no known kind falls back to its what() text, as "other" shows.
  const MyException error("t.std", EFBIG, "File too large");
  EXPECT_EQ(ErrorText(error), "Unable to save file \"t.std\": File too large");
  EXPECT_EQ(ErrorText(std::runtime_error("other")), "other");
}

TEST(CliMessages, ReviewAndWorkingFileCounts) {
  // With a count of 3, the number leads the sentence.
  EXPECT_EQ(NeedsReviewText(3), "3 entries need review: their original differs from the table's");
  // Only translations is set, yet the output reads "0 to review", so the other count of a fresh
  // WorkingFileCounts must start at zero.
  working::WorkingFileCounts counts;
  counts.translations = 3;
  EXPECT_EQ(WorkingFileText(counts), "Working file: 3 translations, 0 to review");
}

TEST(CliMessages, AnUnreadableWorkingFileSaysWhyAndHowToGoOn) {
  // The underlying FileError travels as an exception_ptr. ErrorText nests its text after the
  // working file's name and then adds a second line naming --no-po.
  const working::WorkingFileUnreadable error("t.po",
                                             std::make_exception_ptr(FileError::CannotRead("t.po", EIO)));
  EXPECT_EQ(ErrorText(error),
            "Cannot read the working file \"t.po\": Cannot read file \"t.po\". Input/output error\n"
            "Nothing was written; --no-po leaves the working file out (a save then writes the table alone).");
}

}  // namespace
}  // namespace quorvel::cli
