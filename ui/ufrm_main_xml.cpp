// The XML commands: the window asks for the file, shows progress and the busy state; the
// exchange library reads and writes the file.
#include <QPlainTextEdit>
#include <QTableView>

#include "exchange/xml_exchange.h"
#include "ui/busy_guards.h"
#include "ui/messages.h"
#include "ui/ufrm_main.h"
#include "ui/ui_text.h"

namespace quorvel {

void Tfrm_main::act_export_xmlExecute() {
  ExportXml(false);
}
void Tfrm_main::act_export_all_xmlExecute() {
  ExportXml(true);
}

void Tfrm_main::ExportXml(bool all) {
  dlg_save.defaultSuffix = QStringLiteral("xml");
  dlg_save.filter = msg::Tr(msg::kXmlFilter);
  dlg_save.fileName = FromPath(PathWithoutExtension(MainFile->FileName()));
  dlg_save.initialDir.clear();
  const QString chosen = prompts_->SaveFile(this, dlg_save);
  if (chosen.isEmpty()) return;
  const QString target = WithDefaultExtension(chosen, dlg_save.defaultSuffix);

  WaitCursor cursor;
  BusyGuard busy(BusySetter());
  ProgressPanel panel(pnl_progress, ProgressBar1, static_cast<std::size_t>(std::max(MainFile->Count(), 0)));
  session_->ExportXml(ToPath(target), all, Progress(ProgressBar1).Fn());
}

void Tfrm_main::act_import_xmlExecute() {
  dlg_open.defaultSuffix = QStringLiteral("xml");
  dlg_open.filter = msg::Tr(msg::kXmlFilter);
  dlg_open.fileName = FromPath(PathWithoutExtension(MainFile->FileName()));
  dlg_open.initialDir.clear();
  const QStringList chosen = prompts_->OpenFiles(this, dlg_open);
  if (chosen.isEmpty()) return;
  dlg_open.fileName = ExistingOrWithExtension(chosen.first(), dlg_open.defaultSuffix);

  ImportXmlFiles({dlg_open.fileName});
}

void Tfrm_main::ImportXmlFiles(const QStringList& paths) {
  WaitCursor cursor;
  BusyGuard busy(BusySetter());
  struct ListPaused {
    QTableView* list;
    explicit ListPaused(QTableView* l) : list(l) { list->setUpdatesEnabled(false); }
    ~ListPaused() {
      list->setUpdatesEnabled(true);
      list->viewport()->update();
    }
  } paused(ListView_ID);
  // Each file's translations are kept as it is read: a failing file stops the run, and the
  // files before it stay imported (and the table marked changed), as after single imports.
  struct Refresh {
    Tfrm_main& window;
    int imported = 0;
    ~Refresh() {
      if (imported > 0) window.RefreshStr();
    }
  } refresh{*this};
  SetStatus(0, msg::Tr(msg::kLoading));
  for (const QString& path : paths) {
    ProgressPanel panel(pnl_progress, ProgressBar1, 0);
    session_->ImportXml(ToPath(path), Progress(ProgressBar1).Fn());
    ++refresh.imported;
  }
}

}  // namespace quorvel
