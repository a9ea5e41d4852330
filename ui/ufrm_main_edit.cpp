// Browsing: the type filter and the four navigation actions move the list's selection; the entry
// in view follows it (EntryView).
#include <QAction>
#include <QComboBox>

#include "ui/list_model.h"
#include "ui/ufrm_main.h"

namespace quorvel {

void Tfrm_main::cmb_typesChange(int index) {
  if (!MainFile) return;
  BuildTypesView(index <= 0 ? QString() : cmb_types->itemText(index));
}

void Tfrm_main::act_firstExecute() {
  SelectRow(0);
  ShowSelected();
}

void Tfrm_main::act_prevExecute() {
  const int r = SelectedRow();
  if (r > 0) SelectRow(r - 1);
  ShowSelected();
}

void Tfrm_main::act_nextExecute() {
  const int r = SelectedRow();
  if (r < listModel_->rowCount() - 1) SelectRow(r + 1);
  ShowSelected();
}

void Tfrm_main::act_lastExecute() {
  SelectRow(listModel_->rowCount() - 1);
  ShowSelected();
}

}  // namespace quorvel
