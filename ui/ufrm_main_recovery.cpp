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

#include "exchange/recovery.h"
#include "ui/busy_guards.h"
#include "ui/messages.h"
#include "ui/recovery_keeper.h"
#include "ui/ufrm_main.h"
#include "ui/ui_text.h"

namespace quorvel {

namespace {

constexpr int kDefaultAutosaveSeconds = 30;

void Warn(const QString& text) {
  std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

}  // namespace

void Tfrm_main::StartRecovery() {
  recovery_ = new RecoveryKeeper([this]() -> const TMainFile* { return MainFile.get(); }, this);
  int seconds = kDefaultAutosaveSeconds;
  if (Ini) {
    bool ok = false;
    const int value = Ini->value(QStringLiteral("AutosaveSeconds"), kDefaultAutosaveSeconds).toInt(&ok);
    if (ok && value >= 0) seconds = value;
  }
  recovery_->SetInterval(seconds);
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
  connect(recovery_, &RecoveryKeeper::Settled, this, settled);
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(app, &QGuiApplication::commitDataRequest, this, [this] { recovery_->WriteNow(); });
    connect(app, &QCoreApplication::aboutToQuit, this, [this] { recovery_->WriteNow(); });
  }
}

void Tfrm_main::QuitKeepingWork() {
  recovery_->WriteNow();
  try {
    FormClose();
  } catch (const std::exception& error) {
    Warn(QString::fromStdString(error.what()));
  }
  closeApproved_ = true;
  // Leaves every event loop, a dialog's included.
  QCoreApplication::exit(0);
}

void Tfrm_main::OfferRecovery() {
  const std::string table = ToPath(AbsoluteFilePath(FromPath(MainFile->FileName())));
  const std::vector<recovery::FileInfo> found = recovery::Find(recovery::Directory(), table);
  if (found.empty()) return;
  const recovery::FileInfo& newest = found.front();

  // In the interface's language and its way of writing dates.
  const QString when =
      QLocale().toString(QDateTime::fromSecsSinceEpoch(newest.writtenAt), QLocale::ShortFormat);
  QStringList lines;
  lines.append(tr("Unsaved translations of this table from %1 were found (%2 entries).")
                   .arg(when)
                   .arg(static_cast<qulonglong>(newest.entries)));
  if (!(recovery::StampOf(table) == newest.stamp)) lines.append(tr("The table has changed since then."));
  if (found.size() > 1)
    lines.append(tr("%1 older recovery files of this table are kept as well.").arg(found.size() - 1));
  lines.append(tr("Restore them?"));
  enum { kRestore, kDiscard, kDecideLater };
  const int answer =
      prompts_->Choose(this, msg::Tr(msg::kConfirmation), lines.join(QLatin1Char('\n')),
                       {tr("Restore"), tr("Discard"), tr("Decide later")}, kRestore, kDecideLater);
  if (answer == kDiscard) {
    for (const recovery::FileInfo& file : found) recovery::Remove(file.file);
    return;
  }
  if (answer != kRestore) return;

  {
    WaitCursor cursor;
    BusyGuard busy(BusySetter());
    ProgressPanel panel(pnl_progress, ProgressBar1, 0);
    session_->Restore(newest.file, Progress(ProgressBar1).Fn());
  }
  RefreshStr();
  // The restored file goes once this run has written its own.
  recovery_->Adopt(newest.file);
  recovery_->Edited();
  recovery_->WriteSoon();
}

}  // namespace quorvel
