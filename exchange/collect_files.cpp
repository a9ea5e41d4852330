#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "exchange/batch.h"
#include "model/model_errors.h"

namespace quorvel {

namespace {

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// "*" and "?" wildcards, letter case ignored, as the directory listings the tool grew up with
// match names.
bool Matches(std::string_view name, std::string_view pattern) {
  std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

struct Listing {
  std::vector<std::string> folders;  // names of subfolders that are searched
  std::vector<std::string> files;    // names of regular files
};

// Lists one folder, sorted by name so that runs are repeatable. Links to folders are not
// followed, which also keeps a link loop from being walked forever; a link to a file is a
// file. Anything that is neither a folder nor a regular file (a FIFO, a device, a dangling
// link) is left out: opening it could wait forever or fail for no reason of the table's.
bool ListFolder(const std::string& folder, Listing& out) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return false;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = folder + name;
    struct stat own {};
    if (::lstat(path.c_str(), &own) != 0) continue;
    if (S_ISDIR(own.st_mode)) {
      if (name[0] != '.') out.folders.push_back(std::move(name));
      continue;
    }
    struct stat target {};
    if (S_ISLNK(own.st_mode) ? ::stat(path.c_str(), &target) == 0 && S_ISREG(target.st_mode)
                             : S_ISREG(own.st_mode))
      out.files.push_back(std::move(name));
  }
  ::closedir(dir);
  std::sort(out.folders.begin(), out.folders.end());
  std::sort(out.files.begin(), out.files.end());
  return true;
}

}  // namespace

void CollectFiles(const std::string& mask, std::vector<std::string>& target, int flags,
                  std::vector<UnreadableFolder>* unreadable) {
  const std::size_t slash = mask.find_last_of('/');
  const std::string root = slash == std::string::npos ? std::string("./") : mask.substr(0, slash + 1);
  const std::string pattern = slash == std::string::npos ? mask : mask.substr(slash + 1);

  // Breadth-first: the list grows while it is walked.
  std::vector<std::string> folders{root};
  std::vector<std::vector<std::string>> files;
  for (std::size_t i = 0; i < folders.size(); ++i) {
    Listing listing;
    if (!ListFolder(folders[i], listing)) {
      // A subfolder that cannot be read is passed over; the chosen folder itself must exist.
      if (i == 0) throw FileError::CannotOpen(root, errno);
      if (unreadable) unreadable->push_back({folders[i], errno});
      files.emplace_back();
      continue;
    }
    if (flags & kCollectRecursive)
      for (const std::string& name : listing.folders) folders.push_back(folders[i] + name + "/");
    files.push_back(std::move(listing.files));
  }
  for (std::size_t i = 0; i < folders.size(); ++i) {
    for (const std::string& name : files[i])
      if (Matches(name, pattern)) target.push_back(flags & kCollectFullPath ? folders[i] + name : name);
  }
}

}  // namespace quorvel
