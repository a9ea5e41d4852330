// The list's columns for reviewing a translation: the review mark, and the translation, the
// game's ItemID and the lengths, which the header's context menu shows or hides (remembered in
// the settings).
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <array>

#include "model/unt_translation.h"
#include "ui/list_model.h"

class QMenu;
class QPoint;
class QSettings;
class QWidget;
class QTableView;

namespace quorvel {

bool IsReviewColumn(ListColumn column);

// The cell of a review column for `role`; an invalid value where the column has nothing to say.
QVariant ReviewCellData(const TMainFile& file, const TMainEntry& entry, ListColumn column, int role);
QVariant ReviewHeaderData(ListColumn column, int role);

// The translation's length against the original's, in characters (line breaks not counted).
struct LengthComparison {
  std::size_t translation = 0;
  std::size_t original = 0;
  // More than 1.5 times the original's: the game's boxes may not hold it.
  bool tooLong = false;
};
LengthComparison CompareLengths(std::string_view original, std::string_view translation);

// Sets the review columns up in `list`'s header and offers the switchable ones in its context
// menu; each change is written to the settings at once.
class ListColumns final : public QObject {
  Q_OBJECT
 public:
  explicit ListColumns(QTableView* list);

  // Shows the columns the settings name (group already open), hiding the others.
  void Restore(QSettings& settings);
  // From now on every change is written to `settings` (null: not written).
  void WriteTo(QSettings* settings) { settings_ = settings; }

  // Shows or hides a switchable column, as its item in the header's menu does.
  void SetShown(ListColumn column, bool shown);
  bool IsShown(ListColumn column) const;
  // The header's context menu: one checkable item per switchable column.
  QMenu* MakeMenu(QWidget* parent);

  static constexpr std::array<ListColumn, 3> kSwitchable = {ListColumn::Translation, ListColumn::ItemId,
                                                            ListColumn::Length};
  // The settings' name of a switchable column.
  static QString KeyOf(ListColumn column);

 private:
  void ShowMenu(const QPoint& at);
  void Save();

  QTableView* list_;
  QSettings* settings_ = nullptr;
};

}  // namespace quorvel
