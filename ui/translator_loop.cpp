// The loop's actions, menus and widgets, its enabling rules, and the hooks the window calls.
#include "ui/translator_loop.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTableView>
#include <QTextDocument>
#include <QToolBar>

#include "search/stats.h"
#include "ui/entry_editor.h"
#include "ui/entry_view.h"
#include "ui/find_bar.h"
#include "ui/icons.h"
#include "ui/table_session.h"

namespace quorvel {

namespace {

QKeySequence Keys(QKeyCombination combination) {
  return QKeySequence(combination);
}

// Watches the keys that reach the translation memo and the list before their own bindings do.
class ShortcutFirst final : public QObject {
 public:
  explicit ShortcutFirst(const TranslatorLoop& loop, QObject* parent) : QObject(parent), loop_(loop) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ShortcutOverride) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (loop_.OwnsShortcut(QKeySequence(key->keyCombination()))) {
        // Not accepted: the shortcut runs instead of the widget's own use of the key.
        event->ignore();
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  const TranslatorLoop& loop_;
};

}  // namespace

TranslatorLoop::TranslatorLoop(LoopHost& host, TableSession& session, const LoopPlaces& places)
    : QObject(places.window), host_(host), session_(session), places_(places) {
  CreateActions();
  CreateMenus();
  CreateWidgets();
  auto* first = new ShortcutFirst(*this, this);
  places_.editor->memo_new->installEventFilter(first);
  places_.list->installEventFilter(first);
  connect(places_.view, &EntryView::EntryShown, this, &TranslatorLoop::EntryShown);
  connect(&session_, &TableSession::EntryStored, this, &TranslatorLoop::TranslationStored);
  connect(&session_, &TableSession::Closed, this, &TranslatorLoop::TableClosed);
  connect(&session_, &TableSession::TableChanged, this, &TranslatorLoop::TableChanged);
  connect(&session_, &TableSession::WarningsChanged, this, [this] {
    if (state_ == search::EntryState::WithWarnings) ApplyFilters();
  });
  ShowProgress();
}

TranslatorLoop::~TranslatorLoop() = default;

QAction* TranslatorLoop::MakeAction(const char* name, const QString& caption, const QList<QKeySequence>& keys,
                                    void (TranslatorLoop::*handler)()) {
  auto* action = new QAction(caption, places_.window);
  action->setObjectName(QLatin1String(name));
  action->setShortcuts(keys);
  // The window's actions answer their shortcuts wherever the focus is in the window.
  action->setShortcutContext(Qt::WindowShortcut);
  places_.window->addAction(action);
  connect(action, &QAction::triggered, this,
          [this, action, handler] { host_.Invoke(action, [this, handler] { (this->*handler)(); }); });
  return action;
}

void TranslatorLoop::CreateActions() {
  // The translation field's own undo history; in the field the keys reach it directly.
  act_undo = MakeAction("act_undo", tr("Undo"), QKeySequence::keyBindings(QKeySequence::Undo),
                        &TranslatorLoop::act_undoExecute);
  act_redo =
      MakeAction("act_redo", tr("Redo"), {Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), Keys(Qt::CTRL | Qt::Key_Y)},
                 &TranslatorLoop::act_redoExecute);
  act_done_next = MakeAction("act_done_next", tr("Done and next"),
                             {Keys(Qt::CTRL | Qt::Key_Return), Keys(Qt::CTRL | Qt::Key_Enter),
                              Keys(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Enter))},
                             &TranslatorLoop::act_done_nextExecute);
  act_next_untranslated =
      MakeAction("act_next_untranslated", tr("Next untranslated"),
                 {Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_Down)}, &TranslatorLoop::act_next_untranslatedExecute);
  act_prev_untranslated =
      MakeAction("act_prev_untranslated", tr("Previous untranslated"),
                 {Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_Up)}, &TranslatorLoop::act_prev_untranslatedExecute);
  act_next_entry = MakeAction("act_next_entry", tr("Next entry"), {Keys(Qt::ALT | Qt::Key_Down)},
                              &TranslatorLoop::act_next_entryExecute);
  act_prev_entry = MakeAction("act_prev_entry", tr("Previous entry"), {Keys(Qt::ALT | Qt::Key_Up)},
                              &TranslatorLoop::act_prev_entryExecute);
  act_goto_entry = MakeAction("act_goto_entry", tr("Go to entry…"), {Keys(Qt::CTRL | Qt::Key_G)},
                              &TranslatorLoop::act_goto_entryExecute);
  act_show_entries = MakeAction("act_show_entries", tr("Show entries"), {Keys(Qt::CTRL | Qt::Key_L)},
                                &TranslatorLoop::act_show_entriesExecute);
  act_copy_original = MakeAction("act_copy_original", tr("Copy original"), {Keys(Qt::CTRL | Qt::Key_B)},
                                 &TranslatorLoop::act_copy_originalExecute);
  act_clear_translation = MakeAction("act_clear_translation", tr("Clear translation"),
                                     {Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete)},
                                     &TranslatorLoop::act_clear_translationExecute);
  act_revert_entry = MakeAction("act_revert_entry", tr("Revert entry"), {Keys(Qt::CTRL | Qt::Key_R)},
                                &TranslatorLoop::act_revert_entryExecute);
  act_take_table_text =
      MakeAction("act_take_table_text", tr("Take the table's text as the English"),
                 {Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_T)}, &TranslatorLoop::act_take_table_textExecute);
  act_find =
      MakeAction("act_find", tr("Find…"), {Keys(Qt::CTRL | Qt::Key_F)}, &TranslatorLoop::act_findExecute);
  act_find_next =
      MakeAction("act_find_next", tr("Find next"), {Keys(Qt::Key_F3)}, &TranslatorLoop::act_find_nextExecute);
  act_find_prev = MakeAction("act_find_prev", tr("Find previous"), {Keys(Qt::SHIFT | Qt::Key_F3)},
                             &TranslatorLoop::act_find_prevExecute);
}

void TranslatorLoop::CreateMenus() {
  // Between "File" and "Data".
  QMenuBar* bar = places_.window->menuBar();
  QAction* data = places_.menusBefore->menuAction();
  mnu_edit = new QMenu(tr("Edit"), bar);
  mnu_edit->setObjectName(QStringLiteral("mnu_edit"));
  mnu_edit->addActions({act_undo, act_redo});
  mnu_edit->addSeparator();
  mnu_edit->addActions({act_copy_original, act_clear_translation, act_revert_entry, act_take_table_text});
  mnu_edit->addSeparator();
  mnu_edit->addActions({act_find, act_find_next, act_find_prev});
  bar->insertMenu(data, mnu_edit);
  mnu_go = new QMenu(tr("Go"), bar);
  mnu_go->setObjectName(QStringLiteral("mnu_go"));
  mnu_go->addAction(act_done_next);
  mnu_go->addSeparator();
  mnu_go->addActions({act_next_untranslated, act_prev_untranslated, act_next_entry, act_prev_entry});
  mnu_go->addSeparator();
  mnu_go->addAction(act_goto_entry);
  bar->insertMenu(data, mnu_go);
  // Every menu title opens with Alt and its first letter, in whatever language it is shown.
  for (QAction* title : bar->actions())
    if (!title->text().contains(QLatin1Char('&'))) title->setText(QLatin1Char('&') + title->text());
}

QString TranslatorLoop::StateCaption(search::EntryState state) {
  switch (state) {
    case search::EntryState::All:
      return tr("All entries");
    case search::EntryState::Untranslated:
      return tr("Untranslated");
    case search::EntryState::Translated:
      return tr("Translated");
    case search::EntryState::Edited:
      return tr("Edited");
    case search::EntryState::WithWarnings:
      return tr("With warnings");
    case search::EntryState::NeedsReview:
      return tr("Needs review");
    case search::EntryState::Count:
      break;
  }
  return {};
}

void TranslatorLoop::CreateWidgets() {
  // After the tool bar's own items.
  places_.toolBar->addSeparator();
  cmb_state = new QComboBox(places_.toolBar);
  cmb_state->setObjectName(QStringLiteral("cmb_state"));
  cmb_state->setEditable(false);
  for (int state = 0; state < static_cast<int>(search::EntryState::Count); ++state)
    cmb_state->addItem(StateCaption(static_cast<search::EntryState>(state)), state);
  // The same sign as the list's review column.
  cmb_state->setItemIcon(static_cast<int>(search::EntryState::NeedsReview), IconOf(IconId::Review));
  cmb_state->setToolTip(tr("Show entries"));
  places_.toolBar->addWidget(cmb_state);
  connect(cmb_state, &QComboBox::activated, this,
          [this] { host_.Invoke(nullptr, [this] { cmb_stateChange(); }); });

  pnl_translated = new QLabel(places_.statusBar);
  pnl_translated->setObjectName(QStringLiteral("StatusBar_Panel2"));
  pnl_translated->setFrameShape(QFrame::StyledPanel);
  pnl_translated->setFrameShadow(QFrame::Sunken);
  pnl_translated->setContentsMargins(3, 0, 3, 0);
  places_.statusBar->addWidget(pnl_translated);
  lbl_message = new QLabel(places_.statusBar);
  lbl_message->setObjectName(QStringLiteral("StatusBar_Message"));
  lbl_message->setContentsMargins(3, 0, 3, 0);
  places_.statusBar->addWidget(lbl_message, 1);

  findBar_ = new TFindBar(places_.window);
  places_.window->addToolBar(Qt::BottomToolBarArea, findBar_);
  findBar_->hide();
  // Ctrl+F and Escape show and hide it; the tool bars' context menu does not list it.
  findBar_->toggleViewAction()->setVisible(false);
  connect(findBar_, &TFindBar::FindRequested, this, [this](bool forward) {
    host_.Invoke(forward ? act_find_next : act_find_prev, [this, forward] { FindStep(forward); });
  });
  connect(findBar_, &TFindBar::CloseRequested, this,
          [this] { host_.Invoke(nullptr, [this] { CloseFindBar(); }); });
  connect(findBar_, &TFindBar::QueryChanged, this,
          [this] { host_.Invoke(nullptr, [this] { FindFilterChanged(); }); });
}

bool TranslatorLoop::OwnsShortcut(const QKeySequence& key) const {
  // The keypad's keys also answer as their main-keyboard twins.
  const QKeySequence plain(QKeyCombination(key[0].keyboardModifiers() & ~Qt::KeypadModifier, key[0].key()));
  for (const QAction* action : {act_done_next, act_next_untranslated, act_prev_untranslated, act_next_entry,
                                act_prev_entry, act_goto_entry, act_copy_original, act_clear_translation,
                                act_revert_entry, act_find, act_find_next, act_find_prev})
    for (const QKeySequence& own : action->shortcuts())
      if (own == key || own == plain) return true;
  return false;
}

void TranslatorLoop::Update() {
  const bool L = session_.IsOpen();
  const bool B = host_.Busy();
  const int r = host_.SelectedRow();
  const int n = host_.ListRows();
  const bool ready = L && !B;
  const bool any = ready && session_.File()->EntriesHeld() > 0;
  // Nothing else sets these actions, so unchanged inputs leave them as they are.
  const QTextDocument* field = UndoField()->document();
  const bool undo = field->isUndoAvailable();
  const bool redo = field->isRedoAvailable();
  const std::array<int, 7> inputs = {L, B, r, n, any, undo, redo};
  if (inputs == lastInputs_) return;
  lastInputs_ = inputs;
  for (QAction* action : {act_done_next, act_next_untranslated, act_prev_untranslated})
    host_.SetRule(action, ready && n > 0);
  host_.SetRule(act_undo, ready && r >= 0 && undo);
  host_.SetRule(act_redo, ready && r >= 0 && redo);
  host_.SetRule(act_next_entry, ready && r < n - 1);
  host_.SetRule(act_prev_entry, ready && r > 0);
  host_.SetRule(act_goto_entry, any);
  for (QAction* action : {act_copy_original, act_clear_translation, act_revert_entry, act_take_table_text})
    host_.SetRule(action, ready && r >= 0);
  for (QAction* action : {act_find, act_find_next, act_find_prev}) host_.SetRule(action, ready);
  // The filters rebuild the list from the table a running command may have open.
  cmb_state->setEnabled(!B);
  host_.SetRule(act_show_entries, !B);
  findBar_->setEnabled(!B);
}

void TranslatorLoop::EntryShown(std::int32_t id) {
  DropStaleRow(id);
  const TMainFile* file = session_.File();
  if (id != revert_.id && file && id >= 0) {
    revert_.id = id;
    if (filled_.erase(id) != 0) {
      revert_.had = false;
      revert_.text.clear();
    } else {
      revert_.had = file->IsTranslated(id);
      revert_.text = std::string(file->GetFakeString(id));
    }
  }
  ShowProgress();
}

void TranslatorLoop::MarkFilled(std::int32_t id) {
  // The entry shown keeps the snapshot taken when it was selected, which is from before.
  if (id != revert_.id) filled_.insert(id);
}

void TranslatorLoop::TranslationStored(std::int32_t id) {
  // An entry that no longer fits the filters stays listed while it is being worked on.
  if (session_.IsOpen() && id >= 0 && !Keeps(session_.File()->EntryAt(id))) staleId_ = id;
  if (untilChanged_) Say({});
  ShowProgress();
}

void TranslatorLoop::TableClosed() {
  staleId_ = -1;
  revert_ = Snapshot{};
  filled_.clear();
  filterMatcher_.reset();
  filterQuery_.reset();
  ShowProgress();
  Say({});
}

void TranslatorLoop::TableChanged() {
  // An import or restore may have given a filled entry another translation: reverting it to
  // untranslated would throw that away.
  filled_.clear();
  // What was imported or restored may take entries into or out of the filters.
  if (state_ != search::EntryState::All || FindFilterActive()) ApplyFilters();
  if (untilChanged_) Say({});
  ShowProgress();
}

void TranslatorLoop::ShowProgress() {
  const TMainFile* file = session_.File();
  const std::size_t total = file ? file->EntriesHeld() : 0;
  const std::size_t done = file ? file->TranslatedCount() : 0;
  const std::size_t toReview = file ? file->ReviewCount() : 0;
  if (toReview == 0)
    pnl_translated->setText(
        tr("Translated %1 of %2 (%3 %)").arg(done).arg(total).arg(search::PercentOf(done, total)));
  else
    pnl_translated->setText(
        tr("Translated %1 of %2 (%3 %), %n to review", nullptr, static_cast<int>(toReview))
            .arg(done)
            .arg(total)
            .arg(search::PercentOf(done, total)));
}

void TranslatorLoop::Say(const QString& message) {
  untilChanged_ = false;
  lbl_message->setText(message);
}

void TranslatorLoop::SayUntilChanged(const QString& message) {
  Say(message);
  untilChanged_ = true;
}

void TranslatorLoop::act_show_entriesExecute() {
  // The list opens; the arrows choose and Return shows, as a click would.
  cmb_state->setFocus(Qt::ShortcutFocusReason);
  cmb_state->showPopup();
}

}  // namespace quorvel
