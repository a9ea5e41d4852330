/*
 * Builds and fills the suggestion panel. The constructor makes kShown pairs of labels: a one-line
 * suggestion, and under it a hidden, greyed line for the suggestion's English. It then hides the
 * panel. ShowSuggestions fills one pair per suggestion, clears and hides the rest, and shows the
 * panel only when there is any. Every label reports to this panel's event filter, which turns a
 * double click into Chosen and a "Forget" pick into ForgetAsked with that pair's index; the panel
 * never touches the memory itself.
 */
#include "ui/memory_panel.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QLabel>
#include <QMenu>

#include "ui/panels.h"
#include "ui/review_line.h"
#include "ui/ui_text.h"

namespace quorvel {

MemoryPanel::MemoryPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pnl_memory"));
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  QVBoxLayout* column = TightColumn(this);
  for (int n = 0; n < kShown; ++n) {
    auto* line = new ElidedLine(this);
    line->setObjectName(QStringLiteral("lbl_suggestion%1").arg(n + 1));
    line->setTextFormat(Qt::PlainText);
    line->setFixedHeight(line->fontMetrics().height() + 4);
    line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    line->installEventFilter(this);
    column->addWidget(line);
    lbl_suggestion[static_cast<std::size_t>(n)] = line;
    auto* english = new QLabel(this);
    english->setObjectName(QStringLiteral("lbl_suggestion_original%1").arg(n + 1));
    english->setTextFormat(Qt::RichText);
    english->setWordWrap(false);
    // Two average characters more than the 3-pixel inset ElidedLine draws within, so the English
    // sits indented under its suggestion.
    english->setContentsMargins(3 + 2 * english->fontMetrics().averageCharWidth(), 0, 3, 0);
    english->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    english->setFixedHeight(english->fontMetrics().height() + 2);
    QPalette quiet = english->palette();
    // The disabled text colour keeps the English quieter than the suggestion above it.
    quiet.setColor(QPalette::WindowText, quiet.color(QPalette::Disabled, QPalette::WindowText));
    english->setPalette(quiet);
    english->installEventFilter(this);
    english->hide();
    column->addWidget(english);
    lbl_suggestion_original[static_cast<std::size_t>(n)] = english;
  }
  hide();
}

QString MemoryPanel::LineOf(const memory::Suggestion& suggestion) {
  // A score of 100 gives "100 %  <translation>  (<origin>)"; the lone "%" is not an argument
  // marker.
  return QStringLiteral("%1 %  %2  (%3)")
      .arg(suggestion.score)
      .arg(OneLine(suggestion.translation), FromUtf8(memory::OriginText(suggestion)));
}

void MemoryPanel::ShowSuggestions(const std::vector<memory::Suggestion>& suggestions,
                                  std::string_view original) {
  // A line of English is cut here; the tool tip holds it whole.
  constexpr std::size_t kEnglishBytes = 400;
  for (std::size_t n = 0; n < lbl_suggestion.size(); ++n) {
    QLabel* line = lbl_suggestion[n];
    QLabel* english = lbl_suggestion_original[n];
    if (n >= suggestions.size()) {
      line->clear();
      line->setToolTip(QString());
      line->hide();
      english->clear();
      english->hide();
      continue;
    }
    const memory::Suggestion& s = suggestions[n];
    // With the default empty `original`, no English line is ever shown.
    const bool otherEnglish = !original.empty() && s.original != original;
    english->setText(
        otherEnglish
            ? tr("English: %1").toHtmlEscaped().arg(MarkedChanges(s.original, original, kEnglishBytes))
            : QString());
    english->setToolTip(otherEnglish ? FromUtf8(s.original) : QString());
    english->setVisible(otherEnglish);
    line->setText(LineOf(s));
    line->setToolTip(tr("Ctrl+%1 puts this translation in the field.\nOriginal: %2\nTranslation: %3")
                         .arg(n + 1)
                         .arg(FromUtf8(s.original), FromUtf8(s.translation)));
    line->show();
  }
  // The loop has already hidden every unused line; an empty list hides the panel as a whole.
  setVisible(!suggestions.empty());
}

bool MemoryPanel::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::MouseButtonDblClick || type == QEvent::ContextMenu)
    for (std::size_t n = 0; n < lbl_suggestion.size(); ++n)
      if (watched == lbl_suggestion[n] || watched == lbl_suggestion_original[n]) {
        if (type == QEvent::MouseButtonDblClick) {
          Q_EMIT Chosen(static_cast<int>(n));
        } else {
          QMenu menu(this);
          QAction* forget = menu.addAction(tr("Forget this suggestion"));
          forget->setObjectName(QStringLiteral("act_forget_suggestion"));
          // exec blocks until the menu closes; closing it without choosing emits nothing.
          if (menu.exec(static_cast<QContextMenuEvent*>(event)->globalPos()) == forget)
            Q_EMIT ForgetAsked(static_cast<int>(n));
        }
        // Consumed, so the label does not also handle the click or menu.
        return true;
      }
  return QWidget::eventFilter(watched, event);
}

}  // namespace quorvel
