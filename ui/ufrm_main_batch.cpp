// The batch runs over a folder tree. The exchange library finds and processes the tables; the
// window reads each one as a document of its own (the table with its working file, on a worker,
// as every open does), saves it through that document and reports the count at the end.
#include <QProgressBar>
#include <optional>

#include "exchange/batch.h"
#include "ui/busy_guards.h"
#include "ui/core_texts.h"
#include "ui/messages.h"
#include "ui/translations.h"
#include "ui/ufrm_main.h"
#include "ui/ui_text.h"
#include "working/translation_document.h"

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

  // The table the run works on: a document of its own, read and saved with its working file,
  // so that the working file stays in step. The window's session is closed meanwhile (the list
  // stays empty); it takes the table the run stopped at, which stays loaded.
  std::optional<working::TranslationDocument> running;
  BatchResult result;
  {
    WaitCursor cursor;
    BusyGuard busy(BusySetter());
    ProgressPanel panel(pnl_progress, ProgressBar1, 0);
    BatchHooks hooks;
    hooks.open = [this, &running](const std::string& path) -> TMainFile& {
      if (MainFile) CloseMainFile();
      running.reset();
      // Named while it is read (the window stays live meanwhile), counted from its header.
      SetStatus(1, msg::Tr(msg::kFile) + QStringLiteral(" - ") + FromPath(path));
      SetStatus(0, QStringLiteral("%1\\%2").arg(ListRows()).arg(TMainFile::PeekEntryCount(path)));
      running.emplace(ReadDocument(FromPath(path), /*blankRows=*/false));
      SetStatus(0, QStringLiteral("%1\\%2").arg(ListRows()).arg(running->Table().Count()));
      return running->Table();
    };
    hooks.close = [this, &running] {
      running.reset();
      SetStatus(1, msg::Tr(msg::kNoFile));
      SetStatus(0, QString::fromUtf8(msg::kNoCounts));
    };
    hooks.write = [this, &running](const TMainFile&, const std::string& path, bool ascii,
                                   const TSaveOptions& save) {
      working::DocumentSaveOptions options;
      options.workingFile = session_->WorkingFiles();
      options.toASCII = ascii;
      options.save = save;
      running->Save(path, options);
    };
    hooks.progress = Progress(ProgressBar1).Fn();
    hooks.table = [this](std::size_t, std::size_t, const std::string&) { ProgressBar1->setValue(0); };
    hooks.save = SaveOptions();
    hooks.save.progress = hooks.progress;
    try {
      result = import ? BatchImport(ToPath(folder), toASCII, hooks) : BatchExport(ToPath(folder), hooks);
    } catch (...) {
      result.error = std::current_exception();
    }
    // A table the run left open (after a failure) stays loaded, not counted as changed by the
    // user; one the user had open before a run that found nothing keeps its state.
    if (running) {
      session_->Open(std::move(*running));
      running.reset();
      session_->MarkUnmodified();
      Opened = true;
      SetStatus(1, FileText());
    }
  }
  prompts_->Information(this, QString::fromUtf8(msg::kApplicationTitle), BatchDoneText(result.files));
  if (result.error) std::rethrow_exception(result.error);
}

}  // namespace quorvel
