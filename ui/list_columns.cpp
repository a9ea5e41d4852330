#include "ui/list_columns.h"

#include <QAction>
#include <QBrush>
#include <QColor>
#include <QCoreApplication>
#include <QHeaderView>
#include <QMenu>
#include <QSettings>
#include <QTableView>

#include "ui/icons.h"
#include "ui/ui_text.h"

namespace quorvel {

namespace {

constexpr std::size_t kCellBytes = 4096;
constexpr char kSetting[] = "ListColumns";

QString Caption(ListColumn column) {
  switch (column) {
    case ListColumn::Review:
      return QCoreApplication::translate("quorvel::TListViewModel", "Needs review");
    case ListColumn::Translation:
      return QCoreApplication::translate("quorvel::TListViewModel", "Translation");
    case ListColumn::ItemId:
      return QCoreApplication::translate("quorvel::TListViewModel", "ItemID");
    case ListColumn::Length:
      return QCoreApplication::translate("quorvel::TListViewModel", "Length");
    default:
      return {};
  }
}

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
  return column >= ListColumn::Review && column < ListColumn::Count;
}

LengthComparison CompareLengths(std::string_view original, std::string_view translation) {
  LengthComparison lengths;
  lengths.translation = Characters(translation);
  lengths.original = Characters(original);
  lengths.tooLong = lengths.translation * 2 > lengths.original * 3;
  return lengths;
}

QVariant ReviewCellData(const TMainFile& file, const TMainEntry& entry, ListColumn column, int role) {
  switch (column) {
    case ListColumn::Review:
      if (!file.NeedsReview(entry.ID)) return {};
      if (role == Qt::DecorationRole) return ReviewIcon();
      if (role == Qt::ToolTipRole) return Caption(column);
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
      if (!file.IsTranslated(entry.ID)) return {};
      if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
      if (role != Qt::DisplayRole && role != Qt::BackgroundRole && role != Qt::ToolTipRole) return {};
      const LengthComparison lengths = CompareLengths(entry.ItemText, file.GetFakeString(entry.ID));
      if (role == Qt::DisplayRole)
        return QStringLiteral("%1/%2").arg(lengths.translation).arg(lengths.original);
      if (!lengths.tooLong) return {};
      if (role == Qt::BackgroundRole) return QBrush(QColor(255, 214, 160));
      return QCoreApplication::translate("quorvel::TListViewModel",
                                         "The translation is more than 1.5 times as long as the original");
    }
    default:
      return {};
  }
}

QVariant ReviewHeaderData(ListColumn column, int role) {
  if (column == ListColumn::Review) {
    if (role == Qt::DecorationRole) return ReviewIcon();
    if (role == Qt::ToolTipRole) return Caption(column);
    return {};
  }
  if (role == Qt::DisplayRole) return Caption(column);
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

QString ListColumns::KeyOf(ListColumn column) {
  switch (column) {
    case ListColumn::Translation:
      return QStringLiteral("Translation");
    case ListColumn::ItemId:
      return QStringLiteral("ItemID");
    case ListColumn::Length:
      return QStringLiteral("Length");
    default:
      return {};
  }
}

ListColumns::ListColumns(QTableView* list) : QObject(list), list_(list) {
  QHeaderView* header = list_->horizontalHeader();
  header->resizeSection(SectionOf(ListColumn::Review), 22);
  header->setSectionResizeMode(SectionOf(ListColumn::Review), QHeaderView::Fixed);
  header->resizeSection(SectionOf(ListColumn::Translation), 200);
  header->resizeSection(SectionOf(ListColumn::ItemId), 70);
  header->resizeSection(SectionOf(ListColumn::Length), 60);
  // Until the settings say otherwise the list is the one the user knows.
  for (const ListColumn column : kSwitchable) header->setSectionHidden(SectionOf(column), true);
  header->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(header, &QHeaderView::customContextMenuRequested, this, &ListColumns::ShowMenu);
}

void ListColumns::Restore(QSettings& settings) {
  const QStringList shown = settings.value(QLatin1String(kSetting)).toStringList();
  QHeaderView* header = list_->horizontalHeader();
  for (const ListColumn column : kSwitchable)
    header->setSectionHidden(SectionOf(column), !shown.contains(KeyOf(column)));
}

QMenu* ListColumns::MakeMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("mnu_list_columns"));
  for (const ListColumn column : kSwitchable) {
    QAction* action = menu->addAction(Caption(column));
    action->setObjectName(QStringLiteral("act_column_") + KeyOf(column));
    action->setCheckable(true);
    action->setChecked(IsShown(column));
    connect(action, &QAction::toggled, this, [this, column](bool on) { SetShown(column, on); });
  }
  return menu;
}

void ListColumns::ShowMenu(const QPoint& at) {
  QMenu* menu = MakeMenu(list_);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(list_->horizontalHeader()->mapToGlobal(at));
}

void ListColumns::SetShown(ListColumn column, bool shown) {
  list_->horizontalHeader()->setSectionHidden(SectionOf(column), !shown);
  Save();
}

bool ListColumns::IsShown(ListColumn column) const {
  return !list_->horizontalHeader()->isSectionHidden(SectionOf(column));
}

void ListColumns::Save() {
  if (!settings_) return;
  QStringList shown;
  for (const ListColumn column : kSwitchable)
    if (!list_->horizontalHeader()->isSectionHidden(SectionOf(column))) shown.append(KeyOf(column));
  settings_->setValue(QLatin1String(kSetting), shown);
}

}  // namespace quorvel
