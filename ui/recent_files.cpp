/*
 * Keeps the recent-files list in memory and in the settings. Every change stores the whole list at
 * once.
 */
#include "ui/recent_files.h"

#include <QDir>
#include <QFileInfo>

#include "ui/editor_settings.h"

namespace quorvel {

QStringList RecentFiles::Cleaned(const QStringList& paths, int limit) {
  QStringList cleaned;
  for (const QString& path : paths) {
    if (path.trimmed().isEmpty()) continue;
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (!cleaned.contains(absolute)) cleaned.append(absolute);
    // The check runs after appending, so at most limit paths are kept; a limit of 0 or less never
    // matches and nothing is cut.
    if (cleaned.size() == limit) break;
  }
  return cleaned;
}

RecentFiles::RecentFiles() : files_(Cleaned(EditorSettings::StoredRecentFiles(), kCount)) {}

void RecentFiles::Remember(const QString& path) {
  QStringList files = files_;
  // Placed first before cleaning, so an earlier copy of the same path is the one dropped.
  files.prepend(path);
  files_ = Cleaned(files, kCount);
  EditorSettings::StoreRecentFiles(files_);
}

void RecentFiles::Clear() {
  files_.clear();
  EditorSettings::StoreRecentFiles(files_);
}

}  // namespace quorvel
