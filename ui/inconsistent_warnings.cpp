/*
 * Works out the inconsistent warning from one TableConsistency, which is rebuilt whenever a
 * different table object is asked about. Check adds the warning to an entry's list. AfterStore
 * first tells the consistency which entry changed, then compares each entry sharing that original
 * against what the session holds. AllChanged and Forget keep the consistency in step with bulk
 * changes and with the table closing.
 */
#include "ui/inconsistent_warnings.h"

#include <algorithm>

#include "ui/table_session.h"

namespace quorvel {

memory::TableConsistency& InconsistentWarnings::For(const TMainFile& file) {
  // Made at the first question about a table: grouping its originals is one pass over them.
  if (!consistency_ || &consistency_->Table() != &file)
    consistency_ = std::make_unique<memory::TableConsistency>(file);
  return *consistency_;
}

std::optional<ExtraWarning> InconsistentWarnings::WarningOf(const TMainFile& file, std::int32_t id) {
  const std::optional<std::int32_t> other = For(file).OtherOf(id);
  if (!other) return std::nullopt;
  // The text is the other entry's translation, and otherId lets the window name that entry.
  return ExtraWarning{ExtraKind::Inconsistent, {std::string(file.GetFakeString(*other))}, *other};
}

void InconsistentWarnings::Check(const TMainFile& file, std::int32_t id, std::vector<ExtraWarning>& out) {
  if (std::optional<ExtraWarning> warning = WarningOf(file, id)) out.push_back(std::move(*warning));
}

std::vector<std::int32_t> InconsistentWarnings::AfterStore(const TableSession& session, std::int32_t id) {
  const TMainFile* file = session.File();
  if (!file) return {};
  memory::TableConsistency& consistency = For(*file);
  // Must come before the comparison below, or the answers would still reflect the old translation.
  consistency.Changed(id);
  std::vector<std::int32_t> stale;
  for (const std::int32_t member : consistency.SameOriginal(id)) {
    const std::optional<ExtraWarning> now = WarningOf(*file, member);
    const std::vector<ExtraWarning>& held = session.WarningsOf(member).extra;
    const auto was = std::find_if(held.begin(), held.end(),
                                  [](const ExtraWarning& w) { return w.kind == ExtraKind::Inconsistent; });
    // An entry counts as unchanged if it had no warning and still has none, or if it keeps the
    // same other entry and the same texts. If it had none and now has one, it is stale.
    const bool same = now ? was != held.end() && was->otherId == now->otherId && was->texts == now->texts
                          : was == held.end();
    if (!same) stale.push_back(member);
  }
  return stale;
}

void InconsistentWarnings::AllChanged() {
  if (consistency_) consistency_->AllChanged();
}

void InconsistentWarnings::Forget() {
  consistency_.reset();
}

}  // namespace quorvel
