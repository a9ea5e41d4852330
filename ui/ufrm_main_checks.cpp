// The checks in the window: lost characters underlined in the translation memo, the selected
// entry's warnings in a strip under it, and a question before a save that would lose characters.
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QTableView>

#include "checks/checks.h"
#include "ui/list_model.h"
#include "ui/lost_character_marks.h"
#include "ui/messages.h"
#include "ui/translator_loop.h"
#include "ui/ufrm_main.h"

namespace quorvel {

namespace {

// The strip's English text for one warning, as the checks worded it before they became data.
QString WarningEnglish(const checks::Warning& w) {
  const auto quoted = [](const std::string& s) { return u'\'' + QString::fromStdString(s) + u'\''; };
  const auto list = [&](const std::vector<std::string>& items) {
    QStringList parts;
    for (const std::string& item : items) parts.append(quoted(item));
    return parts.join(QStringLiteral(", "));
  };
  switch (w.kind) {
    case checks::WarningKind::LostCharacters: {
      QStringList parts;
      for (const checks::LostCharacter& c : checks::EachCharacterOnce(w.lost))
        parts.append(quoted(checks::CharText(c.from)) +
                     (parts.isEmpty() ? QStringLiteral(" will be saved as ") : QStringLiteral(" as ")) +
                     quoted(checks::CharText(c.to)));
      return parts.join(QStringLiteral(", "));
    }
    case checks::WarningKind::LineBreaks:
      return QStringLiteral("Line breaks: %1 in the original, %2 here")
          .arg(w.originalBreaks)
          .arg(w.translationBreaks);
    case checks::WarningKind::Placeholders: {
      QStringList parts;
      if (!w.missing.empty()) parts.append(list(w.missing) + QStringLiteral(" missing here"));
      if (!w.extra.empty()) parts.append(list(w.extra) + QStringLiteral(" not in the original"));
      return QStringLiteral("Placeholders: ") + parts.join(QStringLiteral("; "));
    }
    case checks::WarningKind::Spacing: {
      QStringList parts;
      if (w.atStart == checks::SpaceChange::Added)
        parts.append(QStringLiteral("starts with white space, the original does not"));
      if (w.atStart == checks::SpaceChange::Dropped)
        parts.append(QStringLiteral("does not start with white space, the original does"));
      if (w.atEnd == checks::SpaceChange::Added)
        parts.append(QStringLiteral("ends with white space, the original does not"));
      if (w.atEnd == checks::SpaceChange::Dropped)
        parts.append(QStringLiteral("does not end with white space, the original does"));
      return QStringLiteral("Spacing: ") + parts.join(QStringLiteral("; "));
    }
  }
  return {};
}

}  // namespace

void Tfrm_main::CreateChecks() {
  lostMarks_ = new LostCharacterMarks(memo_new, [this] { return CheckCodePage(); });
  lbl_warnings = new QLabel(pnl_mod_text);
  lbl_warnings->setObjectName(QStringLiteral("lbl_warnings"));
  lbl_warnings->setTextFormat(Qt::PlainText);
  lbl_warnings->setWordWrap(false);
  // One line, whatever it says, so the memo above does not jump while the user types.
  lbl_warnings->setFixedHeight(lbl_warnings->fontMetrics().height() + 4);
  lbl_warnings->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  lbl_warnings->setStyleSheet(QStringLiteral("QLabel { color: #a04000; padding: 0 3px; }"));
  pnl_mod_text->layout()->addWidget(lbl_warnings);
  listModel_->SetWarningsOf([this](const TMainEntry& entry) { return WarningsText(entry); });
  // The text column stretches; the warning sign after it keeps a narrow fixed width.
  QHeaderView* header = ListView_ID->horizontalHeader();
  header->setStretchLastSection(false);
  header->setSectionResizeMode(SectionOf(ListColumn::Text), QHeaderView::Stretch);
  header->resizeSection(SectionOf(ListColumn::Warnings), 22);
  header->setSectionResizeMode(SectionOf(ListColumn::Warnings), QHeaderView::Fixed);
  // Connected after the commit, so the strip sees the translation just stored.
  connect(memo_new, &QPlainTextEdit::textChanged, this, [this] { RefreshWarnings(); });
}

std::shared_ptr<const CodePage> Tfrm_main::CheckCodePage() const {
  // The code page the next save uses; a name a save would refuse makes no promise at all.
  try {
    return codePageName_.isEmpty() ? CodePage::Default() : CodePage::ForName(codePageName_.toStdString());
  } catch (const std::exception&) {
    return nullptr;
  }
}

QString Tfrm_main::WarningStripText() const {
  const int r = SelectedRow();
  if (!MainFile || !Opened || r < 0 || static_cast<std::size_t>(r) >= MainFile->ViewCount()) return {};
  return WarningsText(MainFile->ViewItemAt(r));
}

QString Tfrm_main::WarningsText(const TMainEntry& entry) const {
  if (!MainFile) return {};
  const std::shared_ptr<const CodePage> page = CheckCodePage();
  const std::vector<checks::Warning> warnings =
      checks::CheckEntry(entry.ItemText, MainFile->GetFakeString(entry.ID), {page, false});
  QStringList parts;
  for (const checks::Warning& w : warnings) {
    // Without a usable code page nothing can be said about lost characters.
    if (!page && w.kind == checks::WarningKind::LostCharacters) continue;
    parts.append(WarningEnglish(w));
  }
  return parts.join(QStringLiteral("  ·  "));
}

void Tfrm_main::RefreshWarnings() {
  const QString text = WarningStripText();
  lbl_warnings->setText(text.isEmpty() ? QString() : QStringLiteral("⚠ ") + text);
  lbl_warnings->setToolTip(text);
  // The selected row's warning sign follows the edit at once.
  const int r = SelectedRow();
  if (r >= 0) ListView_ID->update(listModel_->index(r, SectionOf(ListColumn::Warnings)));
}

bool Tfrm_main::ConfirmSaveLosses(bool toASCII) {
  const std::shared_ptr<const CodePage> page = CheckCodePage();
  if (!page) return true;  // the save itself reports the unusable code page
  const checks::SaveLosses losses = checks::MeasureSaveLosses(*MainFile, {page, toASCII});
  if (!losses.Any()) return true;
  const QString text = tr("%1 characters in %2 entries cannot be written in %3 and will be replaced (first: "
                          "entry %4, '%5' → '%6').")
                           .arg(losses.characters)
                           .arg(losses.entries)
                           .arg(QString::fromStdString(page->Name()))
                           .arg(losses.firstEntry)
                           .arg(QString::fromStdString(checks::CharText(losses.firstFrom)),
                                QString::fromStdString(checks::CharText(losses.firstTo)));
  enum { kSaveAnyway, kShowEntries, kCancel };
  const int answer =
      prompts_->Choose(this, QString::fromUtf8(msg::kConfirmation), text,
                       {tr("Save anyway"), tr("Show entries"), tr("Cancel")}, kSaveAnyway, kCancel);
  if (answer == kSaveAnyway) return true;
  if (answer == kShowEntries) ShowEntriesWithWarnings();
  return false;
}

void Tfrm_main::ShowEntriesWithWarnings() {
  loop_->ShowState(search::EntryState::WithWarnings);
  ListView_ID->setFocus();
}

}  // namespace quorvel
