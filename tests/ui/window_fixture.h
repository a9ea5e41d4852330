// Helpers for driving the real main window: a private settings folder, a window wired to a
// scripted stand-in for its dialogs, and small tables written to a temporary folder.
#pragma once

#include <QAction>
#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "scripted_prompts.h"
#include "support/temp_dir.h"
#include "ui/ufrm_main.h"

namespace quorvel::test {

// Sets the application title the editor's boxes use; call once per test program.
void InitTestApplication();

// A folder for one test: QSettings write under it, and tables can be written into it.
class Sandbox {
 public:
  Sandbox();
  const TempDir& dir() const { return dir_; }
  // The file where the editor's settings end up.
  QString SettingsFile() const;
  // Writes a table with these texts (item IDs 1000, 1001, ...) and returns its path.
  QString Table(std::string_view name, std::initializer_list<std::string_view> texts) const;
  QString Path(std::string_view name) const { return QString::fromStdString(dir_.File(name)); }

 private:
  TempDir dir_;
};

class Editor {
 public:
  Editor();
  ~Editor();

  Tfrm_main& window() { return *window_; }
  ScriptedPrompts& prompts() { return *prompts_; }
  QAction* Action(const char* name);
  // Scripts the open dialog with `path` and runs "Open file".
  void Open(const QString& path);
  // Types into the translation memo as the user would (one key at a time).
  void Type(const QString& keys);
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  // The list's view of a row, as it would be drawn.
  QStringList Row(int row);
  bool RowIsRed(int row);
  int RowCount();
  void Select(int row);
  QString Original();
  QString Translation();
  // The translation the model holds for an entry, as text.
  QString Stored(int id);

 private:
  std::shared_ptr<ScriptedPrompts> prompts_;
  std::unique_ptr<Tfrm_main> window_;
};

std::string ReadFile(const QString& path);

// What a drop of `urls` on `target` does: whether the drag is accepted on entering, and whether
// the drop is.
struct DropResult {
  bool enterAccepted;
  bool dropAccepted;
};
DropResult Drop(QWidget* target, const QList<QUrl>& urls);

// The base of the test programs that give every test function a fresh sandbox and editor:
// their init() calls StartEditor() and their cleanup() FinishEditor().
class EditorTest : public QObject {
 protected:
  std::unique_ptr<Sandbox> sandbox_;
  std::unique_ptr<Editor> editor_;

  void StartEditor();
  // Fails the test when a box came up that the test did not script.
  void FinishEditor();
};

}  // namespace quorvel::test
