// Underlines, as a spell checker does, every character of the translation memo that a save
// cannot write as typed, and tells in a tool tip what it becomes.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QSyntaxHighlighter>
#include <functional>
#include <memory>

#include "model/code_page.h"

class QPlainTextEdit;

namespace quorvel {

// (start, length) in UTF-16 units of `text` for each character a save with these settings loses,
// with what it becomes.
struct LostCharacterMark {
  int start = 0;
  int length = 0;
  QString toolTip;
};
QList<LostCharacterMark> LostCharacterMarksIn(const QString& text, const CodePage& page, bool ascii);

class LostCharacterMarks final : public QSyntaxHighlighter {
  Q_OBJECT
 public:
  // `codePage` is asked on each check; null means nothing can be told (an unusable setting).
  LostCharacterMarks(QPlainTextEdit* memo, std::function<std::shared_ptr<const CodePage>()> codePage);

  // The tool tip for the character at `position` of the memo's text; empty when it is kept.
  QString ToolTipAt(int position) const;

 protected:
  void highlightBlock(const QString& text) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPlainTextEdit* memo_;
  QWidget* viewport_;
  std::function<std::shared_ptr<const CodePage>()> codePage_;
};

}  // namespace quorvel
