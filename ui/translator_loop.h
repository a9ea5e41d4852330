// The translator's loop around the main window: moving to the next entry that needs work,
// copying, clearing and reverting a translation, finding text, filtering the list by entry
// state and by what was found, and showing how far the translation is. It owns the "Edit" and
// "Go" menus, the state filter on the tool bar, the find bar and the progress panel. It changes
// the table through the session, and reaches the window only through `LoopHost`.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "search/entry_state.h"
#include "search/find.h"
#include "ui/loop_host.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;

namespace quorvel {

class TableSession;
class TFindBar;
struct TMainEntry;

class TranslatorLoop final : public QObject {
  Q_OBJECT

 public:
  TranslatorLoop(LoopHost& host, TableSession& session, const LoopPlaces& places);
  ~TranslatorLoop() override;

  // Hooks the window calls.
  // From the enabling rules: sets the rules of the loop's actions.
  void Update();
  // In place of the model's BuildView: the view of `type` with the state and find filters.
  void BuildView(const std::string& type);
  // The Edit menu, which the memory, spelling and the glossary join.
  QMenu* EditMenu() const { return mnu_edit; }
  // Whether `key` is one of the loop's shortcuts, which win over the memo's editing keys.
  bool OwnsShortcut(const QKeySequence& key) const;

  // The program gave entry `id` a translation it had none of (filled from the memory): "Revert
  // entry" takes it out again, even when the entry is first selected afterwards.
  void MarkFilled(std::int32_t id);

  // Narrows the view to the entries in `state`, as if it were chosen in the state filter.
  void ShowState(search::EntryState state);

  // The texts of the state filter, in its order.
  static QString StateCaption(search::EntryState state);

  // Shows `message` in the message panel until the next message or the first change of the
  // table, after which it would no longer be true (what an open found in the working file).
  void SayUntilChanged(const QString& message);

 private:
  QAction* act_undo = nullptr;
  QAction* act_redo = nullptr;
  QAction* act_done_next = nullptr;
  QAction* act_next_untranslated = nullptr;
  QAction* act_prev_untranslated = nullptr;
  QAction* act_next_entry = nullptr;
  QAction* act_prev_entry = nullptr;
  QAction* act_goto_entry = nullptr;
  // Opens the state filter from the keyboard.
  QAction* act_show_entries = nullptr;
  QAction* act_copy_original = nullptr;
  QAction* act_clear_translation = nullptr;
  QAction* act_revert_entry = nullptr;
  QAction* act_take_table_text = nullptr;
  QAction* act_find = nullptr;
  QAction* act_find_next = nullptr;
  QAction* act_find_prev = nullptr;
  QMenu* mnu_edit = nullptr;
  QMenu* mnu_go = nullptr;
  QComboBox* cmb_state = nullptr;
  QLabel* pnl_translated = nullptr;
  QLabel* lbl_message = nullptr;
  TFindBar* findBar_ = nullptr;

  QAction* MakeAction(const char* name, const QString& caption, const QList<QKeySequence>& keys,
                      void (TranslatorLoop::*handler)());
  void CreateActions();
  void CreateMenus();
  void CreateWidgets();

  // Going (loop_go.cpp).
  void act_done_nextExecute();
  void act_next_untranslatedExecute();
  void act_prev_untranslatedExecute();
  void act_next_entryExecute();
  void act_prev_entryExecute();
  void act_goto_entryExecute();
  void act_show_entriesExecute();
  // The nearest row after (forward) or before the selected one, wrapping once, whose entry has
  // no translation or needs review; -1 when there is none.
  int UntranslatedRow(bool forward) const;
  // Selects the next (or previous) untranslated row, or says there is none; true when it moved.
  bool GoToUntranslated(bool forward);
  // Selects `row`; the focus stays where it was, and in the memo the cursor goes to the end.
  void GoToRow(int row);
  void PutCursorAtEnd();

  // Editing (loop_edit.cpp).
  void act_undoExecute();
  void act_redoExecute();
  void act_copy_originalExecute();
  void act_clear_translationExecute();
  void act_revert_entryExecute();
  void act_take_table_textExecute();
  std::int32_t SelectedId() const;
  // The field Undo and Redo work on: the note field while it has the focus, else the translation.
  QPlainTextEdit* UndoField() const;

  // Finding and filtering (loop_find.cpp).
  void act_findExecute();
  void act_find_nextExecute();
  void act_find_prevExecute();
  void FindStep(bool forward);
  void CloseFindBar();
  void FindFilterChanged();
  search::Query CurrentQuery() const;
  bool FindFilterActive() const;
  // One flag per entry of the table: whether it matches the find bar's text.
  std::vector<std::uint8_t> FindFlags();
  void cmb_stateChange();
  // Rebuilds the view with every filter, keeping the selected entry when it stays in view.
  void ApplyFilters();
  // Whether the entry belongs in the view by the state and find filters (not the type).
  bool Keeps(const TMainEntry& entry);
  // Whether the entry is in `state`, with the warnings as the list's warning column shows them.
  bool InState(const TMainEntry& entry, search::EntryState state) const;
  // Takes out of the view the entry that left the filters while it was being edited.
  void DropStaleRow(std::int32_t shownId);

  // The entry in view is `id` now (-1: none).
  void EntryShown(std::int32_t id);
  // After a translation of entry `id` was stored.
  void TranslationStored(std::int32_t id);
  // When the table is closed: nothing found or remembered for it may outlive it.
  void TableClosed();
  // After many translations changed at once (an import, a restore): the filters apply again.
  void TableChanged();

  void ShowProgress();
  void Say(const QString& message);

  LoopHost& host_;
  TableSession& session_;
  LoopPlaces places_;
  // What the rules were last evaluated from: table loaded, busy, row, rows, entries held, and
  // whether the translation field can undo and redo.
  std::array<int, 7> lastInputs_ = {-1, -1, -1, -1, -1, -1, -1};
  std::string type_;
  search::EntryState state_ = search::EntryState::All;
  // The entry that no longer fits the filters but stays listed until the selection leaves it.
  std::int32_t staleId_ = -1;
  // What "Revert entry" gives back: the entry's translation when it was last selected.
  struct Snapshot {
    std::int32_t id = -1;
    bool had = false;
    std::string text;
  } revert_;
  // Entries filled while not selected: their snapshot, once selected, is "untranslated".
  std::unordered_set<std::int32_t> filled_;
  // The find filter in force when the view was built (the bar's text may change meanwhile).
  std::optional<search::Query> filterQuery_;
  std::unique_ptr<search::Matcher> filterMatcher_;
  // The message panel holds a SayUntilChanged message.
  bool untilChanged_ = false;
};

}  // namespace quorvel
