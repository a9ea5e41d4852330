/*
 * Serves the list's cells on demand from the table's view. Each data or header call maps the
 * section to a ListColumn and hands review columns to ReviewCellData or ReviewHeaderData. It
 * answers the ID, edited mark, type, text and Warnings columns itself. The row count comes from
 * SetRowCount, while EntryOf checks each row against the view, so rows beyond the view give empty
 * cells. The note mark's column exists only between SetNoteColumn(true) and SetNoteColumn(false),
 * added or taken away at the end so the other sections keep their numbers.
 */
#include "ui/list_model.h"

#include <QBrush>
#include <QColor>
#include <QCoreApplication>

#include "ui/review_cells.h"
#include "ui/ui_text.h"

namespace quorvel {

namespace {
// Captions of the first kTextColumns sections, by section number; the edited mark's caption "*" is
// not marked for translation and is passed to translate as it stands.
constexpr std::array<const char*, kTextColumns> kCaptions = {
    QT_TRANSLATE_NOOP("quorvel::TListViewModel", "ID"), "*",
    QT_TRANSLATE_NOOP("quorvel::TListViewModel", "Type"),
    QT_TRANSLATE_NOOP("quorvel::TListViewModel", "ID Name")};

// Upper bound in bytes of the start of a text that Utf8Prefix hands on for one list cell, so a
// long original costs only this much conversion each time the cell is drawn.
constexpr std::size_t kCellBytes = 4096;

// Section numbers are cast straight to ListColumn values, so sections and the enum must share
// their order; the note mark's column can come and go without moving any other section only
// because it is last.
ListColumn ColumnAt(int section) {
  return static_cast<ListColumn>(section);
}

}  // namespace

TListViewModel::TListViewModel(QObject* parent) : QAbstractTableModel(parent) {}

// Resets the model, so views drop what they hold and ask again against the new table; the row
// count set by SetRowCount is not touched.
void TListViewModel::SetFile(const TMainFile* file) {
  beginResetModel();
  file_ = file;
  endResetModel();
}

void TListViewModel::SetWarningsOf(std::function<bool(std::int32_t)> hasWarnings,
                                   std::function<QString(std::int32_t)> warningsOf) {
  hasWarnings_ = std::move(hasWarnings);
  warningsOf_ = std::move(warningsOf);
}

void TListViewModel::SetRowCount(int rows) {
  // A reset makes the view ask for every row again, which is what a new view of the table needs.
  beginResetModel();
  rows_ = rows;
  endResetModel();
}

// A row outside 0..rows_-1 is ignored. takeOut runs between begin and end, so the table's view and
// the list shrink together: with 10 rows and row 3, rows 4..9 move up and the count becomes 9.
void TListViewModel::RemoveRow(int row, const std::function<void()>& takeOut) {
  if (row < 0 || row >= rows_) return;
  beginRemoveRows({}, row, row);
  takeOut();
  --rows_;
  endRemoveRows();
}

const TMainEntry* TListViewModel::EntryOf(int row) const {
  // After a failed open the row count can exceed the view; such rows draw empty.
  if (!file_ || row < 0 || static_cast<std::size_t>(row) >= file_->ViewCount()) return nullptr;
  return &file_->ViewItemAt(row);
}

// Only the four text columns have text here; any other column yields an empty string.
QString TListViewModel::CellText(const TMainEntry& entry, ListColumn column) {
  switch (column) {
    case ListColumn::Id:
      return QString::number(entry.ID);
    case ListColumn::Edited:
      return entry.Edited ? QStringLiteral("*") : QString();
    case ListColumn::Type:
      return QString::number(entry.ItemType);
    case ListColumn::Text:
      // A cell shows one line of a few hundred characters at most: only the start of a long text
      // is converted.
      return OneLine(Utf8Prefix(entry.ItemText, kCellBytes));
    default:
      break;
  }
  return {};
}

// Gives all kTextColumns texts of a row, or all of them empty when the row has no entry in the
// view.
std::array<QString, kTextColumns> TListViewModel::ListView_IDData(int row) const {
  std::array<QString, kTextColumns> texts;
  if (const TMainEntry* entry = EntryOf(row))
    for (int column = 0; column < kTextColumns; ++column)
      texts[static_cast<std::size_t>(column)] = CellText(*entry, ColumnAt(column));
  return texts;
}

bool TListViewModel::ListView_IDCustomDrawItem(int row) const {
  const TMainEntry* entry = EntryOf(row);
  return entry && entry->Edited;
}

// A flat table: only the invisible root has rows.
int TListViewModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

static_assert(SectionOf(ListColumn::Note) == kListColumns - 1, "the note mark's column comes and goes last");

// Returns at once when the column is already in the wanted state, so no empty insert or remove is
// announced. The flag changes between begin and end, so columnCount gives the old count before and
// the new one after, e.g. kListColumns - 1 then kListColumns.
void TListViewModel::SetNoteColumn(bool shown) {
  if (shown == noteColumn_) return;
  const int section = SectionOf(ListColumn::Note);
  if (shown) {
    beginInsertColumns({}, section, section);
    noteColumn_ = true;
    endInsertColumns();
  } else {
    beginRemoveColumns({}, section, section);
    noteColumn_ = false;
    endRemoveColumns();
  }
}

int TListViewModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return noteColumn_ ? kListColumns : kListColumns - 1;
}

// Review columns are answered by ReviewCellData first. Only a ForegroundRole it leaves invalid
// falls through to the switch, so an edited row stays red in those columns too; their other roles
// return whatever it gave.
QVariant TListViewModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (IsReviewColumn(ColumnAt(index.column()))) {
    const TMainEntry* entry = EntryOf(index.row());
    QVariant value = entry ? ReviewCellData(*file_, *entry, ColumnAt(index.column()), role) : QVariant();
    // The row's own colour where the column has none.
    if (value.isValid() || role != Qt::ForegroundRole) return value;
  }
  switch (role) {
    case Qt::DisplayRole: {
      // Only the cell being drawn is asked for, not the whole row.
      const TMainEntry* entry = EntryOf(index.row());
      // The Warnings column shows its sign only when SetWarningsOf supplied a function; with none
      // set the cell stays empty.
      if (ColumnAt(index.column()) == ListColumn::Warnings)
        return entry && hasWarnings_ && hasWarnings_(entry->ID) ? QStringLiteral("⚠") : QString();
      return entry ? CellText(*entry, ColumnAt(index.column())) : QString();
    }
    case Qt::ToolTipRole: {
      const TMainEntry* entry = EntryOf(index.row());
      if (ColumnAt(index.column()) == ListColumn::Warnings && entry && warningsOf_)
        return warningsOf_(entry->ID);
      return {};
    }
    case Qt::ForegroundRole:
      // Edited rows are drawn red in every column that has no colour of its own.
      if (ListView_IDCustomDrawItem(index.row())) return QBrush(QColor(255, 0, 0));
      return {};
    case Qt::TextAlignmentRole:
      if (ColumnAt(index.column()) == ListColumn::Edited || ColumnAt(index.column()) == ListColumn::Warnings)
        return int(Qt::AlignCenter);
      return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
      return {};
  }
}

// Sections at or past columnCount() are refused, so the note mark's column has no header while it
// is hidden. Review and Warnings sections are answered before kCaptions is read; the rest take
// their caption by section number.
QVariant TListViewModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  if (IsReviewColumn(ColumnAt(section))) return ReviewHeaderData(ColumnAt(section), role);
  if (ColumnAt(section) == ListColumn::Warnings) {
    if (role == Qt::DisplayRole) return QStringLiteral("⚠");
    if (role == Qt::ToolTipRole) return tr("Warnings");
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    return {};
  }
  if (role == Qt::DisplayRole)
    return QCoreApplication::translate("quorvel::TListViewModel",
                                       kCaptions[static_cast<std::size_t>(section)]);
  if (role == Qt::TextAlignmentRole)
    return int((ColumnAt(section) == ListColumn::Edited ? Qt::AlignHCenter : Qt::AlignLeft) |
               Qt::AlignVCenter);
  return {};
}

// Cells can be selected but never edited; an invalid index has no flags.
Qt::ItemFlags TListViewModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

}  // namespace quorvel
