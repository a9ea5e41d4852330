// Finding text in the view, and the filters that make the view: the entry state and what was
// found, together with the type filter of the tool bar.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>
#include <optional>

#include "ui/busy_guards.h"
#include "ui/entry_editor.h"
#include "ui/find_bar.h"
#include "ui/table_session.h"
#include "ui/translator_loop.h"

namespace quorvel {

namespace {

// Two queries make the same filter when text, field, case and notes all agree; FindFilterChanged
// uses this to skip rebuilding the view for a query that did not change.
bool SameQuery(const search::Query& a, const search::Query& b) {
  return a.text == b.text && a.in == b.in && a.matchCase == b.matchCase && a.notes == b.notes;
}

}  // namespace

// Returns flags indexed by entry ID, set for entries matching the find bar's query. A search that
// ignores case and looks at originals uses the session's folded originals, with the wait cursor
// shown only while they still have to be made.
std::vector<std::uint8_t> TranslatorLoop::FindFlags() {
  const search::Query query = findBar_->Query();
  // The folded originals serve every search that ignores case and looks at the originals.
  const search::FoldedOriginals* folded = nullptr;
  if (!query.matchCase && query.in != search::Field::Translation) {
    // The wait cursor lasts to the end of this block, which covers building the folded originals.
    std::optional<WaitCursor> wait;
    if (!session_.FoldedOriginalsReady()) wait.emplace();
    folded = &session_.FoldedOriginals();
  }
  return search::MatchFlags(*session_.File(), query, folded);
}

void TranslatorLoop::act_findExecute() {
  Say({});
  findBar_->Open();
  FindFilterChanged();
}

void TranslatorLoop::act_find_nextExecute() {
  FindStep(true);
}

void TranslatorLoop::act_find_prevExecute() {
  FindStep(false);
}

void TranslatorLoop::FindStep(bool forward) {
  Say({});
  if (!session_.IsOpen()) return;
  // With the bar hidden or its text empty, a step only opens the bar.
  if (findBar_->isHidden() || findBar_->edt_find->text().isEmpty()) {
    findBar_->Open();
    return;
  }
  const std::vector<std::uint8_t> flags = FindFlags();
  const TMainFile& file = *session_.File();
  // Only rows that both the list and the view hold are searched.
  const int rows = std::min<int>(host_.ListRows(), static_cast<int>(file.ViewCount()));
  const int r = host_.SelectedRow();
  // The search starts next to the selection. With nothing selected (r = -1), forward starts at row
  // 0 and backward at the last row.
  const int start = forward ? r + 1 : (r < 0 ? rows - 1 : r - 1);
  for (int step = 0; step < rows; ++step) {
    const int unwrapped = forward ? start + step : start - step;
    // Wraps negatives too: with 5 rows and unwrapped -1, ((-1 % 5) + 5) % 5 = 4. With no rows the
    // loop never runs, so the modulo never divides by zero.
    const int row = ((unwrapped % rows) + rows) % rows;
    if (!flags[static_cast<std::size_t>(file.ViewItemAt(row).ID)]) continue;
    // unwrapped differs from row only when the search went past an end of the list.
    if (unwrapped != row) Say(tr("Search wrapped"));
    GoToRow(row);
    return;
  }
  Say(tr("Not found"));
}

// Hiding the bar turns its only-matches filter off, so a view it filtered is built again; focus
// goes back to the translation field.
void TranslatorLoop::CloseFindBar() {
  findBar_->hide();
  FindFilterChanged();
  places_.editor->memo_new->setFocus(Qt::OtherFocusReason);
}

bool TranslatorLoop::FindFilterActive() const {
  return !findBar_->isHidden() && findBar_->OnlyMatches();
}

// Rebuilds only when the filter goes on, goes off, or its query changed. Off with none applied, or
// on with the same query, returns early.
void TranslatorLoop::FindFilterChanged() {
  if (!session_.IsOpen()) return;
  const bool active = FindFilterActive();
  if (!active && !filterQuery_) return;
  if (active && filterQuery_ && SameQuery(*filterQuery_, findBar_->Query())) return;
  ApplyFilters();
}

// The combo's item data holds an EntryState value; choosing the current state again rebuilds
// nothing.
void TranslatorLoop::cmb_stateChange() {
  const auto state = static_cast<search::EntryState>(cmb_state->currentData().toInt());
  if (state == state_) return;
  state_ = state;
  ApplyFilters();
}

void TranslatorLoop::ShowState(search::EntryState state) {
  cmb_state->setCurrentIndex(cmb_state->findData(static_cast<int>(state)));
  cmb_stateChange();
}

// For WithWarnings the session must also report warnings for the entry, beyond what
// search::InState checks.
bool TranslatorLoop::InState(const TMainEntry& entry, search::EntryState state) const {
  if (!search::InState(*session_.File(), entry, state)) return false;
  return state != search::EntryState::WithWarnings || session_.HasWarnings(entry.ID);
}

// The selected entry stays selected across the rebuild when it is still in the view; otherwise row
// 0 is shown.
void TranslatorLoop::ApplyFilters() {
  if (!session_.IsOpen()) return;
  const std::int32_t selected = SelectedId();
  BuildView(type_);
  const std::int64_t row = selected >= 0 ? session_.File()->ViewRowOf(selected) : -1;
  host_.ShowView(row >= 0 ? static_cast<int>(row) : 0);
}

// Forgets the stale row and the previous matcher and query, then takes the find bar's query if its
// filter is on. With no state and no find filter, the session builds the plain type view.
// Otherwise each entry must be in the state and, when a query is set, flagged in found.
void TranslatorLoop::BuildView(const std::string& type) {
  type_ = type;
  staleId_ = -1;
  filterMatcher_.reset();
  filterQuery_.reset();
  if (FindFilterActive()) {
    filterQuery_ = findBar_->Query();
    filterMatcher_ = std::make_unique<search::Matcher>(*filterQuery_);
  }
  if (state_ == search::EntryState::All && !filterQuery_) {
    session_.BuildView(type);
    return;
  }
  // The filter must see every entry's warnings, not only those the background pass has reached.
  if (state_ == search::EntryState::WithWarnings) session_.FinishWarnings();
  const std::vector<std::uint8_t> found = filterQuery_ ? FindFlags() : std::vector<std::uint8_t>{};
  const search::EntryState state = state_;
  session_.BuildView(type, [&](const TMainEntry& entry) {
    return InState(entry, state) && (found.empty() || found[static_cast<std::size_t>(entry.ID)]);
  });
}

// Whether one entry still passes the current state and find filter, checked on its own through
// filterMatcher_ without building the view again.
bool TranslatorLoop::Keeps(const TMainEntry& entry) {
  const TMainFile& file = *session_.File();
  return InState(entry, state_) && (!filterMatcher_ || filterMatcher_->Matches(file, entry));
}

// Takes out the row of staleId_ once another entry is shown, if that entry no longer passes the
// filters. staleId_ is cleared first, so each stale entry is handled once; a row outside the list
// is left.
void TranslatorLoop::DropStaleRow(std::int32_t shownId) {
  if (staleId_ < 0 || staleId_ == shownId || !session_.IsOpen()) return;
  const std::int32_t id = staleId_;
  staleId_ = -1;
  const TMainFile& file = *session_.File();
  if (Keeps(file.EntryAt(id))) return;  // it fits again
  const std::int64_t row = file.ViewRowOf(id);
  if (row < 0 || row >= host_.ListRows()) return;
  host_.RemoveListRow(static_cast<int>(row), [&] { session_.RemoveViewRow(row); });
}

}  // namespace quorvel
