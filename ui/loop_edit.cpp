// Editing the selected entry's translation as a whole: copy the original in, take the
// translation out, or give back what the entry had when it was selected; and taking the text
// the table holds as the entry's English, where the game changed it.
#include <QPlainTextEdit>

#include "ui/entry_editor.h"
#include "ui/entry_view.h"
#include "ui/table_session.h"
#include "ui/translator_loop.h"
#include "ui/ui_text.h"

namespace quorvel {

std::int32_t TranslatorLoop::SelectedId() const {
  const int r = host_.SelectedRow();
  const TMainFile* file = session_.File();
  if (!file || r < 0 || static_cast<std::size_t>(r) >= file->ViewCount()) return -1;
  return file->ViewItemAt(r).ID;
}

QPlainTextEdit* TranslatorLoop::UndoField() const {
  EntryEditor& editor = *places_.editor;
  return editor.memo_note->hasFocus() ? editor.memo_note : editor.memo_new;
}

void TranslatorLoop::act_undoExecute() {
  UndoField()->undo();
}

void TranslatorLoop::act_redoExecute() {
  UndoField()->redo();
}

void TranslatorLoop::act_copy_originalExecute() {
  Say({});
  if (SelectedId() < 0) return;
  // Typed over the whole field as the user would, so it is stored at once and Ctrl+Z undoes it.
  places_.view->TypeTranslation(places_.editor->Original());
}

void TranslatorLoop::act_clear_translationExecute() {
  Say({});
  const std::int32_t id = SelectedId();
  if (id < 0) return;
  session_.ClearTranslation(id);
  places_.editor->PutTranslation(QString());
}

void TranslatorLoop::act_revert_entryExecute() {
  Say({});
  const std::int32_t id = SelectedId();
  if (id < 0 || id != revert_.id) return;
  const TMainFile& file = *session_.File();
  const bool unchanged =
      revert_.had ? file.IsTranslated(id) && file.GetFakeString(id) == revert_.text : !file.IsTranslated(id);
  if (!unchanged) {
    if (revert_.had)
      session_.StoreTranslation(id, revert_.text);
    else
      session_.ClearTranslation(id);
  }
  places_.editor->PutTranslation(FromUtf8(file.GetFakeString(id)));
}

void TranslatorLoop::act_take_table_textExecute() {
  Say({});
  const std::int32_t id = SelectedId();
  if (id < 0) return;
  const TMainFile& file = *session_.File();
  if (!file.HasTableText(id)) {
    Say(tr("The table holds no other text for this entry"));
    return;
  }
  session_.TakeTableText(id);
  places_.editor->ShowEntry(MemoText(file.EntryAt(id).ItemText), FromUtf8(file.GetFakeString(id)), id,
                            FromUtf8(file.Note(id)));
}

}  // namespace quorvel
