// The memory's suggestions for the entry shown, under the translation field: one line each,
// "100 %  Nová hra  (menus.std:17)", best first. Hidden while there is none. Ctrl+1 to Ctrl+3
// (the window's) or a double click put a suggestion in the field.
#pragma once

#include <QWidget>
#include <array>
#include <string_view>
#include <vector>

#include "memory/memory_index.h"

class QLabel;

namespace quorvel {

class MemoryPanel final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kShown = 3;

  explicit MemoryPanel(QWidget* parent = nullptr);

  // Shows these suggestions (the first kShown of them) for an entry whose English is `original`;
  // none hides the panel. A suggestion made for other English shows that English under it, the
  // words the entry's English lacks marked.
  void ShowSuggestions(const std::vector<memory::Suggestion>& suggestions, std::string_view original = {});
  // The line a suggestion is shown as.
  static QString LineOf(const memory::Suggestion& suggestion);

  std::array<QLabel*, kShown> lbl_suggestion{};
  // Under each line: the English the suggestion was made for, where it differs from the entry's.
  std::array<QLabel*, kShown> lbl_suggestion_original{};

 Q_SIGNALS:
  // The user double-clicked suggestion `n` (0 for the first).
  void Chosen(int n);
  // The user asked, from a suggestion's context menu, that the memory forget suggestion `n`.
  void ForgetAsked(int n);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace quorvel
