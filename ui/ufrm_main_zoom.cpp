// Zoom: the fonts of the list and of the two text fields grow and shrink together (Ctrl++,
// Ctrl+-, Ctrl+0), remembered as "Zoom" (percent) in group General. Also the window's first
// size, which must fit the screen it opens on.
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSettings>
#include <QTableView>
#include <algorithm>
#include <array>
#include <cmath>

#include "ui/messages.h"
#include "ui/ufrm_main.h"

namespace quorvel {

namespace {

constexpr std::array<int, 13> kSteps = {50, 67, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300, 400};
const QString kZoomKey = QStringLiteral("General/Zoom");

QSettings ZoomStore() {
  return QSettings(QString::fromUtf8(msg::kOrganisation), QString::fromUtf8(msg::kApplicationTitle));
}

int Scaled(int pixels, int percent) {
  return std::max(1, static_cast<int>(std::lround(pixels * percent / 100.0)));
}

// Room the window manager's frame takes around the window (title bar and borders). It is not
// known before the window is first shown, so the first size leaves the usual amount free.
constexpr int kFrameSide = 8;
constexpr int kFrameTitle = 32;

}  // namespace

void Tfrm_main::CreateZoomActions() {
  listFontPixels_ = ListView_ID->font().pixelSize() > 0 ? ListView_ID->font().pixelSize() : 11;
  memoFontPixels_ = memo_new->font().pixelSize() > 0 ? memo_new->font().pixelSize() : 13;

  act_zoom_in = new QAction(tr("Zoom in"), this);
  act_zoom_in->setObjectName(QStringLiteral("act_zoom_in"));
  act_zoom_in->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  act_zoom_out = new QAction(tr("Zoom out"), this);
  act_zoom_out->setObjectName(QStringLiteral("act_zoom_out"));
  act_zoom_out->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
  act_zoom_reset = new QAction(tr("Normal size"), this);
  act_zoom_reset->setObjectName(QStringLiteral("act_zoom_reset"));
  act_zoom_reset->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
  connect(act_zoom_in, &QAction::triggered, this, [this] {
    const auto next = std::upper_bound(kSteps.begin(), kSteps.end(), zoom_);
    if (next != kSteps.end()) SetZoom(*next);
  });
  connect(act_zoom_out, &QAction::triggered, this, [this] {
    const auto below = std::lower_bound(kSteps.begin(), kSteps.end(), zoom_);
    if (below != kSteps.begin()) SetZoom(*std::prev(below));
  });
  connect(act_zoom_reset, &QAction::triggered, this, [this] { SetZoom(100); });

  // Its own menu, placed before "Help".
  auto* view = new QMenu(tr("View"), this);
  view->setObjectName(QStringLiteral("mnu_view"));
  view->addActions({act_zoom_in, act_zoom_out, act_zoom_reset});
  QAction* before = nullptr;
  if (auto* help = menuBar()->findChild<QMenu*>(QStringLiteral("mnu_help"))) before = help->menuAction();
  menuBar()->insertMenu(before, view);

  bool ok = false;
  const int stored = ZoomStore().value(kZoomKey).toInt(&ok);
  zoom_ = 0;  // applied below even when it is 100
  SetZoom(ok ? stored : 100);
}

void Tfrm_main::SetZoom(int percent) {
  percent = std::clamp(percent, kSteps.front(), kSteps.back());
  if (percent == zoom_) return;
  const bool first = zoom_ == 0;
  zoom_ = percent;
  QFont listFont = ListView_ID->font();
  listFont.setPixelSize(Scaled(listFontPixels_, percent));
  ListView_ID->setFont(listFont);
  ListView_ID->verticalHeader()->setDefaultSectionSize(QFontMetrics(listFont).height() + 4);
  for (QPlainTextEdit* memo : {memo_org, memo_new}) {
    QFont font = memo->font();
    font.setPixelSize(Scaled(memoFontPixels_, percent));
    memo->setFont(font);
  }
  act_zoom_reset->setEnabled(percent != 100);
  act_zoom_in->setEnabled(percent < kSteps.back());
  act_zoom_out->setEnabled(percent > kSteps.front());
  if (first) return;  // read from the settings, nothing to write
  QSettings store = ZoomStore();
  store.setValue(kZoomKey, zoom_);
}

void Tfrm_main::FitToScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QSize room(area.width() - 2 * kFrameSide, area.height() - kFrameTitle - kFrameSide);
  resize(size().boundedTo(room).expandedTo(minimumSize()));
  const int x = area.x() + std::max(0, (area.width() - width() - 2 * kFrameSide) / 2);
  const int y = area.y() + std::max(0, (area.height() - height() - kFrameTitle - kFrameSide) / 2);
  move(x, y);
}

}  // namespace quorvel
