#include <fnmatch.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "exchange/batch.h"
#include "model/model_errors.h"

namespace quorvel {

namespace {

// "*", "?" and "[...]" wildcards, letter case ignored, as the directory listings the tool grew
// up with match names; a backslash is an ordinary character there, and so it is here.
bool Matches(const std::string& name, const std::string& pattern) {
  return ::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD | FNM_NOESCAPE) == 0;
}

struct Listing {
  std::vector<std::string> folders;  // names of subfolders that are searched
  std::vector<std::string> files;    // names of regular files
};

// Lists one folder, sorted by name so that runs are repeatable. Links to folders are not
// followed, which also keeps a link loop from being walked forever; a link to a file is a
// file. Anything that is neither a folder nor a regular file (a FIFO, a device, a dangling
// link) is left out: opening it could wait forever or fail for no reason of the table's.
// Returns why the folder could not be listed, or no error.
std::error_code ListFolder(const std::string& folder, Listing& out) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::directory_iterator it(folder, error);
  if (error) return error;
  std::error_code ignored;
  for (; it != fs::directory_iterator(); it.increment(ignored)) {
    std::string name = it->path().filename().string();
    const fs::file_status own = it->symlink_status(ignored);
    if (ignored) continue;
    if (fs::is_directory(own)) {
      if (name[0] != '.') out.folders.push_back(std::move(name));
      continue;
    }
    if (fs::is_symlink(own) ? fs::is_regular_file(it->status(ignored)) : fs::is_regular_file(own))
      out.files.push_back(std::move(name));
  }
  std::sort(out.folders.begin(), out.folders.end());
  std::sort(out.files.begin(), out.files.end());
  return {};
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
    if (const std::error_code error = ListFolder(folders[i], listing)) {
      // A subfolder that cannot be read is passed over; the chosen folder itself must exist.
      if (i == 0) throw FileError::CannotOpen(root, error.value());
      if (unreadable) unreadable->push_back({folders[i], error.value()});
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
