// The one list of icons the actions and the menus share.
#pragma once

#include <QIcon>

namespace quorvel {

enum class IconId {
  NewPage,
  OpenFolder,
  ClosedFolder,
  Disk,
  PageDownArrow,
  IntoPage,
  OutOfPage,
  First,
  Previous,
  Next,
  Last,
  Tick,
  Cross,
  BentDown,
  Door,
  Info,
  DoubleRight,
  Review,
  Count
};

QIcon IconOf(IconId id);

}  // namespace quorvel
