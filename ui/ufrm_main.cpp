#include "ui/ufrm_main.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include "ui/busy_guards.h"
#include "ui/core_texts.h"
#include "ui/editor_settings.h"
#include "ui/entry_editor.h"
#include "ui/entry_view.h"
#include "ui/icons.h"
#include "ui/list_columns.h"
#include "ui/list_model.h"
#include "ui/memory_front.h"
#include "ui/messages.h"
#include "ui/panels.h"
#include "ui/project_front.h"
#include "ui/recent_files.h"
#include "ui/recovery_front.h"
#include "ui/translations.h"
#include "ui/translator_loop.h"
#include "ui/ufrm_about.h"
#include "ui/ui_text.h"

// Resources of a static library must be registered by name, outside any namespace.
static void InitQuorvelResources() {
  Q_INIT_RESOURCE(quorvel);
}

namespace quorvel {

namespace {

constexpr char kRuleProperty[] = "ruleEnabled";

}  // namespace

Tfrm_main::Tfrm_main(std::shared_ptr<Prompts> prompts, QWidget* parent)
    : QMainWindow(parent),
      session_(new TableSession(this)),
      prompts_(prompts ? std::move(prompts) : MakeQtPrompts()),
      settings_(std::make_unique<EditorSettings>()) {
  InitQuorvelResources();
  setObjectName(QStringLiteral("frm_main"));
  setWindowTitle(QString::fromUtf8(msg::kApplicationTitle));
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  setFont(font);

  CreateActions();
  CreateLayout();
  CreateMenus();
  EnableFileDrops();
  loop_ = new TranslatorLoop(*this, *session_,
                             {this, ToolBar1, StatusBar, ListView_ID, entryEditor_, entryView_, mnu_data_});
  ConnectSession();
  memory_ = new MemoryFront(LanguageTools(), *this, *loop_, *settings_, this);
  connect(memory_, &MemoryFront::WarningsRechecked, this, [this] { ListView_ID->viewport()->update(); });
  PlaceWindow();

  // The rules are evaluated whenever the program becomes idle, as well as at every invocation.
  if (auto* dispatcher = QAbstractEventDispatcher::instance())
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &Tfrm_main::ActionList1Update);

  try {
    FormCreate();
  } catch (const std::exception& error) {
    ShowError(error);
  }
  ResolveCodePage();
  CreateFronts();
  CreateProject();
  ActionList1Update();
}

Tfrm_main::~Tfrm_main() {
  // The list asks the model while it draws; it must not outlive it.
  listModel_->SetRowCount(0);
  listModel_->SetFile(nullptr);
  // Nothing may hear the session's news while the window is half destroyed.
  session_->disconnect(this);
  session_->disconnect(loop_);
  session_->disconnect(entryView_);
  session_->disconnect(memory_);
  session_->disconnect(project_);
}

QAction* Tfrm_main::MakeAction(const char* name, const char* caption, IconId icon, const char* category,
                               void (Tfrm_main::*handler)()) {
  auto* action = new QAction(IconOf(icon), tr(caption), this);
  action->setObjectName(QLatin1String(name));
  action->setProperty("category", QString::fromUtf8(category));
  action->setIconVisibleInMenu(true);
  if (handler)
    connect(action, &QAction::triggered, this,
            [this, action, handler] { Invoke(action, [this, handler] { (this->*handler)(); }); });
  return action;
}

void Tfrm_main::CreateActions() {
  act_open_about =
      MakeAction("act_open_about", QT_TR_NOOP("About"), IconId::Info, "", &Tfrm_main::act_open_aboutExecute);
  act_import_xml = MakeAction("act_import_xml", QT_TR_NOOP("Import from XML"), IconId::IntoPage, "Data",
                              &Tfrm_main::act_import_xmlExecute);
  act_export_xml = MakeAction("act_export_xml", QT_TR_NOOP("Export to XML"), IconId::OutOfPage, "Data",
                              &Tfrm_main::act_export_xmlExecute);
  act_konec =
      MakeAction("act_konec", QT_TR_NOOP("Quit"), IconId::Door, "Soubor", &Tfrm_main::act_konecExecute);
  act_open_file = MakeAction("act_open_file", QT_TR_NOOP("Open file"), IconId::OpenFolder, "Soubor",
                             &Tfrm_main::act_open_fileExecute);
  act_open_file->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  act_close_file = MakeAction("act_close_file", QT_TR_NOOP("Close file"), IconId::ClosedFolder, "Soubor",
                              &Tfrm_main::act_close_fileExecute);
  act_save_file = MakeAction("act_save_file", QT_TR_NOOP("Save"), IconId::Disk, "Soubor",
                             &Tfrm_main::act_save_fileExecute);
  act_save_file->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  act_save_file_ascii = MakeAction("act_save_file_ascii", QT_TR_NOOP("Save (ASCII)"), IconId::Disk, "Soubor",
                                   &Tfrm_main::act_save_file_asciiExecute);
  act_save_as_file = MakeAction("act_save_as_file", QT_TR_NOOP("Save as ..."), IconId::PageDownArrow,
                                "Soubor", &Tfrm_main::act_save_as_fileExecute);
  act_first =
      MakeAction("act_first", QT_TR_NOOP("First"), IconId::First, "Databaze", &Tfrm_main::act_firstExecute);
  act_prev = MakeAction("act_prev", QT_TR_NOOP("Previous"), IconId::Previous, "Databaze",
                        &Tfrm_main::act_prevExecute);
  act_next =
      MakeAction("act_next", QT_TR_NOOP("Next"), IconId::Next, "Databaze", &Tfrm_main::act_nextExecute);
  act_last =
      MakeAction("act_last", QT_TR_NOOP("Last"), IconId::Last, "Databaze", &Tfrm_main::act_lastExecute);
  act_post = MakeAction("act_post", QT_TR_NOOP("Save"), IconId::Tick, "Databaze", nullptr);
  // The hints are Czech in every language, as the caption "Storno" is; they go through the
  // translations all the same, so that a language may word them.
  act_post->setStatusTip(tr("Uložení záznamu"));
  act_post->setToolTip(tr("Uložení záznamu"));
  act_cancel = MakeAction("act_cancel", QT_TR_NOOP("Storno"), IconId::Cross, "Databaze", nullptr);
  act_cancel->setStatusTip(tr("Zrušit záznam"));
  act_cancel->setToolTip(tr("Zrušit záznam"));
  act_save_as_file_ascii =
      MakeAction("act_save_as_file_ascii", QT_TR_NOOP("Save as ... (ASCII)"), IconId::PageDownArrow, "Soubor",
                 &Tfrm_main::act_save_as_file_asciiExecute);
  act_export_all_xml = MakeAction("act_export_all_xml", QT_TR_NOOP("Export everything to XML"),
                                  IconId::DoubleRight, "Data", &Tfrm_main::act_export_all_xmlExecute);
  act_batch_process_in = MakeAction("act_batch_process_in", QT_TR_NOOP("Batch import from XML"),
                                    IconId::OutOfPage, "Soubor", nullptr);
  act_batch_process_out = MakeAction("act_batch_process_out", QT_TR_NOOP("Batch export to XML"),
                                     IconId::OutOfPage, "Soubor", &Tfrm_main::act_batch_process_outExecute);
  act_batch_process_in_ascii =
      MakeAction("act_batch_process_in_ascii", QT_TR_NOOP("Batch read from XML (ASCII)"), IconId::OutOfPage,
                 "Soubor", nullptr);
  // One handler serves both batch imports; it tells them apart by the action that invoked it.
  for (QAction* action : {act_batch_process_in, act_batch_process_in_ascii})
    connect(action, &QAction::triggered, this,
            [this, action] { Invoke(action, [this, action] { act_batch_process_inExecute(action); }); });

  for (QAction* hidden : {act_save_file_ascii, act_save_as_file_ascii, act_batch_process_in_ascii})
    hidden->setVisible(false);
  // Nothing shows the navigation actions, but they belong to the window so their rules hold.
  addActions({act_first, act_prev, act_next, act_last, act_post, act_cancel});
}

void Tfrm_main::CreateMenus() {
  QMenu* file = menuBar()->addMenu(tr("File"));
  file->setObjectName(QStringLiteral("mnu_file"));
  file->addAction(act_open_file);
  CreateRecentMenu(file);
  file->addAction(act_close_file);
  file->addSeparator();
  file->addActions({act_batch_process_in, act_batch_process_in_ascii});
  file->addSeparator();
  file->addAction(act_batch_process_out);
  file->addSeparator();
  file->addActions({act_save_file, act_save_file_ascii, act_save_as_file, act_save_as_file_ascii});
  file->addSeparator();
  file->addAction(act_konec);

  // No icon on this menu: a menu bar shows a menu's icon instead of its caption.
  mnu_data_ = menuBar()->addMenu(tr("Data"));
  mnu_data_->setObjectName(QStringLiteral("mnu_data"));
  mnu_data_->addActions({act_import_xml, act_export_xml, act_export_all_xml});

  CreateZoomActions();

  QMenu* help = menuBar()->addMenu(tr("Help"));
  help->setObjectName(QStringLiteral("mnu_help"));
  help->addAction(act_open_about);
}

void Tfrm_main::CreateLayout() {
  // The title names the bar in the window's context menu.
  ToolBar1 = addToolBar(tr("Tool bar"));
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setMovable(false);
  ToolBar1->setFloatable(false);
  ToolBar1->setIconSize(QSize(16, 16));
  ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
  ToolBar1->setContextMenuPolicy(Qt::PreventContextMenu);
  // 22 pixels high: the 16-pixel icons and the type list still fit within the style's margins.
  ToolBar1->setFixedHeight(22);
  ToolBar1->addActions({act_open_file, act_close_file});
  ToolBar1->addSeparator();
  ToolBar1->addActions({act_save_file, act_save_as_file});
  ToolBar1->addSeparator();
  ToolBar1->addActions({act_export_all_xml, act_import_xml});
  cmb_types = new QComboBox(ToolBar1);
  cmb_types->setObjectName(QStringLiteral("cmb_types"));
  cmb_types->setEditable(false);
  cmb_types->setFixedWidth(145);
  ToolBar1->addWidget(cmb_types);
  ToolBar1->addSeparator();
  ToolBar1->addAction(act_open_about);
  ToolBar1->addSeparator();
  ToolBar1->addAction(act_konec);
  connect(cmb_types, &QComboBox::activated, this,
          [this](int index) { Invoke(nullptr, [this, index] { cmb_typesChange(index); }); });

  StatusBar = statusBar();
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  StatusBar->setFixedHeight(21);
  const int widths[2] = {80, 300};
  for (int panel = 0; panel < 2; ++panel) {
    auto* label = new QLabel(StatusBar);
    label->setObjectName(QStringLiteral("StatusBar_Panel%1").arg(panel));
    // The counts panel widens for counts that would not fit ("1000000/1000000").
    if (panel == 0)
      label->setMinimumWidth(widths[panel]);
    else
      label->setFixedWidth(widths[panel]);
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    label->setContentsMargins(3, 0, 3, 0);
    StatusBar->addWidget(label);
    StatusPanels[panel] = label;
  }

  Splitter2 = new QSplitter(Qt::Horizontal, this);
  Splitter2->setObjectName(QStringLiteral("Splitter2"));
  Splitter2->setHandleWidth(3);
  Splitter2->setChildrenCollapsible(true);
  setCentralWidget(Splitter2);

  pnl_list_view = MakePanel("pnl_list_view", Splitter2);
  pnl_list_view->setMinimumWidth(30);
  QVBoxLayout* listColumn = TightColumn(pnl_list_view);
  ListView_ID = new QTableView(pnl_list_view);
  ListView_ID->setObjectName(QStringLiteral("ListView_ID"));
  listModel_ = new TListViewModel(this);
  ListView_ID->setModel(listModel_);
  ListView_ID->setSelectionMode(QAbstractItemView::SingleSelection);
  ListView_ID->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView_ID->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView_ID->setShowGrid(true);
  ListView_ID->setWordWrap(false);
  ListView_ID->setFrameShape(QFrame::NoFrame);
  ListView_ID->setTabKeyNavigation(false);
  ListView_ID->verticalHeader()->hide();
  ListView_ID->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  ListView_ID->verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 4);
  QHeaderView* header = ListView_ID->horizontalHeader();
  header->setHighlightSections(false);
  header->setSectionsClickable(false);
  header->setMinimumSectionSize(20);
  header->resizeSection(SectionOf(ListColumn::Id), 50);
  header->resizeSection(SectionOf(ListColumn::Edited), 20);
  header->setSectionResizeMode(SectionOf(ListColumn::Edited), QHeaderView::Fixed);
  header->resizeSection(SectionOf(ListColumn::Type), 50);
  header->resizeSection(SectionOf(ListColumn::Text), 200);
  // The text column takes whatever room the list panel has beyond the fixed columns.
  header->setStretchLastSection(true);
  // Per-column lower bounds, which the header itself only knows for all columns at once.
  connect(header, &QHeaderView::sectionResized, this, [header](int section, int, int size) {
    const int minimum = section == SectionOf(ListColumn::Id)     ? 50
                        : section == SectionOf(ListColumn::Text) ? 150
                                                                 : 0;
    if (size < minimum) header->resizeSection(section, minimum);
  });
  // The selection stays visible, in its usual colours, when the list loses the focus.
  QPalette listPalette = ListView_ID->palette();
  listPalette.setBrush(QPalette::Inactive, QPalette::Highlight,
                       listPalette.brush(QPalette::Active, QPalette::Highlight));
  listPalette.setBrush(QPalette::Inactive, QPalette::HighlightedText,
                       listPalette.brush(QPalette::Active, QPalette::HighlightedText));
  ListView_ID->setPalette(listPalette);
  connect(ListView_ID->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected) {
            if (!selected.isEmpty()) Invoke(nullptr, [this] { ListView_IDSelectItem(); });
          });
  listColumn->addWidget(ListView_ID);
  ListView_ID->installEventFilter(this);

  pnl_progress = MakePanel("pnl_progress", pnl_list_view);
  pnl_progress->setFixedHeight(15);
  ProgressBar1 = new QProgressBar(pnl_progress);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setTextVisible(false);
  TightColumn(pnl_progress)->addWidget(ProgressBar1);
  pnl_progress->hide();
  listColumn->addWidget(pnl_progress);

  pnl_all = MakePanel("pnl_all", Splitter2);
  pnl_all->setMinimumWidth(30);
  entryEditor_ = new EntryEditor(pnl_all);
  pnl_edits = entryEditor_;
  TightColumn(pnl_all)->addWidget(pnl_edits);
  Splitter1 = entryEditor_->Splitter1;
  pnl_org_texts = entryEditor_->pnl_org_texts;
  StaticText1 = entryEditor_->StaticText1;
  memo_org = entryEditor_->memo_org;
  pnl_mod_text = entryEditor_->pnl_mod_text;
  StaticText2 = entryEditor_->StaticText2;
  memo_new = entryEditor_->memo_new;
  lbl_warnings = entryEditor_->lbl_warnings;
  entryView_ = new EntryView(
      *session_, *entryEditor_, [this](const std::function<void()>& command) { Invoke(nullptr, command); },
      this);
  CreateChecks();
  listColumns_ = new ListColumns(ListView_ID);
  listColumns_->setObjectName(QStringLiteral("list_columns"));

  Splitter2->setSizes({361, 777 - 361 - 3});
  Splitter2->setStretchFactor(0, 0);
  Splitter2->setStretchFactor(1, 1);

  setMinimumSize(350, 350);
}

void Tfrm_main::PlaceWindow() {
  // The client area below the menu bar is 777 x 618; the bar's height is known once it is filled.
  resize(777, 618 + menuBar()->sizeHint().height());
  FitToScreen();
}

bool Tfrm_main::eventFilter(QObject* watched, QEvent* event) {
  // The list is a list, not a spreadsheet: Home and End go to the first and last row (the table
  // view would move across the columns, which shows nothing).
  if (watched == ListView_ID && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Home || key->key() == Qt::Key_End) &&
        (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && listModel_->rowCount() > 0) {
      SelectRow(key->key() == Qt::Key_Home ? 0 : listModel_->rowCount() - 1);
      return true;
    }
  }
  if (FileDropFilter(watched, event)) return true;
  return QMainWindow::eventFilter(watched, event);
}

// --- Enabling rules ---------------------------------------------------------------------------

void Tfrm_main::ActionList1Update() {
  const bool L = MainFile != nullptr;
  const bool B = PROGRESS;
  const int r = SelectedRow();
  const int n = listModel_->rowCount();
  if (loop_) loop_->Update();
  // The memory's rules also hang on its worker (an index ready, an answer in), not on these alone.
  if (memory_) memory_->UpdateRules(L && !B);
  // The other rules read nothing but these, so an evaluation with the same inputs as the last would
  // set every action as it stands: the idle moments after a command cost nothing.
  const std::array<int, 4> inputs = {L, B, r, n};
  if (inputs == ruleInputs_) return;
  ruleInputs_ = inputs;
  const bool ready = L && !B;
  for (QAction* action : {act_import_xml, act_export_xml, act_close_file, act_save_file, act_save_file_ascii,
                          act_save_as_file, act_post, act_cancel, act_save_as_file_ascii, act_export_all_xml})
    SetRule(action, ready);
  SetRule(act_konec, !B);
  SetRule(act_open_file, !L && !B);
  SetRule(act_first, ready && r > 0);
  SetRule(act_prev, ready && r > 0);
  SetRule(act_next, ready && r < n - 1);
  SetRule(act_last, ready && r < n - 1);
}

void Tfrm_main::SetRule(QAction* action, bool enabled) {
  // Qt shows a hidden action as disabled whatever it is told, so the rule's own answer is kept
  // beside it for the commands to consult.
  action->setEnabled(enabled);
  action->setProperty(kRuleProperty, enabled);
}

bool Tfrm_main::ActionEnabled(const QAction* action) const {
  const QVariant rule = action->property(kRuleProperty);
  return rule.isValid() ? rule.toBool() : true;
}

void Tfrm_main::SetBusy(bool busy) {
  PROGRESS = busy;
  // The type filter rebuilds the list from the table a running command may have open.
  cmb_types->setEnabled(!busy);
  ActionList1Update();
}

int Tfrm_main::SelectedRow() const {
  const QItemSelection selection = ListView_ID->selectionModel()->selection();
  return selection.isEmpty() ? -1 : selection.first().top();
}

void Tfrm_main::SetYieldThrottle(int everyCalls, int intervalMs) {
  yieldPolicy_ = {everyCalls, intervalMs};
}

// --- Commands and errors ----------------------------------------------------------------------

void Tfrm_main::Invoke(QAction* action, const std::function<void()>& command) {
  // An action runs only if its rule allows it now; a handler of the window's own events (a
  // keystroke, a new selection) has no rule, and the rules are evaluated once, after it.
  if (action) {
    ActionList1Update();
    if (!ActionEnabled(action)) return;
  }
  ++commandDepth_;
  try {
    command();
  } catch (const std::exception& error) {
    ShowError(error);
  } catch (...) {
    ShowUnknownError();
  }
  --commandDepth_;
  ActionList1Update();
  // A close that was allowed while a command ran ends the program once that command is done.
  if (closePending_ && commandDepth_ == 0) {
    closePending_ = false;
    close();
  }
}

void Tfrm_main::ShowError(const std::exception& error) {
  prompts_->Error(this, QString::fromUtf8(msg::kApplicationTitle), WithFullStop(ErrorText(error)));
}

void Tfrm_main::ShowUnknownError() {
  prompts_->Error(this, QString::fromUtf8(msg::kApplicationTitle), tr("Unknown error."));
}

void Tfrm_main::Notice(const QString& text) {
  statusBar()->showMessage(text, msg::kNoticeMs);
}

void Tfrm_main::LongCommand(const std::function<void(const ProgressFn&)>& work) {
  WaitCursor cursor;
  BusyGuard busy(BusySetter());
  ProgressPanel panel(pnl_progress, ProgressBar1, 0);
  work(Progress(ProgressBar1).Fn());
}

void Tfrm_main::SetStatus(int panel, const QString& text) {
  StatusPanels[panel]->setText(text);
}

QString Tfrm_main::StatusText(int panel) const {
  return StatusPanels[panel]->text();
}

QString Tfrm_main::FileText() const {
  return msg::Tr(msg::kFile) + QStringLiteral(" - ") +
         (MainFile ? FromPath(MainFile->FileName()) : QString());
}

bool Tfrm_main::ConfirmDiscard() {
  if (!MainFile || !MainFile->Modified()) return true;
  // Return keeps the work.
  // The recovery file stays until the table is really closed: a command may still stop short
  // of that (a cancelled folder dialog), and the work is then still on screen.
  return prompts_->Confirm(this, msg::Tr(msg::kConfirmation), msg::Tr(msg::kDataChanged),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void Tfrm_main::act_open_aboutExecute() {
  Tfrm_about box(*prompts_, this);
  prompts_->Exec(box);
}

}  // namespace quorvel
