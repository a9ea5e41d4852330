// The editing area: the original (read only) over the translation, the warning strip under the
// translation and the marks in it. It knows nothing of tables: the window puts an entry's texts
// in, and hears one signal when the user changed the translation.
#pragma once

#include <QList>
#include <QString>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QWidget>
#include <memory>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QSplitter;

namespace quorvel {

class MemoryPanel;

// One mark in a block of the translation: (start, length) in UTF-16 units of the block's text.
struct TextMark {
  int start = 0;
  int length = 0;
  QTextCharFormat format;
  QString toolTip;
};

// A kind of marks (lost characters, later misspelt words) that joins the translation's marks.
class MarkSource {
 public:
  virtual ~MarkSource() = default;
  virtual QList<TextMark> MarksIn(const QString& blockText) const = 0;
};

// The one highlighter of the translation: every source's marks, and their tool tips.
class EntryMarks final : public QSyntaxHighlighter {
  Q_OBJECT
 public:
  explicit EntryMarks(QPlainTextEdit* memo);

  void AddSource(std::shared_ptr<const MarkSource> source);
  // The tool tips of the marks at `position` of the field's text, one a line; empty when none.
  QString ToolTipAt(int position) const;

 protected:
  void highlightBlock(const QString& text) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPlainTextEdit* memo_;
  QWidget* viewport_;
  std::vector<std::shared_ptr<const MarkSource>> sources_;
};

class EntryEditor final : public QWidget {
  Q_OBJECT
 public:
  explicit EntryEditor(QWidget* parent = nullptr);

  // Shows an entry's texts; nothing of it counts as the user's edit.
  void ShowEntry(const QString& original, const QString& translation);
  // Puts `text` in the translation field as the program's own write (no edit signal).
  void PutTranslation(const QString& text);
  // Empties both fields.
  void Clear();
  // The texts as the fields hold them (a long line shown in pieces comes back whole).
  const QString& Original() const { return original_; }
  QString Translation() const;
  // The warning strip: `text` is what it says, empty when there is nothing to say.
  void SetWarnings(const QString& text);
  // The review line under the strip: rich text (`ReviewLine`), empty to hide it, and its tool tip.
  void SetReview(const QString& html, const QString& toolTip);
  // The marks of the translation must be worked out again (their settings changed).
  void RefreshMarks();

  EntryMarks& Marks() { return *marks_; }

  QSplitter* Splitter1 = nullptr;
  QWidget* pnl_org_texts = nullptr;
  QLabel* StaticText1 = nullptr;
  QPlainTextEdit* memo_org = nullptr;
  QWidget* pnl_mod_text = nullptr;
  QLabel* StaticText2 = nullptr;
  QPlainTextEdit* memo_new = nullptr;
  QLabel* lbl_warnings = nullptr;
  QLabel* lbl_review = nullptr;
  // The memory's suggestions, under the warning strip; the window fills it.
  MemoryPanel* pnl_memory = nullptr;

 Q_SIGNALS:
  // The user changed the translation; `text` is what the field shows now.
  void TranslationEdited(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void TranslationChanged();
  void SelectOriginal();
  // Puts `text` into `memo`. A line too long to lay out at once is shown in pieces, each a
  // block of its own that continues the one before, so that only the pieces in sight are laid
  // out and marked.
  static void Fill(QPlainTextEdit* memo, const QString& text);
  // The text of `memo` with the pieces of a long line joined again.
  static QString TextOf(const QPlainTextEdit* memo);

  EntryMarks* marks_ = nullptr;
  bool programWrite_ = false;
  // What the field held after the last write or edit: a change of formats alone is no edit.
  QString shown_;
  QString original_;
};

}  // namespace quorvel
