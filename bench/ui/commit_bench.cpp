// What one keystroke in the translation field costs on a 10-entry table and on a 1,000,000-entry
// table whose translations hold warnings of every kind. Each keystroke runs the editor's real
// path: the key event, the field's edit signal, CommitTranslation, the store by ID, the checks
// of that entry, the strip and the list's row. Prints nanoseconds per keystroke and the ratio.
//   bench_ui_commit [BIG_COUNT] [KEYSTROKES]
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "bench/synthetic_table.h"
#include "bench/ui/silent_prompts.h"
#include "ui/ufrm_main.h"

namespace {

using quorvel::bench::SilentPrompts;

void Key(QWidget* target, Qt::Key key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &release);
}

// Nanoseconds per keystroke on a table of `count` entries, editing the middle entry.
double NsPerKeystroke(const QString& folder, std::uint64_t count, int keystrokes) {
  const QString path = folder + QStringLiteral("/t%1.std").arg(count);
  quorvel::bench::WriteSyntheticTable({count, 1}, path.toStdString(), {});
  quorvel::Tfrm_main window(std::make_shared<SilentPrompts>(path));
  window.findChild<QAction*>(QStringLiteral("act_open_file"))->trigger();
  if (!window.MainFile) return -1;
  // Translations with warnings of every kind (lost characters, line breaks, placeholders,
  // spacing) spread over the table, so that the warning column and filter have work to show.
  const char* const kWarned[] = {"\xe6\x97\xa5\xe6\x9c\xac", "a\nb\nc\nd\ne\nf", "%s %d {0} {1}", "  x  "};
  const std::uint64_t step = count < 4000 ? 1 : count / 4000;
  for (std::uint64_t id = 0; id < count; id += step)
    window.Session().StoreTranslation(static_cast<std::int32_t>(id), kWarned[(id / step) % 4]);
  window.ListView_ID->resize(400, 600);
  const int row = static_cast<int>(count / 2) + 1;
  window.Session().ClearTranslation(window.MainFile->ViewItemAt(row).ID);
  window.ListView_ID->selectionModel()->setCurrentIndex(
      window.ListView_ID->model()->index(row, 0),
      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  QPlainTextEdit* memo = window.memo_new;
  // The first translation of a table makes its slots; that is not a keystroke's steady cost.
  for (const char c : std::string("Preklad ")) Key(memo, Qt::Key_unknown, QString(QLatin1Char(c)));

  QElapsedTimer clock;
  clock.start();
  for (int i = 0; i < keystrokes; ++i) {
    if (i % 2 == 0)
      Key(memo, Qt::Key_X, QStringLiteral("x"));
    else
      Key(memo, Qt::Key_Backspace, QString());
  }
  const double ns = static_cast<double>(clock.nsecsElapsed()) / keystrokes;
  if (window.MainFile->GetFakeString(window.MainFile->ViewItemAt(row).ID) != "Preklad ") return -1;
  return ns;
}

}  // namespace

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::uint64_t big = argc > 1 ? std::stoull(argv[1]) : 1000000;
  const int keystrokes = argc > 2 ? std::stoi(argv[2]) : 20000;
  QTemporaryDir folder;
  // Alternate small and big, twice, and keep the better of each, so that a busy moment of the
  // machine does not decide the ratio.
  double small = 1e300, large = 1e300;
  for (int round = 0; round < 2; ++round) {
    small = std::min(small, NsPerKeystroke(folder.path(), 10, keystrokes));
    large = std::min(large, NsPerKeystroke(folder.path(), big, keystrokes));
  }
  if (small <= 0 || large <= 0) {
    std::fprintf(stderr, "bench_ui_commit: the keystrokes were not stored\n");
    return 1;
  }
  std::printf("keystroke, 10 entries: %.0f ns\n", small);
  std::printf("keystroke, %llu entries: %.0f ns\n", static_cast<unsigned long long>(big), large);
  std::printf("ratio: %.2f (bar: 1.50)\n", large / small);
  return large / small <= 1.5 ? 0 : 1;
}
