// A folder of tables open as a project: the Project menu, the overview dock and the way through
// the project's untranslated entries. The counts are read on workers and come back to the
// window's thread row by row; the open table's row follows its session as it is edited.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "checks/checks.h"

class QAction;
class QDockWidget;
class QMainWindow;
class QMenu;

namespace quorvel {

class EditorSettings;
class Prompts;
class ProjectOverview;
class TableSession;

class ProjectFront : public QObject {
  Q_OBJECT

 public:
  // What the front is given of the window.
  struct Places {
    QMainWindow* window = nullptr;
    // The menu the Project menu goes before (null: at the end of the menu bar).
    QAction* menuBefore = nullptr;
    TableSession* session = nullptr;
    Prompts* prompts = nullptr;
    EditorSettings* settings = nullptr;
    std::function<void(const QString&)> notice;
    // Runs a command as the window runs its own (an error ends in the error box).
    std::function<void(const std::function<void()>&)> run;
    // Opens a table as the window does, asking first about the open table's unsaved work;
    // false when the user kept the open table.
    std::function<bool(const QString&)> openTable;
    // Saves the open table as "Save" does, with its questions; false when it is still modified.
    std::function<bool()> save;
    // The list's selected row, and selecting one (which shows its entry).
    std::function<int()> selectedRow;
    std::function<void(int)> selectRow;
    // What the warnings of a save follow.
    std::function<checks::SaveSettings()> saveSettings;
    // Whether nothing else runs (no command, no read): the project's commands wait otherwise.
    std::function<bool()> idle;
  };

  ProjectFront(Places places, QObject* parent = nullptr);
  ~ProjectFront() override;

  // Opens the folder the last run left open, if any.
  void Start();
  // Opens `folder` as the project (the folder chooser's answer).
  void OpenFolder(const QString& folder);
  void CloseFolder();
  const QString& Folder() const { return folder_; }
  bool Reading() const { return reading_; }
  ProjectOverview& Overview() { return *overview_; }
  QDockWidget* Dock() const { return dock_; }

  QAction* act_open_folder = nullptr;
  QAction* act_close_folder = nullptr;
  QAction* act_project_overview = nullptr;
  QAction* act_next_in_project = nullptr;

 Q_SIGNALS:
  // Every table's counts are in (or the reading was stopped).
  void ReadingDone();

 private:
  void CreateActions();
  void act_open_folderExecute();
  void act_next_in_projectExecute();
  void StartReading(const std::vector<std::string>& tables);
  void StopReading();
  // The open table's index in the project, -1 when it is not one of its tables.
  int OpenTableIndex() const;
  void FollowOpenTable();
  void UpdateActions();
  // The first row from `row` on (the list's view of the open table) that has work left; -1.
  int WorkRowFrom(int row) const;

  Places places_;
  ProjectOverview* overview_ = nullptr;
  QDockWidget* dock_ = nullptr;
  QMenu* menu_ = nullptr;
  QString folder_;
  // The tables' canonical paths, to know the open table among them.
  std::vector<QString> canonical_;
  std::thread reader_;
  std::shared_ptr<std::atomic<bool>> cancel_;
  // Rows of an earlier reading that arrive late are dropped.
  std::uint64_t generation_ = 0;
  bool reading_ = false;
  int open_ = -1;
  QTimer liveTimer_;
};

}  // namespace quorvel
