// The program `quorvel`: the editor, optionally with a table to open.
#include "ui/editor_app.h"

int main(int argc, char* argv[]) {
  return quorvel::RunEditor(argc, argv);
}
