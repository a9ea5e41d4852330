// `quorvel-first-row`: the editor, which quits as soon as its list has drawn the first row of the
// table named on the command line. The start-up benchmark times it and the program's tests run it.
// Any message box the editor would show ends the program at once with the box's text on stderr
// and exit status 1, so a table that fails to open fails fast instead of waiting on a dialog.
#include <QCoreApplication>
#include <QEvent>
#include <QTableView>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "ui/editor_app.h"
#include "ui/prompts.h"
#include "ui/ufrm_main.h"

namespace {

[[noreturn]] void FailWith(const QString& text) {
  std::fprintf(stderr, "quorvel-first-row: %s\n", text.toLocal8Bit().constData());
  std::fflush(nullptr);
  std::_Exit(1);
}

class FailOnAnyBox : public quorvel::Prompts {
 public:
  QStringList OpenFiles(QWidget*, const quorvel::FileDialogSetup&) override {
    FailWith(QStringLiteral("open dialog"));
  }
  QString SaveFile(QWidget*, const quorvel::FileDialogSetup&) override {
    FailWith(QStringLiteral("save dialog"));
  }
  QString ChooseFolder(QWidget*, const QString&, const QString&) override {
    FailWith(QStringLiteral("folder dialog"));
  }
  QMessageBox::StandardButton Confirm(QWidget*, const QString&, const QString& text,
                                      QMessageBox::StandardButtons, QMessageBox::StandardButton) override {
    FailWith(text);
  }
  int Choose(QWidget*, const QString&, const QString& text, const QStringList&, int, int) override {
    FailWith(text);
  }
  void Error(QWidget*, const QString&, const QString& text) override { FailWith(text); }
  void Information(QWidget*, const QString&, const QString& text) override { FailWith(text); }
  void Exec(QDialog&) override { FailWith(QStringLiteral("dialog")); }
  void OpenUrl(const QUrl&) override {}
};

// Ends the program once the list has painted a row of the opened table, printing what the
// status bar shows of the file and the file the settings would keep.
class QuitAfterFirstRow : public QObject {
 public:
  explicit QuitAfterFirstRow(const quorvel::Tfrm_main& window) : window_(window), list_(window.ListView_ID) {
    list_->viewport()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The list shows blank rows while the table is still being read; those do not count.
    if (watched == list_->viewport() && event->type() == QEvent::Paint && window_.Opened &&
        list_->model()->rowCount() > 0)
      // Runs once this paint is done. What is measured ends with the paint, so the program
      // leaves at once instead of tearing the window and the table down first.
      QTimer::singleShot(0, qApp, [this] {
        std::printf("%s\n%s\n", window_.StatusText(1).toLocal8Bit().constData(),
                    window_.LastFile().toLocal8Bit().constData());
        std::fflush(nullptr);
        std::_Exit(0);
      });
    return false;
  }

 private:
  const quorvel::Tfrm_main& window_;
  QTableView* list_;
};

}  // namespace

int main(int argc, char* argv[]) {
  std::unique_ptr<QuitAfterFirstRow> quitter;
  quorvel::EditorHooks hooks;
  hooks.prompts = std::make_shared<FailOnAnyBox>();
  hooks.windowCreated = [&quitter](quorvel::Tfrm_main& window) {
    quitter = std::make_unique<QuitAfterFirstRow>(window);
  };
  return quorvel::RunEditor(argc, argv, hooks);
}
