/*
 * Connects the translation memory service to the editor. Each entry shown starts a lookup whose
 * answer fills the memory panel and enables the numbered use-suggestion actions. suggestedId_ ties
 * an answer to the entry it was asked for and is -1 when there is none. The memory is rebuilt at
 * construction and whenever a table opens, and it learns from each save when the settings allow
 * it. An InconsistentWarnings source is also added to the session and kept current on each stored
 * entry.
 */
#include "ui/memory_front.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "memory/fill.h"
#include "memory/learn.h"
#include "ui/busy_guards.h"
#include "ui/core_texts.h"
#include "ui/editor_settings.h"
#include "ui/entry_editor.h"
#include "ui/entry_view.h"
#include "ui/inconsistent_warnings.h"
#include "ui/loop_host.h"
#include "ui/memory_panel.h"
#include "ui/memory_service.h"
#include "ui/table_session.h"
#include "ui/translator_loop.h"
#include "ui/ui_text.h"

namespace quorvel {

// The actions are made before the connections, since the panel's Chosen handler reads
// act_use_suggestion.
MemoryFront::MemoryFront(const LanguagePlaces& places, LoopHost& host, TranslatorLoop& loop,
                         const EditorSettings& settings, QObject* parent)
    : QObject(parent), places_(places), host_(host), loop_(loop), settings_(settings) {
  setObjectName(QStringLiteral("memory_front"));
  memory_ = new MemoryService(this);
  CreateActions();

  connect(memory_, &MemoryService::SuggestionsReady, this, &MemoryFront::ShowAnswer);
  connect(memory_, &MemoryService::IndexFailed, this, [this](const QString& why) {
    places_.notice(tr("The translation memory could not be read: %1").arg(why));
  });
  connect(memory_, &MemoryService::LearnFailed, this, [this](const QString& why) {
    places_.notice(tr("The translation memory could not learn this save: %1").arg(why));
  });
  connect(places_.editor->pnl_memory, &MemoryPanel::Chosen, this, [this](int n) {
    // Choosing a line in the panel goes through host_.Invoke with the matching action, as its
    // shortcut does.
    host_.Invoke(act_use_suggestion[static_cast<std::size_t>(n)], [this, n] { UseSuggestion(n); });
  });
  connect(places_.editor->pnl_memory, &MemoryPanel::ForgetAsked, this, &MemoryFront::ForgetSuggestion);
  connect(memory_, &MemoryService::Forgotten, this, [this](qulonglong removed) {
    places_.notice(CountedText("quorvel::MemoryFront",
                               QT_TRANSLATE_N_NOOP("quorvel::MemoryFront", "The memory forgot %n pairs"),
                               "The memory forgot 1 pair", removed));
  });
  connect(memory_, &MemoryService::ForgetFailed, this, [this](const QString& why) {
    places_.notice(tr("The translation memory could not forget the suggestion: %1").arg(why));
  });
  connect(places_.view, &EntryView::EntryShown, this, &MemoryFront::ShowSuggestions);
  // Another program may have taught the memory since it was read.
  connect(places_.session, &TableSession::Opened, this, [this] {
    suggestedId_ = -1;
    memory_->Rebuild();
  });
  connect(places_.session, &TableSession::Closing, this, [this] { ShowSuggestions(-1); });
  connect(places_.session, &TableSession::Saved, this, &MemoryFront::LearnFromSave);
  memory_->Rebuild();
  ConnectInconsistentWarnings();
}

void MemoryFront::CreateActions() {
  act_fill_from_memory = new QAction(tr("Fill from memory"), places_.window);
  act_fill_from_memory->setObjectName(QStringLiteral("act_fill_from_memory"));
  connect(act_fill_from_memory, &QAction::triggered, this,
          [this] { host_.Invoke(act_fill_from_memory, [this] { act_fill_from_memoryExecute(); }); });
  // One action for each slot of act_use_suggestion, with Ctrl+1 for slot 0, Ctrl+2 for slot 1, and
  // so on. Each is added to the window so its shortcut works wherever the focus is in the window.
  for (int n = 0; n < static_cast<int>(act_use_suggestion.size()); ++n) {
    auto* action = new QAction(tr("Use suggestion %1").arg(n + 1), places_.window);
    action->setObjectName(QStringLiteral("act_use_suggestion%1").arg(n + 1));
    action->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + n)));
    action->setShortcutContext(Qt::WindowShortcut);
    places_.window->addAction(action);
    connect(action, &QAction::triggered, this,
            [this, action, n] { host_.Invoke(action, [this, n] { UseSuggestion(n); }); });
    act_use_suggestion[static_cast<std::size_t>(n)] = action;
  }
  if (places_.editMenu) {
    places_.editMenu->addSeparator();
    places_.editMenu->addAction(act_fill_from_memory);
  }
  // The memory's actions follow the answers at once, not only at the next idle moment.
  connect(memory_, &MemoryService::IndexReady, this,
          [this] { UpdateRules(places_.session->IsOpen() && !host_.Busy()); });
}

void MemoryFront::ConnectInconsistentWarnings() {
  // The same original translated two ways within the table: a warning like the checks' own.
  TableSession* session = places_.session;
  auto inconsistent = std::make_shared<InconsistentWarnings>();
  session->AddWarningSource(inconsistent);
  connect(session, &TableSession::EntryStored, this, [this, session, inconsistent](std::int32_t id) {
    // The entries sharing the original may have gained or lost their warning with this edit.
    const std::vector<std::int32_t> stale = inconsistent->AfterStore(*session, id);
    if (stale.empty()) return;
    session->RecheckEntries(stale);
    Q_EMIT WarningsRechecked();
  });
  connect(session, &TableSession::TableChanged, this, [inconsistent] { inconsistent->AllChanged(); });
  connect(session, &TableSession::Closing, this, [inconsistent] { inconsistent->Forget(); });
}

// Fill needs a read index and rows in the list. Suggestion n needs a shown entry, a lookup made
// for it, and more than n suggestions: with 2 suggestions, only the first two actions are enabled.
void MemoryFront::UpdateRules(bool ready) {
  host_.SetRule(act_fill_from_memory, ready && memory_->Index() != nullptr && host_.ListRows() > 0);
  const std::size_t suggestions = memory_->Suggestions().size();
  const bool shown = places_.view->Id() >= 0;
  for (std::size_t n = 0; n < act_use_suggestion.size(); ++n)
    host_.SetRule(act_use_suggestion[n], ready && shown && suggestedId_ >= 0 && n < suggestions);
}

// An id below 0, or no table, ends the lookup and empties the panel. The same id again asks
// nothing, so staying on an entry does not repeat its lookup.
void MemoryFront::ShowSuggestions(std::int32_t id) {
  MemoryPanel& panel = *places_.editor->pnl_memory;
  const TMainFile* file = places_.session->File();
  if (id < 0 || !file) {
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
  memory_->Lookup(std::string(file->EntryAt(id).ItemText));
}

// The answer is shown for suggestedId_, the entry last asked for, together with its original; the
// panel is enabled again after the greying in ShowSuggestions.
void MemoryFront::ShowAnswer() {
  MemoryPanel& panel = *places_.editor->pnl_memory;
  const TMainFile* file = places_.session->File();
  if (suggestedId_ < 0 || !file) {
    panel.ShowSuggestions({});
  } else {
    panel.ShowSuggestions(memory_->Suggestions(), file->EntryAt(suggestedId_).ItemText);
  }
  panel.setEnabled(true);
  UpdateRules(places_.session->IsOpen() && !host_.Busy());
}

// The request is ignored when the shown entry is not the one the suggestions were asked for, or
// when n is past their end. The text is typed through the entry view as the user would type it.
void MemoryFront::UseSuggestion(int n) {
  const std::vector<memory::Suggestion>& suggestions = memory_->Suggestions();
  if (places_.view->Id() < 0 || places_.view->Id() != suggestedId_ || n < 0 ||
      static_cast<std::size_t>(n) >= suggestions.size())
    return;
  places_.view->TypeTranslation(FromUtf8(suggestions[static_cast<std::size_t>(n)].translation));
}

// The pair is forgotten by its original and translation text; the outcome comes back through the
// Forgotten or ForgetFailed signal.
void MemoryFront::ForgetSuggestion(int n) {
  const std::vector<memory::Suggestion>& suggestions = memory_->Suggestions();
  if (n < 0 || static_cast<std::size_t>(n) >= suggestions.size()) return;
  const memory::Suggestion& s = suggestions[static_cast<std::size_t>(n)];
  memory_->Forget(std::string(s.original), std::string(s.translation));
}

// Collects every fill the index offers for the view and stores them in one call under a wait
// cursor. Each filled id is then marked in the loop, and the count is reported even when it is
// zero.
void MemoryFront::act_fill_from_memoryExecute() {
  const std::shared_ptr<const memory::MemoryIndex> index = memory_->Index();
  const TMainFile* file = places_.session->File();
  if (!file || !index) return;
  std::vector<std::pair<std::int32_t, std::string>> translations;
  {
    WaitCursor wait;
    for (memory::Fill& fill : memory::FillsInView(*file, *index))
      translations.emplace_back(fill.id, std::move(fill.translation));
    places_.session->StoreTranslations(translations);
  }
  for (const auto& [id, text] : translations) loop_.MarkFilled(id);
  // The entry shown may be one of them.
  if (!translations.empty()) places_.view->Reload();
  places_.notice(CountedText("quorvel::Tfrm_main",
                             QT_TRANSLATE_N_NOOP("quorvel::Tfrm_main", "Filled %n entries from memory"),
                             "Filled 1 entry from memory", translations.size()));
}

void MemoryFront::LearnFromSave(const std::string& path) {
  if (!settings_.LearnOnSave()) return;
  // The save is done whatever happens here: a failure to learn is only said.
  try {
    memory_->Learn(*places_.session->File(), memory::OriginName(path));
  } catch (const std::exception& error) {
    places_.notice(tr("The translation memory could not learn this save: %1").arg(ErrorText(error)));
  }
}

}  // namespace quorvel
