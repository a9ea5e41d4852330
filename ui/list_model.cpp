#include "ui/list_model.h"

#include <QBrush>
#include <QColor>
#include <QCoreApplication>

#include "ui/ui_text.h"

namespace quorvel {

namespace {
constexpr std::array<const char*, 4> kCaptions = {QT_TRANSLATE_NOOP("quorvel::TListViewModel", "ID"), "*",
                                                  QT_TRANSLATE_NOOP("quorvel::TListViewModel", "Type"),
                                                  QT_TRANSLATE_NOOP("quorvel::TListViewModel", "ID Name")};
// After the four columns above: a warning sign for entries with warnings.
constexpr int kWarningsColumn = 4;
}  // namespace

TListViewModel::TListViewModel(const std::unique_ptr<TMainFile>& file, QObject* parent)
    : QAbstractTableModel(parent), file_(file) {}

void TListViewModel::SetWarningsOf(std::function<QString(const TMainEntry&)> warningsOf) {
  warningsOf_ = std::move(warningsOf);
}

void TListViewModel::SetRowCount(int rows) {
  // A reset makes the view ask for every row again, which is what a new view of the table needs.
  beginResetModel();
  rows_ = rows;
  endResetModel();
}

const TMainEntry* TListViewModel::EntryOf(int row) const {
  // After a failed open the row count can exceed the view; such rows draw empty.
  if (!file_ || row < 0 || static_cast<std::size_t>(row) >= file_->ViewCount()) return nullptr;
  return &file_->ViewItemAt(row);
}

QString TListViewModel::CellText(const TMainEntry& entry, int column) {
  switch (column) {
    case 0:
      return QString::number(entry.ID);
    case 1:
      return entry.Edited ? QStringLiteral("*") : QString();
    case 2:
      return QString::number(entry.ItemType);
    default:
      return OneLine(entry.ItemText);
  }
}

std::array<QString, 4> TListViewModel::ListView_IDData(int row) const {
  const TMainEntry* entry = EntryOf(row);
  if (!entry) return {};
  return {CellText(*entry, 0), CellText(*entry, 1), CellText(*entry, 2), CellText(*entry, 3)};
}

bool TListViewModel::ListView_IDCustomDrawItem(int row) const {
  const TMainEntry* entry = EntryOf(row);
  return entry && entry->Edited;
}

int TListViewModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

int TListViewModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kWarningsColumn + 1;
}

QVariant TListViewModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  switch (role) {
    case Qt::DisplayRole: {
      // Only the cell being drawn is asked for, not the whole row.
      const TMainEntry* entry = EntryOf(index.row());
      if (index.column() == kWarningsColumn)
        return entry && warningsOf_ && !warningsOf_(*entry).isEmpty() ? QStringLiteral("⚠") : QString();
      return entry ? CellText(*entry, index.column()) : QString();
    }
    case Qt::ToolTipRole: {
      const TMainEntry* entry = EntryOf(index.row());
      if (index.column() == kWarningsColumn && entry && warningsOf_) return warningsOf_(*entry);
      return {};
    }
    case Qt::ForegroundRole:
      if (ListView_IDCustomDrawItem(index.row())) return QBrush(QColor(255, 0, 0));
      return {};
    case Qt::TextAlignmentRole:
      if (index.column() == 1 || index.column() == kWarningsColumn) return int(Qt::AlignCenter);
      return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
      return {};
  }
}

QVariant TListViewModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section > kWarningsColumn) return {};
  if (section == kWarningsColumn) {
    if (role == Qt::DisplayRole) return QStringLiteral("⚠");
    if (role == Qt::ToolTipRole) return tr("Warnings");
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    return {};
  }
  if (role == Qt::DisplayRole)
    return QCoreApplication::translate("quorvel::TListViewModel",
                                       kCaptions[static_cast<std::size_t>(section)]);
  if (role == Qt::TextAlignmentRole)
    return int((section == 1 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
  return {};
}

Qt::ItemFlags TListViewModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

}  // namespace quorvel
