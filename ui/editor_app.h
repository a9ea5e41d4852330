// The editor as a program: the application's names, the main window, and a table named on the
// command line opened as "Open file" would open it. `quorvel` (main.cpp) is this and nothing else;
// the start-up benchmark runs the same with a hook.
#pragma once

#include <functional>
#include <memory>

namespace quorvel {

class Prompts;
class Tfrm_main;

struct EditorHooks {
  // Stands in for the real dialogs and message boxes when set.
  std::shared_ptr<Prompts> prompts;
  // Called once the window exists, before it is shown.
  std::function<void(Tfrm_main&)> windowCreated;
};

// Runs the editor's event loop and returns the program's exit status.
int RunEditor(int& argc, char** argv, const EditorHooks& hooks = {});

}  // namespace quorvel
