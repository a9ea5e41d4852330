#include "ui/review_line.h"

#include <QCoreApplication>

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

QString ReviewLine(const TMainFile& file, std::int32_t id) {
  if (!file.NeedsReview(id)) return {};
  const std::string_view previous = file.ReviewOriginal(id);
  if (previous.empty())
    return QCoreApplication::translate("quorvel::EntryEditor",
                                       "The English has changed since the translation was made")
        .toHtmlEscaped();
  // The template is plain text; only the old English carries marks.
  return QCoreApplication::translate("quorvel::EntryEditor", "The English has changed; it was: %1")
      .toHtmlEscaped()
      .arg(MarkedChanges(previous, file.EntryAt(id).ItemText, kShownBytes));
}

QString ReviewToolTip(const TMainFile& file, std::int32_t id) {
  return file.NeedsReview(id) ? MemoText(file.ReviewOriginal(id)) : QString();
}

}  // namespace quorvel
