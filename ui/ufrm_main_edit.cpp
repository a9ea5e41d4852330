// Browsing and editing: every change of the translation memo is stored at once.
#include <QAction>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTimer>

#include "ui/list_model.h"
#include "ui/translator_loop.h"
#include "ui/ufrm_main.h"

namespace quorvel {

void Tfrm_main::memo_newChange() {
  CommitTranslation();
}

void Tfrm_main::CommitTranslation() {
  // Each keystroke costs one conversion of the memo's text and one store by ID; nothing here
  // depends on the size of the table.
  if (!MainFile || programWrite_) return;
  const int r = SelectedRow();
  if (r < 0 || static_cast<std::size_t>(r) >= MainFile->ViewCount()) return;
  if (!memo_new->document()->isModified()) return;
  const QString text = memo_new->toPlainText();
  // An emptied memo is never stored; the mark stays set.
  if (text.isEmpty()) return;
  const std::int32_t id = MainFile->ViewItemAt(r).ID;
  MainFile->SetString(id, text.toStdString());
  ++editCount_;
  loop_->TranslationStored(id);
  memo_new->document()->setModified(false);
  act_save_file->setEnabled(false);
}

void Tfrm_main::cmb_typesChange(int index) {
  if (!MainFile) return;
  BuildTypesView(index <= 0 ? QString() : cmb_types->itemText(index));
}

void Tfrm_main::act_firstExecute() {
  SelectRow(0);
  RefreshStr();
}

void Tfrm_main::act_prevExecute() {
  const int r = SelectedRow();
  if (r > 0) SelectRow(r - 1);
  RefreshStr();
}

void Tfrm_main::act_nextExecute() {
  const int r = SelectedRow();
  if (r < listModel_->rowCount() - 1) SelectRow(r + 1);
  RefreshStr();
}

void Tfrm_main::act_lastExecute() {
  SelectRow(listModel_->rowCount() - 1);
  RefreshStr();
}

void Tfrm_main::memo_orgEnter() {
  memo_org->selectAll();
  // A click that brings the focus places the cursor after this event; select again once it has.
  QTimer::singleShot(0, memo_org, [memo = memo_org] {
    if (memo->hasFocus()) memo->selectAll();
  });
}

}  // namespace quorvel
