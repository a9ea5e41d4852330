/*
 * Shows a project as a tree in a QStandardItemModel, seen through a sorting proxy that can hide
 * finished rows. SetProject builds folder rows on demand from relative paths and adds one row per
 * table. For each table it keeps the read counts, the live counts and whether reading failed; live
 * counts, when present, win over the rest. Each change to a table repaints its row and then resums
 * every folder above it up to the root. Columns sort by a separate role holding numbers and dates
 * rather than text, and failed tables hold -1 there.
 */
#include "ui/project_overview.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/core_texts.h"

namespace quorvel {

namespace {

// What the columns sort by: the number, not its text.
constexpr int kSortRole = Qt::UserRole + 1;
// On the first column: the table's index in the project, -1 for a folder.
constexpr int kIndexRole = Qt::UserRole + 2;
// On the first column: nothing left to translate or review.
constexpr int kFinishedRole = Qt::UserRole + 3;
// On the translated column: the share translated, 0 to 1 (absent: nothing to draw).
constexpr int kShareRole = Qt::UserRole + 4;

// The share translated as a bar with its percentage over it.
class ShareDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // A cell with no share is painted as usual. Otherwise the background is painted with the text
  // removed, then a framed bar filled to the share of its inner width, with the percentage centred
  // over it. An inner width of 100 and a share of 0.426 fill 42 pixels.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QVariant share = index.data(kShareRole);
    if (!share.isValid()) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    plain.text.clear();
    QStyledItemDelegate::paint(painter, plain, index);
    const QRect frame = option.rect.adjusted(2, 2, -2, -2);
    painter->save();
    painter->setPen(option.palette.color(QPalette::Mid));
    painter->setBrush(option.palette.color(QPalette::Base));
    painter->drawRect(frame.adjusted(0, 0, -1, -1));
    QRect done = frame.adjusted(1, 1, -1, -1);
    done.setWidth(static_cast<int>(done.width() * std::clamp(share.toDouble(), 0.0, 1.0)));
    painter->fillRect(done, QColor(0x6c, 0xb8, 0x5a));
    painter->setPen(option.palette.color(QPalette::Text));
    painter->setFont(option.font);
    painter->drawText(frame, Qt::AlignCenter, index.data(Qt::DisplayRole).toString());
    painter->restore();
  }
};

// Hides finished tables when asked; folders and tables that failed always stay.
class FinishedFilter : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  // invalidateFilter makes the proxy run filterAcceptsRow again for every row.
  void SetHideFinished(bool hide) {
    hide_ = hide;
    invalidateFilter();
  }

 protected:
  // Only finished tables are rejected: folders and the root carry index -1, and failed tables have
  // kFinishedRole false.
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    if (!hide_) return true;
    const QModelIndex first = sourceModel()->index(row, 0, parent);
    return first.data(kIndexRole).toInt() < 0 || !first.data(kFinishedRole).toBool();
  }

 private:
  bool hide_ = false;
};

// Grouped as the user's locale writes numbers.
QString Count(std::uint64_t n) {
  return QLocale().toString(static_cast<qulonglong>(n));
}

// Rethrows to learn the error's type: a damaged table gets a reason with its counts, and any other
// error the generic text.
QString ReasonOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const project::DamagedTable& damaged) {
    if (damaged.NoHeader()) return ProjectOverview::tr("Not a string table: shorter than a table's header");
    return ProjectOverview::tr(
               "Damaged or not a string table: %1 of the %2 entries its header declares could be read")
        .arg(damaged.EntriesRead())
        .arg(damaged.EntriesDeclared());
  } catch (...) {
  }
  return ErrorText(error);
}

}  // namespace

// The tree shows the proxy, not the model, so indexes from the view are mapped back to the source
// before their roles are read.
ProjectOverview::ProjectOverview(QWidget* parent)
    : QWidget(parent),
      model_(new QStandardItemModel(this)),
      proxy_(new FinishedFilter(this)),
      tree_(new QTreeView(this)) {
  setObjectName(QStringLiteral("pnl_project_overview"));
  model_->setHorizontalHeaderLabels({tr("Table"), tr("Entries"), tr("Translated"), tr("To review"),
                                     tr("Untranslated"), tr("Warnings"), tr("Words to translate"),
                                     tr("Last saved")});
  proxy_->setSourceModel(model_);
  proxy_->setSortRole(kSortRole);
  proxy_->setSortCaseSensitivity(Qt::CaseInsensitive);
  tree_->setObjectName(QStringLiteral("tree_project"));
  tree_->setModel(proxy_);
  tree_->setItemDelegateForColumn(kTranslated, new ShareDelegate(tree_));
  tree_->setSortingEnabled(true);
  tree_->sortByColumn(-1, Qt::AscendingOrder);  // the project's own order until a header is clicked
  tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree_->setUniformRowHeights(true);
  tree_->header()->setStretchLastSection(false);
  // Any column of an activated row works, since it is moved to column 0, where the index role
  // lives; folder rows, with index -1, open nothing.
  connect(tree_, &QTreeView::activated, this, [this](const QModelIndex& index) {
    const int table = proxy_->mapToSource(index.siblingAtColumn(0)).data(kIndexRole).toInt();
    if (table >= 0)
      Q_EMIT OpenRequested(QString::fromStdString(tables_[static_cast<std::size_t>(table)].path));
  });

  progress_ = new QLabel(this);
  progress_->setObjectName(QStringLiteral("lbl_project_progress"));
  hideFinished_ = new QCheckBox(tr("Hide finished"), this);
  hideFinished_->setObjectName(QStringLiteral("chk_hide_finished"));
  connect(hideFinished_, &QCheckBox::toggled, this,
          [this](bool hide) { static_cast<FinishedFilter*>(proxy_)->SetHideFinished(hide); });

  auto* bar = new QHBoxLayout;
  bar->addWidget(hideFinished_);
  bar->addStretch();
  bar->addWidget(progress_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addLayout(bar);
  layout->addWidget(tree_);
}

// Removing the rows deletes their items, so the pointers held in tables_, folders_, sums_ and
// root_ are cleared with them.
void ProjectOverview::Clear() {
  model_->removeRows(0, model_->rowCount());
  tables_.clear();
  folders_.clear();
  sums_.clear();
  root_ = nullptr;
  open_ = -1;
  progress_->clear();
}

// Finds or creates the row for a folder path relative to the root, creating its parents first by
// recursion. For a/b/c it asks for a/b, which asks for a, whose parent is the empty path, the
// root. Each new folder starts with a zero sum.
QStandardItem* ProjectOverview::FolderItem(const QString& relativeFolder) {
  if (relativeFolder.isEmpty()) return root_;
  if (const auto found = folders_.find(relativeFolder); found != folders_.end()) return found->second;
  const qsizetype slash = relativeFolder.lastIndexOf(QLatin1Char('/'));
  QStandardItem* parent = FolderItem(slash < 0 ? QString() : relativeFolder.left(slash));
  QList<QStandardItem*> row;
  row.append(new QStandardItem(relativeFolder.mid(slash + 1)));
  for (int column = 1; column < kColumns; ++column) row.append(new QStandardItem);
  // -1 marks a folder for the filter, the activation and the summing.
  row.first()->setData(-1, kIndexRole);
  row.first()->setData(relativeFolder.mid(slash + 1), kSortRole);
  parent->appendRow(row);
  folders_.emplace(relativeFolder, row.first());
  sums_.emplace(row.first(), project::TableCounts{});
  return row.first();
}

// Rebuilds from scratch. The root row shows the folder's last name, or the whole path when that
// name is empty, as for "/".
void ProjectOverview::SetProject(const QString& root, const std::vector<std::string>& tables) {
  Clear();
  QList<QStandardItem*> rootRow;
  const QString rootName = QFileInfo(root).fileName();
  rootRow.append(new QStandardItem(rootName.isEmpty() ? root : rootName));
  for (int column = 1; column < kColumns; ++column) rootRow.append(new QStandardItem);
  rootRow.first()->setData(-1, kIndexRole);
  rootRow.first()->setToolTip(root);
  model_->appendRow(rootRow);
  root_ = rootRow.first();
  sums_.emplace(root_, project::TableCounts{});
  const std::string rootPath = root.toStdString();
  tables_.reserve(tables.size());
  for (std::size_t i = 0; i < tables.size(); ++i) {
    // The relative path decides the folder: for sub/name it is sub, and for a name directly under
    // the root it is the root.
    const QString relative = QString::fromStdString(project::RelativePath(rootPath, tables[i]));
    const qsizetype slash = relative.lastIndexOf(QLatin1Char('/'));
    QStandardItem* folder = FolderItem(slash < 0 ? QString() : relative.left(slash));
    QList<QStandardItem*> row;
    row.append(new QStandardItem(relative.mid(slash + 1)));
    for (int column = 1; column < kColumns; ++column) row.append(new QStandardItem);
    row.first()->setData(static_cast<int>(i), kIndexRole);
    row.first()->setData(relative.mid(slash + 1), kSortRole);
    row.first()->setToolTip(QString::fromStdString(tables[i]));
    folder->appendRow(row);
    // tables_ keeps the project's order, so index i here is the front's index i.
    tables_.push_back({tables[i], row.first(), std::nullopt, std::nullopt, false});
  }
  tree_->expandToDepth(0);
  for (int column = 0; column < kColumns; ++column) tree_->resizeColumnToContents(column);
  // Until rows arrive the label reads "Reading 0 of N"; with no tables, 0 is not below 0 and the
  // label stays empty.
  SetProgress(0, tables.size());
}

// Fills the number cells of a table or folder row and clears any red failure look. With no entries
// the share counts as 1, so it shows 100 %; 7 of 8 translated gives 0.875, shown as 87 %.
void ProjectOverview::ShowCounts(QStandardItem* first, const project::TableCounts& counts) {
  QStandardItem* parent = first->parent() ? first->parent() : model_->invisibleRootItem();
  const int row = first->row();
  auto set = [&](int column, std::uint64_t value) {
    QStandardItem* cell = parent->child(row, column);
    cell->setText(Count(value));
    cell->setData(static_cast<qlonglong>(value), kSortRole);
    cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cell->setForeground(QBrush());
    cell->setToolTip(QString());
  };
  set(kEntries, counts.entries);
  set(kToReview, counts.toReview);
  set(kUntranslated, counts.untranslated);
  set(kWarnings, counts.Warnings());
  set(kWords, counts.words);
  const double share = counts.entries == 0
                           ? 1.0
                           : static_cast<double>(counts.translated) / static_cast<double>(counts.entries);
  QStandardItem* translated = parent->child(row, kTranslated);
  // Rounded down, so that 100 % is shown only when every entry is translated.
  translated->setText(QStringLiteral("%1 %").arg(static_cast<int>(share * 100.0)));
  translated->setData(share, kShareRole);
  translated->setData(share, kSortRole);
  first->setData(counts.Finished(), kFinishedRole);
}

// Repaints one table from CountsOf. When it has no counts, the number cells keep what they showed,
// but the saved time is refreshed and the folders above are resummed.
void ProjectOverview::ShowTable(std::size_t index) {
  const Table& table = tables_[index];
  QStandardItem* first = table.item;
  QStandardItem* parent = first->parent();
  const int row = first->row();
  QStandardItem* saved = parent->child(row, kLastSaved);
  const QDateTime when = QFileInfo(QString::fromStdString(table.path)).lastModified();
  saved->setText(when.isValid() ? QLocale().toString(when, QLocale::ShortFormat) : QString());
  saved->setData(when, kSortRole);
  if (const std::optional<project::TableCounts> counts = CountsOf(index)) ShowCounts(first, *counts);
  SumUpFrom(first);
}

void ProjectOverview::SetRow(std::size_t index, const project::TableRow& row) {
  if (index >= tables_.size()) return;
  Table& table = tables_[index];
  // A failure clears the read counts and writes the reason into the Entries cell; Last saved keeps
  // its sort value.
  if (row.Failed()) {
    table.failed = true;
    table.read.reset();
    QStandardItem* parent = table.item->parent();
    const QString reason = ReasonOf(row.error);
    for (int column = 1; column < kColumns; ++column) {
      QStandardItem* cell = parent->child(table.item->row(), column);
      cell->setText(column == kEntries ? reason : QString());
      cell->setData(QVariant(), kShareRole);
      // Below every table that was read, whichever way a column sorts.
      if (column == kTranslated)
        cell->setData(-1.0, kSortRole);
      else if (column != kLastSaved)
        cell->setData(qlonglong{-1}, kSortRole);
      cell->setForeground(QColor(Qt::red));
    }
    table.item->setForeground(QColor(Qt::red));
    table.item->setToolTip(QString::fromStdString(table.path) + QLatin1Char('\n') + reason);
    // A failed table never counts as finished, so Hide finished keeps it shown.
    table.item->setData(false, kFinishedRole);
    SumUpFrom(table.item);
    return;
  }
  // A success can follow an earlier failure, so the flag and the name's colour are reset here;
  // ShowCounts resets the other cells.
  table.failed = false;
  table.item->setForeground(QBrush());
  table.read = row.counts;
  ShowTable(index);
}

// Live counts also clear the failure mark: the open table has counts even when its files could not
// be read.
void ProjectOverview::SetLiveCounts(std::size_t index, const project::TableCounts& counts) {
  if (index >= tables_.size()) return;
  tables_[index].live = counts;
  tables_[index].failed = false;
  ShowTable(index);
}

// Does nothing when there are no live counts, so it can be called on every change of open table.
void ProjectOverview::DropLiveCounts(std::size_t index) {
  if (index >= tables_.size() || !tables_[index].live) return;
  tables_[index].live.reset();
  ShowTable(index);
}

// Saving makes the live counts the read ones; live stays set until DropLiveCounts.
void ProjectOverview::KeepLiveCounts(std::size_t index) {
  if (index >= tables_.size() || !tables_[index].live) return;
  tables_[index].read = tables_[index].live;
  ShowTable(index);
}

// Live first, then nothing if the table failed, then read, which is nullopt until its row arrives.
std::optional<project::TableCounts> ProjectOverview::CountsOf(std::size_t index) const {
  const Table& table = tables_[index];
  if (table.live) return table.live;
  if (table.failed) return std::nullopt;
  return table.read;
}

// Walks from the item's parent up to the root. At each level, folder children add their stored
// sums, tables add their CountsOf, and unread tables add nothing. Lower folders are summed first,
// so each parent sees fresh sums; the latest valid saved time among the children becomes the
// folder's.
void ProjectOverview::SumUpFrom(QStandardItem* item) {
  for (QStandardItem* folder = item->parent(); folder != nullptr; folder = folder->parent()) {
    project::TableCounts sum;
    QDateTime latest;
    for (int row = 0; row < folder->rowCount(); ++row) {
      const QStandardItem* child = folder->child(row, 0);
      const int index = child->data(kIndexRole).toInt();
      if (index < 0) {
        sum += sums_[child];
      } else if (const std::optional<project::TableCounts> counts =
                     CountsOf(static_cast<std::size_t>(index))) {
        sum += *counts;
      }
      const QDateTime when = folder->child(row, kLastSaved)->data(kSortRole).toDateTime();
      if (when.isValid() && (!latest.isValid() || when > latest)) latest = when;
    }
    sums_[folder] = sum;
    ShowCounts(folder, sum);
    QStandardItem* parent = folder->parent() ? folder->parent() : model_->invisibleRootItem();
    QStandardItem* saved = parent->child(folder->row(), kLastSaved);
    saved->setText(latest.isValid() ? QLocale().toString(latest, QLocale::ShortFormat) : QString());
    saved->setData(latest, kSortRole);
  }
}

// With done 120 and total 480 the label reads "Reading 120 of 480 tables"; done at or above total
// clears it.
void ProjectOverview::SetProgress(std::size_t done, std::size_t total) {
  progress_->setText(done < total ? tr("Reading %1 of %2 tables").arg(done).arg(total) : QString());
}

// Out-of-range values, -1 included, are ignored, so SetOpenTable can pass -1 straight through.
void ProjectOverview::SetBold(int index, bool bold) {
  if (index < 0 || static_cast<std::size_t>(index) >= tables_.size()) return;
  QStandardItem* first = tables_[static_cast<std::size_t>(index)].item;
  for (int column = 0; column < kColumns; ++column) {
    QStandardItem* cell = first->parent()->child(first->row(), column);
    QFont font = cell->font();
    font.setBold(bold);
    cell->setFont(font);
  }
}

// The same index does nothing; otherwise the old row is unbolded before the new one is bolded.
void ProjectOverview::SetOpenTable(int index) {
  if (index == open_) return;
  SetBold(open_, false);
  open_ = index;
  SetBold(open_, true);
}

}  // namespace quorvel
