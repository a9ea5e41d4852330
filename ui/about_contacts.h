// Who stands behind the editor: every contact text and address of the about box, in one place.
#pragma once

#include <QtGlobal>

namespace quorvel::about {

inline constexpr char kFamilyLine[] = QT_TRANSLATE_NOOP("quorvel::Tfrm_about", "Quorvel translation tools");
inline constexpr char kCreditLine[] = QT_TRANSLATE_NOOP("quorvel::Tfrm_about", "by Orvandel");
inline constexpr char kMessenger[] = "000 000 000";
inline constexpr char kEmail[] = "quorvel@quorvel.example";
inline constexpr char kWeb[] = "https://quorvel.example/";
inline constexpr char kDonationPage[] = "https://quorvel.example/support";

}  // namespace quorvel::about
