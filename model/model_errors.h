// The errors the core raises. Each carries what happened as data (a kind, the file, the
// system's reason), so that every front end words it in its own language; `what()` keeps an
// English text for callers that only log.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace quorvel {

// Why a file could not be used. Most reasons are the system's own (an errno value); the others
// are refusals of the core's own.
enum class FileReason {
  System,          // `errnum` says why
  NotRegularFile,  // a device, a socket, …: never opened
  TooLarge,        // more bytes than a string table can hold (`limit`)
  SymbolicLink,    // a link where a folder of the user's own must stand
  OtherOwner,      // a folder that belongs to another user
};

struct FileFailure {
  FileReason reason = FileReason::System;
  int errnum = 0;           // the system's error number for FileReason::System
  std::uint64_t limit = 0;  // the largest size allowed, for FileReason::TooLarge

  static FileFailure Errno(int errnum) { return {FileReason::System, errnum, 0}; }
};

enum class FileErrorKind { CannotOpen, CannotRead, CannotCreate, CannotWrite, CannotRemove };

// The English words for a failure's reason ("Not a regular file", the system's text, …) and for
// a whole file error ("Cannot open file "X". Reason"): what() gives them, and the command line
// prints them. The editor words the same data in the interface's language.
std::string EnglishReason(const FileFailure& failure);
std::string EnglishFileErrorText(FileErrorKind kind, const std::string& path, const FileFailure& failure);

// A failed save: "Unable to save file", the file and the reason. A failure that is not the
// system's (a table that was only partly loaded, a table too large for the format) keeps the
// text of the error that stopped the save as its reason.
class MyException : public std::runtime_error {
 public:
  MyException(std::string path, int errnum, std::string reason);
  const std::string& Path() const { return path_; }
  int Errnum() const { return errnum_; }  // 0 when the reason is not the system's
  const std::string& Reason() const { return reason_; }

 private:
  std::string path_;
  int errnum_;
  std::string reason_;
};

// A file that cannot be opened, read, created or written.
class FileError : public std::runtime_error {
 public:
  FileError(FileErrorKind kind, std::string path, FileFailure failure);
  FileErrorKind Kind() const { return kind_; }
  const std::string& Path() const { return path_; }
  const FileFailure& Failure() const { return failure_; }

  static FileError CannotOpen(const std::string& path, int errnum);
  static FileError CannotOpen(const std::string& path, FileReason reason);
  static FileError CannotRead(const std::string& path, int errnum);
  static FileError CannotCreate(const std::string& path, int errnum);
  static FileError CannotCreate(const std::string& path, FileReason reason);
  // Made, but a write to it (or finishing it) failed.
  static FileError CannotWrite(const std::string& path, int errnum);
  static FileError CannotRemove(const std::string& path, int errnum);

 private:
  FileErrorKind kind_;
  std::string path_;
  FileFailure failure_;
};

// An index outside a list: "List index out of bounds (N)".
class ListIndexError : public std::out_of_range {
 public:
  explicit ListIndexError(long long index);
  long long Index() const { return index_; }

 private:
  long long index_;
};

}  // namespace quorvel
