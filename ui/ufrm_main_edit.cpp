// Browsing and editing: every change of the translation field is stored at once.
#include <QAction>
#include <QComboBox>
#include <QPlainTextEdit>

#include "ui/list_model.h"
#include "ui/translator_loop.h"
#include "ui/ufrm_main.h"

namespace quorvel {

void Tfrm_main::memo_newChange(const QString& text) {
  CommitTranslation(text);
}

void Tfrm_main::CommitTranslation(const QString& text) {
  // Each keystroke costs one conversion of the field's text, one store by ID and the checks of
  // that one entry; nothing here depends on the size of the table.
  if (!MainFile) return;
  const int r = SelectedRow();
  if (r < 0 || static_cast<std::size_t>(r) >= MainFile->ViewCount()) return;
  // What the field shows is what is saved: an emptied field takes the translation out.
  session_->StoreTranslation(MainFile->ViewItemAt(r).ID, text.toStdString());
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

}  // namespace quorvel
