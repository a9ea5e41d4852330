#include "ui/review_line.h"

#include <QCoreApplication>
#include <QKeySequence>

#include "search/word_diff.h"
#include "ui/ui_text.h"

namespace quorvel {

namespace {

// About two lines of the strip; the tool tip holds the whole text.
constexpr std::size_t kShownBytes = 400;

QString Plain(std::string_view text) {
  return OneLine(text).toHtmlEscaped();
}

}  // namespace

QString MarkedChanges(std::string_view previous, std::string_view current, std::size_t maxBytes) {
  const std::string_view shown = Utf8Prefix(previous, maxBytes);
  QString html;
  std::size_t at = 0;
  for (const search::WordSpan& word : search::ChangedWords(previous, current)) {
    if (word.offset >= shown.size()) break;
    const std::size_t end = std::min(word.offset + word.length, shown.size());
    html += Plain(shown.substr(at, word.offset - at));
    html += QStringLiteral("<span style=\"background-color:#ffd68a; color:#000000;\">") +
            Plain(shown.substr(word.offset, end - word.offset)) + QStringLiteral("</span>");
    at = end;
  }
  html += Plain(shown.substr(at));
  if (shown.size() < previous.size()) html += QStringLiteral("…");
  return html;
}

namespace {

QString EnglishChangedLine(const TMainFile& file, std::int32_t id) {
  if (!file.NeedsReview(id)) return {};
  const std::string_view previous = file.ReviewOriginal(id);
  const std::string_view current = file.EntryAt(id).ItemText;
  // An entry whose table holds another text still has the English it was translated from.
  if (file.HasTableText(id) && (previous.empty() || previous == current)) return {};
  if (previous.empty())
    return QCoreApplication::translate("quorvel::EntryEditor",
                                       "The English has changed since the translation was made")
        .toHtmlEscaped();
  // The template is plain text; only the old English carries marks.
  return QCoreApplication::translate("quorvel::EntryEditor", "The English has changed; it was: %1")
      .toHtmlEscaped()
      .arg(MarkedChanges(previous, current, kShownBytes));
}

}  // namespace

QString ReviewLine(const TMainFile& file, std::int32_t id) {
  QString line = EnglishChangedLine(file, id);
  if (!file.HasTableText(id)) return line;
  // The game (or another program) wrote another text into the table: it may be the game's new
  // English or a translation, so it is only shown, and taken when the translator says so.
  const std::string_view held = file.TableText(id);
  const std::string_view shown = Utf8Prefix(held, kShownBytes);
  const QString keys = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T).toString(QKeySequence::NativeText);
  const QString holds =
      QCoreApplication::translate("quorvel::EntryEditor", "The table holds: %1 (%2 takes it as the English)")
          .toHtmlEscaped()
          .arg(Plain(shown) + (shown.size() < held.size() ? QStringLiteral("…") : QString()),
               keys.toHtmlEscaped());
  return line.isEmpty() ? holds : line + QStringLiteral("<br>") + holds;
}

QString ReviewToolTip(const TMainFile& file, std::int32_t id) {
  return file.NeedsReview(id) ? MemoText(file.ReviewOriginal(id)) : QString();
}

}  // namespace quorvel
