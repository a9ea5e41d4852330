// The marks of the original field: its placeholders (`%d`, `{0}`) in a colour of their own, so
// that the translator sees at a glance what the translation must keep, and, for an entry that
// needs review, the words its English gained since the translation was made.
#pragma once

#include <QList>
#include <QString>
#include <QSyntaxHighlighter>

class QPlainTextEdit;

namespace quorvel {

// (start, length) in UTF-16 units of `text`.
struct OriginalMark {
  int start = 0;
  int length = 0;
};
// Each placeholder the checks know.
QList<OriginalMark> PlaceholderMarksIn(const QString& text);
// Each word of `text` that `previous` does not have (search::ChangedWords).
QList<OriginalMark> NewWordsIn(const QString& text, const QString& previous);

class OriginalMarks final : public QSyntaxHighlighter {
  Q_OBJECT
 public:
  explicit OriginalMarks(QPlainTextEdit* memo);

  // The English the translation was made for; empty when the entry needs no review. True when
  // it changed: the marks must then be worked out again (rehighlight).
  bool SetPrevious(const QString& previous);

 protected:
  void highlightBlock(const QString& text) override;

 private:
  QString previous_;
};

}  // namespace quorvel
