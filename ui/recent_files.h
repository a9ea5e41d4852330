// The tables the user opened last, newest first, kept in the settings: absolute paths, each
// once, at most kCount. The window's "Open recent" menu shows them.
#pragma once

#include <QString>
#include <QStringList>

namespace quorvel {

class RecentFiles {
 public:
  static constexpr int kCount = 10;

  // The list as the settings keep it, cleaned.
  RecentFiles();

  const QStringList& Files() const { return files_; }
  // `path` goes first (once); the list is kept at once.
  void Remember(const QString& path);
  void Clear();

  // The list as stored, cleaned: absolute paths, each once, at most `limit`.
  static QStringList Cleaned(const QStringList& paths, int limit);

 private:
  QStringList files_;
};

}  // namespace quorvel
