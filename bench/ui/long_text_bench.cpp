// How long the editor takes to show an entry holding one long unbroken text: the entry is
// selected in the list, and the time runs until the window has drawn it and is idle again.
// Bar: one second for a 4 MB text.
//   bench_ui_long_text [MEGABYTES]
#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "bench/synthetic_table.h"
#include "bench/ui/silent_prompts.h"
#include "model/unt_translation.h"
#include "ui/ufrm_main.h"

namespace {

using quorvel::bench::SilentPrompts;

void Select(quorvel::Tfrm_main& window, int row) {
  window.ListView_ID->selectionModel()->setCurrentIndex(
      window.ListView_ID->model()->index(row, 0),
      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Draws everything waiting to be drawn and handles every waiting event.
void Settle(QWidget& window) {
  QApplication::processEvents();
  window.repaint();
  QApplication::processEvents();
}

}  // namespace

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::size_t megabytes = argc > 1 ? std::stoull(argv[1]) : 4;
  QTemporaryDir folder;
  const std::string path = folder.path().toStdString() + "/long.std";
  std::string text;
  text.reserve(megabytes << 20);
  for (std::size_t i = 0; i < (megabytes << 20); ++i) text.push_back(static_cast<char>('a' + i % 26));
  {
    // Three ordinary entries, the middle one saved with the long text in its place.
    quorvel::bench::WriteSyntheticTable({3, 1}, path, {});
    quorvel::TMainFile file(path);
    file.SetString(1, text);
    file.SaveFile(path, false);
  }
  quorvel::Tfrm_main window(std::make_shared<SilentPrompts>(QString::fromStdString(path)));
  window.resize(1000, 700);
  window.show();
  window.findChild<QAction*>(QStringLiteral("act_open_file"))->trigger();
  if (!window.MainFile) return 1;
  Settle(window);

  double worst = 0;
  for (int round = 0; round < 3; ++round) {
    Select(window, 0);
    Settle(window);
    QElapsedTimer clock;
    clock.start();
    Select(window, 1);
    Settle(window);
    worst = std::max(worst, static_cast<double>(clock.nsecsElapsed()) / 1e6);
  }
  if (window.memo_org->document()->characterCount() < static_cast<int>(text.size())) {
    std::fprintf(stderr, "bench_ui_long_text: the long text was not shown whole\n");
    return 1;
  }
  std::printf("selecting an entry of %zu MB: %.0f ms, the slowest of 3 (bar: 1000 ms)\n", megabytes, worst);
  return worst <= 1000 ? 0 : 1;
}
