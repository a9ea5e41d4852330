// File → Open recent: the menu of the last tables the user opened (RecentFiles).
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include "ui/recent_files.h"
#include "ui/ufrm_main.h"

namespace quorvel {

void Tfrm_main::CreateRecentMenu(QMenu* file) {
  mnu_recent = file->addMenu(tr("Open recent"));
  mnu_recent->setObjectName(QStringLiteral("mnu_recent"));
  act_clear_recent = new QAction(tr("Clear list"), this);
  act_clear_recent->setObjectName(QStringLiteral("act_clear_recent"));
  connect(act_clear_recent, &QAction::triggered, this,
          [this] { Invoke(act_clear_recent, [this] { act_clear_recentExecute(); }); });
  recentFiles_ = std::make_unique<quorvel::RecentFiles>();
  // A file can appear or vanish while the program runs: the entries are checked when shown.
  connect(mnu_recent, &QMenu::aboutToShow, this, &Tfrm_main::RebuildRecentMenu);
  RebuildRecentMenu();
}

const QStringList& Tfrm_main::RecentFiles() const {
  return recentFiles_->Files();
}

void Tfrm_main::RebuildRecentMenu() {
  const QStringList& files = recentFiles_->Files();
  mnu_recent->clear();
  for (int i = 0; i < files.size(); ++i) {
    const QString path = files[i];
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
  if (!files.isEmpty()) mnu_recent->addSeparator();
  mnu_recent->addAction(act_clear_recent);
  act_clear_recent->setEnabled(!files.isEmpty());
  mnu_recent->setEnabled(!files.isEmpty());
}

void Tfrm_main::RememberRecentFile(const QString& path) {
  recentFiles_->Remember(path);
  RebuildRecentMenu();
}

void Tfrm_main::act_clear_recentExecute() {
  recentFiles_->Clear();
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
