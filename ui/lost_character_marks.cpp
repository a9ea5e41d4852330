/*
 * Turns the characters checks::FindLostCharacters reports for a text into marks the editor can
 * draw. The UTF-8 byte offsets it returns are mapped to UTF-16 positions in the QString by one
 * walk through the text. MarksIn draws each mark with a blue wavy underline and a tool tip naming
 * what the character becomes.
 */
#include "ui/lost_character_marks.h"

#include <QColor>
#include <QObject>

#include "checks/checks.h"

namespace quorvel {

QList<LostCharacterMark> LostCharacterMarksIn(const QString& text, const CodePage& page, bool ascii) {
  QList<LostCharacterMark> marks;
  const QByteArray utf8 = text.toUtf8();
  const std::vector<checks::LostCharacter> lost = checks::FindLostCharacters(
      std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), page, ascii);
  if (lost.empty()) return marks;
  // Walk the text once, keeping its UTF-8 and UTF-16 positions side by side.
  std::size_t byte = 0;
  int unit = 0;
  std::size_t next = 0;
  // Both positions advance one code point at a time: 'é' is 2 UTF-8 bytes and 1 UTF-16 unit, and a
  // character above U+FFFF is 4 bytes and 2 units. A mark is made only where a lost character's
  // offset equals the byte at which a code point starts.
  while (unit < text.size() && next < lost.size()) {
    const char32_t cp = text.at(unit).isHighSurrogate() && unit + 1 < text.size()
                            ? QChar::surrogateToUcs4(text.at(unit), text.at(unit + 1))
                            : text.at(unit).unicode();
    const int units = cp >= 0x10000 ? 2 : 1;
    const std::size_t bytes = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
    if (lost[next].span.offset == byte) {
      marks.append({unit, units,
                    QObject::tr("'%1' will be saved as '%2'")
                        .arg(QString::fromStdString(checks::CharText(lost[next].from)),
                             QString::fromStdString(checks::CharText(lost[next].to)))});
      ++next;
    }
    byte += bytes;
    unit += units;
  }
  return marks;
}

LostCharacterMarks::LostCharacterMarks(std::function<std::shared_ptr<const CodePage>()> codePage)
    : codePage_(std::move(codePage)) {}

QList<TextMark> LostCharacterMarks::MarksIn(const QString& blockText) const {
  QList<TextMark> marks;
  const std::shared_ptr<const CodePage> page = codePage_();
  // Without a usable code page, nothing is marked.
  if (!page) return marks;
  QTextCharFormat wavy;
  wavy.setUnderlineStyle(QTextCharFormat::WaveUnderline);
  // Blue, so that it is told apart from a misspelt word's red even by eyes that mix red and orange.
  wavy.setUnderlineColor(QColor(0x20, 0x60, 0xd0));
  for (const LostCharacterMark& mark : LostCharacterMarksIn(blockText, *page, false))
    marks.append({mark.start, mark.length, wavy, mark.toolTip});
  return marks;
}

}  // namespace quorvel
