// Editing the selected entry's translation as a whole: copy the original in, take the
// translation out, or give back what the entry had when it was selected.
#include <QPlainTextEdit>
#include <QTableView>

#include "ui/list_model.h"
#include "ui/translator_loop.h"
#include "ui/ufrm_main.h"
#include "ui/ui_text.h"

namespace quorvel {

std::int32_t TranslatorLoop::SelectedId() const {
  const int r = w_.SelectedRow();
  if (!w_.MainFile || r < 0 || static_cast<std::size_t>(r) >= w_.MainFile->ViewCount()) return -1;
  return w_.MainFile->ViewItemAt(r).ID;
}

void TranslatorLoop::act_copy_originalExecute() {
  Say({});
  if (SelectedId() < 0) return;
  // Typed over the whole field as the user would, so it is stored at once and Ctrl+Z undoes it.
  QTextCursor cursor = w_.memo_new->textCursor();
  cursor.select(QTextCursor::Document);
  cursor.insertText(w_.memo_org->toPlainText());
  w_.memo_new->setTextCursor(cursor);
}

void TranslatorLoop::act_clear_translationExecute() {
  Say({});
  const std::int32_t id = SelectedId();
  if (id < 0) return;
  w_.MainFile->ClearString(id);
  ++w_.editCount_;
  w_.PutMemoText(w_.memo_new, QString());
  // The row's edited mark is gone; draw it again.
  w_.ListView_ID->viewport()->update();
  TranslationStored(id);
}

void TranslatorLoop::act_revert_entryExecute() {
  Say({});
  const std::int32_t id = SelectedId();
  if (id < 0 || id != revert_.id) return;
  TMainFile& file = *w_.MainFile;
  const bool unchanged =
      revert_.had ? file.IsTranslated(id) && file.GetFakeString(id) == revert_.text : !file.IsTranslated(id);
  if (unchanged) {
    // Only the field may differ (an emptied field is never stored).
    w_.PutMemoText(w_.memo_new, FromUtf8(file.GetFakeString(id)));
    return;
  }
  if (revert_.had) {
    file.SetString(id, revert_.text);
  } else {
    file.ClearString(id);
  }
  ++w_.editCount_;
  w_.PutMemoText(w_.memo_new, FromUtf8(file.GetFakeString(id)));
  w_.ListView_ID->viewport()->update();
  TranslationStored(id);
}

}  // namespace quorvel
