#include "model/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
#include <system_error>
#include <vector>

#include "model/model_errors.h"

namespace quorvel {

namespace {
constexpr std::size_t kBufferSize = 1u << 20;
// As many links as the kernel itself follows in one path before it gives up.
constexpr int kMaxLinks = 40;
// A temporary file this old belongs to no save still running.
constexpr std::time_t kStaleSeconds = std::time_t{24} * 60 * 60;
constexpr std::size_t kSuffixLength = 6;  // as mkstemp makes them

[[noreturn]] void ThrowErrno(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

std::string FolderOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  return path.substr(path.find_last_of('/') + 1);
}

// The mask as /proc says it, or 077 (the safest guess) where it cannot be read.
unsigned ReadUmask() {
  const UniqueFd status(::open("/proc/self/status", O_RDONLY | O_CLOEXEC));
  std::string text;
  char chunk[4096];
  for (ssize_t n; status.valid() && (n = ::read(status.get(), chunk, sizeof chunk)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    text.append(chunk, static_cast<std::size_t>(n));
  }
  const std::size_t at = text.find("\nUmask:");
  if (at == std::string::npos) return 077;
  const char* digits = text.c_str() + at + 7;
  while (*digits == ' ' || *digits == '\t') ++digits;
  char* end = nullptr;
  const unsigned long mask = std::strtoul(digits, &end, 8);
  return end != digits && mask <= 0777 ? static_cast<unsigned>(mask) : 077u;
}

// The path at the end of a chain of symbolic links, whether a file exists there or not, so
// that saving through a link writes its destination and keeps the link.
std::string EndOfLinks(const std::string& path, const std::string& shown) {
  std::string current = path;
  for (int links = 0;; ++links) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    if (links == kMaxLinks) throw FileError::CannotCreate(shown, ELOOP);
    char destination[PATH_MAX];
    const ssize_t n = ::readlink(current.c_str(), destination, sizeof destination);
    if (n < 0) throw FileError::CannotCreate(shown, errno);
    if (static_cast<std::size_t>(n) == sizeof destination) throw FileError::CannotCreate(shown, ENAMETOOLONG);
    const std::string next(destination, static_cast<std::size_t>(n));
    current = next.front() == '/' ? next : FolderOf(current).append("/").append(next);
  }
}

// Whether the user could open the file for writing, as text editors decide it: the access
// check alone lets root write anything, so a file without any write bit is refused as well.
int WriteRefusal(const std::string& path, const struct stat& st) {
  if ((st.st_mode & 0222) == 0) return EACCES;
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

bool IsSuffixCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::string RandomSuffix() {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char random[kSuffixLength] = {};
  if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
    const auto seed = static_cast<unsigned long>(std::time(nullptr)) ^ static_cast<unsigned long>(::getpid());
    for (std::size_t i = 0; i < kSuffixLength; ++i) random[i] = static_cast<unsigned char>(seed >> (i * 5));
  }
  std::string suffix;
  for (unsigned char r : random) suffix.push_back(kLetters[r % (sizeof kLetters - 1)]);
  return suffix;
}

// Removes the temporary files of `name` that saves killed part-way left in `folder`: our own
// naming pattern, regular files of this user, a day old or more.
void RemoveStaleTemporaries(const std::string& folder, const std::string& name) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  const std::string prefix = "." + name + ".";
  const std::time_t cutoff = std::time(nullptr) - kStaleSeconds;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view found = entry->d_name;
    if (found.size() != prefix.size() + kSuffixLength || found.substr(0, prefix.size()) != prefix) continue;
    bool ours = true;
    for (char c : found.substr(prefix.size())) ours = ours && IsSuffixCharacter(c);
    struct stat st {};
    if (!ours || ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_mtime <= cutoff)
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}
}  // namespace

// umask() can only be read by setting it, which for a moment sets it for every thread: a
// file another thread makes then would be made without the user's mask.
unsigned ProcessUmask() {
  static const unsigned kMask = ReadUmask();
  return kMask;
}

AtomicFile::AtomicFile(const std::string& target, FileAccess access)
    : target_(access == FileAccess::Usual ? EndOfLinks(target, target) : target) {
  struct stat st {};
  const bool followsLinks = access == FileAccess::Usual;
  const bool exists = followsLinks ? ::stat(target_.c_str(), &st) == 0 : ::lstat(target_.c_str(), &st) == 0;
  if (exists) {
    const bool replaceable = S_ISREG(st.st_mode) || (!followsLinks && S_ISLNK(st.st_mode));
    if (!replaceable) throw FileError::CannotCreate(target, FileReason::NotRegularFile);
    if (S_ISREG(st.st_mode))
      if (const int refusal = WriteRefusal(target_, st)) throw FileError::CannotCreate(target, refusal);
    // A link's own bits say nothing; the file that replaces it is made as a new one is.
    mode_ = S_ISLNK(st.st_mode) ? 0666u & ~ProcessUmask() : st.st_mode & 07777;
  } else if (errno != ENOENT) {
    throw FileError::CannotCreate(target, errno);
  } else {
    mode_ = 0666u & ~ProcessUmask();
  }
  if (access == FileAccess::Private) mode_ = 0600;

  // A file without a name vanishes with the process when a save is killed part-way; it is
  // given one only once it is complete. File systems that cannot make one get a named file.
  folder_ = FolderOf(target_);
  fd_.Reset(::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
  if (!fd_.valid()) {
    std::string pattern = folder_ + "/." + NameOf(target_) + ".XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    fd_.Reset(::mkostemp(buf.data(), O_CLOEXEC));
    if (!fd_.valid()) throw FileError::CannotCreate(target, errno);
    temp_ = buf.data();
  }
  buffer_.reserve(kBufferSize);
}

AtomicFile::~AtomicFile() {
  fd_.Reset();
  if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

void AtomicFile::WriteAll(std::uint64_t position, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::pwrite(fd_.get(), data, size, static_cast<off_t>(position));
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno("write");
    }
    if (n == 0) {
      errno = ENOSPC;
      ThrowErrno("write");
    }
    data += n;
    size -= static_cast<std::size_t>(n);
    position += static_cast<std::uint64_t>(n);
  }
}

void AtomicFile::Flush() {
  if (!buffer_.empty()) WriteAll(bufferStart_, buffer_.data(), buffer_.size());
  bufferStart_ += buffer_.size();
  buffer_.clear();
}

void AtomicFile::Write(const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  if (buffer_.size() + size > kBufferSize) {
    Flush();
    if (size >= kBufferSize) {
      WriteAll(bufferStart_, bytes, size);
      bufferStart_ += size;
      return;
    }
  }
  buffer_.insert(buffer_.end(), bytes, bytes + size);
}

void AtomicFile::Seek(std::uint64_t position) {
  Flush();
  bufferStart_ = position;
}

void AtomicFile::WriteAt(std::uint64_t position, const void* data, std::size_t size) {
  WriteAll(position, static_cast<const char*>(data), size);
}

void AtomicFile::NameTemporary() {
  // The name follows the pattern of the named temporary files, so that a save killed before
  // the rename leaves a file the next save of the target removes.
  const std::string base = folder_ + "/." + NameOf(target_) + ".";
  const std::string self = "/proc/self/fd/" + std::to_string(fd_.get());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = base + RandomSuffix();
    // Naming a file by its descriptor alone takes a privilege; its /proc entry does not.
    if (::linkat(fd_.get(), "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0 ||
        (errno != EEXIST &&
         ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)) {
      temp_ = name;
      return;
    }
    if (errno != EEXIST) ThrowErrno("link");
  }
  ThrowErrno("link");
}

void AtomicFile::Commit() {
  Flush();
  if (::fchmod(fd_.get(), mode_) != 0) ThrowErrno("chmod");
  if (::fsync(fd_.get()) != 0) ThrowErrno("fsync");
  if (temp_.empty()) NameTemporary();
  if (fd_.Close() != 0) ThrowErrno("close");
  if (::rename(temp_.c_str(), target_.c_str()) != 0) ThrowErrno("rename");
  committed_ = true;
  const UniqueFd dir(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.valid()) ::fsync(dir.get());
  RemoveStaleTemporaries(folder_, NameOf(target_));
}

}  // namespace quorvel
