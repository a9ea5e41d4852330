// The window's side of a folder open as a project: the places the project's front is given.
#include <QMenuBar>

#include "ui/editor_settings.h"
#include "ui/project_front.h"
#include "ui/ufrm_main.h"

namespace quorvel {

void Tfrm_main::CreateProject() {
  ProjectFront::Places places;
  places.window = this;
  places.session = session_;
  places.prompts = prompts_.get();
  places.settings = settings_.get();
  places.notice = [this](const QString& text) { Notice(text); };
  places.run = [this](const std::function<void()>& command) { Invoke(nullptr, command); };
  places.openTable = [this](const QString& path) {
    // As a recent file opens: the open table is closed first, with its question.
    if (MainFile) {
      if (!ConfirmDiscard()) return false;
      CloseMainFile();
    }
    dlg_open.fileName = path;
    OpenChosenFile(path);
    return static_cast<bool>(MainFile);
  };
  places.save = [this] {
    act_save_fileExecute();
    return MainFile && !MainFile->Modified();
  };
  places.selectedRow = [this] { return SelectedRow(); };
  places.selectRow = [this](int row) {
    SelectRow(row);
    ShowSelected();
  };
  places.saveSettings = [this] { return checks::SaveSettings{codePage_, false}; };
  places.idle = [this] { return !PROGRESS; };
  project_ = new ProjectFront(std::move(places), this);
  project_->Start();
}

}  // namespace quorvel
