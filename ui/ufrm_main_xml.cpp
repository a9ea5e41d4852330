// The translation-file commands: the window asks for the file, shows progress and the busy
// state; the exchange library reads and writes the file. XML stays the first and default file
// type; PO and XLIFF files serve the translators' own tools, chosen by the file type.
#include <QCoreApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStringList>
#include <QTableView>
#include <cstdint>
#include <optional>
#include <vector>

#include "exchange/translation_files.h"
#include "exchange/xml_exchange.h"
#include "ui/busy_guards.h"
#include "ui/core_texts.h"
#include "ui/editor_settings.h"
#include "ui/messages.h"
#include "ui/prompts.h"
#include "ui/table_session.h"
#include "ui/ufrm_main.h"
#include "ui/ui_text.h"

namespace quorvel {

namespace {

// The XML filter first, so that the specified flows stay as they were.
QString TranslationFilters() {
  return msg::Tr(msg::kXmlFilter) + QStringLiteral(";;") +
         QCoreApplication::translate("quorvel::Tfrm_main", "PO files (*.po)") + QStringLiteral(";;") +
         QCoreApplication::translate("quorvel::Tfrm_main", "XLIFF files (*.xlf *.xliff)");
}

bool IsXmlPath(const QString& path) {
  return FormatFromExtension(ToPath(path)) == TranslationFormat::Xml;
}

}  // namespace

void Tfrm_main::act_export_xmlExecute() {
  ExportXml(false);
}
void Tfrm_main::act_export_all_xmlExecute() {
  ExportXml(true);
}

void Tfrm_main::ExportXml(bool all) {
  dlg_save.defaultSuffix = QStringLiteral("xml");
  dlg_save.filter = TranslationFilters();
  dlg_save.fileName = FromPath(PathWithoutExtension(MainFile->FileName()));
  dlg_save.initialDir.clear();
  const QString chosen = prompts_->SaveFile(this, dlg_save);
  if (chosen.isEmpty()) return;
  const QString target = WithDefaultExtension(chosen, dlg_save.defaultSuffix);

  WaitCursor cursor;
  BusyGuard busy(BusySetter());
  ProgressPanel panel(pnl_progress, ProgressBar1, static_cast<std::size_t>(std::max(MainFile->Count(), 0)));
  TranslationExportOptions options;
  options.format = FormatFromExtension(ToPath(target));
  options.all = all;
  // The language the PO and XLIFF files declare; a value that is no language tag is not written
  // into a file's header.
  options.language = settings_->TranslationLanguage();
  options.progress = Progress(ProgressBar1).Fn();
  session_->ExportTranslations(ToPath(target), options);
}

void Tfrm_main::act_import_xmlExecute() {
  dlg_open.defaultSuffix = QStringLiteral("xml");
  dlg_open.filter = TranslationFilters();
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
      if (imported > 0) window.ShowSelected();
    }
  } refresh{*this};
  SetStatus(0, msg::Tr(msg::kLoading));
  std::size_t toReview = 0;
  std::size_t fuzzyToReview = 0;
  std::vector<std::int32_t> untranslatedState;
  // Whether translations marked fuzzy (and XLIFF targets whose state still says untranslated)
  // come in, to review: asked at the first file that has some, and the answer holds for the
  // files after it.
  std::optional<bool> takeFuzzy;
  for (const QString& path : paths) {
    ProgressPanel panel(pnl_progress, ProgressBar1, 0);
    // An .xml file is read as the XML file it has always been; any other is told by its content.
    const bool xml = IsXmlPath(path);
    TableSession::ImportCounts counts = session_->ImportTranslations(
        ToPath(path), xml, takeFuzzy.value_or(false), Progress(ProgressBar1).Fn());
    const std::size_t leftOut = counts.skippedFuzzy + counts.untranslatedState.size();
    if (leftOut > 0 && !takeFuzzy) {
      takeFuzzy = prompts_->Confirm(this, msg::Tr(msg::kConfirmation), FuzzyQuestionText(leftOut, path),
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
      // The file again, with them: what it stored already is stored again unchanged.
      if (*takeFuzzy)
        counts = session_->ImportTranslations(ToPath(path), xml, true, Progress(ProgressBar1).Fn());
    }
    toReview += counts.toReview;
    fuzzyToReview += counts.fuzzyToReview;
    untranslatedState.insert(untranslatedState.end(), counts.untranslatedState.begin(),
                             counts.untranslatedState.end());
    ++refresh.imported;
  }
  QStringList said;
  if (toReview > 0) said.append(NeedsReviewText(toReview));
  if (fuzzyToReview > 0) said.append(FuzzyToReviewText(fuzzyToReview));
  if (!untranslatedState.empty())
    said.append(UntranslatedStateText(untranslatedState, takeFuzzy.value_or(false)));
  if (!said.isEmpty()) statusBar()->showMessage(said.join(QStringLiteral("; ")), msg::kNoticeMs);
}

}  // namespace quorvel
