/*
 * Gives each test its own folder, made by mkdtemp under the system temporary folder and removed
 * with its contents when the TempDir is destroyed. The free helpers read a file whole, test
 * whether a path exists and list a folder's names in sorted order.
 */
#include "support/temp_dir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace quorvel::test {

TempDir::TempDir() {
  std::string base = std::filesystem::temp_directory_path().string() + "/quorvel-test-XXXXXX";
  // mkdtemp rewrites the six X characters in place, so it needs a writable, zero-terminated copy
  // of the pattern.
  std::vector<char> buf(base.begin(), base.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  path_ = buf.data();
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Write(std::string_view name, std::string_view bytes) const {
  std::string full = File(name);
  std::filesystem::create_directories(std::filesystem::path(full).parent_path());
  // Binary mode keeps bytes such as "\r\n" exactly as given, and trunc replaces an earlier file of
  // the same name.
  std::ofstream out(full, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + full);
  return full;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool Exists(const std::string& path) {
  return std::filesystem::exists(path);
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  // Directory order is unspecified, so sorting makes the result comparable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace quorvel::test
