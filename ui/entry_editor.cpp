#include "ui/entry_editor.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/memory_panel.h"
#include "ui/panels.h"
#include "ui/ui_text.h"

namespace quorvel {

namespace {

QLabel* MakeHeader(const char* name, const char* text, QWidget* parent) {
  auto* label = new QLabel(QCoreApplication::translate("quorvel::Tfrm_main", text), parent);
  label->setObjectName(QLatin1String(name));
  label->setAlignment(Qt::AlignCenter);
  label->setFixedHeight(17);
  label->setAutoFillBackground(true);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, QColor(128, 255, 255));
  label->setPalette(palette);
  label->setFrameShape(QFrame::NoFrame);
  return label;
}

QPlainTextEdit* MakeMemo(const char* name, QWidget* parent) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(QLatin1String(name));
  memo->setFrameShape(QFrame::NoFrame);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  QFont font = memo->font();
  font.setPixelSize(13);
  memo->setFont(font);
  return memo;
}

// Lines longer than this are shown in pieces of kPiece characters.
constexpr qsizetype kLongLine = 8192;
constexpr qsizetype kPiece = 1024;

// Marks a block that continues the line of the block before it: no line break lies between. A
// block split off by Enter has no mark, so its break is a real one.
class ContinuedLine final : public QTextBlockUserData {};

}  // namespace

// --- Marks ------------------------------------------------------------------------------------

EntryMarks::EntryMarks(QPlainTextEdit* memo) : QSyntaxHighlighter(memo->document()), memo_(memo) {
  setObjectName(QStringLiteral("entry_marks"));
  viewport_ = memo_->viewport();
  viewport_->installEventFilter(this);
}

void EntryMarks::AddSource(std::shared_ptr<const MarkSource> source) {
  sources_.push_back(std::move(source));
  rehighlight();
}

void EntryMarks::highlightBlock(const QString& text) {
  for (const std::shared_ptr<const MarkSource>& source : sources_)
    for (const TextMark& mark : source->MarksIn(text)) {
      // Marks of different sources on one character add up: each keeps its own properties.
      QTextCharFormat merged = format(mark.start);
      merged.merge(mark.format);
      setFormat(mark.start, mark.length, merged);
    }
}

QString EntryMarks::ToolTipAt(int position) const {
  const QTextBlock block = memo_->document()->findBlock(position);
  if (!block.isValid()) return {};
  const int inBlock = position - block.position();
  QStringList tips;
  for (const std::shared_ptr<const MarkSource>& source : sources_)
    for (const TextMark& mark : source->MarksIn(block.text()))
      if (inBlock >= mark.start && inBlock < mark.start + mark.length && !mark.toolTip.isEmpty())
        tips.append(mark.toolTip);
  return tips.join(QLatin1Char('\n'));
}

bool EntryMarks::eventFilter(QObject* watched, QEvent* event) {
  // The field may be half destroyed when its viewport's last events arrive: look at nothing else
  // before the event is known to be a tool tip.
  if (event->type() == QEvent::ToolTip && watched == viewport_) {
    auto* help = static_cast<QHelpEvent*>(event);
    // The cursor lands on the nearer edge of the character under the pointer.
    const QTextCursor cursor = memo_->cursorForPosition(help->pos());
    int position = cursor.position();
    if (help->pos().x() < memo_->cursorRect(cursor).x()) --position;
    const QString tip = position >= 0 ? ToolTipAt(position) : QString();
    if (tip.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), tip, memo_->viewport());
    return true;
  }
  return QSyntaxHighlighter::eventFilter(watched, event);
}

// --- The editor -------------------------------------------------------------------------------

EntryEditor::EntryEditor(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pnl_edits"));
  Splitter1 = new QSplitter(Qt::Vertical, this);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  Splitter1->setHandleWidth(3);
  Splitter1->setChildrenCollapsible(true);
  TightColumn(this)->addWidget(Splitter1);

  pnl_org_texts = MakePanel("pnl_org_texts", Splitter1);
  pnl_org_texts->setMinimumHeight(30);
  QVBoxLayout* orgColumn = TightColumn(pnl_org_texts);
  StaticText1 =
      MakeHeader("StaticText1", QT_TRANSLATE_NOOP("quorvel::Tfrm_main", "Original Text"), pnl_org_texts);
  memo_org = MakeMemo("memo_org", pnl_org_texts);
  memo_org->setReadOnly(true);
  memo_org->setTabChangesFocus(true);
  memo_org->setFocusPolicy(Qt::ClickFocus);  // the Tab key passes it by
  memo_org->installEventFilter(this);
  orgColumn->addWidget(StaticText1);
  orgColumn->addWidget(memo_org);

  pnl_mod_text = MakePanel("pnl_mod_text", Splitter1);
  pnl_mod_text->setMinimumHeight(30);
  QVBoxLayout* modColumn = TightColumn(pnl_mod_text);
  StaticText2 =
      MakeHeader("StaticText2", QT_TRANSLATE_NOOP("quorvel::Tfrm_main", "Translation"), pnl_mod_text);
  memo_new = MakeMemo("memo_new", pnl_mod_text);
  memo_new->setTabChangesFocus(true);  // Tab moves between the list and the field, as in any form
  modColumn->addWidget(StaticText2);
  modColumn->addWidget(memo_new);

  lbl_warnings = new ElidedLine(pnl_mod_text);
  lbl_warnings->setObjectName(QStringLiteral("lbl_warnings"));
  lbl_warnings->setTextFormat(Qt::PlainText);
  lbl_warnings->setWordWrap(false);
  lbl_warnings->setFixedHeight(lbl_warnings->fontMetrics().height() + 4);
  lbl_warnings->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  lbl_warnings->setStyleSheet(QStringLiteral("QLabel { color: #a04000; }"));
  modColumn->addWidget(lbl_warnings);

  lbl_review = new QLabel(pnl_mod_text);
  lbl_review->setObjectName(QStringLiteral("lbl_review"));
  lbl_review->setTextFormat(Qt::RichText);
  lbl_review->setWordWrap(true);
  lbl_review->setContentsMargins(3, 1, 3, 1);
  // At most three lines, so the field above keeps its room; the tool tip holds the whole text.
  lbl_review->setMaximumHeight(3 * lbl_review->fontMetrics().lineSpacing() + 4);
  lbl_review->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Maximum);
  lbl_review->hide();
  modColumn->addWidget(lbl_review);

  // The note sits under the translation's own lines, so the specified field keeps its place; a
  // closed note leaves only its toggle.
  pnl_note = new QWidget(pnl_mod_text);
  pnl_note->setObjectName(QStringLiteral("pnl_note"));
  // Its own height and no more: the translation above takes the room.
  pnl_note->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  QVBoxLayout* noteColumn = TightColumn(pnl_note);
  btn_note = new QToolButton(pnl_note);
  btn_note->setObjectName(QStringLiteral("btn_note"));
  btn_note->setText(tr("Note"));
  btn_note->setToolTip(tr("Show or hide the translator's note"));
  btn_note->setCheckable(true);
  btn_note->setChecked(true);
  btn_note->setAutoRaise(true);
  // A heading that folds, not a button that stays pressed.
  btn_note->setStyleSheet(QStringLiteral("QToolButton { border: none; font-weight: bold; }"));
  btn_note->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  btn_note->setArrowType(Qt::DownArrow);
  btn_note->setFocusPolicy(Qt::NoFocus);
  memo_note = MakeMemo("memo_note", pnl_note);
  memo_note->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  memo_note->setTabChangesFocus(true);
  memo_note->setPlaceholderText(tr("A note for whoever reads this entry next"));
  memo_note->setFixedHeight(4 * memo_note->fontMetrics().lineSpacing() + 8);
  memo_note->setFrameShape(QFrame::StyledPanel);
  noteColumn->addWidget(btn_note);
  noteColumn->addWidget(memo_note);
  modColumn->addWidget(pnl_note);
  connect(btn_note, &QToolButton::toggled, this, [this](bool open) {
    SetNoteOpen(open);
    Q_EMIT NoteToggled(open);
  });

  pnl_memory = new MemoryPanel(pnl_mod_text);
  modColumn->addWidget(pnl_memory);

  memoFontPixels_ = memo_new->font().pixelSize() > 0 ? memo_new->font().pixelSize() : memoFontPixels_;
  marks_ = new EntryMarks(memo_new);
  // The field's documents change per entry (their histories): they and the marks belong to the
  // editor, so that the field deletes none of them as it changes documents.
  memo_new->document()->setParent(this);
  memo_note->document()->setParent(this);
  marks_->setParent(this);
  connect(memo_new, &QPlainTextEdit::textChanged, this, &EntryEditor::TranslationChanged);
  connect(memo_note, &QPlainTextEdit::textChanged, this, &EntryEditor::NoteChanged);

  Splitter1->setSizes({184, 618 - 184});
  Splitter1->setStretchFactor(0, 0);
  Splitter1->setStretchFactor(1, 1);
}

void EntryEditor::Fill(QPlainTextEdit* memo, const QString& text) {
  qsizetype longest = 0;
  for (qsizetype start = 0; start <= text.size();) {
    qsizetype end = text.indexOf(u'\n', start);
    if (end < 0) end = text.size();
    longest = std::max(longest, end - start);
    start = end + 1;
  }
  if (longest <= kLongLine) {
    memo->setPlainText(text);
    return;
  }
  QTextDocument* document = memo->document();
  document->setUndoRedoEnabled(false);
  document->clear();
  QTextCursor cursor(document);
  cursor.beginEditBlock();
  bool first = true;
  for (qsizetype start = 0; start <= text.size();) {
    qsizetype end = text.indexOf(u'\n', start);
    if (end < 0) end = text.size();
    for (qsizetype piece = start; piece < end || piece == start;) {
      qsizetype stop = std::min(end, piece + kPiece);
      // A character of two UTF-16 units stays in one piece.
      if (stop < end && text.at(stop - 1).isHighSurrogate()) ++stop;
      if (!first) {
        cursor.insertBlock();
        if (piece != start) cursor.block().setUserData(new ContinuedLine);
      }
      first = false;
      cursor.insertText(text.mid(piece, stop - piece));
      if (stop >= end) break;
      piece = stop;
    }
    start = end + 1;
  }
  cursor.endEditBlock();
  document->setUndoRedoEnabled(true);
  memo->moveCursor(QTextCursor::Start);
}

QString EntryEditor::TextOf(const QTextDocument* document) {
  // Read block by block rather than through toPlainText, which would also turn every no-break
  // space into a plain one.
  QString text;
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    if (block != document->begin() && !dynamic_cast<ContinuedLine*>(block.userData())) text.append(u'\n');
    text.append(block.text());
  }
  // Shift+Return breaks the line inside a block: a line break all the same.
  text.replace(QChar::LineSeparator, u'\n');
  return text;
}

QString EntryEditor::Translation() const {
  return TextOf(memo_new->document());
}

void EntryEditor::TranslationChanged() {
  if (programWrite_) return;
  QString text = TextOf(memo_new->document());
  if (text == shown_) return;
  shown_ = std::move(text);
  Q_EMIT TranslationEdited(shown_);
}

void EntryEditor::PutTranslation(const QString& text) {
  // Qt raises the change event while it replaces the text; a write of the program's own must not
  // count as the user's edit. A new text starts a new undo history.
  const bool nested = programWrite_;
  programWrite_ = true;
  shown_ = text;
  Fill(memo_new, text);
  memo_new->document()->setModified(false);
  programWrite_ = nested;
}

QTextDocument* EntryEditor::NewDocument() {
  auto* document = new QTextDocument(this);
  document->setDocumentLayout(new QPlainTextDocumentLayout(document));
  return document;
}

bool KeptHistories::Keep(std::int64_t entry, QTextDocument* document) {
  if (entry < 0 || !document->isUndoAvailable()) return false;
  histories_.emplace_front(entry, document);
  while (histories_.size() > kHistories) {
    delete histories_.back().second;
    histories_.pop_back();
  }
  return true;
}

QTextDocument* KeptHistories::Take(std::int64_t entry, const QString& text) {
  const auto kept = std::find_if(histories_.begin(), histories_.end(),
                                 [entry](const auto& history) { return history.first == entry; });
  if (kept == histories_.end()) return nullptr;
  QTextDocument* document = kept->second;
  histories_.erase(kept);
  // Changed meanwhile (a fill, an import): the history would undo into another text.
  if (EntryEditor::TextOf(document) == text) return document;
  delete document;
  return nullptr;
}

void KeptHistories::Forget() {
  for (const auto& history : histories_) delete history.second;
  histories_.clear();
}

bool EntryEditor::SwitchDocument(QPlainTextEdit* memo, KeptHistories& histories, std::int64_t entry,
                                 const QString& text) {
  QTextDocument* shown = memo->document();
  const bool kept = histories.Keep(entry_, shown);
  QTextDocument* next = entry >= 0 ? histories.Take(entry, text) : nullptr;
  const bool fill = next == nullptr;
  // The field kept as a history is not written over: the next entry gets one of its own.
  if (!next && kept) next = NewDocument();
  if (next) {
    next->setDefaultFont(memo->font());
    memo->setDocument(next);
    if (memo == memo_new) marks_->setDocument(next);
    // A field that is neither shown nor kept would otherwise stay with the editor until it goes.
    if (!kept) shown->deleteLater();
  }
  return fill;
}

void EntryEditor::ShowEntry(const QString& original, const QString& translation, std::int64_t entry,
                            const QString& note) {
  const bool nested = programWrite_;
  programWrite_ = true;
  original_ = original;
  Fill(memo_org, original);
  bool fill = true;
  bool fillNote = true;
  if (entry != entry_) {
    fill = SwitchDocument(memo_new, histories_, entry, translation);
    fillNote = SwitchDocument(memo_note, noteHistories_, entry, note);
  }
  entry_ = entry;
  programWrite_ = nested;
  if (fill) {
    PutTranslation(translation);
  } else {
    shown_ = translation;
    memo_new->moveCursor(QTextCursor::End);
  }
  if (fillNote) {
    PutNote(note);
  } else {
    noteShown_ = note;
    memo_note->moveCursor(QTextCursor::End);
  }
}

void EntryEditor::ForgetHistories() {
  histories_.Forget();
  noteHistories_.Forget();
  entry_ = -1;
}

void EntryEditor::NoteChanged() {
  if (programWrite_) return;
  QString text = TextOf(memo_note->document());
  if (text == noteShown_) return;
  noteShown_ = std::move(text);
  Q_EMIT NoteEdited(noteShown_);
}

void EntryEditor::PutNote(const QString& text) {
  const bool nested = programWrite_;
  programWrite_ = true;
  noteShown_ = text;
  memo_note->setPlainText(text);
  memo_note->document()->setModified(false);
  programWrite_ = nested;
}

QString EntryEditor::Note() const {
  return TextOf(memo_note->document());
}

void EntryEditor::SetNoteOpen(bool open) {
  memo_note->setVisible(open);
  btn_note->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
  if (btn_note->isChecked() != open) {
    const QSignalBlocker quiet(btn_note);
    btn_note->setChecked(open);
  }
}

bool EntryEditor::NoteOpen() const {
  return btn_note->isChecked();
}

void EntryEditor::Clear() {
  ShowEntry(QString(), QString());
  SetWarnings(QString());
  SetReview(QString(), QString());
}

void EntryEditor::SetWarnings(const QString& text) {
  lbl_warnings->setText(text.isEmpty() ? QString() : QStringLiteral("⚠ ") + text);
  lbl_warnings->setToolTip(text);
}

void EntryEditor::SetReview(const QString& html, const QString& toolTip) {
  lbl_review->setText(html);
  lbl_review->setToolTip(toolTip);
  lbl_review->setVisible(!html.isEmpty());
}

void EntryEditor::RefreshMarks() {
  marks_->rehighlight();
}

void EntryEditor::SetZoom(int percent) {
  for (QPlainTextEdit* memo : {memo_org, memo_new, memo_note}) {
    QFont font = memo->font();
    font.setPixelSize(ZoomedPixels(memoFontPixels_, percent));
    memo->setFont(font);
  }
}

bool EntryEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == memo_org && event->type() == QEvent::FocusIn) SelectOriginal();
  return QWidget::eventFilter(watched, event);
}

void EntryEditor::SelectOriginal() {
  memo_org->selectAll();
  // A click that brings the focus places the cursor after this event; select again once it has.
  QTimer::singleShot(0, memo_org, [memo = memo_org] {
    if (memo->hasFocus()) memo->selectAll();
  });
}

}  // namespace quorvel
