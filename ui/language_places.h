// What the editor's language helpers (spelling, the glossary) are given of the window: the
// widgets they join, the open table and the window's ways of speaking and of running commands.
#pragma once

#include <QString>
#include <functional>

class QMenu;
class QWidget;

namespace quorvel {

class EntryEditor;
class EntryView;
class Prompts;
class TableSession;

struct LanguagePlaces {
  QWidget* window = nullptr;
  QMenu* editMenu = nullptr;
  EntryEditor* editor = nullptr;
  // The entry in view: EntryShown tells of every entry shown.
  EntryView* view = nullptr;
  TableSession* session = nullptr;
  Prompts* prompts = nullptr;
  // Says something in the status bar for a while.
  std::function<void(const QString&)> notice;
  // Runs a command as the window runs its own (an error ends in the error box).
  std::function<void(const std::function<void()>&)> run;
};

}  // namespace quorvel
