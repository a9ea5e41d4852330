// What the translator's loop costs in the editor on a large table: a find over every entry that
// matches nothing, switching the state filter to "Untranslated", and, with every entry
// translated and the last one to review, switching it to "Needs review" and "Next
// untranslated" from the first row (which passes every entry). Prints milliseconds (best of
// several runs) against the 150 ms bar. The originals are folded for the find on a worker as the
// table opens; the first find is timed twice: at once after opening (it waits for what is left of
// that fold) and once the fold is ready (a translator reads before searching), beside the fold
// itself done on the window's thread (what every first find waited for before).
//   bench_ui_loop TABLE [RUNS]
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "bench/ui/silent_prompts.h"
#include "search/entry_state.h"
#include "search/find.h"
#include "ui/find_bar.h"
#include "ui/ufrm_main.h"

namespace {

using quorvel::bench::SilentPrompts;

template <typename F>
double BestMs(int runs, F&& run) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer clock;
    clock.start();
    run();
    best = std::min(best, static_cast<double>(clock.nsecsElapsed()) / 1e6);
  }
  return best;
}

}  // namespace

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_ui_loop TABLE [RUNS]\n");
    return 2;
  }
  const int runs = argc > 2 ? std::stoi(argv[2]) : 5;
  quorvel::Tfrm_main window(std::make_shared<SilentPrompts>(QString::fromLocal8Bit(argv[1])));
  window.findChild<QAction*>(QStringLiteral("act_open_file"))->trigger();
  if (!window.MainFile) return 1;
  auto* findNext = window.findChild<QAction*>(QStringLiteral("act_find_next"));
  auto* bar = window.findChild<quorvel::TFindBar*>();
  auto* states = window.findChild<QComboBox*>(QStringLiteral("cmb_state"));
  const std::size_t entries = window.MainFile->EntriesHeld();

  const auto timeOne = [&] {
    QElapsedTimer clock;
    clock.start();
    findNext->trigger();
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
  };
  window.findChild<QAction*>(QStringLiteral("act_find"))->trigger();
  bar->edt_find->setText(QStringLiteral("qqxzqqxz nikde"));
  const double firstAtOnceMs = timeOne();
  const double foldMs = BestMs(1, [&] { quorvel::search::FoldedOriginals folded(*window.MainFile); });

  // Opened again, then left open for a while before the first find.
  window.findChild<QAction*>(QStringLiteral("act_close_file"))->trigger();
  window.findChild<QAction*>(QStringLiteral("act_open_file"))->trigger();
  if (!window.MainFile) return 1;
  // The window goes on serving its events while the worker folds; the longest wait between two
  // turns of its loop shows whether it stayed live.
  QElapsedTimer idle;
  idle.start();
  qint64 lastTurn = 0;
  qint64 longestGap = 0;
  while (!window.Session().FoldedOriginalsReady() && idle.elapsed() < 120000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const qint64 now = idle.elapsed();
    longestGap = std::max(longestGap, now - lastTurn);
    lastTurn = now;
  }
  const qint64 foldedAfter = idle.elapsed();
  window.findChild<QAction*>(QStringLiteral("act_find"))->trigger();
  bar->edt_find->setText(QStringLiteral("qqxzqqxz nikde"));
  const double firstMs = timeOne();
  const double findMs = BestMs(runs, [&] { findNext->trigger(); });

  const auto choose = [&](int index) {
    states->setCurrentIndex(index);
    Q_EMIT states->activated(index);
  };
  // Only the switch to "Untranslated" is timed; the switch back to "All entries" is not.
  double filterMs = 1e300;
  for (int i = 0; i < runs; ++i) {
    choose(0);
    QElapsedTimer clock;
    clock.start();
    choose(1);
    filterMs = std::min(filterMs, static_cast<double>(clock.nsecsElapsed()) / 1e6);
  }

  // Every entry translated, the last one to review: the next entry with work left is the last.
  // The table is made so before the session takes it over, as one read with its working file.
  {
    auto table = std::make_unique<quorvel::TMainFile>(window.MainFile->FileName());
    for (std::size_t id = 0; id < entries; ++id) table->SetString(static_cast<std::int32_t>(id), "x");
    table->MarkForReview(static_cast<std::int32_t>(entries - 1), "old");
    window.Session().Open(std::move(table));
  }
  double reviewMs = 1e300;
  const int needsReview = static_cast<int>(quorvel::search::EntryState::NeedsReview);
  for (int i = 0; i < runs; ++i) {
    choose(0);
    QElapsedTimer clock;
    clock.start();
    choose(needsReview);
    reviewMs = std::min(reviewMs, static_cast<double>(clock.nsecsElapsed()) / 1e6);
  }
  const bool reviewListed = window.ListView_ID->model()->rowCount() == 1;
  choose(0);
  auto* nextUntranslated = window.findChild<QAction*>(QStringLiteral("act_next_untranslated"));
  auto* firstRow = window.findChild<QAction*>(QStringLiteral("act_first"));
  double nextMs = 1e300;
  for (int i = 0; i < runs; ++i) {
    firstRow->trigger();
    QElapsedTimer clock;
    clock.start();
    nextUntranslated->trigger();
    nextMs = std::min(nextMs, static_cast<double>(clock.nsecsElapsed()) / 1e6);
  }
  const bool reachedLast = window.SelectedRow() == static_cast<int>(entries - 1);

  std::printf("entries: %zu\n", entries);
  std::printf("folding the originals on the window's thread (the first find's cost before): %.0f ms\n",
              foldMs);
  std::printf("find, first search at once after opening: %.0f ms\n", firstAtOnceMs);
  std::printf(
      "the worker's fold was ready %lld ms after opening (longest event-loop gap meanwhile: %lld ms)\n",
      static_cast<long long>(foldedAfter), static_cast<long long>(longestGap));
  std::printf("find, first search once the fold is ready: %.1f ms (bar 150)\n", firstMs);
  std::printf("find matching nothing: %.1f ms (bar 150)\n", findMs);
  std::printf("state filter to \"Untranslated\": %.1f ms (bar 150)\n", filterMs);
  std::printf("state filter to \"Needs review\": %.1f ms (bar 150)\n", reviewMs);
  std::printf("next untranslated or to review, past every entry: %.1f ms (bar 150)\n", nextMs);
  if (!reviewListed || !reachedLast) {
    std::fprintf(stderr, "the entry to review was not found\n");
    return 1;
  }
  return findMs <= 150 && firstMs <= 150 && filterMs <= 150 && reviewMs <= 150 && nextMs <= 150 ? 0 : 1;
}
