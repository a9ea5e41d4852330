// The program `quorvel`. Loading Qt and the libraries under it takes a good part of the
// editor's start, so this small program, which links none of them, first starts reading a table
// named on the command line and only then loads the editor proper (libquorvel-editor.so, beside
// it), which finds the table read or nearly so.
#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "editor_entry.h"

namespace {

// The folder holding this program (the link /proc/self/exe names it; "." should that fail).
std::filesystem::path ProgramFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path(".") : program.parent_path();
}

}  // namespace

int main(int argc, char* argv[]) {
  // The first argument that is not an option names the table. Qt's own options may take a value
  // ("-style fusion"); should that value be taken for the table, the editor sees that the table
  // it opens is another one and reads that itself.
  std::unique_ptr<quorvel::TablePreload> preload;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]).starts_with("-")) continue;
    preload = std::make_unique<quorvel::TablePreload>(argv[i]);
    break;
  }

  const std::string module = ProgramFolder() / "libquorvel-editor.so";
  void* editor = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!editor) {
    std::fprintf(stderr, "quorvel: cannot load the editor: %s\n", ::dlerror());
    return 1;
  }
  auto run = reinterpret_cast<QuorvelEditorMainFn>(::dlsym(editor, kQuorvelEditorMainSymbol));
  if (!run) {
    std::fprintf(stderr, "quorvel: %s is not the editor: %s\n", module.c_str(), ::dlerror());
    return 1;
  }
  // The module stays loaded: Qt's own clean-up at exit still runs code in it.
  return run(argc, argv, preload.release());
}
