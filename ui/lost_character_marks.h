// Underlines, as a spell checker does, every character of the translation that a save cannot
// write as typed, and tells in a tool tip what it becomes.
#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "model/code_page.h"
#include "ui/entry_editor.h"

namespace quorvel {

// (start, length) in UTF-16 units of `text` for each character a save with these settings loses,
// with what it becomes.
struct LostCharacterMark {
  int start = 0;
  int length = 0;
  QString toolTip;
};
QList<LostCharacterMark> LostCharacterMarksIn(const QString& text, const CodePage& page, bool ascii);

class LostCharacterMarks final : public MarkSource {
 public:
  // `codePage` is asked on each check; null means nothing can be told (an unusable setting).
  explicit LostCharacterMarks(std::function<std::shared_ptr<const CodePage>()> codePage);

  QList<TextMark> MarksIn(const QString& blockText) const override;

 private:
  std::function<std::shared_ptr<const CodePage>()> codePage_;
};

}  // namespace quorvel
