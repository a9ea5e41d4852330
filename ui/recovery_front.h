// Autosave and recovery in the editor: the keeper of the open table's recovery file told of
// every change, save and close; the question about the recovery files of a table just opened;
// the status bar's word when an autosave fails; keeping the work when the program is told to end
// (a signal, the end of the desktop session); and discarding it when the user closes without it.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "model/unt_translation.h"

class QLabel;
class QStatusBar;
class QWidget;

namespace quorvel {

class EditorSettings;
class EntryView;
class Prompts;
class RecoveryKeeper;
class TableSession;

class RecoveryFront final : public QObject {
  Q_OBJECT

 public:
  // What it is given of the window.
  struct Places {
    QWidget* window = nullptr;
    QStatusBar* statusBar = nullptr;
    Prompts* prompts = nullptr;
    EntryView* view = nullptr;
    // Runs `work` as a long command of the window: busy, with the wait cursor and the progress
    // panel, whose callback `work` is handed.
    std::function<void(const std::function<void(const ProgressFn&)>&)> longCommand;
  };

  RecoveryFront(TableSession& session, const EditorSettings& settings, const Places& places,
                QObject* parent = nullptr);

  RecoveryKeeper& Keeper() { return *keeper_; }

  // A table was opened by the user: a new editing run begins.
  void Begin();
  // Offers the recovery files of the open table found anywhere: restore, discard or decide later.
  void Offer();
  // The open table's unsaved changes go without being kept (the user agreed to lose them).
  void Forget();
  // The program is told to end: the work is written at once. False when no place could take
  // it; the status bar then says the editor stays open.
  bool KeepForQuit();
  // The window closes: unsaved changes the user agreed to lose take their recovery file with
  // them, unless it was written to keep them on the way out.
  void DiscardOnClose();

 private:
  void CreateAutosavePanel();

  TableSession& session_;
  Places places_;
  RecoveryKeeper* keeper_ = nullptr;
  // Shown in the status bar while the latest autosave failed; its tool tip says why.
  QLabel* pnl_autosave = nullptr;
  // Set once the work went to a recovery file on the way out: closing then discards nothing.
  bool keepingWork_ = false;
};

}  // namespace quorvel
