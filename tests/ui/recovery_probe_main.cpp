// `quorvel-recovery-probe MODE TABLE`: the real editor, driven from inside for the crash test.
//   edit     types translations into the first two entries (the first holding a control
//            character, as one copied from an original), waits for the autosave, then kills
//            itself with SIGKILL;
//   hold     types the same, waits for the autosave, prints "written" and runs on until killed;
//   term     types the same, then sends itself SIGTERM (the editor should keep the work,
//            write its settings and quit by itself);
//   restore  answers "Restore" to the recovery question and prints the first two entries'
//            translations, one a line, then exits.
// Any other box ends the program with its text on stderr and exit status 1.
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ui/editor_app.h"
#include "ui/prompts.h"
#include "ui/recovery_keeper.h"
#include "ui/ufrm_main.h"

namespace {

[[noreturn]] void FailWith(const QString& text) {
  std::fprintf(stderr, "quorvel-recovery-probe: %s\n", text.toLocal8Bit().constData());
  std::fflush(nullptr);
  std::_Exit(1);
}

class RestoreOnly : public quorvel::Prompts {
 public:
  QStringList OpenFiles(QWidget*, const quorvel::FileDialogSetup&) override {
    FailWith(QStringLiteral("open"));
  }
  QString SaveFile(QWidget*, const quorvel::FileDialogSetup&) override { FailWith(QStringLiteral("save")); }
  QString ChooseFolder(QWidget*, const QString&, const QString&) override {
    FailWith(QStringLiteral("folder"));
  }
  QMessageBox::StandardButton Confirm(QWidget*, const QString&, const QString& text,
                                      QMessageBox::StandardButtons, QMessageBox::StandardButton) override {
    FailWith(text);
  }
  int Choose(QWidget*, const QString&, const QString& text, const QStringList& buttons, int, int) override {
    const qsizetype restore = buttons.indexOf(QStringLiteral("Restore"));
    if (restore < 0) FailWith(text);
    return static_cast<int>(restore);
  }
  void Error(QWidget*, const QString&, const QString& text) override { FailWith(text); }
  void Information(QWidget*, const QString&, const QString& text) override { FailWith(text); }
  void Exec(QDialog&) override { FailWith(QStringLiteral("dialog")); }
  void OpenUrl(const QUrl&) override {}
};

void Select(quorvel::Tfrm_main& window, int row) {
  QTableView* list = window.ListView_ID;
  list->selectionModel()->setCurrentIndex(list->model()->index(row, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// What the user does once the table is open.
enum class Mode { kEdit, kHold, kTerm, kRestore };

void Act(quorvel::Tfrm_main& window, Mode mode) {
  if (mode == Mode::kRestore) {
    for (std::int32_t id : {0, 1})
      std::printf("%.*s\n", static_cast<int>(window.MainFile->GetFakeString(id).size()),
                  window.MainFile->GetFakeString(id).data());
    std::printf("%s\n", window.MainFile->Modified() ? "modified" : "unmodified");
    std::fflush(nullptr);
    std::_Exit(0);
  }
  if (mode == Mode::kEdit)
    QObject::connect(&window.Recovery(), &quorvel::RecoveryKeeper::Written, [] { std::raise(SIGKILL); });
  if (mode == Mode::kHold)
    QObject::connect(&window.Recovery(), &quorvel::RecoveryKeeper::Written, [] {
      std::printf("written\n");
      std::fflush(nullptr);
    });
  QObject::connect(&window.Recovery(), &quorvel::RecoveryKeeper::Failed,
                   [](const QString& reason) { FailWith(reason); });
  Select(window, 0);
  window.memo_new->insertPlainText(QStringLiteral("prv\u0002n\u00ed"));
  Select(window, 1);
  window.memo_new->insertPlainText(QStringLiteral("druh\u00e1"));
  // The autosave comes after the interval set in the settings.
  if (mode == Mode::kTerm) std::raise(SIGTERM);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 3) FailWith(QStringLiteral("usage: quorvel-recovery-probe edit|hold|term|restore TABLE"));
  const Mode mode = std::strcmp(argv[1], "edit") == 0   ? Mode::kEdit
                    : std::strcmp(argv[1], "hold") == 0 ? Mode::kHold
                    : std::strcmp(argv[1], "term") == 0 ? Mode::kTerm
                                                        : Mode::kRestore;
  // The mode is not a table to open.
  for (int i = 1; i + 1 < argc; ++i) argv[i] = argv[i + 1];
  --argc;
  quorvel::EditorHooks hooks;
  hooks.prompts = std::make_shared<RestoreOnly>();
  QTimer poll;
  hooks.windowCreated = [&poll, mode](quorvel::Tfrm_main& window) {
    QObject::connect(&poll, &QTimer::timeout, [&poll, &window, mode] {
      if (!window.Opened || window.PROGRESS) return;
      poll.stop();
      Act(window, mode);
    });
    poll.start(20);
  };
  return quorvel::RunEditor(argc, argv, hooks);
}
