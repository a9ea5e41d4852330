// The errors the core raises. Front ends show `what()` as it stands.
#pragma once

#include <stdexcept>
#include <string>

namespace quorvel {

// A failed save: always "Unable to save file".
class MyException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file that cannot be opened, read or created; the message names the file and the reason.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  static FileError CannotOpen(const std::string& path, int errnum);
  static FileError CannotOpen(const std::string& path, const std::string& reason);
  static FileError CannotCreate(const std::string& path, int errnum);
  static FileError CannotCreate(const std::string& path, const std::string& reason);
  // Made, but a write to it (or finishing it) failed.
  static FileError CannotWrite(const std::string& path, int errnum);
};

// An index outside a list: "List index out of bounds (N)".
class ListIndexError : public std::out_of_range {
 public:
  explicit ListIndexError(long long index);
};

}  // namespace quorvel
