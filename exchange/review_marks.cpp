#include "exchange/review_marks.h"

#include <algorithm>

namespace quorvel {

bool OriginalDiffers(const TMainFile& file, std::int32_t id, std::string_view blockOriginal,
                     std::string_view blockTranslation) {
  const TMainEntry* entry = file.GetEntry(id);
  if (!entry || blockOriginal.empty()) return false;
  if (entry->ItemText == blockOriginal) return false;
  return blockTranslation.empty() || entry->ItemText != NormalizeLineBreaks(blockTranslation);
}

void ReviewMarks::Mark(TMainFile& file, std::int32_t id, std::string_view previousOriginal) {
  file.MarkForReview(id, previousOriginal);
  ids_.push_back(id);
}

std::size_t ReviewMarks::StillMarked(const TMainFile& file) {
  std::sort(ids_.begin(), ids_.end());
  ids_.erase(std::unique(ids_.begin(), ids_.end()), ids_.end());
  return static_cast<std::size_t>(
      std::count_if(ids_.begin(), ids_.end(), [&file](std::int32_t id) { return file.NeedsReview(id); }));
}

std::string NeedsReviewMessage(std::size_t count) {
  return std::to_string(count) + " entries need review: their original differs from the table's";
}

}  // namespace quorvel
