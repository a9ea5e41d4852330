// The program's message texts: every text the editor shows in more than one place, so that each
// wording exists once.
#pragma once

namespace quorvel::msg {

inline constexpr char kApplicationTitle[] = "Dungeon Siege 3 Quorvel";
inline constexpr char kOrganisation[] = "Orvandel";

inline constexpr char kFile[] = "File";
inline constexpr char kNoFile[] = "No file";
inline constexpr char kSaving[] = "Saving ...";
inline constexpr char kLoading[] = "Loading ...";
inline constexpr char kAllTypes[] = "--- All types ---";
inline constexpr char kConfirmation[] = "Confirmation";
inline constexpr char kDataChanged[] = "Data changed. Discard changes?";
inline constexpr char kNoDataChanged[] = "No data changed. Are you sure you want to save it?";
inline constexpr char kNoCounts[] = "0/0";

inline constexpr char kStdFilter[] = "STD soubory (*.std)";
inline constexpr char kXmlFilter[] = "XML soubory (*.xml)";
inline constexpr char kSelectFolder[] = "Select a folder";

}  // namespace quorvel::msg
