#include "ui/lost_character_marks.h"

#include <QHelpEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QToolTip>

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

LostCharacterMarks::LostCharacterMarks(QPlainTextEdit* memo,
                                       std::function<std::shared_ptr<const CodePage>()> codePage)
    : QSyntaxHighlighter(memo->document()), memo_(memo), codePage_(std::move(codePage)) {
  setObjectName(QStringLiteral("lost_character_marks"));
  viewport_ = memo_->viewport();
  viewport_->installEventFilter(this);
}

void LostCharacterMarks::highlightBlock(const QString& text) {
  const std::shared_ptr<const CodePage> page = codePage_();
  if (!page) return;
  QTextCharFormat wavy;
  wavy.setUnderlineStyle(QTextCharFormat::WaveUnderline);
  wavy.setUnderlineColor(Qt::red);
  for (const LostCharacterMark& mark : LostCharacterMarksIn(text, *page, false))
    setFormat(mark.start, mark.length, wavy);
}

QString LostCharacterMarks::ToolTipAt(int position) const {
  const std::shared_ptr<const CodePage> page = codePage_();
  const QTextBlock block = memo_->document()->findBlock(position);
  if (!page || !block.isValid()) return {};
  const int inBlock = position - block.position();
  for (const LostCharacterMark& mark : LostCharacterMarksIn(block.text(), *page, false))
    if (inBlock >= mark.start && inBlock < mark.start + mark.length) return mark.toolTip;
  return {};
}

bool LostCharacterMarks::eventFilter(QObject* watched, QEvent* event) {
  // The memo may be half destroyed when its viewport's last events arrive: look at nothing else
  // before the event is known to be a tool tip.
  if (event->type() == QEvent::ToolTip && watched == viewport_) {
    auto* help = static_cast<QHelpEvent*>(event);
    // The cursor lands on the nearer edge of the character under the pointer.
    const QTextCursor cursor = memo_->cursorForPosition(help->pos());
    int position = cursor.position();
    if (help->pos().x() < memo_->cursorRect(cursor).x()) --position;
    const QString tip = position >= 0 ? ToolTipAt(position) : QString();
    if (tip.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), tip, memo_->viewport());
    return true;
  }
  return QSyntaxHighlighter::eventFilter(watched, event);
}

}  // namespace quorvel
