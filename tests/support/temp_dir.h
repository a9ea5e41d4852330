// A fresh folder for one test, removed with everything in it afterwards.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvel::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }
  // Writes `bytes` to `name` (folders made as needed) and returns the full path.
  std::string Write(std::string_view name, std::string_view bytes) const;

 private:
  std::string path_;
};

std::string ReadAll(const std::string& path);
bool Exists(const std::string& path);
// The names in `folder`, sorted.
std::vector<std::string> Names(const std::string& folder);

}  // namespace quorvel::test
