// The rows behind `ListView_ID`. It holds no texts, only a row count and the window's model
// slot, and asks the model for a row when the view draws it, so a table of any size opens and
// scrolls at the cost of the visible rows.
#pragma once

#include <QAbstractTableModel>
#include <array>
#include <functional>
#include <memory>

#include "model/unt_translation.h"

namespace quorvel {

class TListViewModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  // `file` is the window's MainFile: whatever table it holds at drawing time is asked.
  explicit TListViewModel(const std::unique_ptr<TMainFile>& file, QObject* parent = nullptr);

  // The row count is set explicitly (not read from the model), so the list can stay empty while
  // a batch run holds a table.
  void SetRowCount(int rows);

  // The warnings of an entry as one text, empty when it has none: the last column shows a
  // warning sign for them, and the text as its tool tip.
  void SetWarningsOf(std::function<QString(const TMainEntry&)> warningsOf);

  // The four texts of row `row`: ID, edited mark, type, original text on one line.
  std::array<QString, 4> ListView_IDData(int row) const;
  // Whether the row is drawn in red: its edited mark reads "*".
  bool ListView_IDCustomDrawItem(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  const TMainEntry* EntryOf(int row) const;
  static QString CellText(const TMainEntry& entry, int column);

  const std::unique_ptr<TMainFile>& file_;
  int rows_ = 0;
  std::function<QString(const TMainEntry&)> warningsOf_;
};

}  // namespace quorvel
