// Zoom: the fonts of the list and of the two text fields grow and shrink together (Ctrl++,
// Ctrl+-, Ctrl+0), remembered as "Zoom" (percent) in group General; the entry editor and the
// list scale their own fonts. Also the window's first size, which must fit the screen it opens on.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <algorithm>
#include <array>

#include "ui/editor_settings.h"
#include "ui/entry_editor.h"
#include "ui/list_columns.h"
#include "ui/ufrm_main.h"

namespace quorvel {

namespace {

constexpr std::array<int, 13> kSteps = {50, 67, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300, 400};

// Room the window manager's frame takes around the window (title bar and borders). It is not
// known before the window is first shown, so the first size leaves the usual amount free.
constexpr int kFrameSide = 8;
constexpr int kFrameTitle = 32;

}  // namespace

void Tfrm_main::CreateZoomActions() {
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

  // Its own menu, before "Help".
  auto* view = menuBar()->addMenu(tr("View"));
  view->setObjectName(QStringLiteral("mnu_view"));
  view->addActions({act_zoom_in, act_zoom_out, act_zoom_reset});

  zoom_ = 0;  // applied below even when it is 100
  SetZoom(settings_->Zoom());
}

void Tfrm_main::SetZoom(int percent) {
  percent = std::clamp(percent, kSteps.front(), kSteps.back());
  if (percent == zoom_) return;
  const bool first = zoom_ == 0;
  zoom_ = percent;
  listColumns_->SetZoom(percent);
  entryEditor_->SetZoom(percent);
  act_zoom_reset->setEnabled(percent != 100);
  act_zoom_in->setEnabled(percent < kSteps.back());
  act_zoom_out->setEnabled(percent > kSteps.front());
  if (first) return;  // read from the settings, nothing to write
  settings_->SetZoom(zoom_);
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
