// Opening a table, listing it and closing it again.
#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTableView>
#include <algorithm>
#include <climits>

#include "ui/busy_guards.h"
#include "ui/core_texts.h"
#include "ui/editor_settings.h"
#include "ui/entry_editor.h"
#include "ui/entry_view.h"
#include "ui/list_model.h"
#include "ui/messages.h"
#include "ui/recovery_front.h"
#include "ui/table_session.h"
#include "ui/translations.h"
#include "ui/translator_loop.h"
#include "ui/ufrm_main.h"
#include "ui/ui_text.h"

namespace quorvel {

void Tfrm_main::act_open_fileExecute() {
  if (!settings_->lastFile.isEmpty()) {
    dlg_open.fileName = FileNamePart(settings_->lastFile);
    dlg_open.initialDir = FolderPart(settings_->lastFile);
  }
  dlg_open.defaultSuffix = QStringLiteral("std");
  dlg_open.filter = msg::Tr(msg::kStdFilter);
  const QStringList chosen = prompts_->OpenFiles(this, dlg_open);
  if (chosen.isEmpty()) return;
  // Of several chosen files only the first is opened.
  dlg_open.fileName = ExistingOrWithExtension(chosen.first(), dlg_open.defaultSuffix);
  OpenChosenFile(dlg_open.fileName);
}

void Tfrm_main::OpenAtStart(const QString& path, std::unique_ptr<TablePreload> preload) {
  preload_ = std::move(preload);
  Invoke(act_open_file, [this, path] {
    dlg_open.fileName = path;
    OpenChosenFile(path);
  });
  preload_.reset();
}

void Tfrm_main::OpenChosenFile(const QString& path) {
  struct FinalPart {
    Tfrm_main& window;
    ~FinalPart() {
      window.ListView_ID->setFocus();
      window.SetBusy(false);
    }
  } finalPart{*this};
  try {
    OpenMainFile(path);
    BuildTypesCombo();
    RememberRecentFile(path);
  } catch (...) {
    SetStatus(1, msg::Tr(msg::kNoFile));
    SetStatus(0, QString::fromUtf8(msg::kNoCounts));
    throw;
  }
  recovery_->Begin();
  recovery_->Offer();
}

void Tfrm_main::ShowModelMessage(const ModelMessage& message) {
  prompts_->Error(this, QString::fromUtf8(msg::kApplicationTitle), ModelMessageText(message));
}

void Tfrm_main::OpenMainFile(const QString& path) {
  SetBusy(true);  // cleared by the caller
  session_->Open(ReadDocument(path));
  SetStatus(1, FileText());
  ShowWorkingFileNotice();
  // No view of this table has been listed yet (the list is empty until BuildTypesView), so the
  // rows counted here are the list's, not the model's default view of every entry.
  SetStatus(0, QStringLiteral("%1\\%2").arg(listModel_->rowCount()).arg(MainFile->Count()));
  settings_->lastFile = dlg_open.fileName;
  if (!settings_->xorTable.isEmpty()) {
    dlg_open.fileName = FileNamePart(settings_->xorTable);
    dlg_open.initialDir = FolderPart(settings_->xorTable);
  }
  Opened = true;
}

working::TranslationDocument Tfrm_main::ReadDocument(const QString& path, bool blankRows) {
  // The table and its working file are read on a worker (a large working file would freeze the
  // window): the one named at start is under way already.
  if (!preload_) preload_ = std::make_unique<TablePreload>(ToPath(path));
  preload_->OpenWith(session_->DocumentOptions());
  TLoadedTable table = TakePreloadedTable(blankRows);  // a failed read throws here, as the load would
  for (const ModelMessage& message : table.messages) ShowModelMessage(message);
  return std::move(*table.document);
}

void Tfrm_main::ShowWorkingFileNotice() {
  const TableSession::WorkingFileResult& result = session_->LastWorkingFile();
  if (!result.error.isEmpty())
    statusBar()->showMessage(tr("The working file could not be read: %1").arg(result.error), msg::kNoticeMs);
  else if (result.counts)
    // Beside the progress panel, where it covers none of the status panels; the first change
    // takes it away, as its counts are then the progress panel's to tell.
    loop_->SayUntilChanged(WorkingFileText(*result.counts));
}

TLoadedTable Tfrm_main::TakePreloadedTable(bool blankRows) {
  const std::unique_ptr<TablePreload> preload = std::move(preload_);
  if (preload->Ready()) return preload->Take();
  // The window is drawn and kept live (it is busy, so no command starts) until the read is done.
  // Sizing the list for a large table costs the toolkit a large fresh allocation; it is made now,
  // beside the read, and the rows stay blank until the table is there.
  const std::size_t expected = blankRows ? TMainFile::PeekEntryCount(preload->Path()) : 0;
  struct BlankRows {
    TListViewModel& model;
    ~BlankRows() { model.SetRowCount(0); }
  } blank{*listModel_};
  listModel_->SetRowCount(static_cast<int>(std::min<std::size_t>(expected, INT_MAX)));
  WaitCursor wait;
  preload->NotifyWhenReady([] {
    QMetaObject::invokeMethod(
        qApp, [] {}, Qt::QueuedConnection);
  });
  while (!preload->Ready()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return preload->Take();
}

void Tfrm_main::BuildTypesCombo() {
  cmb_types->setUpdatesEnabled(false);
  {
    const QSignalBlocker noChangeEvent(cmb_types);
    cmb_types->clear();
    cmb_types->addItem(msg::Tr(msg::kAllTypes));
    for (const std::string& type : MainFile->Types()) cmb_types->addItem(QString::fromStdString(type));
    cmb_types->setCurrentIndex(0);
  }
  cmb_types->setMaxVisibleItems(cmb_types->count());
  cmb_types->setUpdatesEnabled(true);
  BuildTypesView(QString());
}

void Tfrm_main::BuildTypesView(const QString& AType) {
  loop_->BuildView(AType.toStdString());  // with the state and find filters
  listModel_->SetRowCount(static_cast<int>(MainFile->ViewCount()));
  if (listModel_->rowCount() > 0) SelectRow(0);
  ShowSelected();
}

void Tfrm_main::SelectRow(int row) {
  const QModelIndex index = listModel_->index(row, SectionOf(ListColumn::Id));
  ListView_ID->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  ListView_ID->scrollTo(index);
}

void Tfrm_main::ListView_IDSelectItem() {
  ShowSelected();
}

void Tfrm_main::ShowSelected() {
  const int r = SelectedRow();
  const bool shown = Opened && MainFile && r >= 0 && static_cast<std::size_t>(r) < MainFile->ViewCount();
  const std::int32_t id = shown ? MainFile->ViewItemAt(r).ID : -1;
  if (Opened) {
    if (MainFile && MainFile->Modified()) act_save_file->setEnabled(true);
    if (shown) {
      SelectRow(r);
      settings_->lastEntry = id;
    }
    if (MainFile) ShowCounts();
  }
  entryView_->Show(id);
}

void Tfrm_main::ShowCounts() {
  SetStatus(0, QStringLiteral("%1/%2").arg(MainFile->ViewCount()).arg(MainFile->Count()));
}

int Tfrm_main::ListRows() const {
  return listModel_->rowCount();
}

void Tfrm_main::ShowView(int row) {
  listModel_->SetRowCount(static_cast<int>(MainFile->ViewCount()));
  if (listModel_->rowCount() > 0) SelectRow(std::clamp(row, 0, listModel_->rowCount() - 1));
  ShowSelected();
}

void Tfrm_main::RemoveListRow(int row, const std::function<void()>& takeOut) {
  listModel_->RemoveRow(row, takeOut);
  ShowCounts();
}

void Tfrm_main::ShowAllTypes() {
  const QSignalBlocker quiet(cmb_types);
  cmb_types->setCurrentIndex(0);
}

void Tfrm_main::ConnectSession() {
  connect(session_, &TableSession::Opened, this, [this] {
    listModel_->SetFile(MainFile.get());
    acceptedLosses_.clear();  // a new editing run
  });
  connect(session_, &TableSession::Closing, this, [this] {
    listModel_->SetRowCount(0);
    listModel_->SetFile(nullptr);
  });
  connect(session_, &TableSession::EntryStored, this, &Tfrm_main::EntryStored);
  // The entry in view follows these itself (EntryView).
  connect(session_, &TableSession::TableChanged, this, [this] { ListView_ID->viewport()->update(); });
  connect(session_, &TableSession::WarningsChanged, this, [this] { ListView_ID->viewport()->update(); });
}

void Tfrm_main::EntryStored(std::int32_t id) {
  // The row's edited mark and warning sign follow the edit at once.
  const std::int64_t row = MainFile->ViewRowOf(id);
  if (row >= 0 && row < listModel_->rowCount()) {
    const int r = static_cast<int>(row);
    ListView_ID->viewport()->update(
        ListView_ID->visualRect(listModel_->index(r, 0))
            .united(ListView_ID->visualRect(listModel_->index(r, listModel_->columnCount() - 1))));
  }
}

void Tfrm_main::act_close_fileExecute() {
  // Closing must not throw unsaved translations away without asking.
  if (!ConfirmDiscard()) return;
  CloseMainFile();
}

void Tfrm_main::CloseMainFile() {
  // Unsaved changes are closed only once the user agreed to lose them.
  if (MainFile && MainFile->Modified()) recovery_->Forget();
  session_->Close();
  Opened = false;
  entryEditor_->Clear();
  SetStatus(1, msg::Tr(msg::kNoFile));
  SetStatus(0, QString::fromUtf8(msg::kNoCounts));
}

}  // namespace quorvel
