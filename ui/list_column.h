// The list's columns by name: what the rows, the review cells and the column settings agree on.
#pragma once

namespace quorvel {

// The list's columns, left to right; new columns go before Count. The first four are the
// list's own; Warnings shows a warning sign for an entry whose translation has warnings; the
// columns from Review on serve a review of the translation (`list_columns`); Note marks an
// entry that carries a translator's note.
enum class ListColumn { Id, Edited, Type, Text, Warnings, Review, Translation, ItemId, Length, Note, Count };

inline constexpr int kListColumns = static_cast<int>(ListColumn::Count);
// The view's section (model column) of `column`.
inline constexpr int SectionOf(ListColumn column) {
  return static_cast<int>(column);
}
// The columns that show an entry's own texts.
inline constexpr int kTextColumns = static_cast<int>(ListColumn::Warnings);

}  // namespace quorvel
