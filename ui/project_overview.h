// The project's overview: a tree of its folders and tables with each one's counts, folders
// summing what lies under them and the root row the whole project. Rows are filled as their
// counts arrive; the open table is drawn in bold and its row shows the counts it is given.
#pragma once

#include <QString>
#include <QWidget>
#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "project/project_counts.h"

class QCheckBox;
class QLabel;
class QModelIndex;
class QSortFilterProxyModel;
class QStandardItem;
class QStandardItemModel;
class QTreeView;

namespace quorvel {

class ProjectOverview : public QWidget {
  Q_OBJECT

 public:
  enum Column {
    kTable,
    kEntries,
    kTranslated,
    kToReview,
    kUntranslated,
    kWarnings,
    kWords,
    kLastSaved,
    kColumns
  };

  explicit ProjectOverview(QWidget* parent = nullptr);

  // Lists the tables of the folder `root` (full paths, in the project's order), none counted yet.
  void SetProject(const QString& root, const std::vector<std::string>& tables);
  void Clear();
  // A table's counts as read, or why it could not be read.
  void SetRow(std::size_t index, const project::TableRow& row);
  // The counts of the open table as it is edited.
  void SetLiveCounts(std::size_t index, const project::TableCounts& counts);
  // The open table goes back to the counts last read from its files (closed without saving).
  void DropLiveCounts(std::size_t index);
  // The live counts are now those of the files (the table was saved).
  void KeepLiveCounts(std::size_t index);
  // "Reading 120 of 480 tables"; done == total hides it.
  void SetProgress(std::size_t done, std::size_t total);
  // The table drawn in bold; -1 for none.
  void SetOpenTable(int index);

  std::size_t TableCount() const { return tables_.size(); }
  const std::string& TablePath(std::size_t index) const { return tables_[index].path; }
  // What is known of a table's counts: nullopt while it is being read or when it failed.
  std::optional<project::TableCounts> CountsOf(std::size_t index) const;
  bool Failed(std::size_t index) const { return tables_[index].failed; }
  // What a row of the tree shows in a column (the view's order, after sorting and hiding).
  QTreeView* Tree() const { return tree_; }
  QCheckBox* HideFinishedBox() const { return hideFinished_; }

 Q_SIGNALS:
  // The user asked for this table (double click or Enter).
  void OpenRequested(const QString& path);

 private:
  struct Table {
    std::string path;
    QStandardItem* item = nullptr;  // its first column
    std::optional<project::TableCounts> read;
    std::optional<project::TableCounts> live;
    bool failed = false;
  };
  QStandardItem* FolderItem(const QString& relativeFolder);
  void ShowCounts(QStandardItem* first, const project::TableCounts& counts);
  void ShowTable(std::size_t index);
  // Sums the folders from `item`'s parent up to the root.
  void SumUpFrom(QStandardItem* item);
  void SetBold(int index, bool bold);

  QStandardItemModel* model_;
  QSortFilterProxyModel* proxy_;
  QTreeView* tree_;
  QLabel* progress_;
  QCheckBox* hideFinished_;
  std::vector<Table> tables_;
  std::unordered_map<QString, QStandardItem*> folders_;
  std::unordered_map<const QStandardItem*, project::TableCounts> sums_;
  QStandardItem* root_ = nullptr;
  int open_ = -1;
};

}  // namespace quorvel
