/*
 * Manages the list columns that can be switched on. They are hidden at first, shown or hidden from
 * the header's menu, and the ones shown are saved by key under "ListColumns". The Note column
 * differs from the others: it is switched through the model's SetNoteColumn as well as the header.
 * Widths and zoom are set from the window. Saving happens only when settings_ gives back a
 * QSettings.
 */
#include "ui/list_columns.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QSettings>
#include <QTableView>
#include <array>

#include "ui/list_model.h"
#include "ui/ui_text.h"

namespace quorvel {

namespace {

constexpr char kSetting[] = "ListColumns";

}  // namespace

// Only four columns have keys; any other column gets an empty string.
QString ListColumns::KeyOf(ListColumn column) {
  switch (column) {
    case ListColumn::Translation:
      return QStringLiteral("Translation");
    case ListColumn::ItemId:
      return QStringLiteral("ItemID");
    case ListColumn::Length:
      return QStringLiteral("Length");
    case ListColumn::Note:
      return QStringLiteral("Note");
    default:
      return {};
  }
}

ListColumns::ListColumns(QTableView* list) : QObject(list), list_(list) {
  // pixelSize is -1 for a font set in points, and only a pixel size is kept as the zoom base.
  if (list_->font().pixelSize() > 0) fontPixels_ = list_->font().pixelSize();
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
  // The Note column is not hidden or shown through the header; this call tells the model instead.
  ShowNoteColumn(shown.contains(KeyOf(ListColumn::Note)));
}

void ListColumns::ShowNoteColumn(bool shown) {
  auto* rows = qobject_cast<TListViewModel*>(list_->model());
  // Nothing happens unless the model is a TListViewModel. Hiding only tells the model; a fixed
  // width of 60 is set each time the column is shown.
  if (!rows) return;
  rows->SetNoteColumn(shown);
  if (!shown) return;
  QHeaderView* header = list_->horizontalHeader();
  header->resizeSection(SectionOf(ListColumn::Note), 60);
  header->setSectionResizeMode(SectionOf(ListColumn::Note), QHeaderView::Fixed);
}

void ListColumns::AddItem(QMenu* menu, ListColumn column) {
  QAction* action = menu->addAction(ReviewColumnCaption(column));
  action->setObjectName(QStringLiteral("act_column_") + KeyOf(column));
  action->setCheckable(true);
  action->setChecked(IsShown(column));
  // Ticking an item goes through SetShown, which saves right away.
  connect(action, &QAction::toggled, this, [this, column](bool on) { SetShown(column, on); });
}

QMenu* ListColumns::MakeMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("mnu_list_columns"));
  for (const ListColumn column : kSwitchable) AddItem(menu, column);
  return menu;
}

QMenu* ListColumns::MakeHeaderMenu(QWidget* parent) {
  QMenu* menu = MakeMenu(parent);
  // The note is the translator's own, no review of the translation: an item apart.
  menu->addSeparator();
  AddItem(menu, ListColumn::Note);
  return menu;
}

void ListColumns::ShowMenu(const QPoint& at) {
  QMenu* menu = MakeHeaderMenu(list_);
  // A new menu is made on each right-click, and it frees itself when closed.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(list_->horizontalHeader()->mapToGlobal(at));
}

void ListColumns::SetShown(ListColumn column, bool shown) {
  if (column == ListColumn::Note)
    ShowNoteColumn(shown);
  else
    list_->horizontalHeader()->setSectionHidden(SectionOf(column), !shown);
  Save();
}

bool ListColumns::IsShown(ListColumn column) const {
  const QHeaderView* header = list_->horizontalHeader();
  // A section beyond the header's count reads as hidden.
  return SectionOf(column) < header->count() && !header->isSectionHidden(SectionOf(column));
}

void ListColumns::SetZoom(int percent) {
  QFont font = list_->font();
  // Zoom always scales fontPixels_, not the current font, so zooming twice does not compound. The
  // rows are kept one font line plus 4 pixels high.
  font.setPixelSize(ZoomedPixels(fontPixels_, percent));
  list_->setFont(font);
  list_->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 4);
}

namespace {

// The columns of a width of the user's: the text column takes the rest, the signs are fixed.
constexpr std::array<ListColumn, 5> kResizable = {ListColumn::Id, ListColumn::Type, ListColumn::Translation,
                                                  ListColumn::ItemId, ListColumn::Length};

}  // namespace

QList<int> ListColumns::Widths() const {
  QList<int> widths;
  // A hidden column has no width to tell (0): it keeps its own when shown again.
  for (const ListColumn column : kResizable)
    widths.append(list_->horizontalHeader()->sectionSize(SectionOf(column)));
  return widths;
}

void ListColumns::SetWidths(const QList<int>& widths) {
  // A list of the wrong length is ignored entirely. An entry of 0 or less is skipped, so a column
  // that was hidden when saved keeps its own width: {60, 0, 200, 70, 60} leaves Type as it is.
  if (widths.size() != static_cast<qsizetype>(kResizable.size())) return;
  for (std::size_t i = 0; i < kResizable.size(); ++i)
    if (const int width = widths[static_cast<qsizetype>(i)]; width > 0)
      list_->horizontalHeader()->resizeSection(SectionOf(kResizable[i]), width);
}

void ListColumns::Save() {
  QSettings* settings = settings_ ? settings_() : nullptr;
  if (!settings) return;
  QStringList shown;
  // Only the kRemembered columns that are shown at this moment are written, by key.
  for (const ListColumn column : kRemembered)
    if (IsShown(column)) shown.append(KeyOf(column));
  settings->setValue(QLatin1String(kSetting), shown);
}

}  // namespace quorvel
