/*
 * Ties a folder of string tables to the main window as a project: it builds the Project menu and
 * the overview dock, lists the folder's tables, and reads their counts on one worker thread. The
 * worker posts each row back to the window's thread, where rows from an older reading are dropped
 * by comparing generations. The open table is found among the tables by canonical path, and its
 * row shows counts taken from the session. Those counts are refreshed at once on open and save,
 * and after a short pause on edits. The next-in-project command walks the rest of the open table,
 * then the later tables in project order.
 */
#include "ui/project_front.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "project/counts_cache.h"
#include "project/project_counts.h"
#include "ui/editor_settings.h"
#include "ui/icons.h"
#include "ui/project_overview.h"
#include "ui/prompts.h"
#include "ui/table_session.h"

namespace quorvel {

namespace {

// Canonical paths resolve links and `..` but are empty for a file that does not exist; the
// absolute path then takes its place, so such a table still compares by a stable string.
QString CanonicalOf(const QString& path) {
  const QString canonical = QFileInfo(path).canonicalFilePath();
  return canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
}

// How long the open table's row waits after an edit before it is counted again: typing does
// not count the whole table at every key.
constexpr int kLiveDelayMs = 150;

}  // namespace

// The overview is created without a parent and given to the dock by setWidget, which reparents it;
// the dock then goes into the window's bottom area.
ProjectFront::ProjectFront(Places places, QObject* parent) : QObject(parent), places_(std::move(places)) {
  overview_ = new ProjectOverview;
  dock_ = new QDockWidget(tr("Project overview"), places_.window);
  dock_->setObjectName(QStringLiteral("dock_project_overview"));
  // Shown and hidden by its action only, so that what is remembered is the user's choice.
  dock_->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  dock_->setWidget(overview_);
  places_.window->addDockWidget(Qt::BottomDockWidgetArea, dock_);
  // A double click goes through the window's command runner. It is ignored while something else
  // runs, and also when the asked table already is the open one by canonical path, so the session
  // is not reopened.
  connect(overview_, &ProjectOverview::OpenRequested, this, [this](const QString& path) {
    places_.run([this, path] {
      if (!places_.idle()) return;
      const int before = OpenTableIndex();
      if (before >= 0 && canonical_[static_cast<std::size_t>(before)] == CanonicalOf(path)) return;
      places_.openTable(path);
    });
  });

  // Single shot and restarted by each edit: a burst of keystrokes less than 150 ms apart gives one
  // recount of the open table, 150 ms after the last key.
  liveTimer_.setSingleShot(true);
  liveTimer_.setInterval(kLiveDelayMs);
  connect(&liveTimer_, &QTimer::timeout, this, &ProjectFront::FollowOpenTable);
  TableSession* session = places_.session;
  auto later = [this] { liveTimer_.start(); };
  // Opening recounts at once, so the row switches to the new table's session counts without the
  // delay.
  connect(session, &TableSession::Opened, this, [this] { FollowOpenTable(); });
  connect(session, &TableSession::EntryStored, this, later);
  connect(session, &TableSession::TableChanged, this, later);
  // After a save the row is recounted and those counts become the read ones, so closing later
  // without saving keeps them rather than the counts read before the save.
  connect(session, &TableSession::Saved, this, [this](const std::string&) {
    FollowOpenTable();
    if (open_ >= 0) overview_->KeepLiveCounts(static_cast<std::size_t>(open_));
  });
  // Stopping the timer drops a recount still queued by the last edits.
  connect(session, &TableSession::Closed, this, [this] {
    liveTimer_.stop();
    // Closed without saving: its files are as they were read.
    if (open_ >= 0 && static_cast<std::size_t>(open_) < overview_->TableCount())
      overview_->DropLiveCounts(static_cast<std::size_t>(open_));
    // FollowOpenTable is not run on close, so the open index and the bold row are cleared here
    // directly.
    open_ = -1;
    overview_->SetOpenTable(-1);
  });
  CreateActions();
}

// Joins the worker before the members it captures go away; a std::thread still joinable when
// destroyed would terminate the program.
ProjectFront::~ProjectFront() {
  StopReading();
}

void ProjectFront::CreateActions() {
  // Each action is also added to the window, so its shortcut works while the menu is closed,
  // wherever the focus is in the window.
  auto make = [this](const char* name, const QString& caption, const QKeySequence& keys) {
    auto* action = new QAction(caption, places_.window);
    action->setObjectName(QLatin1String(name));
    if (!keys.isEmpty()) action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    places_.window->addAction(action);
    return action;
  };
  act_open_folder =
      make("act_open_folder", tr("Open folder…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
  act_open_folder->setIcon(IconOf(IconId::OpenFolder));
  act_close_folder = make("act_close_folder", tr("Close folder"), QKeySequence());
  act_project_overview = make("act_project_overview", tr("Overview"), QKeySequence(Qt::Key_F9));
  act_project_overview->setCheckable(true);
  act_next_in_project = make("act_next_in_project", tr("Next untranslated in project"),
                             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Return));
  // setShortcuts replaces the single key given to make, adding the keypad Enter beside Return.
  act_next_in_project->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Return),
                                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Enter)});

  // Opening and the next-in-project walk wait for idle; closing does not, since CloseFolder stops
  // and joins any reading first.
  connect(act_open_folder, &QAction::triggered, this, [this] {
    places_.run([this] {
      if (places_.idle()) act_open_folderExecute();
    });
  });
  connect(act_close_folder, &QAction::triggered, this, [this] { places_.run([this] { CloseFolder(); }); });
  connect(act_next_in_project, &QAction::triggered, this, [this] {
    places_.run([this] {
      if (places_.idle()) act_next_in_projectExecute();
    });
  });
  // setChecked runs before the toggled connection exists, so restoring the remembered state does
  // not write it back to the settings.
  const bool shown = places_.settings->ProjectOverviewShown();
  act_project_overview->setChecked(shown);
  connect(act_project_overview, &QAction::toggled, this, [this](bool on) {
    // The dock stays hidden while no folder is open, whatever the action says.
    dock_->setVisible(on && !folder_.isEmpty());
    places_.settings->SetProjectOverviewShown(on);
  });

  menu_ = new QMenu(tr("Project"), places_.window);
  menu_->setObjectName(QStringLiteral("mnu_project"));
  menu_->addActions({act_open_folder, act_close_folder});
  menu_->addSeparator();
  menu_->addAction(act_project_overview);
  menu_->addSeparator();
  menu_->addAction(act_next_in_project);
  places_.window->menuBar()->insertMenu(places_.menuBefore, menu_);
  // Its mnemonic as the other titles have theirs: Alt and the first letter.
  menu_->menuAction()->setText(QLatin1Char('&') + menu_->title());
  UpdateActions();
}

// Matches the actions and the dock to whether a folder is open; run after folder_ is set or
// cleared.
void ProjectFront::UpdateActions() {
  const bool open = !folder_.isEmpty();
  act_close_folder->setEnabled(open);
  act_next_in_project->setEnabled(open);
  act_project_overview->setEnabled(open);
  dock_->setVisible(open && act_project_overview->isChecked());
}

void ProjectFront::Start() {
  const QString last = places_.settings->LastProject();
  if (last.isEmpty()) return;
  // A folder that went away since is forgotten quietly: nothing was asked of the user.
  if (!QFileInfo(last).isDir()) {
    places_.settings->SetLastProject(QString());
    return;
  }
  // Run through the window's command runner, so a listing that throws ends in the error box.
  places_.run([this, last] { OpenFolder(last); });
}

void ProjectFront::act_open_folderExecute() {
  // The chooser starts at the open folder, or else at the one remembered from the last run.
  const QString start = folder_.isEmpty() ? places_.settings->LastProject() : folder_;
  const QString chosen = places_.prompts->ChooseFolder(places_.window, tr("Open folder"), start);
  if (chosen.isEmpty()) return;
  OpenFolder(chosen);
}

// Listing comes first: if it throws, the open project and its reading stay exactly as they were.
void ProjectFront::OpenFolder(const QString& folder) {
  const QString absolute = QDir(folder).absolutePath();
  const project::ProjectListing listing =
      project::ListProject(absolute.toStdString());  // throws when unlistable
  StopReading();
  folder_ = absolute;
  places_.settings->SetLastProject(folder_);
  // canonical_ is indexed like listing.tables and the overview's tables, so an index means the
  // same table in all three.
  canonical_.clear();
  canonical_.reserve(listing.tables.size());
  for (const std::string& table : listing.tables)
    canonical_.push_back(CanonicalOf(QString::fromStdString(table)));
  overview_->SetProject(folder_, listing.tables);
  // Reset before FollowOpenTable so that it does not drop live counts at an index of the old
  // listing.
  open_ = -1;
  UpdateActions();
  StartReading(listing.tables);
  // The open table, if it belongs to the new project, gets session counts at once; rows read later
  // go behind them as read counts.
  FollowOpenTable();
  if (!listing.unreadableFolders.empty())
    places_.notice(tr("%n folder(s) of the project could not be listed", nullptr,
                      static_cast<int>(listing.unreadableFolders.size())));
}

void ProjectFront::CloseFolder() {
  StopReading();
  folder_.clear();
  canonical_.clear();
  open_ = -1;
  overview_->Clear();
  places_.settings->SetLastProject(QString());
  UpdateActions();
}

// Each reading gets a fresh generation and a fresh cancel flag. The worker holds its own share of
// the flag, so the flag stays valid after StopReading resets cancel_.
void ProjectFront::StartReading(const std::vector<std::string>& tables) {
  const std::uint64_t generation = ++generation_;
  cancel_ = std::make_shared<std::atomic<bool>>(false);
  project::ReadOptions options;
  options.settings.save = places_.saveSettings();
  options.settings.workingFile = places_.session->WorkingFiles();
  // Options are filled here from the window's settings and session, and the worker gets its own
  // copy through the by-value capture.
  reading_ = true;
  // The rows come back to this thread in the order they are ready; `this` outlives the reader
  // (the destructor stops and joins it), and a row queued for a front already gone is dropped
  // with it.
  reader_ = std::thread([this, tables, options, generation, cancel = cancel_]() mutable {
    options.cancel = cancel.get();
    // Both callbacks run on the worker and only post lambdas to this object's thread, where
    // generation_ is checked, so the overview is touched only on the window's thread.
    options.onRow = [this, generation](std::size_t index, const project::TableRow& row) {
      QMetaObject::invokeMethod(
          this,
          [this, generation, index, row] {
            if (generation != generation_) return;
            // The open table shows its session's counts; what was read is kept behind them.
            overview_->SetRow(index, row);
            // The open table's row is recounted from the session so it keeps showing what is being
            // edited; SetLiveCounts also clears a failure just read from its files.
            if (static_cast<int>(index) == open_) FollowOpenTable();
          },
          Qt::QueuedConnection);
    };
    options.progress = [this, generation](std::size_t done, std::size_t total) {
      QMetaObject::invokeMethod(
          this,
          [this, generation, done, total] {
            if (generation == generation_) overview_->SetProgress(done, total);
          },
          Qt::QueuedConnection);
    };
    std::unique_ptr<project::CountsCache> cache;
    try {
      cache = std::make_unique<project::CountsCache>(project::CountsCache::DefaultPath());
    } catch (const std::exception&) {
      // Without a cache every table is read: slower, never wrong.
    }
    try {
      project::ReadCounts(tables, cache.get(), options);
    } catch (const std::exception&) {
      // Each table's fault is its own row; what escapes is the cache's, and the rows stand.
    }
    // Posted after ReadCounts returns, whether it finished, was cancelled or threw. Setting
    // progress to full clears the label, and ReadingDone fires only for the current generation.
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
          if (generation != generation_) return;
          reading_ = false;
          overview_->SetProgress(overview_->TableCount(), overview_->TableCount());
          Q_EMIT ReadingDone();
        },
        Qt::QueuedConnection);
  });
}

// Order matters: the generation is bumped so rows already queued are dropped, the flag asks the
// worker to stop, and join waits so reader_ may be assigned again.
void ProjectFront::StopReading() {
  ++generation_;
  if (cancel_) cancel_->store(true);
  if (reader_.joinable()) reader_.join();
  cancel_.reset();
  reading_ = false;
}

// A linear scan of the canonical paths; it gives -1 when no table or no project is open, or when
// the open file lies outside the project.
int ProjectFront::OpenTableIndex() const {
  const TMainFile* file = places_.session->File();
  if (!file || canonical_.empty()) return -1;
  const QString open = CanonicalOf(QString::fromStdString(file->FileName()));
  for (std::size_t i = 0; i < canonical_.size(); ++i)
    if (canonical_[i] == open) return static_cast<int>(i);
  return -1;
}

// Moving away from a table drops its live counts, so its row goes back to what was read from its
// files. Each call counts the whole open file, which is why edits go through the timer.
void ProjectFront::FollowOpenTable() {
  const int index = OpenTableIndex();
  if (index != open_ && open_ >= 0) overview_->DropLiveCounts(static_cast<std::size_t>(open_));
  open_ = index;
  overview_->SetOpenTable(index);
  if (index < 0) return;
  overview_->SetLiveCounts(static_cast<std::size_t>(index),
                           project::CountsOf(*places_.session->File(), places_.saveSettings()));
}

// Scans the list's view order from max(row, 0); a row has work when its entry is untranslated or
// needs review. With 10 rows and row 10, the loop does not run and -1 comes back.
int ProjectFront::WorkRowFrom(int row) const {
  const TMainFile* file = places_.session->File();
  if (!file) return -1;
  const auto rows = static_cast<std::int64_t>(file->ViewCount());
  for (std::int64_t r = std::max(row, 0); r < rows; ++r) {
    const std::int32_t id = file->ViewItemAt(r).ID;
    if (!file->IsTranslated(id) || file->NeedsReview(id)) return static_cast<int>(r);
  }
  return -1;
}

// The walk goes through the rest of the open table after the selection, then each later table in
// project order, skipping failed and finished ones. With no open project table it starts at index
// 0; tables before the open one are not visited.
void ProjectFront::act_next_in_projectExecute() {
  if (folder_.isEmpty()) return;
  // First what is left in the open table after the selected entry.
  if (places_.session->IsOpen()) {
    const int row = WorkRowFrom(places_.selectedRow() + 1);
    if (row >= 0) {
      places_.selectRow(row);
      return;
    }
  }
  QString saved;
  for (int i = OpenTableIndex() + 1; i < static_cast<int>(overview_->TableCount()); ++i) {
    const auto index = static_cast<std::size_t>(i);
    if (overview_->Failed(index)) continue;
    std::optional<project::TableCounts> counts = overview_->CountsOf(index);
    if (!counts) {
      // Not read yet: counted now, so that the way through the project never depends on the
      // workers' pace.
      try {
        // Counted here with the same settings as the reader, so the answer does not wait for the
        // worker.
        project::CountSettings settings{places_.saveSettings(), places_.session->WorkingFiles()};
        counts = project::CountTableFiles(overview_->TablePath(index), settings);
      } catch (const std::exception&) {
        continue;  // its row will say why
      }
    }
    if (counts->Finished()) continue;
    const TMainFile* file = places_.session->File();
    // The open table is saved before switching, so openTable finds no unsaved work to ask about; a
    // refused or failed save ends the command.
    if (file && file->Modified()) {
      const QString name = QFileInfo(QString::fromStdString(file->FileName())).fileName();
      if (!places_.save()) return;  // the save's own questions ended it
      saved = name;
    }
    const QString path = QString::fromStdString(overview_->TablePath(index));
    // False when the user kept the open table: the walk stops there.
    if (!places_.openTable(path)) return;
    const int row = WorkRowFrom(0);
    if (row < 0) continue;  // its counts were older than its files
    places_.selectRow(row);
    const QString opened = QFileInfo(path).fileName();
    // The notice also names the table saved on the way, when there was one.
    places_.notice(saved.isEmpty() ? tr("Opened %1").arg(opened)
                                   : tr("Saved %1, opened %2").arg(saved, opened));
    return;
  }
  // Reached when no later table has work; tables before the open one were not checked.
  places_.notice(tr("Nothing left to translate or review in the project"));
}

}  // namespace quorvel
