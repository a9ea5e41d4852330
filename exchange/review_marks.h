// Imports of translations made for another version of a table: a block whose original is not
// the table's is imported all the same and its entry is marked to review.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/unt_translation.h"

namespace quorvel {

// What an import did besides storing texts.
struct ImportReport {
  // Entries the import marked to review and that still need it when it ends.
  std::size_t toReview = 0;
};

// Whether a block for entry `id` was made for another English text: it names an original that
// is not the entry's, and the table does not hold the block's translation as its text (a table
// that was saved with its translations, whose original is that translation). A block without an
// original says nothing about it. False for an ID outside the table.
bool OriginalDiffers(const TMainFile& file, std::int32_t id, std::string_view blockOriginal,
                     std::string_view blockTranslation);

// Collects the entries an import marks, to count those still marked once every block is stored
// (a later block for the same entry may have taken the mark away).
class ReviewMarks {
 public:
  // Marks `id` to review in `file`, remembering `previousOriginal`.
  void Mark(TMainFile& file, std::int32_t id, std::string_view previousOriginal);
  // The distinct entries marked that still need review.
  std::size_t StillMarked(const TMainFile& file);

 private:
  std::vector<std::int32_t> ids_;
};

// "N entries need review: their original differs from the table's"
std::string NeedsReviewMessage(std::size_t count);

}  // namespace quorvel
