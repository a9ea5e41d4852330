#include "ui/entry_view.h"

#include <QPlainTextEdit>
#include <QTextCursor>

#include "ui/core_texts.h"
#include "ui/entry_editor.h"
#include "ui/original_marks.h"
#include "ui/review_line.h"
#include "ui/table_session.h"
#include "ui/ui_text.h"

namespace quorvel {

EntryView::EntryView(TableSession& session, EntryEditor& editor, Runner run, QObject* parent)
    : QObject(parent), session_(session), editor_(editor), run_(std::move(run)) {
  setObjectName(QStringLiteral("entry_view"));
  originalMarks_ = new OriginalMarks(editor_.memo_org);
  connect(&editor_, &EntryEditor::TranslationEdited, this,
          [this](const QString& text) { run_([this, text] { Store(text); }); });
  connect(&editor_, &EntryEditor::NoteEdited, this,
          [this](const QString& text) { run_([this, text] { StoreNote(text); }); });
  connect(&session_, &TableSession::Opened, this, [this] {
    id_ = -1;
    editor_.ForgetHistories();
  });
  // The fields are emptied once the table is gone; the listeners hear that nothing is shown.
  connect(&session_, &TableSession::Closed, this, [this] {
    id_ = -1;
    editor_.Clear();
    editor_.ForgetHistories();
    originalMarks_->SetPrevious(QString());
    Q_EMIT EntryShown(-1);
  });
  connect(&session_, &TableSession::EntryStored, this, [this](std::int32_t id) {
    if (id == id_) RefreshWarnings();
  });
  connect(&session_, &TableSession::TableChanged, this, &EntryView::RefreshWarnings);
  connect(&session_, &TableSession::WarningsChanged, this, [this] {
    // The warnings of the entry in view follow at once, wherever the pass over the table stands.
    if (id_ >= 0 && session_.IsOpen()) session_.CheckWarningsOf(id_);
    RefreshWarnings();
  });
}

void EntryView::Show(std::int32_t id) {
  const TMainFile* file = session_.File();
  id_ = file && id >= 0 && static_cast<std::size_t>(id) < file->EntriesHeld() ? id : -1;
  if (id_ >= 0)
    editor_.ShowEntry(MemoText(file->EntryAt(id_).ItemText), FromUtf8(file->GetFakeString(id_)), id_,
                      FromUtf8(file->Note(id_)));
  else
    editor_.ShowEntry(QString(), QString());
  RefreshWarnings();
  Q_EMIT EntryShown(id_);
}

void EntryView::Store(const QString& text) {
  // Each keystroke costs one conversion of the field's text, one store by ID and the checks of
  // that one entry; nothing here depends on the size of the table.
  if (id_ < 0 || !session_.IsOpen()) return;
  // What the field shows is what is saved: an emptied field takes the translation out.
  session_.StoreTranslation(id_, text.toStdString());
}

void EntryView::StoreNote(const QString& text) {
  if (id_ < 0 || !session_.IsOpen()) return;
  session_.StoreNote(id_, text.toStdString());
}

namespace {

void TypeInto(QPlainTextEdit* memo, const QString& text) {
  QTextCursor cursor = memo->textCursor();
  cursor.select(QTextCursor::Document);
  cursor.insertText(text);
  memo->setTextCursor(cursor);
}

}  // namespace

void EntryView::TypeTranslation(const QString& text) {
  TypeInto(editor_.memo_new, text);
}

void EntryView::TypeNote(const QString& text) {
  TypeInto(editor_.memo_note, text);
}

void EntryView::RefreshWarnings() {
  const bool shown = id_ >= 0 && session_.IsOpen();
  editor_.SetWarnings(shown ? WarningsLine(session_.WarningsOf(id_)) : QString());
  RefreshReview();
}

void EntryView::RefreshReview() {
  const TMainFile* file = session_.File();
  const bool shown = id_ >= 0 && file;
  const QString previous = shown ? ReviewToolTip(*file, id_) : QString();
  editor_.SetReview(shown ? ReviewLine(*file, id_) : QString(), previous);
  if (originalMarks_->SetPrevious(previous)) originalMarks_->rehighlight();
}

}  // namespace quorvel
