// The four save commands, quitting and the close query.
#include <QApplication>

#include "ui/busy_guards.h"
#include "ui/messages.h"
#include "ui/recovery_keeper.h"
#include "ui/ufrm_main.h"
#include "ui/ui_text.h"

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
  // Without a "CodePage" setting (or when the settings could not be read) the default applies.
  options.codePage =
      codePageName_.isEmpty() ? CodePage::Default() : CodePage::ForName(codePageName_.toStdString());
  options.progress = Progress(nullptr).Fn();
  return options;
}

void Tfrm_main::FinishSave(std::uint64_t editsBefore) {
  // A translation typed while the file was being written may have missed it: the table then
  // stays modified, so closing still warns.
  if (editCount_ != editsBefore) return;
  MainFile->SetModified(false);
  recovery_->Forget();
}

void Tfrm_main::Save(bool toASCII) {
  if (!ConfirmSaveLosses(toASCII)) return;
  const TSaveOptions options = SaveOptions();
  WaitCursor cursor;
  BusyGuard busy(BusySetter());
  struct FinalPart {
    Tfrm_main& window;
    ~FinalPart() { window.SetStatus(1, window.FileText()); }
  } finalPart{*this};
  SetStatus(1, msg::Tr(msg::kSaving));
  QCoreApplication::processEvents();
  const std::uint64_t editsBefore = editCount_;
  MainFile->SaveFile(MainFile->FileName(), toASCII, options);
  FinishSave(editsBefore);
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
  const QString target = WithDefaultExtension(chosen, dlg_save.defaultSuffix);

  const TSaveOptions options = SaveOptions();
  WaitCursor cursor;
  BusyGuard busy(BusySetter());
  struct FinalPart {
    Tfrm_main& window;
    ~FinalPart() {
      window.SetStatus(1, window.FileText());
      window.RefreshStr();
    }
  } finalPart{*this};
  SetStatus(1, msg::Tr(msg::kSaving));
  QCoreApplication::processEvents();
  const std::uint64_t editsBefore = editCount_;
  MainFile->SaveFile(ToPath(target), toASCII, options);
  FinishSave(editsBefore);
}

void Tfrm_main::act_konecExecute() {
  close();
}

bool Tfrm_main::FormCloseQuery() {
  return ConfirmDiscard();
}

}  // namespace quorvel
