// The four save commands, quitting and the close query.
#include <QApplication>

#include "ui/busy_guards.h"
#include "ui/messages.h"
#include "ui/ufrm_main.h"
#include "ui/ui_text.h"
#include "working/working_file.h"

namespace quorvel {

void Tfrm_main::act_save_fileExecute() {
  Save(false);
}
void Tfrm_main::act_save_file_asciiExecute() {
  Save(true);
}
void Tfrm_main::act_save_as_fileExecute() {
  SaveAs(QStringLiteral("_NEW"), false);
}
void Tfrm_main::act_save_as_file_asciiExecute() {
  SaveAs(QStringLiteral("_CZ"), true);
}

TSaveOptions Tfrm_main::SaveOptions() {
  TSaveOptions options;
  // Without a "CodePage" setting (or when the settings could not be read) the default applies; a
  // name that resolved to nothing is asked again, so the save reports it in its own words.
  options.codePage = codePage_ ? codePage_ : CodePage::ForName(codePageName_.toStdString());
  options.progress = Progress(nullptr).Fn();
  return options;
}

bool Tfrm_main::ConfirmReplaceChanged() {
  // Another editor (or another program) wrote the table since this one read or saved it: a
  // save would throw that work away without a word.
  enum { kSaveAnyway, kCancel };
  if (session_->ChangedOnDisk() &&
      prompts_->Choose(this, msg::Tr(msg::kConfirmation),
                       tr("The file was changed on disk since it was opened. Save anyway and replace it?"),
                       {tr("Save anyway"), tr("Cancel")}, kCancel, kCancel) != kSaveAnyway)
    return false;
  // The same for the working file beside it: Poedit, a merge or a pull wrote the translators'
  // work there, and the save would write the table's view of it over that.
  if (!session_->WorkingFileChangedOnDisk()) return true;
  const QString working = FromPath(working::WorkingFilePath(MainFile->FileName()));
  return prompts_->Choose(
             this, msg::Tr(msg::kConfirmation),
             tr("The working file %1 was changed on disk since it was read. Save anyway and replace it?")
                 .arg(working),
             {tr("Save anyway"), tr("Cancel")}, kCancel, kCancel) == kSaveAnyway;
}

bool Tfrm_main::ConfirmOverUnreadableWorkingFile(bool& tableOnly) {
  tableOnly = false;
  const std::string unreadable = session_->UnreadableWorkingFile();
  if (unreadable.empty()) return true;
  // A working file written now would hold only what the table knows: over this one it would
  // replace the English and the translations it holds (which the user may still mend, e.g. a
  // merge's conflict markers), and anywhere it would give the table's texts as the English.
  enum { kTableOnly, kCancel };
  const int answer = prompts_->Choose(
      this, msg::Tr(msg::kConfirmation),
      tr("The working file %1 could not be read: %2\n\nA save would write the working file from what the "
         "table alone holds. Save the table only and leave the working file as it is?")
          .arg(FromPath(unreadable), session_->LastWorkingFile().error),
      {tr("Save the table only"), tr("Cancel")}, kCancel, kCancel);
  tableOnly = answer == kTableOnly;
  return tableOnly;
}

void Tfrm_main::SaveTo(const std::string& path, bool toASCII) {
  bool tableOnly = false;
  if (!ConfirmOverUnreadableWorkingFile(tableOnly)) return;
  const TSaveOptions options = SaveOptions();
  WaitCursor cursor;
  BusyGuard busy(BusySetter());
  struct FinalPart {
    Tfrm_main& window;
    ~FinalPart() { window.SetStatus(1, window.FileText()); }
  } finalPart{*this};
  SetStatus(1, msg::Tr(msg::kSaving));
  QCoreApplication::processEvents();
  session_->Save(path, toASCII, options, tableOnly);
}

void Tfrm_main::Save(bool toASCII) {
  if (!ConfirmSaveLosses(toASCII) || !ConfirmReplaceChanged()) return;
  SaveTo(MainFile->FileName(), toASCII);
}

void Tfrm_main::SaveAs(const QString& suffix, bool toASCII) {
  if (!ConfirmSaveLosses(toASCII)) return;
  dlg_save.defaultSuffix = QStringLiteral("std");
  dlg_save.filter = msg::Tr(msg::kStdFilter);
  dlg_save.fileName = ProposedSaveName(FromPath(MainFile->FileName()), suffix);
  dlg_save.initialDir.clear();
  if (!MainFile->Modified() &&
      prompts_->Confirm(this, msg::Tr(msg::kConfirmation), msg::Tr(msg::kNoDataChanged),
                        QMessageBox::Yes | QMessageBox::Cancel) != QMessageBox::Yes)
    return;
  const QString chosen = prompts_->SaveFile(this, dlg_save);
  if (chosen.isEmpty()) return;
  const std::string target = ToPath(WithDefaultExtension(chosen, dlg_save.defaultSuffix));
  if (target == MainFile->FileName() && !ConfirmReplaceChanged()) return;
  struct FinalPart {
    Tfrm_main& window;
    ~FinalPart() { window.ShowSelected(); }
  } finalPart{*this};
  SaveTo(target, toASCII);
}

void Tfrm_main::act_konecExecute() {
  close();
}

bool Tfrm_main::FormCloseQuery() {
  return ConfirmDiscard();
}

}  // namespace quorvel
