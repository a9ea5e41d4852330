// The cells of the list's review columns: the review mark, the translation, the game's ItemID
// and the lengths; and the note mark's. The rows (`list_model`) ask them; the column settings
// (`list_columns`) name them.
#pragma once

#include <QString>
#include <QVariant>
#include <string_view>

#include "model/unt_translation.h"
#include "ui/list_column.h"

namespace quorvel {

bool IsReviewColumn(ListColumn column);

// The cell of a review column for `role`; an invalid value where the column has nothing to say.
QVariant ReviewCellData(const TMainFile& file, const TMainEntry& entry, ListColumn column, int role);
QVariant ReviewHeaderData(ListColumn column, int role);

// The translation's length against the original's, in characters (line breaks not counted).
struct LengthComparison {
  std::size_t translation = 0;
  std::size_t original = 0;
  // More than 1.5 times the original's: the game's boxes may not hold it.
  bool tooLong = false;
};
LengthComparison CompareLengths(std::string_view original, std::string_view translation);
// The caption of a review column, as its header and the header's menu show it.
QString ReviewColumnCaption(ListColumn column);

}  // namespace quorvel
