// Autosave and recovery: the window tells its keeper when the table changes, is saved or is
// discarded, asks about the recovery files of a table it opens, and writes the file at once when
// the program is told to end (a signal, the end of the desktop session).
#include <QApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QSettings>
#include <QStatusBar>
#include <QTableView>
#include <cstdio>

#include "recovery/recovery.h"
#include "ui/busy_guards.h"
#include "ui/core_texts.h"
#include "ui/messages.h"
#include "ui/recovery_keeper.h"
#include "ui/ufrm_main.h"
#include "ui/ui_text.h"

namespace quorvel {

namespace {

void Warn(const QString& text) {
  std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

}  // namespace

void Tfrm_main::StartRecovery() {
  recovery_ = new RecoveryKeeper([this]() -> const TMainFile* { return MainFile.get(); }, this);
  recovery_->SetInterval(AutosaveSecondsSetting());
  // Temporary files of autosaves killed part-way (where the file system names them from the
  // start) would otherwise stay as large as the recovery file, for good.
  recovery::SweepLeftovers(recovery::Directory());
  // Whatever changed the table (typing, an import, a restore) is kept by the next autosave.
  connect(session_, &TableSession::EntryStored, recovery_, [this] { recovery_->Edited(); });
  connect(session_, &TableSession::TableChanged, recovery_, [this] { recovery_->Edited(); });
  connect(session_, &TableSession::Saved, recovery_, [this] {
    if (!MainFile->Modified()) recovery_->Forget();
  });
  connect(session_, &TableSession::Closing, recovery_, [this] { recovery_->End(); });
  // An autosave that fails is tried again later; the user is not interrupted by it, but the
  // status bar says so until a write succeeds or the changes are saved or discarded.
  pnl_autosave = new QLabel(StatusBar);
  pnl_autosave->setObjectName(QStringLiteral("StatusBar_Autosave"));
  pnl_autosave->setContentsMargins(3, 0, 3, 0);
  QPalette alarm = pnl_autosave->palette();
  alarm.setColor(QPalette::WindowText, QColor(176, 0, 0));
  pnl_autosave->setPalette(alarm);
  pnl_autosave->hide();
  StatusBar->addPermanentWidget(pnl_autosave);
  connect(recovery_, &RecoveryKeeper::Failed, this, [this](const QString& reason) {
    const QString text = tr("Autosave failed: %1").arg(reason);
    Warn(text);
    pnl_autosave->setText(tr("Autosave failed"));
    pnl_autosave->setToolTip(text);
    pnl_autosave->show();
  });
  const auto settled = [this] { pnl_autosave->hide(); };
  connect(recovery_, &RecoveryKeeper::Written, this, settled);
  connect(recovery_, &RecoveryKeeper::Displaced, this, [this](const QString& file, const QString& reason) {
    const QString text =
        tr("The recovery folder cannot be used, so the unsaved translations were kept in %1.\n%2")
            .arg(file, reason);
    Warn(text);
    pnl_autosave->setText(tr("Autosave kept elsewhere"));
    pnl_autosave->setToolTip(text);
    pnl_autosave->show();
  });
  connect(recovery_, &RecoveryKeeper::Settled, this, settled);
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(app, &QGuiApplication::commitDataRequest, this, [this] { recovery_->WriteNow(); });
    connect(app, &QCoreApplication::aboutToQuit, this, [this] { recovery_->WriteNow(); });
  }
}

void Tfrm_main::QuitKeepingWork() {
  if (!recovery_->WriteNow()) {
    // Ending now would lose the work: the user decides (saving, or killing the editor).
    const QString text =
        tr("The unsaved translations could not be kept anywhere, so the editor stays open. "
           "Save the table to keep them.");
    Warn(text);
    pnl_autosave->setText(tr("Quitting would lose the unsaved translations"));
    pnl_autosave->setToolTip(text + QLatin1Char('\n') + pnl_autosave->toolTip());
    pnl_autosave->show();
    return;
  }
  keepingWork_ = true;
  try {
    FormClose();
  } catch (const std::exception& error) {
    Warn(ErrorText(error));
  }
  closeApproved_ = true;
  // Leaves every event loop, a dialog's included.
  QCoreApplication::exit(0);
}

void Tfrm_main::DiscardOnClose() {
  if (!keepingWork_) recovery_->Forget();
}

void Tfrm_main::OfferRecovery() {
  const std::string table = ToPath(AbsoluteFilePath(FromPath(MainFile->FileName())));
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
  const int answer = prompts_->Choose(this, msg::Tr(msg::kConfirmation), lines.join(QLatin1Char('\n')),
                                      {tr("Restore"), tr("Discard"), tr("Decide later")},
                                      changed ? kDecideLater : kRestore, kDecideLater);
  if (answer == kDiscard) {
    for (const recovery::FileInfo& file : found) recovery::Remove(file.file);
    return;
  }
  if (answer != kRestore) return;

  recovery::RestoreResult result;
  {
    WaitCursor cursor;
    BusyGuard busy(BusySetter());
    ProgressPanel panel(pnl_progress, ProgressBar1, 0);
    result = session_->Restore(newest.file, Progress(ProgressBar1).Fn());
  }
  RefreshStr();
  // The restored file goes once this run has written its own, but for the translations that
  // fit no entry of this table.
  recovery_->Adopt(newest.file);
  recovery_->Edited();
  recovery_->WriteSoon();

  QStringList notes;
  if (!result.originalChanged.empty())
    notes.append(tr("Restored translations whose entry's original text has changed since: %1. Review them.")
                     .arg(static_cast<qulonglong>(result.originalChanged.size())));
  if (result.unmatched > 0)
    notes.append(tr("Translations that fit no entry of this table: %1. They stay in the recovery file %2.")
                     .arg(static_cast<qulonglong>(result.unmatched))
                     .arg(QString::fromStdString(newest.file)));
  if (!notes.isEmpty())
    prompts_->Information(this, QString::fromUtf8(msg::kApplicationTitle), notes.join(QLatin1Char('\n')));
}

}  // namespace quorvel
