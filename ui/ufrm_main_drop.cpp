// Files dropped on the window: a table opens as a recent file would, translation files (XML, PO,
// XLIFF) are imported into the open table after one question. Anything else is refused with the drop cursor.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTableView>
#include <QUrl>

#include "exchange/xml_exchange.h"
#include "ui/busy_guards.h"
#include "ui/messages.h"
#include "ui/ufrm_main.h"
#include "ui/ui_text.h"

namespace quorvel {

namespace {

enum class DropKind { Refused, Table, Xml };

// What a drop of these data would do; `paths` gets the files.
DropKind Classify(const QMimeData* data, bool tableOpen, QStringList& paths) {
  paths.clear();
  if (!data || !data->hasUrls()) return DropKind::Refused;
  int tables = 0;
  int xmls = 0;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) return DropKind::Refused;
    const QFileInfo file(url.toLocalFile());
    if (!file.isFile()) return DropKind::Refused;
    const QString suffix = file.suffix().toLower();
    if (suffix == QLatin1String("std"))
      ++tables;
    else if (suffix == QLatin1String("xml") || suffix == QLatin1String("po") ||
             suffix == QLatin1String("xlf") || suffix == QLatin1String("xliff"))
      ++xmls;
    else
      return DropKind::Refused;
    paths.append(file.absoluteFilePath());
  }
  if (tables == 1 && xmls == 0) return DropKind::Table;
  if (xmls > 0 && tables == 0 && tableOpen) return DropKind::Xml;
  return DropKind::Refused;
}

}  // namespace

void Tfrm_main::dragEnterEvent(QDragEnterEvent* event) {
  dragMoveEvent(event);  // the same answer on entering as on every move
}

void Tfrm_main::dragMoveEvent(QDragMoveEvent* event) {
  QStringList paths;
  if (!PROGRESS && Classify(event->mimeData(), MainFile != nullptr, paths) != DropKind::Refused)
    event->acceptProposedAction();
  else
    event->ignore();
}

void Tfrm_main::dropEvent(QDropEvent* event) {
  QStringList paths;
  const DropKind kind =
      PROGRESS ? DropKind::Refused : Classify(event->mimeData(), MainFile != nullptr, paths);
  if (kind == DropKind::Refused) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  if (kind == DropKind::Table)
    OpenRecent(paths.first());
  else
    Invoke(act_import_xml, [this, paths] { ImportDroppedXml(paths); });
}

void Tfrm_main::ImportDroppedXml(const QStringList& paths) {
  bool onlyXml = true;
  for (const QString& path : paths)
    onlyXml = onlyXml && path.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive);
  const auto count = static_cast<std::size_t>(paths.size());
  const QString question =
      onlyXml
          ? CountedText("quorvel::Tfrm_main",
                        QT_TRANSLATE_N_NOOP("quorvel::Tfrm_main", "Import translations from %n XML files?"),
                        "Import translations from 1 XML file?", count)
          : CountedText("quorvel::Tfrm_main",
                        QT_TRANSLATE_N_NOOP("quorvel::Tfrm_main", "Import translations from %n files?"),
                        "Import translations from 1 file?", count);
  if (prompts_->Confirm(this, msg::Tr(msg::kConfirmation), question, QMessageBox::Yes | QMessageBox::No) !=
      QMessageBox::Yes)
    return;
  ImportXmlFiles(paths);
}

void Tfrm_main::EnableFileDrops() {
  setAcceptDrops(true);
  // The text fields take drops of their own (text into the translation); a file dropped on them
  // is the window's. Drops refused by the list reach the window by themselves.
  for (QWidget* target : {memo_org->viewport(), memo_new->viewport()}) target->installEventFilter(this);
}

bool Tfrm_main::FileDropFilter(QObject* watched, QEvent* event) {
  // Events reach the filter while the window is still being built.
  if (!memo_org || !memo_new || (watched != memo_org->viewport() && watched != memo_new->viewport()))
    return false;
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      // Text and anything that is not a file keeps its usual way into a memo.
      if (!drop->mimeData()->hasUrls()) return false;
      if (event->type() == QEvent::Drop)
        dropEvent(drop);
      else if (event->type() == QEvent::DragEnter)
        dragEnterEvent(static_cast<QDragEnterEvent*>(event));
      else
        dragMoveEvent(static_cast<QDragMoveEvent*>(event));
      return true;
    }
    default:
      return false;
  }
}

}  // namespace quorvel
