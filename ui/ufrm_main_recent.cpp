// File → Open recent: the last tables the user opened, newest first, kept in the settings.
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

#include "ui/messages.h"
#include "ui/ufrm_main.h"

namespace quorvel {

namespace {

QSettings RecentStore() {
  return QSettings(QString::fromUtf8(msg::kOrganisation), QString::fromUtf8(msg::kApplicationTitle));
}

const QString kRecentKey = QStringLiteral("RecentFiles/Files");

// The list as stored, cleaned: absolute paths, each once, at most `limit`.
QStringList Cleaned(const QStringList& paths, int limit) {
  QStringList cleaned;
  for (const QString& path : paths) {
    if (path.trimmed().isEmpty()) continue;
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (!cleaned.contains(absolute)) cleaned.append(absolute);
    if (cleaned.size() == limit) break;
  }
  return cleaned;
}

void Store(const QStringList& files) {
  QSettings store = RecentStore();
  store.setValue(kRecentKey, files);
}

}  // namespace

void Tfrm_main::CreateRecentMenu(QMenu* file) {
  mnu_recent = file->addMenu(tr("Open recent"));
  mnu_recent->setObjectName(QStringLiteral("mnu_recent"));
  act_clear_recent = new QAction(tr("Clear list"), this);
  act_clear_recent->setObjectName(QStringLiteral("act_clear_recent"));
  connect(act_clear_recent, &QAction::triggered, this,
          [this] { Invoke(act_clear_recent, [this] { act_clear_recentExecute(); }); });
  recentFiles_ = Cleaned(RecentStore().value(kRecentKey).toStringList(), kRecentCount);
  // A file can appear or vanish while the program runs: the entries are checked when shown.
  connect(mnu_recent, &QMenu::aboutToShow, this, &Tfrm_main::RebuildRecentMenu);
  RebuildRecentMenu();
}

void Tfrm_main::RebuildRecentMenu() {
  mnu_recent->clear();
  for (int i = 0; i < recentFiles_.size(); ++i) {
    const QString path = recentFiles_[i];
    // "&1" to "&9", then "1&0": a key for each entry, and "&" in a path shown as it is.
    QString number = QString::number(i + 1);
    number.insert(number.size() - 1, QLatin1Char('&'));
    QString shown = QDir::toNativeSeparators(path);
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QAction* entry = mnu_recent->addAction(number + QLatin1Char(' ') + shown);
    entry->setObjectName(QStringLiteral("act_recent_%1").arg(i));
    entry->setData(path);
    entry->setEnabled(QFileInfo(path).isFile());
    connect(entry, &QAction::triggered, this, [this, path] { OpenRecent(path); });
  }
  if (!recentFiles_.isEmpty()) mnu_recent->addSeparator();
  mnu_recent->addAction(act_clear_recent);
  act_clear_recent->setEnabled(!recentFiles_.isEmpty());
  mnu_recent->setEnabled(!recentFiles_.isEmpty());
}

void Tfrm_main::RememberRecentFile(const QString& path) {
  QStringList files = recentFiles_;
  files.prepend(path);
  recentFiles_ = Cleaned(files, kRecentCount);
  Store(recentFiles_);
  RebuildRecentMenu();
}

void Tfrm_main::act_clear_recentExecute() {
  recentFiles_.clear();
  Store(recentFiles_);
  RebuildRecentMenu();
}

void Tfrm_main::OpenRecent(const QString& path) {
  // Like "Open file", but a table already open is closed first, with the close command's
  // question about unsaved translations.
  Invoke(nullptr, [this, path] {
    if (PROGRESS) return;
    if (MainFile) {
      act_close_file->trigger();
      if (MainFile) return;  // the user kept the table
    }
    dlg_open.fileName = path;
    OpenChosenFile(path);
  });
}

}  // namespace quorvel
