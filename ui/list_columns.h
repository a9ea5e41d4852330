// The list's columns for reviewing a translation: the review mark, and the translation, the
// game's ItemID, the lengths and the note mark, which the header's context menu shows or hides
// (remembered in the settings).
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <array>
#include <functional>

#include "ui/list_column.h"
#include "ui/review_cells.h"

class QMenu;
class QPoint;
class QSettings;
class QWidget;
class QTableView;

namespace quorvel {

// Sets the review columns up in `list`'s header and offers the switchable ones in its context
// menu; each change is written to the settings at once.
class ListColumns final : public QObject {
  Q_OBJECT
 public:
  explicit ListColumns(QTableView* list);

  // Shows the columns the settings name (group already open), hiding the others.
  void Restore(QSettings& settings);
  // From now on every change is written to the store `settings` gives at the time (group
  // already open); an empty function writes nothing.
  void WriteTo(std::function<QSettings*()> settings) { settings_ = std::move(settings); }

  // Shows or hides a switchable column, as its item in the header's menu does.
  void SetShown(ListColumn column, bool shown);
  bool IsShown(ListColumn column) const;
  // The review columns' menu: one checkable item per switchable review column.
  QMenu* MakeMenu(QWidget* parent);
  // The header's context menu: the review columns', then the note mark's item.
  QMenu* MakeHeaderMenu(QWidget* parent);

  static constexpr std::array<ListColumn, 3> kSwitchable = {ListColumn::Translation, ListColumn::ItemId,
                                                            ListColumn::Length};
  // Every column the user shows or hides, as the settings remember them.
  static constexpr std::array<ListColumn, 4> kRemembered = {ListColumn::Translation, ListColumn::ItemId,
                                                            ListColumn::Length, ListColumn::Note};
  // The settings' name of a switchable column.
  static QString KeyOf(ListColumn column);

  // The list's font, and its rows' height, at `percent` of their size.
  void SetZoom(int percent);
  // The widths of the columns the user can resize, left to right (0 for a hidden one); setting
  // them takes a list of that length only, and leaves the columns given 0 as they are.
  QList<int> Widths() const;
  void SetWidths(const QList<int>& widths);

 private:
  void ShowMenu(const QPoint& at);
  void AddItem(QMenu* menu, ListColumn column);
  // The note mark's column is the list's only while shown: the rows are told.
  void ShowNoteColumn(bool shown);
  void Save();

  QTableView* list_;
  std::function<QSettings*()> settings_;
  // The list's font size at 100 %.
  int fontPixels_ = 11;
};

}  // namespace quorvel
