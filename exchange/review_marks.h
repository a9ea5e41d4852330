// Imports of translations made for another version of a table: a block whose original is not
// the table's is imported all the same and its entry is marked to review. The XML, PO and XLIFF
// imports share these rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/text_arena.h"
#include "model/unt_translation.h"

namespace quorvel {

// What an import did besides storing texts.
struct ImportReport {
  // Entries the import marked to review and that still need it when it ends.
  std::size_t toReview = 0;
  std::vector<std::int32_t> ids;  // those entries, in ID order
};

// Whether a block for entry `id` was made for another English text: it names an original that
// is not the entry's, and the table does not hold the block's translation as its text (a table
// saved with its translations, whose original is that translation). Line breaks count whatever
// their style (CR LF, LF, a lone CR). A block without an original says nothing about it. False
// for an ID outside the table.
bool OriginalDiffers(const TMainFile& file, std::int32_t id, std::string_view blockOriginal,
                     std::string_view blockTranslation);

// The marks of one import. Blocks are read and staged first and stored afterwards, in order;
// each block made for another original is noted while reading and marked right after it is
// stored, so that a later block for the same entry may take the mark away again.
class ReviewMarks {
 public:
  // While reading: the block about to be staged as number `block` (counting from 0) was made
  // for `original`.
  void Note(std::size_t block, std::string_view original);
  // While storing: block number `block` has just been stored into entry `id`.
  void Stored(TMainFile& file, std::size_t block, std::int32_t id);
  // The distinct entries marked that still need review, in ID order.
  std::vector<std::int32_t> StillMarked(const TMainFile& file);
  // The same into `report`.
  void Report(const TMainFile& file, ImportReport& report);

 private:
  struct Noted {
    std::size_t block;
    std::string_view original;
  };
  std::vector<Noted> noted_;
  std::size_t next_ = 0;
  TextArena originals_;
  std::vector<std::int32_t> ids_;
};

}  // namespace quorvel
