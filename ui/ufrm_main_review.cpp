// Reviewing in the window: the list's columns made for it, the original's placeholders in a
// colour of their own, and the line that shows the English a translation was made for.
#include <QSettings>
#include <QTableView>

#include "ui/entry_editor.h"
#include "ui/list_columns.h"
#include "ui/original_marks.h"
#include "ui/review_line.h"
#include "ui/ufrm_main.h"

namespace quorvel {

void Tfrm_main::CreateReview() {
  listColumns_ = new ListColumns(ListView_ID);
  listColumns_->setObjectName(QStringLiteral("list_columns"));
  originalMarks_ = new OriginalMarks(entryEditor_->memo_org);
}

void Tfrm_main::RestoreListColumns() {
  listColumns_->Restore(*Ini);
  listColumns_->WriteTo(Ini.get());
}

void Tfrm_main::RefreshReview() {
  const int r = SelectedRow();
  const bool shown = MainFile && Opened && r >= 0 && static_cast<std::size_t>(r) < MainFile->ViewCount();
  const std::int32_t id = shown ? MainFile->ViewItemAt(r).ID : -1;
  const QString previous = shown ? ReviewToolTip(*MainFile, id) : QString();
  entryEditor_->SetReview(shown ? ReviewLine(*MainFile, id) : QString(), previous);
  if (originalMarks_->SetPrevious(previous)) originalMarks_->rehighlight();
}

}  // namespace quorvel
