/*
 * Decides whether an imported block was made for another original, and tracks one import's review
 * marks: notes queued while reading are used up in step with the stores, and the marked IDs are
 * checked against the table at the end.
 */
#include "exchange/review_marks.h"

#include <algorithm>

namespace quorvel {

namespace {

// Whether two texts are the same once every line break (CR LF, LF, a lone CR) counts as one.
bool SameText(std::string_view a, std::string_view b) {
  // Each side advances through next, which folds CR LF into one '\n', so "a\r\nb" matches "a\nb":
  // 'a', then two bytes against one as '\n', then 'b', and both ends are reached together.
  std::size_t i = 0;
  std::size_t j = 0;
  auto next = [](std::string_view text, std::size_t& at) {
    const char c = text[at++];
    if (c == '\r') {
      if (at < text.size() && text[at] == '\n') ++at;
      return '\n';
    }
    return c;
  };
  while (i < a.size() && j < b.size())
    if (next(a, i) != next(b, j)) return false;
  return i == a.size() && j == b.size();
}

}  // namespace

bool OriginalDiffers(const TMainFile& file, std::int32_t id, std::string_view blockOriginal,
                     std::string_view blockTranslation) {
  const TMainEntry* entry = file.GetEntry(id);
  if (!entry || blockOriginal.empty() || SameText(entry->ItemText, blockOriginal)) return false;
  return blockTranslation.empty() || !SameText(entry->ItemText, blockTranslation);
}

void ReviewMarks::Note(std::size_t block, std::string_view original) {
  noted_.push_back({block, originals_.Store(original)});
}

void ReviewMarks::Stored(TMainFile& file, std::size_t block, std::int32_t id) {
  // Notes are used up in order, so Note needs rising block numbers; a stored block that is not the
  // next noted one leaves that note waiting.
  if (next_ == noted_.size() || noted_[next_].block != block) return;
  file.MarkForReview(id, noted_[next_++].original);
  ids_.push_back(id);
}

std::vector<std::int32_t> ReviewMarks::StillMarked(const TMainFile& file) {
  std::sort(ids_.begin(), ids_.end());
  ids_.erase(std::unique(ids_.begin(), ids_.end()), ids_.end());
  // A later block for the same entry may have cleared the mark, so ids_ keeps only the IDs the
  // table still flags.
  std::erase_if(ids_, [&file](std::int32_t id) { return !file.NeedsReview(id); });
  return ids_;
}

void ReviewMarks::Report(const TMainFile& file, ImportReport& report) {
  report.ids = StillMarked(file);
  report.toReview = report.ids.size();
}

}  // namespace quorvel
