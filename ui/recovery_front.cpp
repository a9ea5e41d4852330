#include "ui/recovery_front.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QStatusBar>
#include <cstdio>

#include "recovery/recovery.h"
#include "ui/editor_settings.h"
#include "ui/entry_view.h"
#include "ui/messages.h"
#include "ui/prompts.h"
#include "ui/recovery_keeper.h"
#include "ui/table_session.h"
#include "ui/ui_text.h"

namespace quorvel {

namespace {

void Warn(const QString& text) {
  std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

}  // namespace

RecoveryFront::RecoveryFront(TableSession& session, const EditorSettings& settings, const Places& places,
                             QObject* parent)
    : QObject(parent), session_(session), places_(places) {
  setObjectName(QStringLiteral("recovery_front"));
  keeper_ = new RecoveryKeeper([this]() -> const TMainFile* { return session_.File(); }, this);
  keeper_->SetInterval(settings.AutosaveSeconds());
  // Temporary files of autosaves killed part-way (where the file system names them from the
  // start) would otherwise stay as large as the recovery file, for good.
  recovery::SweepLeftovers(recovery::Directory());
  // Whatever changed the table (typing, an import, a restore) is kept by the next autosave.
  connect(&session_, &TableSession::EntryStored, keeper_, [this] { keeper_->Edited(); });
  connect(&session_, &TableSession::TableChanged, keeper_, [this] { keeper_->Edited(); });
  connect(&session_, &TableSession::Saved, keeper_, [this] {
    if (!session_.File()->Modified()) keeper_->Forget();
  });
  connect(&session_, &TableSession::Closing, keeper_, [this] { keeper_->End(); });
  CreateAutosavePanel();
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(app, &QGuiApplication::commitDataRequest, this, [this] { keeper_->WriteNow(); });
    connect(app, &QCoreApplication::aboutToQuit, this, [this] { keeper_->WriteNow(); });
  }
}

void RecoveryFront::CreateAutosavePanel() {
  // An autosave that fails is tried again later; the user is not interrupted by it, but the
  // status bar says so until a write succeeds or the changes are saved or discarded.
  pnl_autosave = new QLabel(places_.statusBar);
  pnl_autosave->setObjectName(QStringLiteral("StatusBar_Autosave"));
  pnl_autosave->setContentsMargins(3, 0, 3, 0);
  QPalette alarm = pnl_autosave->palette();
  alarm.setColor(QPalette::WindowText, QColor(176, 0, 0));
  pnl_autosave->setPalette(alarm);
  pnl_autosave->hide();
  places_.statusBar->addPermanentWidget(pnl_autosave);
  connect(keeper_, &RecoveryKeeper::Failed, this, [this](const QString& reason) {
    const QString text = tr("Autosave failed: %1").arg(reason);
    Warn(text);
    pnl_autosave->setText(tr("Autosave failed"));
    pnl_autosave->setToolTip(text);
    pnl_autosave->show();
  });
  const auto settled = [this] { pnl_autosave->hide(); };
  connect(keeper_, &RecoveryKeeper::Written, this, settled);
  connect(keeper_, &RecoveryKeeper::Displaced, this, [this](const QString& file, const QString& reason) {
    const QString text =
        tr("The recovery folder cannot be used, so the unsaved translations were kept in %1.\n%2")
            .arg(file, reason);
    Warn(text);
    pnl_autosave->setText(tr("Autosave kept elsewhere"));
    pnl_autosave->setToolTip(text);
    pnl_autosave->show();
  });
  connect(keeper_, &RecoveryKeeper::Settled, this, settled);
}

bool RecoveryFront::KeepForQuit() {
  if (!keeper_->WriteNow()) {
    // Ending now would lose the work: the user decides (saving, or killing the editor).
    const QString text =
        tr("The unsaved translations could not be kept anywhere, so the editor stays open. "
           "Save the table to keep them.");
    Warn(text);
    pnl_autosave->setText(tr("Quitting would lose the unsaved translations"));
    pnl_autosave->setToolTip(text + QLatin1Char('\n') + pnl_autosave->toolTip());
    pnl_autosave->show();
    return false;
  }
  keepingWork_ = true;
  return true;
}

void RecoveryFront::DiscardOnClose() {
  if (!keepingWork_) keeper_->Forget();
}

void RecoveryFront::Forget() {
  keeper_->Forget();
}

void RecoveryFront::Begin() {
  keeper_->Begin();
}

void RecoveryFront::Offer() {
  const TMainFile* file = session_.File();
  if (!file) return;
  const std::string table = ToPath(AbsoluteFilePath(FromPath(file->FileName())));
  const std::vector<recovery::FileInfo> found = recovery::FindEverywhere(table);
  if (found.empty()) return;
  const recovery::FileInfo& newest = found.front();

  // In the interface's language and its way of writing dates.
  const QString when =
      QLocale().toString(QDateTime::fromSecsSinceEpoch(newest.writtenAt), QLocale::ShortFormat);
  QStringList lines;
  lines.append(tr("Unsaved translations of this table from %1 were found (%2 entries).")
                   .arg(when)
                   .arg(static_cast<qulonglong>(newest.entries)));
  const bool changed = !(recovery::StampOf(table) == newest.stamp);
  if (changed) lines.append(tr("The table has changed since then."));
  if (found.size() > 1)
    lines.append(tr("%1 older recovery files of this table are kept as well.").arg(found.size() - 1));
  lines.append(tr("Restore them?"));
  enum { kRestore, kDiscard, kDecideLater };
  Prompts& prompts = *places_.prompts;
  const int answer = prompts.Choose(
      places_.window, msg::Tr(msg::kConfirmation), lines.join(QLatin1Char('\n')),
      {tr("Restore"), tr("Discard"), tr("Decide later")}, changed ? kDecideLater : kRestore, kDecideLater);
  if (answer == kDiscard) {
    for (const recovery::FileInfo& info : found) recovery::Remove(info.file);
    return;
  }
  if (answer != kRestore) return;

  recovery::RestoreResult result;
  places_.longCommand([&](const ProgressFn& progress) { result = session_.Restore(newest.file, progress); });
  places_.view->Reload();
  // The restored file goes once this run has written its own, but for the translations that
  // fit no entry of this table.
  keeper_->Adopt(newest.file);
  keeper_->Edited();
  keeper_->WriteSoon();

  QStringList notes;
  if (!result.originalChanged.empty())
    notes.append(tr("Restored translations whose entry's original text has changed since: %1. Review them.")
                     .arg(static_cast<qulonglong>(result.originalChanged.size())));
  if (result.unmatched > 0)
    notes.append(tr("Translations that fit no entry of this table: %1. They stay in the recovery file %2.")
                     .arg(static_cast<qulonglong>(result.unmatched))
                     .arg(QString::fromStdString(newest.file)));
  if (!notes.isEmpty())
    prompts.Information(places_.window, QString::fromUtf8(msg::kApplicationTitle),
                        notes.join(QLatin1Char('\n')));
}

}  // namespace quorvel
