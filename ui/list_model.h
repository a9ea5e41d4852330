// The rows behind `ListView_ID`. It holds no texts, only a row count and the table it shows,
// and asks the table for a row when the view draws it, so a table of any size opens and
// scrolls at the cost of the visible rows.
#pragma once

#include <QAbstractTableModel>
#include <array>
#include <cstdint>
#include <functional>

#include "model/unt_translation.h"
#include "ui/list_column.h"

namespace quorvel {

class TListViewModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TListViewModel(QObject* parent = nullptr);

  // The table whose view the rows show; null when none is. The caller keeps it alive while it
  // is set, and sets it again (or null) before it goes.
  void SetFile(const TMainFile* file);

  // The row count is set explicitly (not read from the table), so the list can stay empty while
  // a batch run holds a table.
  void SetRowCount(int rows);
  // Takes row `row` out of the list; `takeOut` removes it from the table's view meanwhile.
  void RemoveRow(int row, const std::function<void()>& takeOut);

  // Whether an entry (by ID) has warnings, and its warnings as one text: the Warnings column
  // shows a warning sign for them, and the text as its tool tip. Both only read what is known.
  void SetWarningsOf(std::function<bool(std::int32_t)> hasWarnings,
                     std::function<QString(std::int32_t)> warningsOf);
  // The note mark's column is one of the list's only while the user shows it (the last one).
  void SetNoteColumn(bool shown);
  bool HasNoteColumn() const { return noteColumn_; }

  // The four texts of row `row`: ID, edited mark, type, original text on one line.
  std::array<QString, kTextColumns> ListView_IDData(int row) const;
  // Whether the row is drawn in red: its edited mark reads "*".
  bool ListView_IDCustomDrawItem(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  const TMainEntry* EntryOf(int row) const;
  static QString CellText(const TMainEntry& entry, ListColumn column);

  const TMainFile* file_ = nullptr;
  int rows_ = 0;
  std::function<bool(std::int32_t)> hasWarnings_;
  std::function<QString(std::int32_t)> warningsOf_;
  bool noteColumn_ = false;
};

}  // namespace quorvel
