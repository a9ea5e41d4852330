/*
 * Maps each IconId to an SVG in the :/icons resource. The array is indexed by the enum value, so
 * its order must follow IconId: Disk, for example, gives ":/icons/disk.svg".
 */
#include "ui/icons.h"

#include <QString>
#include <array>

namespace quorvel {

namespace {

constexpr std::array<const char*, static_cast<std::size_t>(IconId::Count)> kIconFiles = {
    "new_page",  "open_folder",  "closed_folder", "disk",      "page_down_arrow",
    "into_page", "out_of_page",  "first",         "previous",  "next",
    "last",      "tick",         "cross",         "bent_down", "door",
    "info",      "double_right", "review"};

}  // namespace

QIcon IconOf(IconId id) {
  return QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(kIconFiles[static_cast<std::size_t>(id)])));
}

}  // namespace quorvel
