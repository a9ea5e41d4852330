/*
 * Supplies the header data and the per-role cell data for the review columns of the entry list: a
 * needs-review icon, the translation, the item ID, a length comparison and a note mark. Long
 * translations and notes are cut to kCellBytes of UTF-8 before they are shown. Lengths are counted
 * in characters rather than bytes.
 */
#include "ui/review_cells.h"

#include <QBrush>
#include <QColor>
#include <QCoreApplication>
#include <QIcon>

#include "ui/icons.h"
#include "ui/ui_text.h"

namespace quorvel {

QString ReviewColumnCaption(ListColumn column) {
  switch (column) {
    case ListColumn::Review:
      return QCoreApplication::translate("quorvel::TListViewModel", "Needs review");
    case ListColumn::Translation:
      return QCoreApplication::translate("quorvel::TListViewModel", "Translation");
    case ListColumn::ItemId:
      return QCoreApplication::translate("quorvel::TListViewModel", "ItemID");
    case ListColumn::Length:
      return QCoreApplication::translate("quorvel::TListViewModel", "Length");
    case ListColumn::Note:
      return QCoreApplication::translate("quorvel::TListViewModel", "Note");
    default:
      return {};
  }
}

namespace {

constexpr std::size_t kCellBytes = 4096;

// Counts every byte that does not have the form 10xxxxxx, which is one per UTF-8 character, and
// skips CR and LF. For example, "ä\r\n" counts as 1.
std::size_t Characters(std::string_view utf8) {
  std::size_t count = 0;
  for (const char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && c != '\r' && c != '\n') ++count;
  return count;
}

const QIcon& ReviewIcon() {
  static const QIcon kIcon = IconOf(IconId::Review);
  return kIcon;
}

}  // namespace

bool IsReviewColumn(ListColumn column) {
  // Relies on the enum's order: Review and every column after it, up to but not including Count.
  return column >= ListColumn::Review && column < ListColumn::Count;
}

LengthComparison CompareLengths(std::string_view original, std::string_view translation) {
  LengthComparison lengths;
  lengths.translation = Characters(translation);
  lengths.original = Characters(original);
  // Tests translation > 1.5 × original in integers, without rounding: 16 against 10 gives 32 > 30,
  // so it is too long; 15 against 10 gives 30, so it is not. With an empty original, any non-empty
  // translation is too long.
  lengths.tooLong = lengths.translation * 2 > lengths.original * 3;
  return lengths;
}

QVariant ReviewCellData(const TMainFile& file, const TMainEntry& entry, ListColumn column, int role) {
  switch (column) {
    case ListColumn::Review:
      // An entry that needs no review leaves every role of this column empty.
      if (!file.NeedsReview(entry.ID)) return {};
      if (role == Qt::DecorationRole) return ReviewIcon();
      if (role == Qt::ToolTipRole) return ReviewColumnCaption(column);
      return {};
    case ListColumn::Translation:
      if (role == Qt::DisplayRole && file.IsTranslated(entry.ID))
        return OneLine(Utf8Prefix(file.GetFakeString(entry.ID), kCellBytes));
      return {};
    case ListColumn::ItemId:
      if (role == Qt::DisplayRole) return QString::number(entry.ItemID());
      if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    case ListColumn::Length: {
      // Untranslated entries show nothing here, not even the alignment.
      if (!file.IsTranslated(entry.ID)) return {};
      if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
      // The comparison is computed only for the three roles that use it.
      if (role != Qt::DisplayRole && role != Qt::BackgroundRole && role != Qt::ToolTipRole) return {};
      const LengthComparison lengths = CompareLengths(entry.ItemText, file.GetFakeString(entry.ID));
      if (role == Qt::DisplayRole)
        return QStringLiteral("%1/%2").arg(lengths.translation).arg(lengths.original);
      // Only an overlong translation gets the background colour and the tip.
      if (!lengths.tooLong) return {};
      if (role == Qt::BackgroundRole) return QBrush(QColor(255, 214, 160));
      return QCoreApplication::translate("quorvel::TListViewModel",
                                         "The translation is more than 1.5 times as long as the original");
    }
    case ListColumn::Note:
      if (!file.HasNote(entry.ID)) return {};
      if (role == Qt::DisplayRole) return QStringLiteral("✎");
      if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
      // The note itself, as far as a tip holds it.
      if (role == Qt::ToolTipRole) return FromUtf8(Utf8Prefix(file.Note(entry.ID), kCellBytes));
      return {};
    default:
      return {};
  }
}

QVariant ReviewHeaderData(ListColumn column, int role) {
  // The review column's header shows an icon, with its caption only as the tool tip.
  if (column == ListColumn::Review) {
    if (role == Qt::DecorationRole) return ReviewIcon();
    if (role == Qt::ToolTipRole) return ReviewColumnCaption(column);
    return {};
  }
  if (role == Qt::DisplayRole) return ReviewColumnCaption(column);
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

}  // namespace quorvel
