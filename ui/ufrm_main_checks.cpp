// The checks in the window: lost characters underlined in the translation field, the selected
// entry's warnings in a strip under it, the warning column of the list, and a question before a
// save that would lose characters. The session works the warnings out; this only shows them.
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>

#include "checks/checks.h"
#include "ui/core_texts.h"
#include "ui/entry_editor.h"
#include "ui/list_model.h"
#include "ui/lost_character_marks.h"
#include "ui/messages.h"
#include "ui/translator_loop.h"
#include "ui/ufrm_main.h"

namespace quorvel {

void Tfrm_main::CreateChecks() {
  entryEditor_->Marks().AddSource(
      std::make_shared<LostCharacterMarks>([this] { return session_->CodePageForChecks(); }));
  listModel_->SetWarningsOf([this](std::int32_t id) { return session_->HasWarnings(id); },
                            [this](std::int32_t id) { return WarningsText(id); });
  // The text column stretches; the warning sign after it keeps a narrow fixed width.
  QHeaderView* header = ListView_ID->horizontalHeader();
  header->setStretchLastSection(false);
  header->setSectionResizeMode(SectionOf(ListColumn::Text), QHeaderView::Stretch);
  header->resizeSection(SectionOf(ListColumn::Warnings), 22);
  header->setSectionResizeMode(SectionOf(ListColumn::Warnings), QHeaderView::Fixed);
}

void Tfrm_main::ResolveCodePage() {
  // The code page the next save uses; a name a save would refuse makes no promise at all.
  try {
    codePage_ =
        codePageName_.isEmpty() ? CodePage::Default() : CodePage::ForName(codePageName_.toStdString());
  } catch (const std::exception&) {
    codePage_ = nullptr;
  }
  session_->SetCodePage(codePage_);
  entryEditor_->RefreshMarks();
}

QString Tfrm_main::WarningsText(std::int32_t id) const {
  return WarningsLine(session_->WarningsOf(id));
}

bool Tfrm_main::ConfirmSaveLosses(bool toASCII) {
  if (!codePage_) return true;  // the save itself reports the unusable code page
  const checks::SaveLosses losses = checks::MeasureSaveLosses(*MainFile, {codePage_, toASCII});
  if (!losses.Any()) return true;
  const QString text = SaveLossQuestion(losses, *codePage_);
  // Once the user chose to save these very losses, the same losses need no second question in
  // this editing run; any other loss asks again.
  const std::string key = std::to_string(losses.characters) + '/' + std::to_string(losses.entries) + '/' +
                          std::to_string(losses.firstEntry) + '/' + std::to_string(losses.firstFrom) + '/' +
                          std::to_string(losses.firstTo) + '/' + (toASCII ? "a" : "c") + '/' +
                          std::to_string(session_->LostCharactersPrint());
  if (key == acceptedLosses_) return true;
  enum { kSaveAnyway, kShowEntries, kCancel };
  const int answer =
      prompts_->Choose(this, msg::Tr(msg::kConfirmation), text,
                       {tr("Save anyway"), tr("Show entries"), tr("Cancel")}, kSaveAnyway, kCancel);
  if (answer == kSaveAnyway) {
    acceptedLosses_ = key;
    return true;
  }
  if (answer == kShowEntries) ShowEntriesWithWarnings();
  return false;
}

void Tfrm_main::ShowEntriesWithWarnings() {
  loop_->ShowState(search::EntryState::WithWarnings);
  ListView_ID->setFocus();
}

}  // namespace quorvel
