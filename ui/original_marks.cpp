#include "ui/original_marks.h"

#include <QPlainTextEdit>
#include <QTextCharFormat>

#include "checks/placeholders.h"
#include "search/word_diff.h"

namespace quorvel {

namespace {

// Maps UTF-8 byte offsets of a text, asked in increasing order, to its UTF-16 positions.
class OffsetWalker {
 public:
  explicit OffsetWalker(const QString& text) : text_(text) {}
  int To(std::size_t target) {
    while (byte_ < target && unit_ < text_.size()) {
      const char16_t c = text_.at(unit_).unicode();
      const bool pair = QChar::isHighSurrogate(c) && unit_ + 1 < text_.size();
      byte_ += pair ? 4 : c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
      unit_ += pair ? 2 : 1;
    }
    return unit_;
  }

 private:
  const QString& text_;
  std::size_t byte_ = 0;
  int unit_ = 0;
};

std::string_view View(const QByteArray& bytes) {
  return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

}  // namespace

QList<OriginalMark> PlaceholderMarksIn(const QString& text) {
  QList<OriginalMark> marks;
  const QByteArray utf8 = text.toUtf8();
  OffsetWalker walk(text);
  for (const checks::Placeholder& placeholder : checks::FindPlaceholders(View(utf8))) {
    const int start = walk.To(placeholder.span.offset);
    marks.append({start, walk.To(placeholder.span.offset + placeholder.span.length) - start});
  }
  return marks;
}

QList<OriginalMark> NewWordsIn(const QString& text, const QString& previous) {
  QList<OriginalMark> marks;
  const QByteArray utf8 = text.toUtf8();
  const QByteArray before = previous.toUtf8();
  OffsetWalker walk(text);
  for (const search::WordSpan& word : search::ChangedWords(View(utf8), View(before))) {
    const int start = walk.To(word.offset);
    marks.append({start, walk.To(word.offset + word.length) - start});
  }
  return marks;
}

OriginalMarks::OriginalMarks(QPlainTextEdit* memo) : QSyntaxHighlighter(memo->document()) {
  setObjectName(QStringLiteral("original_marks"));
}

bool OriginalMarks::SetPrevious(const QString& previous) {
  if (previous == previous_) return false;
  previous_ = previous;
  return true;
}

void OriginalMarks::highlightBlock(const QString& text) {
  // Every block is compared with the whole old English, so a long text is left unmarked: the
  // review line still shows what it lost.
  constexpr int kMostCompared = 8192;
  if (!previous_.isEmpty() && previous_.size() <= kMostCompared &&
      document()->characterCount() <= kMostCompared) {
    // The same colour as the words the review line marks in the old English.
    QTextCharFormat added;
    added.setBackground(QColor(255, 214, 138));
    for (const OriginalMark& mark : NewWordsIn(text, previous_)) setFormat(mark.start, mark.length, added);
  }
  QTextCharFormat placeholder;
  placeholder.setForeground(QColor(0, 96, 192));
  placeholder.setFontWeight(QFont::Bold);
  for (const OriginalMark& mark : PlaceholderMarksIn(text)) {
    // A placeholder among new words keeps their background.
    QTextCharFormat merged = format(mark.start);
    merged.merge(placeholder);
    setFormat(mark.start, mark.length, merged);
  }
}

}  // namespace quorvel
