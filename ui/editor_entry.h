// The one function the editor's shared module exports to the program that loads it.
#pragma once

#include "table_preload.h"

#define QUORVEL_EDITOR_EXPORT __attribute__((visibility("default")))

// Runs the editor with the program's arguments and returns its exit status. `preload`, which
// may be null, is a table named on the command line that the program has started reading; the
// editor takes it over.
extern "C" QUORVEL_EDITOR_EXPORT int QuorvelEditorMain(int argc, char* argv[],
                                                       quorvel::TablePreload* preload);
using QuorvelEditorMainFn = int (*)(int argc, char* argv[], quorvel::TablePreload* preload);
inline constexpr const char* kQuorvelEditorMainSymbol = "QuorvelEditorMain";
