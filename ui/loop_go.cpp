// Going through the list: done and next, the next or previous untranslated entry or any entry,
// and straight to an entry by its ID.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <algorithm>
#include <climits>

#include "ui/entry_editor.h"
#include "ui/find_bar.h"
#include "ui/prompts.h"
#include "ui/table_session.h"
#include "ui/translator_loop.h"

namespace quorvel {

int TranslatorLoop::UntranslatedRow(bool forward) const {
  const TMainFile& file = *session_.File();
  const int n = host_.ListRows();
  const int rows = std::min<int>(n, static_cast<int>(file.ViewCount()));
  if (rows == 0) return -1;
  const int r = host_.SelectedRow();
  // Every row once, starting after (or before) the selected one and wrapping to the other end;
  // the selected row itself comes last.
  int start = forward ? r + 1 : (r < 0 ? rows - 1 : r - 1);
  for (int step = 0; step < rows; ++step) {
    int row = forward ? start + step : start - step;
    row = ((row % rows) + rows) % rows;
    // An entry whose English changed under its translation is work left too.
    const std::int32_t id = file.ViewItemAt(row).ID;
    if (!file.IsTranslated(id) || file.NeedsReview(id)) return row;
  }
  return -1;
}

void TranslatorLoop::PutCursorAtEnd() {
  places_.editor->memo_new->moveCursor(QTextCursor::End);
}

void TranslatorLoop::GoToRow(int row) {
  host_.SelectRow(row);
  if (places_.editor->memo_new->hasFocus()) PutCursorAtEnd();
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
  // Done with an entry that needed review: the translator has looked at it.
  if (const std::int32_t id = SelectedId(); id >= 0) session_.ClearReview(id);
  if (!GoToUntranslated(true)) return;
  places_.editor->memo_new->setFocus(Qt::ShortcutFocusReason);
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
  const int r = host_.SelectedRow();
  if (r < host_.ListRows() - 1) GoToRow(r + 1);
}

void TranslatorLoop::act_prev_entryExecute() {
  Say({});
  const int r = host_.SelectedRow();
  if (r > 0) GoToRow(r - 1);
}

void TranslatorLoop::act_goto_entryExecute() {
  Say({});
  const int last = static_cast<int>(std::min<std::size_t>(session_.File()->EntriesHeld(), INT_MAX)) - 1;
  QDialog dialog(places_.window);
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
  host_.Dialogs().Exec(dialog);
  const TMainFile* file = session_.File();
  if (dialog.result() != QDialog::Accepted || !file) return;
  const std::int32_t id = number->value();
  if (id < 0 || static_cast<std::size_t>(id) >= file->EntriesHeld()) return;
  if (file->ViewRowOf(id) < 0) {
    // Clear the filters that hide it.
    type_.clear();
    host_.ShowAllTypes();
    if (state_ != search::EntryState::All && !InState(file->EntryAt(id), state_)) {
      state_ = search::EntryState::All;
      cmb_state->setCurrentIndex(static_cast<int>(state_));
    }
    if (filterMatcher_ && !filterMatcher_->Matches(*file, file->EntryAt(id))) {
      const QSignalBlocker quiet(findBar_);
      findBar_->chk_only_matches->setChecked(false);
    }
    ApplyFilters();
  }
  const std::int64_t row = file->ViewRowOf(id);
  if (row >= 0) GoToRow(static_cast<int>(row));
}

}  // namespace quorvel
