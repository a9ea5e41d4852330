// The memory's suggestions for the entry shown, under the translation field: one line each,
// "100 %  Nová hra  (menus.std:17)", best first. Hidden while there is none. Ctrl+1 to Ctrl+3
// (the window's) or a double click put a suggestion in the field.
#pragma once

#include <QWidget>
#include <array>
#include <vector>

#include "memory/memory_index.h"

class QLabel;

namespace quorvel {

class MemoryPanel final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kShown = 3;

  explicit MemoryPanel(QWidget* parent = nullptr);

  // Shows these suggestions (the first kShown of them); none hides the panel.
  void ShowSuggestions(const std::vector<memory::Suggestion>& suggestions);
  // The line a suggestion is shown as.
  static QString LineOf(const memory::Suggestion& suggestion);

  std::array<QLabel*, kShown> lbl_suggestion{};

 Q_SIGNALS:
  // The user double-clicked suggestion `n` (0 for the first).
  void Chosen(int n);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace quorvel
