// The batch runs over a folder tree. The exchange library finds and processes the tables; the
// window opens and closes each one with its own routines and reports the count at the end.
#include <QProgressBar>
#include <optional>

#include "exchange/batch.h"
#include "ui/busy_guards.h"
#include "ui/core_texts.h"
#include "ui/messages.h"
#include "ui/translations.h"
#include "ui/ufrm_main.h"
#include "ui/ui_text.h"

namespace quorvel {

void Tfrm_main::act_batch_process_outExecute() {
  RunBatch(false, false);
}

void Tfrm_main::act_batch_process_inExecute(QAction* sender) {
  RunBatch(true, sender == act_batch_process_in_ascii);
}

void Tfrm_main::RunBatch(bool import, bool toASCII) {
  // The batch actions are never disabled, so they check the busy flag themselves.
  if (PROGRESS) return;
  // The run closes the open table; its unsaved translations must not go without a question.
  if (!ConfirmDiscard()) return;
  const QString folder = prompts_->ChooseFolder(this, msg::Tr(msg::kSelectFolder), QString());
  if (folder.isEmpty()) return;

  bool openedByRun = false;
  BatchResult result;
  {
    WaitCursor cursor;
    BusyGuard busy(BusySetter());
    ProgressPanel panel(pnl_progress, ProgressBar1, 0);
    BatchHooks hooks;
    hooks.open = [this, &openedByRun](const std::string& path) -> TMainFile& {
      if (MainFile) CloseMainFile();
      openedByRun = true;
      OpenMainFile(FromPath(path));
      return *MainFile;
    };
    hooks.close = [this] { CloseMainFile(); };
    hooks.progress = Progress(ProgressBar1).Fn();
    hooks.table = [this](std::size_t, std::size_t, const std::string&) { ProgressBar1->setValue(0); };
    hooks.save = SaveOptions();
    hooks.save.progress = hooks.progress;
    try {
      result = import ? BatchImport(ToPath(folder), toASCII, hooks) : BatchExport(ToPath(folder), hooks);
    } catch (...) {
      result.error = std::current_exception();
    }
    // A table the run left open (after a failure) does not count as changed by the user; one
    // the user had open before a run that found nothing keeps its state.
    if (MainFile && openedByRun) MainFile->SetModified(false);
  }
  prompts_->Information(this, QString::fromUtf8(msg::kApplicationTitle), BatchDoneText(result.files));
  if (result.error) std::rethrow_exception(result.error);
}

}  // namespace quorvel
