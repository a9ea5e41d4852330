#include "model/model_errors.h"

#include <cstring>

namespace quorvel {

FileError FileError::CannotOpen(const std::string& path, int errnum) {
  return CannotOpen(path, std::strerror(errnum));
}

FileError FileError::CannotOpen(const std::string& path, const std::string& reason) {
  return FileError("Cannot open file \"" + path + "\". " + reason);
}

FileError FileError::CannotCreate(const std::string& path, int errnum) {
  return CannotCreate(path, std::strerror(errnum));
}

FileError FileError::CannotCreate(const std::string& path, const std::string& reason) {
  return FileError("Cannot create file \"" + path + "\". " + reason);
}

FileError FileError::CannotWrite(const std::string& path, int errnum) {
  return FileError("Cannot write file \"" + path + "\". " + std::strerror(errnum));
}

ListIndexError::ListIndexError(long long index)
    : std::out_of_range("List index out of bounds (" + std::to_string(index) + ")") {}

}  // namespace quorvel
