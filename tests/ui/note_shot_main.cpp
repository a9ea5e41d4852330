// `quorvel-note-shot TABLE OUT.png`: the real editor with TABLE open, a note typed into its
// first entry and the note column shown, drawn into OUT.png, for the documentation's picture of
// the note field. Run it on a display (Xvfb).
#include <QItemSelectionModel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "ui/editor_app.h"
#include "ui/entry_editor.h"
#include "ui/entry_view.h"
#include "ui/list_columns.h"
#include "ui/ufrm_main.h"

namespace {

[[noreturn]] void FailWith(const char* text) {
  std::fprintf(stderr, "quorvel-note-shot: %s\n", text);
  std::fflush(nullptr);
  std::_Exit(1);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 3) FailWith("usage: quorvel-note-shot TABLE OUT.png");
  const QString out = QString::fromLocal8Bit(argv[2]);
  --argc;  // the picture is not a table to open
  quorvel::EditorHooks hooks;
  QTimer poll;
  hooks.windowCreated = [&poll, out](quorvel::Tfrm_main& window) {
    QObject::connect(&poll, &QTimer::timeout, [&poll, &window, out] {
      if (!window.Opened || window.PROGRESS) return;
      poll.stop();
      if (auto* columns = window.findChild<quorvel::ListColumns*>(QStringLiteral("list_columns")))
        columns->SetShown(quorvel::ListColumn::Note, true);
      QTableView* list = window.ListView_ID;
      list->selectionModel()->setCurrentIndex(
          list->model()->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      quorvel::EntryView& view = window.EntryInView();
      view.Editor().SetNoteOpen(true);
      view.TypeNote(
          QStringLiteral("\"Legion\" here is the faction of the north, not a crowd.\n"
                         "Keep it short: the button is small."));
      QTimer::singleShot(1500, &window, [&window, out] {
        if (!window.grab().save(out)) FailWith("the picture could not be written");
        std::_Exit(0);
      });
    });
    poll.start(20);
  };
  return quorvel::RunEditor(argc, argv, hooks);
}
