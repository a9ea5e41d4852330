// The program's message texts: every text the editor shows in more than one place, so that each
// wording exists once. The English here is the source text of the translations; Tr() gives a
// text in the user's language.
#pragma once

#include <QCoreApplication>
#include <QString>

namespace quorvel::msg {

// Names, never translated: the settings are kept under them.
inline constexpr char kApplicationTitle[] = "Dungeon Siege 3 Quorvel";
inline constexpr char kOrganisation[] = "Orvandel";

inline constexpr char kFile[] = QT_TRANSLATE_NOOP("quorvel::msg", "File");
inline constexpr char kNoFile[] = QT_TRANSLATE_NOOP("quorvel::msg", "No file");
inline constexpr char kSaving[] = QT_TRANSLATE_NOOP("quorvel::msg", "Saving ...");
inline constexpr char kLoading[] = QT_TRANSLATE_NOOP("quorvel::msg", "Loading ...");
inline constexpr char kAllTypes[] = QT_TRANSLATE_NOOP("quorvel::msg", "--- All types ---");
inline constexpr char kConfirmation[] = QT_TRANSLATE_NOOP("quorvel::msg", "Confirmation");
inline constexpr char kDataChanged[] = QT_TRANSLATE_NOOP("quorvel::msg", "Data changed. Discard changes?");
inline constexpr char kNoDataChanged[] =
    QT_TRANSLATE_NOOP("quorvel::msg", "No data changed. Are you sure you want to save it?");
inline constexpr char kNoCounts[] = "0/0";

// How long a notice stays over the status bar: its panels keep the counts and the file.
inline constexpr int kNoticeMs = 15000;

inline constexpr char kStdFilter[] = QT_TRANSLATE_NOOP("quorvel::msg", "STD soubory (*.std)");
inline constexpr char kXmlFilter[] = QT_TRANSLATE_NOOP("quorvel::msg", "XML soubory (*.xml)");
inline constexpr char kSelectFolder[] = QT_TRANSLATE_NOOP("quorvel::msg", "Select a folder");

// One of the texts above in the user's language.
inline QString Tr(const char* text) {
  return QCoreApplication::translate("quorvel::msg", text);
}

}  // namespace quorvel::msg
