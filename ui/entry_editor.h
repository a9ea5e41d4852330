// The editing area: the original (read only) over the translation, the warning strip under the
// translation and the marks in it. It knows nothing of tables: the window puts an entry's texts
// in, and hears one signal when the user changed the translation.
#pragma once

#include <QList>
#include <QString>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QWidget>
#include <cstdint>
#include <list>
#include <memory>
#include <utility>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QSplitter;
class QToolButton;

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

// The editing histories of a field, kept per entry while others are shown.
class KeptHistories {
 public:
  KeptHistories() = default;
  KeptHistories(const KeptHistories&) = delete;
  KeptHistories& operator=(const KeptHistories&) = delete;
  ~KeptHistories() { Forget(); }

  // Keeps `document` as the history of `entry` when it has one; true when it was kept.
  bool Keep(std::int64_t entry, QTextDocument* document);
  // The history kept for `entry` ending with `text`, taken out of the kept ones; null when
  // there is none.
  QTextDocument* Take(std::int64_t entry, const QString& text);
  void Forget();

 private:
  // Most recent first, at most kHistories of them.
  static constexpr std::size_t kHistories = 100;
  std::list<std::pair<std::int64_t, QTextDocument*>> histories_;
};

class EntryEditor final : public QWidget {
  Q_OBJECT
 public:
  explicit EntryEditor(QWidget* parent = nullptr);

  // Shows an entry's texts and its note; nothing of it counts as the user's edit. `entry` names
  // the entry (-1: none): the translation's and the note's editing histories are kept per entry
  // while others are shown, so Ctrl+Z still works on coming back, as long as the text is what
  // the history ends with.
  void ShowEntry(const QString& original, const QString& translation, std::int64_t entry = -1,
                 const QString& note = QString());
  // The histories kept belong to a table that is gone.
  void ForgetHistories();
  // Puts `text` in the translation field as the program's own write (no edit signal).
  void PutTranslation(const QString& text);
  // Puts `text` in the note field as the program's own write (no edit signal).
  void PutNote(const QString& text);
  QString Note() const;
  // Shows or hides the note field, as its toggle does.
  void SetNoteOpen(bool open);
  bool NoteOpen() const;
  // Empties the fields.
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
  // The fields' fonts at `percent` of their size.
  void SetZoom(int percent);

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
  // The translator's note, under the translation: a toggle over the field.
  QWidget* pnl_note = nullptr;
  QToolButton* btn_note = nullptr;
  QPlainTextEdit* memo_note = nullptr;

 Q_SIGNALS:
  // The user changed the translation; `text` is what the field shows now.
  void TranslationEdited(const QString& text);
  // The user changed the note; `text` is what the field shows now.
  void NoteEdited(const QString& text);
  // The user opened or closed the note field.
  void NoteToggled(bool open);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void TranslationChanged();
  void NoteChanged();
  void SelectOriginal();
  // Puts `text` into `memo`. A line too long to lay out at once is shown in pieces, each a
  // block of its own that continues the one before, so that only the pieces in sight are laid
  // out and marked.
  static void Fill(QPlainTextEdit* memo, const QString& text);
  // The text of a field's document with the pieces of a long line joined again.
  static QString TextOf(const QTextDocument* document);
  friend class KeptHistories;

  // A field of its own for an entry whose history is kept.
  QTextDocument* NewDocument();
  // Gives `memo` the document for `entry` as it moves there from the entry shown: the history
  // kept for it when that ends with `text`, else a fresh one when the field's own was kept.
  // True when `text` must still be put in.
  bool SwitchDocument(QPlainTextEdit* memo, KeptHistories& histories, std::int64_t entry,
                      const QString& text);

  EntryMarks* marks_ = nullptr;
  // The entry whose translation the field holds, -1 for none.
  std::int64_t entry_ = -1;
  // The histories of entries left.
  KeptHistories histories_;
  KeptHistories noteHistories_;
  bool programWrite_ = false;
  // What the field held after the last write or edit: a change of formats alone is no edit.
  QString shown_;
  QString noteShown_;
  QString original_;
  // The fields' font size at 100 %.
  int memoFontPixels_ = 13;
};

}  // namespace quorvel
