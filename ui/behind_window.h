// Workers of the editor (autosave, folding, the memory) run behind the window's thread: when
// they compete for a core, drawing and typing come first.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

namespace quorvel {

// Lowers the calling thread's priority; threads it starts afterwards inherit it.
inline void PutThisThreadBehindWindow() {
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
}

}  // namespace quorvel
