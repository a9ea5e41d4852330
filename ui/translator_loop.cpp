// The loop's actions, menus and widgets, its enabling rules, and the hooks the window calls.
#include "ui/translator_loop.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>

#include "search/stats.h"
#include "ui/find_bar.h"
#include "ui/list_model.h"
#include "ui/ufrm_main.h"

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

TranslatorLoop::TranslatorLoop(Tfrm_main& window) : QObject(&window), w_(window) {
  CreateActions();
  CreateMenus();
  CreateWidgets();
  auto* first = new ShortcutFirst(*this, this);
  w_.memo_new->installEventFilter(first);
  w_.ListView_ID->installEventFilter(first);
  ShowProgress();
}

TranslatorLoop::~TranslatorLoop() = default;

QAction* TranslatorLoop::MakeAction(const char* name, const QString& caption, const QList<QKeySequence>& keys,
                                    void (TranslatorLoop::*handler)()) {
  auto* action = new QAction(caption, &w_);
  action->setObjectName(QLatin1String(name));
  action->setShortcuts(keys);
  // The window's actions answer their shortcuts wherever the focus is in the window.
  action->setShortcutContext(Qt::WindowShortcut);
  w_.addAction(action);
  connect(action, &QAction::triggered, this,
          [this, action, handler] { w_.Invoke(action, [this, handler] { (this->*handler)(); }); });
  return action;
}

void TranslatorLoop::CreateActions() {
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
  act_copy_original = MakeAction("act_copy_original", tr("Copy original"), {Keys(Qt::CTRL | Qt::Key_B)},
                                 &TranslatorLoop::act_copy_originalExecute);
  act_clear_translation = MakeAction("act_clear_translation", tr("Clear translation"),
                                     {Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete)},
                                     &TranslatorLoop::act_clear_translationExecute);
  act_revert_entry = MakeAction("act_revert_entry", tr("Revert entry"), {Keys(Qt::CTRL | Qt::Key_R)},
                                &TranslatorLoop::act_revert_entryExecute);
  act_find =
      MakeAction("act_find", tr("Find…"), {Keys(Qt::CTRL | Qt::Key_F)}, &TranslatorLoop::act_findExecute);
  act_find_next =
      MakeAction("act_find_next", tr("Find next"), {Keys(Qt::Key_F3)}, &TranslatorLoop::act_find_nextExecute);
  act_find_prev = MakeAction("act_find_prev", tr("Find previous"), {Keys(Qt::SHIFT | Qt::Key_F3)},
                             &TranslatorLoop::act_find_prevExecute);
}

void TranslatorLoop::CreateMenus() {
  // Between "File" and "Data".
  QMenuBar* bar = w_.menuBar();
  QAction* data = bar->findChild<QMenu*>(QStringLiteral("mnu_data"))->menuAction();
  mnu_edit = new QMenu(tr("Edit"), bar);
  mnu_edit->setObjectName(QStringLiteral("mnu_edit"));
  mnu_edit->addActions({act_copy_original, act_clear_translation, act_revert_entry});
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
  w_.ToolBar1->addSeparator();
  cmb_state = new QComboBox(w_.ToolBar1);
  cmb_state->setObjectName(QStringLiteral("cmb_state"));
  cmb_state->setEditable(false);
  for (int state = 0; state < static_cast<int>(search::EntryState::Count); ++state)
    cmb_state->addItem(StateCaption(static_cast<search::EntryState>(state)), state);
  cmb_state->setToolTip(tr("Show entries"));
  w_.ToolBar1->addWidget(cmb_state);
  connect(cmb_state, &QComboBox::activated, this,
          [this] { w_.Invoke(nullptr, [this] { cmb_stateChange(); }); });

  pnl_translated = new QLabel(w_.StatusBar);
  pnl_translated->setObjectName(QStringLiteral("StatusBar_Panel2"));
  pnl_translated->setFrameShape(QFrame::StyledPanel);
  pnl_translated->setFrameShadow(QFrame::Sunken);
  pnl_translated->setContentsMargins(3, 0, 3, 0);
  w_.StatusBar->addWidget(pnl_translated);
  lbl_message = new QLabel(w_.StatusBar);
  lbl_message->setObjectName(QStringLiteral("StatusBar_Message"));
  lbl_message->setContentsMargins(3, 0, 3, 0);
  w_.StatusBar->addWidget(lbl_message, 1);

  find_bar = new TFindBar(&w_);
  w_.addToolBar(Qt::BottomToolBarArea, find_bar);
  find_bar->hide();
  // Ctrl+F and Escape show and hide it; the tool bars' context menu does not list it.
  find_bar->toggleViewAction()->setVisible(false);
  connect(find_bar, &TFindBar::FindRequested, this, [this](bool forward) {
    w_.Invoke(forward ? act_find_next : act_find_prev, [this, forward] { FindStep(forward); });
  });
  connect(find_bar, &TFindBar::CloseRequested, this,
          [this] { w_.Invoke(nullptr, [this] { CloseFindBar(); }); });
  connect(find_bar, &TFindBar::QueryChanged, this,
          [this] { w_.Invoke(nullptr, [this] { FindFilterChanged(); }); });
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
  const bool L = w_.MainFile != nullptr;
  const bool B = w_.PROGRESS;
  const int r = w_.SelectedRow();
  const int n = w_.listModel_->rowCount();
  const bool ready = L && !B;
  const bool any = ready && w_.MainFile->EntriesHeld() > 0;
  // The rules run twice per keystroke; nothing else sets these actions, so unchanged inputs
  // leave them as they are.
  const std::array<int, 5> inputs = {L, B, r, n, any};
  if (inputs == lastInputs_) return;
  lastInputs_ = inputs;
  for (QAction* action : {act_done_next, act_next_untranslated, act_prev_untranslated})
    w_.SetRule(action, ready && n > 0);
  w_.SetRule(act_next_entry, ready && r < n - 1);
  w_.SetRule(act_prev_entry, ready && r > 0);
  w_.SetRule(act_goto_entry, any);
  for (QAction* action : {act_copy_original, act_clear_translation, act_revert_entry})
    w_.SetRule(action, ready && r >= 0);
  for (QAction* action : {act_find, act_find_next, act_find_prev}) w_.SetRule(action, ready);
  // The filters rebuild the list from the table a running command may have open.
  cmb_state->setEnabled(!B);
  find_bar->setEnabled(!B);
}

void TranslatorLoop::EntryShown(std::int32_t id) {
  DropStaleRow(id);
  if (id != revert_.id && w_.MainFile && id >= 0) {
    revert_.id = id;
    revert_.had = w_.MainFile->IsTranslated(id);
    revert_.text = std::string(w_.MainFile->GetFakeString(id));
  }
  ShowProgress();
}

void TranslatorLoop::TranslationStored(std::int32_t id) {
  // An entry that no longer fits the filters stays listed while it is being worked on.
  if (w_.MainFile && id >= 0 && !Keeps(w_.MainFile->EntryAt(id))) staleId_ = id;
  ShowProgress();
}

void TranslatorLoop::TableClosed() {
  staleId_ = -1;
  revert_ = Snapshot{};
  originals_.reset();
  filterMatcher_.reset();
  filterQuery_.reset();
  ShowProgress();
  Say({});
}

void TranslatorLoop::ShowProgress() {
  const std::size_t total = w_.MainFile ? w_.MainFile->EntriesHeld() : 0;
  const std::size_t done = w_.MainFile ? w_.MainFile->TranslatedCount() : 0;
  pnl_translated->setText(
      tr("Translated %1 of %2 (%3 %)").arg(done).arg(total).arg(search::PercentOf(done, total)));
}

void TranslatorLoop::Say(const QString& message) {
  lbl_message->setText(message);
}

}  // namespace quorvel
