// The main window: one loaded string table, its list, the original and translation memos, the
// tool bar, menus and status bar, and every command of the editor as an action.
#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/unt_translation.h"
#include "ui/busy_guards.h"
#include "ui/icons.h"
#include "ui/language_places.h"
#include "ui/loop_host.h"
#include "ui/prompts.h"
#include "ui/table_preload.h"
#include "ui/table_session.h"

class QAction;
class QComboBox;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QSettings;
class QSplitter;
class QTableView;
class QToolBar;
class QStatusBar;

namespace quorvel {

class EditorSettings;
class EntryEditor;
class EntryView;
class MemoryFront;
class MemoryService;
class ProjectFront;
class ListColumns;
class RecentFiles;
class RecoveryFront;
class RecoveryKeeper;
class TListViewModel;
class TranslatorLoop;

// The open table under its documented name: it reads (and is null) as the session's table does.
class MainFileHandle {
 public:
  explicit MainFileHandle(const TableSession& session) : session_(session) {}
  const TMainFile* get() const { return session_.File(); }
  const TMainFile* operator->() const { return get(); }
  const TMainFile& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  const TableSession& session_;
};

class Tfrm_main : public QMainWindow, private LoopHost {
  Q_OBJECT

 public:
  // Without `prompts` the real dialogs are used.
  explicit Tfrm_main(std::shared_ptr<Prompts> prompts = nullptr, QWidget* parent = nullptr);
  ~Tfrm_main() override;

 private:
  // Declared before everything that is built on it.
  TableSession* session_;

 public:
  // The open document: every change of the table goes through it.
  TableSession& Session() { return *session_; }
  MainFileHandle MainFile{*session_};
  bool Opened = false;
  bool PROGRESS = false;

  void OpenMainFile(const QString& path);
  void BuildTypesCombo();
  void BuildTypesView(const QString& AType);
  void ActionList1Update();
  // Whether the enabling rules allow the action (hidden actions included).
  bool ActionEnabled(const QAction* action) const;

  // Opens a table named on the command line, as "Open file" opens a chosen one; `preload`, when
  // given, is that table already being read. The window stays live while the read finishes.
  void OpenAtStart(const QString& path, std::unique_ptr<TablePreload> preload = nullptr);

  QString StatusText(int panel) const;
  int SelectedRow() const override;
  const QString& LastFile() const;
  const QString& XorTable() const;
  std::int32_t LastEntry() const;
  // The entry the editing area shows.
  EntryView& EntryInView() { return *entryView_; }

  // Long commands let the window process its input every `intervalMs` milliseconds, looking at
  // the clock every `everyCalls` entries (so a million-entry save does not crawl).
  void SetYieldThrottle(int everyCalls, int intervalMs);

  // Autosave of the open table's unsaved translations (see recovery_front.h).
  RecoveryKeeper& Recovery();
  // The answer to SIGTERM, SIGHUP and SIGINT: the recovery file is written, then the program
  // quits with its settings written and without the close question. When no place can take
  // the recovery file, the window stays open and its status bar says so.
  void QuitKeepingWork();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Layout, actions and settings.
  void CreateActions();
  void CreateMenus();
  void CreateLayout();
  void PlaceWindow();
  QAction* MakeAction(const char* name, const char* caption, IconId icon, const char* category,
                      void (Tfrm_main::*handler)());
  void FormCreate();
  void FormClose();
  bool FormCloseQuery();

  // Every command runs here: the rules are evaluated again, a disabled action does nothing, and
  // an error that escapes is shown in the error box.
  void Invoke(QAction* action, const std::function<void()>& command) override;
  void ShowError(const std::exception& error);
  void ShowUnknownError();
  void SetStatus(int panel, const QString& text);
  QString FileText() const;
  void SetBusy(bool busy);
  // The busy state for the span of one command, and the progress callback of a long one.
  std::function<void(bool)> BusySetter() {
    return [this](bool busy) { SetBusy(busy); };
  }
  UiProgress Progress(QProgressBar* bar) const { return UiProgress(bar, yieldPolicy_); }
  // Runs `work` as a long command: busy, with the wait cursor and the progress panel.
  void LongCommand(const std::function<void(const ProgressFn&)>& work);
  // A notice over the status bar for a while.
  void Notice(const QString& text);
  void SetRule(QAction* action, bool enabled) override;
  bool ConfirmDiscard();
  // The rest of what the translator's loop asks of the window.
  int ListRows() const override;
  void ShowView(int row) override;
  void RemoveListRow(int row, const std::function<void()>& takeOut) override;
  void ShowAllTypes() override;
  bool Busy() const override { return PROGRESS; }
  Prompts& Dialogs() override { return *prompts_; }
  void ShowCounts();
  // The session's news.
  void ConnectSession();
  void EntryStored(std::int32_t id);
  // The selected row's entry goes into the editing area (the one place a row becomes an ID).
  void ShowSelected();

  // Files.
  void act_open_fileExecute();
  void act_close_fileExecute();
  void OpenChosenFile(const QString& path);
  // `blankRows`: the list is sized for the table meanwhile (an open, not a batch run's table).
  TLoadedTable TakePreloadedTable(bool blankRows = true);
  // Reads the table at `path` with its working file on a worker while the window stays live
  // (busy), and shows what its loading reported. Throws what the read threw.
  working::TranslationDocument ReadDocument(const QString& path, bool blankRows = true);
  // What the open made of the working file beside the table, once, over the status bar.
  void ShowWorkingFileNotice();
  void CloseMainFile();
  void ListView_IDSelectItem();
  void SelectRow(int row) override;
  void ShowModelMessage(const ModelMessage& message);

  // Editing.
  void cmb_typesChange(int index);
  void act_firstExecute();
  void act_prevExecute();
  void act_nextExecute();
  void act_lastExecute();

  // Saving and quitting.
  void act_save_fileExecute();
  void act_save_file_asciiExecute();
  void act_save_as_fileExecute();
  void act_save_as_file_asciiExecute();
  void act_konecExecute();
  void Save(bool toASCII);
  void SaveAs(const QString& suffix, bool toASCII);
  TSaveOptions SaveOptions();
  // Asks before replacing a table (or its working file) that changed on disk since it was
  // opened or saved; false ends the command.
  bool ConfirmReplaceChanged();
  // Asks before a save when the working file could not be read; false ends the command,
  // `tableOnly` says the user chose to leave the working file out.
  bool ConfirmOverUnreadableWorkingFile(bool& tableOnly);
  void SaveTo(const std::string& path, bool toASCII);

  // XML exchange and batch runs.
  void act_export_xmlExecute();
  void act_export_all_xmlExecute();
  void act_import_xmlExecute();
  void act_batch_process_inExecute(QAction* sender);
  void act_batch_process_outExecute();
  void ExportXml(bool all);
  void RunBatch(bool import, bool toASCII);

  void act_open_aboutExecute();

  // Checks (ufrm_main_checks.cpp).
  void CreateChecks();
  // The code page named by the settings, resolved once as they are read.
  void ResolveCodePage();
  // The entry's warnings as one line; empty when it has none.
  QString WarningsText(std::int32_t id) const;
  // Asks before a save that would lose characters; false ends the command.
  bool ConfirmSaveLosses(bool toASCII);
  // Narrows the list to the entries with warnings.
  void ShowEntriesWithWarnings();
  // What the fronts are given of the window.
  LanguagePlaces LanguageTools();
  // Spelling, the glossary and recovery (ufrm_main_language.cpp).
  void CreateFronts();
  // The list's review columns, as the settings name them.
  void RestoreListColumns();
  // The window's size and place, the splitters and the list's column widths, as last left.
  void RestoreLayout();

 public:
  // Components, named as their objectName.
  QToolBar* ToolBar1 = nullptr;
  QStatusBar* StatusBar = nullptr;
  QLabel* StatusPanels[2] = {nullptr, nullptr};
  QWidget* pnl_list_view = nullptr;
  QTableView* ListView_ID = nullptr;
  QWidget* pnl_progress = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QSplitter* Splitter2 = nullptr;
  QWidget* pnl_all = nullptr;
  QWidget* pnl_edits = nullptr;
  QWidget* pnl_org_texts = nullptr;
  QLabel* StaticText1 = nullptr;
  QPlainTextEdit* memo_org = nullptr;
  QSplitter* Splitter1 = nullptr;
  QWidget* pnl_mod_text = nullptr;
  QLabel* StaticText2 = nullptr;
  QPlainTextEdit* memo_new = nullptr;
  QComboBox* cmb_types = nullptr;
  QLabel* lbl_warnings = nullptr;  // the selected entry's warnings, under the translation memo

  QAction* act_open_about = nullptr;
  QAction* act_import_xml = nullptr;
  QAction* act_export_xml = nullptr;
  QAction* act_konec = nullptr;
  QAction* act_open_file = nullptr;
  QAction* act_close_file = nullptr;
  QAction* act_save_file = nullptr;
  QAction* act_save_file_ascii = nullptr;
  QAction* act_save_as_file = nullptr;
  QAction* act_first = nullptr;
  QAction* act_prev = nullptr;
  QAction* act_next = nullptr;
  QAction* act_last = nullptr;
  QAction* act_post = nullptr;
  QAction* act_cancel = nullptr;
  QAction* act_save_as_file_ascii = nullptr;
  QAction* act_export_all_xml = nullptr;
  QAction* act_batch_process_in = nullptr;
  QAction* act_batch_process_out = nullptr;
  QAction* act_batch_process_in_ascii = nullptr;
  // The translation memory's worker side.
  MemoryService& Memory();
  // The folder open as a project, its overview and the way through it (ufrm_main_project.cpp).
  ProjectFront& Project() { return *project_; }

 private:
  std::shared_ptr<Prompts> prompts_;
  // The editing area: both memos, the warning strip and the marks.
  EntryEditor* entryEditor_ = nullptr;
  // Which entry the editing area shows; every front that follows the entry listens to it.
  EntryView* entryView_ = nullptr;
  MemoryFront* memory_ = nullptr;
  RecoveryFront* recovery_ = nullptr;
  ProjectFront* project_ = nullptr;
  void CreateProject();
  std::unique_ptr<TablePreload> preload_;
  std::unique_ptr<EditorSettings> settings_;
  std::unique_ptr<quorvel::RecentFiles> recentFiles_;

  FileDialogSetup dlg_open;
  FileDialogSetup dlg_save;
  TListViewModel* listModel_ = nullptr;
  ListColumns* listColumns_ = nullptr;
  // Done and next, find, the state filter and the progress panel; a child of the window.
  TranslatorLoop* loop_ = nullptr;
  // The menu the loop's menus go before.
  QMenu* mnu_data_ = nullptr;

  int commandDepth_ = 0;
  // What the enabling rules last read: L, B, r, n.
  std::array<int, 4> ruleInputs_ = {-1, -1, -1, -1};
  bool closeApproved_ = false;
  bool closePending_ = false;
  YieldPolicy yieldPolicy_;
  // What the settings name and what it resolved to (null: no code page of that name).
  QString codePageName_;
  std::shared_ptr<const CodePage> codePage_;
  // The losses of the last save the user allowed: the same losses again need no question.
  std::string acceptedLosses_;

  // Recent files (ufrm_main_recent.cpp), dropped files (ufrm_main_drop.cpp) and zoom
  // (ufrm_main_zoom.cpp).
 public:
  QMenu* mnu_recent = nullptr;
  QAction* act_clear_recent = nullptr;
  QAction* act_zoom_in = nullptr;
  QAction* act_zoom_out = nullptr;
  QAction* act_zoom_reset = nullptr;
  // Newest first, absolute paths.
  const QStringList& RecentFiles() const;
  // The fonts' scale in percent.
  int Zoom() const { return zoom_; }
  void SetZoom(int percent);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Closes the open table (asking about unsaved translations first), then opens `path`.
  void OpenRecent(const QString& path);
  void CreateRecentMenu(QMenu* file);
  void RebuildRecentMenu();
  void RememberRecentFile(const QString& path);
  void act_clear_recentExecute();
  void CreateZoomActions();
  void FitToScreen();
  void EnableFileDrops();
  bool FileDropFilter(QObject* watched, QEvent* event);
  void ImportDroppedXml(const QStringList& paths);
  // Imports the XML files in order into the open table; a failing file stops the run.
  void ImportXmlFiles(const QStringList& paths);
  int zoom_ = 100;
};

}  // namespace quorvel
