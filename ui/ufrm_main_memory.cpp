// The translation memory in the window: the suggestions for the entry shown, Ctrl+1 to Ctrl+3,
// "Fill from memory" and learning at every save. The memory's work runs on workers
// (MemoryService); the window only asks and shows.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSettings>
#include <QStatusBar>
#include <QTableView>

#include "memory/fill.h"
#include "memory/learn.h"
#include "ui/busy_guards.h"
#include "ui/core_texts.h"
#include "ui/entry_editor.h"
#include "ui/inconsistent_warnings.h"
#include "ui/list_model.h"
#include "ui/memory_panel.h"
#include "ui/memory_service.h"
#include "ui/translator_loop.h"
#include "ui/ufrm_main.h"
#include "ui/ui_text.h"

namespace quorvel {

namespace {

// How long a notice about the memory stays over the status bar.
constexpr int kNoticeMs = 15000;

}  // namespace

void Tfrm_main::CreateMemory() {
  memory_ = new MemoryService(this);
  act_fill_from_memory = new QAction(tr("Fill from memory"), this);
  act_fill_from_memory->setObjectName(QStringLiteral("act_fill_from_memory"));
  connect(act_fill_from_memory, &QAction::triggered, this,
          [this] { Invoke(act_fill_from_memory, [this] { act_fill_from_memoryExecute(); }); });
  for (int n = 0; n < static_cast<int>(act_use_suggestion.size()); ++n) {
    auto* action = new QAction(tr("Use suggestion %1").arg(n + 1), this);
    action->setObjectName(QStringLiteral("act_use_suggestion%1").arg(n + 1));
    action->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + n)));
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    connect(action, &QAction::triggered, this,
            [this, action, n] { Invoke(action, [this, n] { UseSuggestion(n); }); });
    act_use_suggestion[static_cast<std::size_t>(n)] = action;
  }
  if (auto* edit = menuBar()->findChild<QMenu*>(QStringLiteral("mnu_edit"))) {
    edit->addSeparator();
    edit->addAction(act_fill_from_memory);
  }

  connect(memory_, &MemoryService::SuggestionsReady, this, &Tfrm_main::ShowMemoryAnswer);
  // The memory's actions follow the answers at once, not only at the next idle moment.
  connect(memory_, &MemoryService::IndexReady, this, &Tfrm_main::ActionList1Update);
  connect(memory_, &MemoryService::IndexFailed, this, [this](const QString& why) {
    statusBar()->showMessage(tr("The translation memory could not be read: %1").arg(why), kNoticeMs);
  });
  connect(memory_, &MemoryService::LearnFailed, this, [this](const QString& why) {
    statusBar()->showMessage(tr("The translation memory could not learn this save: %1").arg(why), kNoticeMs);
  });
  connect(entryEditor_->pnl_memory, &MemoryPanel::Chosen, this, [this](int n) {
    Invoke(act_use_suggestion[static_cast<std::size_t>(n)], [this, n] { UseSuggestion(n); });
  });
  // Another program may have taught the memory since it was read.
  connect(session_, &TableSession::Opened, this, [this] {
    suggestedId_ = -1;
    memory_->Rebuild();
  });
  connect(session_, &TableSession::Closing, this, [this] { ShowSuggestions(-1); });
  memory_->Rebuild();

  // The same original translated two ways within the table: a warning like the checks' own.
  auto inconsistent = std::make_shared<InconsistentWarnings>();
  session_->AddWarningSource(inconsistent);
  connect(session_, &TableSession::EntryStored, this, [this, inconsistent](std::int32_t id) {
    // The entries sharing the original may have gained or lost their warning with this edit.
    const std::vector<std::int32_t> stale = inconsistent->AfterStore(*session_, id);
    if (stale.empty()) return;
    session_->RecheckEntries(stale);
    ListView_ID->viewport()->update();
    RefreshWarnings();
  });
  connect(session_, &TableSession::TableChanged, this, [inconsistent] { inconsistent->AllChanged(); });
  connect(session_, &TableSession::Closing, this, [inconsistent] { inconsistent->Forget(); });
}

void Tfrm_main::UpdateMemoryRules(bool ready, int row) {
  if (!memory_) return;  // the window is still being made
  SetRule(act_fill_from_memory, ready && memory_->Index() != nullptr && listModel_->rowCount() > 0);
  const std::size_t suggestions = memory_->Suggestions().size();
  for (std::size_t n = 0; n < act_use_suggestion.size(); ++n)
    SetRule(act_use_suggestion[n], ready && row >= 0 && suggestedId_ >= 0 && n < suggestions);
}

void Tfrm_main::ShowSuggestions(std::int32_t id) {
  MemoryPanel& panel = *entryEditor_->pnl_memory;
  if (id < 0 || !MainFile) {
    suggestedId_ = -1;
    memory_->ForgetLookup();
    panel.ShowSuggestions({});
    return;
  }
  if (id == suggestedId_) return;
  suggestedId_ = id;
  // The lines of the entry before stay, greyed, until the answer comes (a few milliseconds),
  // so the field above does not jump at every step through the list.
  panel.setEnabled(false);
  memory_->Lookup(std::string(MainFile->EntryAt(id).ItemText));
}

void Tfrm_main::ShowMemoryAnswer() {
  MemoryPanel& panel = *entryEditor_->pnl_memory;
  panel.ShowSuggestions(suggestedId_ >= 0 ? memory_->Suggestions() : std::vector<memory::Suggestion>{});
  panel.setEnabled(true);
  ActionList1Update();
}

void Tfrm_main::UseSuggestion(int n) {
  const std::vector<memory::Suggestion>& suggestions = memory_->Suggestions();
  const int r = SelectedRow();
  if (!MainFile || r < 0 || static_cast<std::size_t>(r) >= MainFile->ViewCount()) return;
  if (MainFile->ViewItemAt(r).ID != suggestedId_ || n < 0 ||
      static_cast<std::size_t>(n) >= suggestions.size())
    return;
  // Typed over the whole field as the user would: stored at once, and Ctrl+Z takes it back.
  QTextCursor cursor = memo_new->textCursor();
  cursor.select(QTextCursor::Document);
  cursor.insertText(FromUtf8(suggestions[static_cast<std::size_t>(n)].translation));
  memo_new->setTextCursor(cursor);
}

void Tfrm_main::act_fill_from_memoryExecute() {
  const std::shared_ptr<const memory::MemoryIndex> index = memory_->Index();
  if (!MainFile || !index) return;
  std::vector<std::pair<std::int32_t, std::string>> translations;
  {
    WaitCursor wait;
    for (memory::Fill& fill : memory::FillsInView(*MainFile, *index))
      translations.emplace_back(fill.id, std::move(fill.translation));
    session_->StoreTranslations(translations);
  }
  for (const auto& [id, text] : translations) loop_->MarkFilled(id);
  // The entry shown may be one of them.
  if (!translations.empty()) RefreshStr();
  statusBar()->showMessage(
      CountedText("quorvel::Tfrm_main",
                  QT_TRANSLATE_N_NOOP("quorvel::Tfrm_main", "Filled %n entries from memory"),
                  "Filled 1 entry from memory", translations.size()),
      kNoticeMs);
}

void Tfrm_main::LearnFromSave(const std::string& path) {
  if (Ini && !Ini->value(QStringLiteral("LearnOnSave"), true).toBool()) return;
  // The save is done whatever happens here: a failure to learn is only said.
  try {
    memory_->Learn(*MainFile, memory::BaseName(path));
  } catch (const std::exception& error) {
    statusBar()->showMessage(tr("The translation memory could not learn this save: %1").arg(ErrorText(error)),
                             kNoticeMs);
  }
}

}  // namespace quorvel
