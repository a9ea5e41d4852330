// Going through the list: done and next, the next or previous untranslated entry or any entry,
// and straight to an entry by its ID.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableView>
#include <algorithm>
#include <climits>

#include "ui/find_bar.h"
#include "ui/list_model.h"
#include "ui/translator_loop.h"
#include "ui/ufrm_main.h"

namespace quorvel {

int TranslatorLoop::UntranslatedRow(bool forward) const {
  const TMainFile& file = *w_.MainFile;
  const int n = w_.listModel_->rowCount();
  const int rows = std::min<int>(n, static_cast<int>(file.ViewCount()));
  if (rows == 0) return -1;
  const int r = w_.SelectedRow();
  // Every row once, starting after (or before) the selected one and wrapping to the other end;
  // the selected row itself comes last.
  int start = forward ? r + 1 : (r < 0 ? rows - 1 : r - 1);
  for (int step = 0; step < rows; ++step) {
    int row = forward ? start + step : start - step;
    row = ((row % rows) + rows) % rows;
    if (!file.IsTranslated(file.ViewItemAt(row).ID)) return row;
  }
  return -1;
}

void TranslatorLoop::PutCursorAtEnd() {
  w_.memo_new->moveCursor(QTextCursor::End);
}

void TranslatorLoop::GoToRow(int row) {
  w_.SelectRow(row);
  if (w_.memo_new->hasFocus()) PutCursorAtEnd();
}

bool TranslatorLoop::GoToUntranslated(bool forward) {
  Say({});
  const int row = UntranslatedRow(forward);
  if (row < 0) {
    Say(tr("Every entry has a translation"));
    return false;
  }
  GoToRow(row);
  return true;
}

void TranslatorLoop::act_done_nextExecute() {
  if (!GoToUntranslated(true)) return;
  w_.memo_new->setFocus(Qt::ShortcutFocusReason);
  PutCursorAtEnd();
}

void TranslatorLoop::act_next_untranslatedExecute() {
  GoToUntranslated(true);
}

void TranslatorLoop::act_prev_untranslatedExecute() {
  GoToUntranslated(false);
}

void TranslatorLoop::act_next_entryExecute() {
  Say({});
  const int r = w_.SelectedRow();
  if (r < w_.listModel_->rowCount() - 1) GoToRow(r + 1);
}

void TranslatorLoop::act_prev_entryExecute() {
  Say({});
  const int r = w_.SelectedRow();
  if (r > 0) GoToRow(r - 1);
}

void TranslatorLoop::act_goto_entryExecute() {
  Say({});
  const int last = static_cast<int>(std::min<std::size_t>(w_.MainFile->EntriesHeld(), INT_MAX)) - 1;
  QDialog dialog(&w_);
  dialog.setObjectName(QStringLiteral("dlg_goto_entry"));
  dialog.setWindowTitle(tr("Go to entry"));
  auto* layout = new QFormLayout(&dialog);
  auto* number = new QSpinBox(&dialog);
  number->setObjectName(QStringLiteral("spn_entry"));
  number->setRange(0, last);
  const std::int32_t selected = SelectedId();
  number->setValue(selected >= 0 ? selected : 0);
  number->selectAll();
  layout->addRow(tr("Entry ID (0 to %1):").arg(last), number);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addRow(buttons);
  w_.prompts_->Exec(dialog);
  if (dialog.result() != QDialog::Accepted || !w_.MainFile) return;
  const std::int32_t id = number->value();
  if (id < 0 || static_cast<std::size_t>(id) >= w_.MainFile->EntriesHeld()) return;
  if (w_.MainFile->ViewRowOf(id) < 0) {
    // Clear the filters that hide it.
    type_.clear();
    {
      const QSignalBlocker quiet(w_.cmb_types);
      w_.cmb_types->setCurrentIndex(0);
    }
    if (state_ != search::EntryState::All && !InState(w_.MainFile->EntryAt(id), state_)) {
      state_ = search::EntryState::All;
      cmb_state->setCurrentIndex(static_cast<int>(state_));
    }
    if (filterMatcher_ && !filterMatcher_->Matches(*w_.MainFile, w_.MainFile->EntryAt(id))) {
      const QSignalBlocker quiet(find_bar);
      find_bar->chk_only_matches->setChecked(false);
    }
    ApplyFilters();
  }
  const std::int64_t row = w_.MainFile->ViewRowOf(id);
  if (row >= 0) GoToRow(static_cast<int>(row));
}

}  // namespace quorvel
