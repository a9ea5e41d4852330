// Runs a fuzz target's entry point over files, without libFuzzer: the test build (g++, with the
// sanitizers) replays each target's checked-in corpus through it, so an input that once crashed
// a target keeps being run. Each argument is a file, or a folder whose regular files are all run
// in name order. A failing input aborts inside the target; an input that cannot be read, or an
// argument that names no input at all, fails here.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

bool IsRegular(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> files;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return files;
  while (const dirent* item = ::readdir(dir)) {
    const std::string path = folder + "/" + item->d_name;
    if (item->d_name[0] != '.' && IsRegular(path)) files.push_back(path);
  }
  ::closedir(dir);
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t run = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const std::vector<std::string> files = IsRegular(arg) ? std::vector<std::string>{arg} : FilesIn(arg);
    if (files.empty()) {
      std::fprintf(stderr, "%s: no inputs\n", arg.c_str());
      return 1;
    }
    for (const std::string& file : files) {
      std::ifstream in(file, std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "%s: cannot be read\n", file.c_str());
        return 1;
      }
      std::fprintf(stderr, "%s\n", file.c_str());
      LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      ++run;
    }
  }
  std::fprintf(stderr, "%zu inputs run\n", run);
  return run ? 0 : 1;
}
