/*
 * Turns the data of a failure into English text and builds the exception types on it. Each factory
 * fills a FileFailure, and the FileError constructor words it through EnglishFileErrorText for
 * what(), keeping the data itself for front ends that word it in their own language.
 */
#include "model/model_errors.h"

#include <cstring>
#include <utility>

namespace quorvel {

std::string EnglishReason(const FileFailure& failure) {
  switch (failure.reason) {
    case FileReason::NotRegularFile:
      return "Not a regular file";
    case FileReason::TooLarge:
      // A limit of 100 reads "It holds more than 100 bytes, more than a string table can hold".
      return "It holds more than " + std::to_string(failure.limit) +
             " bytes, more than a string table can hold";
    case FileReason::SymbolicLink:
      return "A symbolic link, not a folder of the user's own";
    case FileReason::OtherOwner:
      return "The folder belongs to another user";
    case FileReason::System:
      break;
  }
  // Only FileReason::System, or a value outside the enumeration, reaches the system's text for
  // errnum.
  return std::strerror(failure.errnum);
}

std::string EnglishFileErrorText(FileErrorKind kind, const std::string& path, const FileFailure& failure) {
  const char* verb = "open";
  switch (kind) {
    case FileErrorKind::CannotOpen:
      break;
    case FileErrorKind::CannotRead:
      verb = "read";
      break;
    case FileErrorKind::CannotCreate:
      verb = "create";
      break;
    case FileErrorKind::CannotWrite:
      verb = "write";
      break;
    case FileErrorKind::CannotRemove:
      verb = "remove";
      break;
  }
  // CannotRead of a.std with ENOENT gives the verb "read", the quoted path and then the system's
  // text for ENOENT.
  return std::string("Cannot ") + verb + " file \"" + path + "\". " + EnglishReason(failure);
}

// The base class is built before the members, so its message reads path before path is moved into
// path_; FileError relies on the same order.
MyException::MyException(std::string path, int errnum, std::string reason)
    : std::runtime_error("Unable to save file \"" + path + "\": " + reason),
      path_(std::move(path)),
      errnum_(errnum),
      reason_(std::move(reason)) {}

FileError::FileError(FileErrorKind kind, std::string path, FileFailure failure)
    : std::runtime_error(EnglishFileErrorText(kind, path, failure)),
      kind_(kind),
      path_(std::move(path)),
      failure_(failure) {}

FileError FileError::CannotOpen(const std::string& path, int errnum) {
  return {FileErrorKind::CannotOpen, path, FileFailure::Errno(errnum)};
}

FileError FileError::CannotOpen(const std::string& path, FileReason reason) {
  // A refusal of the core's own carries no errno, so errnum and limit stay 0.
  return {FileErrorKind::CannotOpen, path, {reason, 0, 0}};
}

FileError FileError::CannotRead(const std::string& path, int errnum) {
  return {FileErrorKind::CannotRead, path, FileFailure::Errno(errnum)};
}

FileError FileError::CannotCreate(const std::string& path, int errnum) {
  return {FileErrorKind::CannotCreate, path, FileFailure::Errno(errnum)};
}

FileError FileError::CannotCreate(const std::string& path, FileReason reason) {
  return {FileErrorKind::CannotCreate, path, {reason, 0, 0}};
}

FileError FileError::CannotWrite(const std::string& path, int errnum) {
  return {FileErrorKind::CannotWrite, path, FileFailure::Errno(errnum)};
}

FileError FileError::CannotRemove(const std::string& path, int errnum) {
  return {FileErrorKind::CannotRemove, path, FileFailure::Errno(errnum)};
}

// An index of -1 reads "List index out of bounds (-1)".
ListIndexError::ListIndexError(long long index)
    : std::out_of_range("List index out of bounds (" + std::to_string(index) + ")"), index_(index) {}

}  // namespace quorvel
