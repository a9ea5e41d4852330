// What the translator's loop needs of the window it works in: the list's selection, the command
// runner with its enabling rules, and the dialogs. The window implements it; the loop knows
// nothing else of the window.
#pragma once

#include <functional>

class QAction;
class QMainWindow;
class QMenu;
class QStatusBar;
class QTableView;
class QToolBar;

namespace quorvel {

class EntryEditor;
class EntryView;
class Prompts;

class LoopHost {
 public:
  virtual ~LoopHost() = default;

  // The list: its selected row (-1 for none), its rows, and moving the selection.
  virtual int SelectedRow() const = 0;
  virtual int ListRows() const = 0;
  virtual void SelectRow(int row) = 0;
  // The table's view was built again: the list shows it, with `row` selected and shown.
  virtual void ShowView(int row) = 0;
  // Takes `row` out of the list; `takeOut` removes it from the table's view meanwhile.
  virtual void RemoveListRow(int row, const std::function<void()>& takeOut) = 0;
  // The type filter shows every type again (without rebuilding the view).
  virtual void ShowAllTypes() = 0;

  // Every command runs through here (see Tfrm_main::Invoke).
  virtual void Invoke(QAction* action, const std::function<void()>& command) = 0;
  virtual void SetRule(QAction* action, bool enabled) = 0;
  // A long command runs: the table must not be rebuilt under it.
  virtual bool Busy() const = 0;
  virtual Prompts& Dialogs() = 0;
};

// Where the loop puts its menus, tool bar items, status panels and find bar.
struct LoopPlaces {
  QMainWindow* window = nullptr;
  QToolBar* toolBar = nullptr;
  QStatusBar* statusBar = nullptr;
  QTableView* list = nullptr;
  EntryEditor* editor = nullptr;
  // The entry in view: the loop follows every entry it shows.
  EntryView* view = nullptr;
  // The loop's menus go before this one of the menu bar.
  QMenu* menusBefore = nullptr;
};

}  // namespace quorvel
