// The find bar: the text to find, where to look, whether the case counts, and whether the list
// shows only the entries that match. It only asks; the translator loop finds.
#pragma once

#include <QToolBar>

#include "search/find.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace quorvel {

class TFindBar final : public QToolBar {
  Q_OBJECT

 public:
  explicit TFindBar(QWidget* parent = nullptr);

  search::Query Query() const;
  bool OnlyMatches() const;
  // Shows the bar and puts the focus in its text, all of it selected.
  void Open();

  QLineEdit* edt_find = nullptr;
  QComboBox* cmb_find_in = nullptr;
  QCheckBox* chk_match_case = nullptr;
  // The translators' notes are searched too.
  QCheckBox* chk_notes = nullptr;
  QCheckBox* chk_only_matches = nullptr;

 Q_SIGNALS:
  // Return in the text (Shift+Return: backward).
  void FindRequested(bool forward);
  // Escape, or the close button.
  void CloseRequested();
  // The text or an option changed.
  void QueryChanged();
};

}  // namespace quorvel
