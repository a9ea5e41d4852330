/*
 * Turns paths into one spelling so that two names of a file compare equal: NormalAbsolutePath only
 * tidies the text, CanonicalPath also resolves the links of the part that exists, and SamePath
 * compares two CanonicalPath results.
 */
#include "model/canonical_path.h"

#include <filesystem>
#include <system_error>

namespace quorvel {

namespace {

std::string WithoutTrailingSlash(std::string path) {
  // "dir/" and "dir" are one folder; "/" stays itself.
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::filesystem::path Absolute(const std::string& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  // When the working folder cannot be read, the path comes back as given, so it may still be
  // relative.
  return error ? std::filesystem::path(path) : absolute;
}

}  // namespace

std::string NormalAbsolutePath(const std::string& path) {
  if (path.empty()) return path;
  return WithoutTrailingSlash(Absolute(path).lexically_normal().string());
}

std::string CanonicalPath(const std::string& path) {
  if (path.empty()) return path;
  const std::filesystem::path absolute = Absolute(path);
  std::error_code error;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
  return WithoutTrailingSlash((error ? absolute : resolved).lexically_normal().string());
}

bool SamePath(const std::string& a, const std::string& b) {
  // Identical strings answer at once, without touching the file system.
  return a == b || CanonicalPath(a) == CanonicalPath(b);
}

}  // namespace quorvel
