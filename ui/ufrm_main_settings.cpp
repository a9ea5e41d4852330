// The window's settings (read when it is made, written when it closes) and its close handling:
// the close question, and quitting while keeping the work.
#include <QCloseEvent>
#include <QSettings>
#include <QSplitter>
#include <cstdio>

#include "ui/core_texts.h"
#include "ui/editor_settings.h"
#include "ui/entry_editor.h"
#include "ui/list_columns.h"
#include "ui/messages.h"
#include "ui/recovery_front.h"
#include "ui/ufrm_main.h"
#include "ui/ui_text.h"

namespace quorvel {

const QString& Tfrm_main::LastFile() const {
  return settings_->lastFile;
}

const QString& Tfrm_main::XorTable() const {
  return settings_->xorTable;
}

std::int32_t Tfrm_main::LastEntry() const {
  return settings_->lastEntry;
}

void Tfrm_main::FormCreate() {
  // Before the settings that may fail to read: the note field keeps its own key.
  entryEditor_->SetNoteOpen(settings_->NoteOpen());
  connect(entryEditor_, &EntryEditor::NoteToggled, this, [this](bool open) { settings_->SetNoteOpen(open); });
  settings_->Read();
  SetStatus(1, msg::Tr(msg::kNoFile));
  SetStatus(0, QString::fromUtf8(msg::kNoCounts));
  Opened = false;
  PROGRESS = false;
  codePageName_ = settings_->CodePageName();
  session_->SetWorkingFiles(settings_->WorkingFiles());
  RestoreListColumns();
  RestoreLayout();
}

void Tfrm_main::RestoreLayout() {
  // A window, splitter or column kept from the last run comes back as the user left it; a state
  // the toolkit does not take leaves the first layout.
  const EditorSettings::Layout layout = settings_->ReadLayout();
  if (!layout.window.isEmpty()) restoreGeometry(layout.window);
  if (!layout.listSplitter.isEmpty()) Splitter2->restoreState(layout.listSplitter);
  if (!layout.textSplitter.isEmpty()) Splitter1->restoreState(layout.textSplitter);
  listColumns_->SetWidths(layout.columnWidths);
}

void Tfrm_main::RestoreListColumns() {
  listColumns_->Restore(settings_->General());
  // Through the settings at every change: their store is made afresh after a failed write.
  listColumns_->WriteTo([this] { return &settings_->General(); });
}

void Tfrm_main::FormClose() {
  settings_->KeepLayout(
      {saveGeometry(), Splitter2->saveState(), Splitter1->saveState(), listColumns_->Widths()});
  settings_->Write();
}

void Tfrm_main::QuitKeepingWork() {
  // Ending now would lose the work when it cannot be kept: the user decides then (saving, or
  // killing the editor), and the status bar says so.
  if (!recovery_->KeepForQuit()) return;
  try {
    FormClose();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", ErrorText(error).toLocal8Bit().constData());
  }
  closeApproved_ = true;
  // Leaves every event loop, a dialog's included.
  QCoreApplication::exit(0);
}

void Tfrm_main::closeEvent(QCloseEvent* event) {
  if (closeApproved_ && !closePending_) {
    recovery_->DiscardOnClose();
    event->accept();
    return;
  }
  event->ignore();
  if (closePending_ || !FormCloseQuery()) return;
  try {
    FormClose();
  } catch (const std::exception& error) {
    ShowError(error);
    return;
  }
  closeApproved_ = true;
  // A command is still running (its loop let this close in): the window stays until it returns.
  if (commandDepth_ > 0) {
    closePending_ = true;
    return;
  }
  recovery_->DiscardOnClose();
  event->accept();
}

}  // namespace quorvel
