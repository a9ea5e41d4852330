// The "inconsistent" warning: another entry of the open table translates the same original
// differently ("also translated as 'Legion' in entry 912"). It joins the session's warnings as a
// further kind. An edit of one entry can change the warning of every entry sharing its
// original, so after each stored translation the window asks which of those to check again.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "memory/table_consistency.h"
#include "ui/entry_warnings.h"

namespace quorvel {

class TableSession;

class InconsistentWarnings final : public WarningSource {
 public:
  void Check(const TMainFile& file, std::int32_t id, std::vector<ExtraWarning>& out) override;

  // The translation of `id` was stored: the entries sharing its original whose warning is no
  // longer what `session` holds for them (`id` itself among them).
  std::vector<std::int32_t> AfterStore(const TableSession& session, std::int32_t id);
  // Many translations changed (an import, a restore, a fill): every answer is worked out again.
  void AllChanged();
  // The table goes: nothing of it may be kept.
  void Forget();

 private:
  memory::TableConsistency& For(const TMainFile& file);
  // The warning entry `id` should have now, if any.
  std::optional<ExtraWarning> WarningOf(const TMainFile& file, std::int32_t id);

  std::unique_ptr<memory::TableConsistency> consistency_;
};

}  // namespace quorvel
