// How long one autosave keeps the editor from its events on a table whose every entry is
// translated: a zero-interval timer ticks whenever the event loop runs, and the longest gap
// between two ticks from the start of the write to its end is what typing would have waited.
//   bench_ui_autosave [COUNT] [ROUNDS]
// Prints the longest gap of each round and the worst one; exits with status 1 above 20 ms.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "bench/synthetic_table.h"
#include "bench/ui/silent_prompts.h"
#include "ui/recovery_keeper.h"
#include "ui/ufrm_main.h"

namespace {

constexpr double kBarMs = 20.0;

using quorvel::bench::SilentPrompts;

// The longest gap between two turns of the event loop while it runs: a zero-interval timer
// ticks on every turn.
class GapWatch {
 public:
  GapWatch() {
    ticker_.setInterval(0);
    QObject::connect(&ticker_, &QTimer::timeout, [this] { Tick(); });
  }
  void Start() {
    clock_.start();
    last_ = 0;
    longest_ = 0;
    ticker_.start();
  }
  // Stops the watch; the wait since the last tick counts too.
  double StopMs() {
    Tick();
    ticker_.stop();
    return static_cast<double>(longest_) / 1e6;
  }

 private:
  void Tick() {
    const qint64 now = clock_.nsecsElapsed();
    longest_ = std::max(longest_, now - last_);
    last_ = now;
  }

  QTimer ticker_;
  QElapsedTimer clock_;
  qint64 last_ = 0, longest_ = 0;
};

// Milliseconds of the longest gap between two turns of the event loop during one autosave, or
// -1 when the write failed.
double LongestGapMs(quorvel::Tfrm_main& window, double& totalMs) {
  quorvel::RecoveryKeeper& keeper = window.Recovery();
  QEventLoop loop;
  bool failed = false;
  QObject::connect(&keeper, &quorvel::RecoveryKeeper::Written, &loop, [&loop] { loop.quit(); });
  QObject::connect(&keeper, &quorvel::RecoveryKeeper::Failed, &loop, [&loop, &failed](const QString& why) {
    std::fprintf(stderr, "autosave failed: %s\n", why.toLocal8Bit().constData());
    failed = true;
    loop.quit();
  });
  QElapsedTimer total;
  GapWatch watch;
  // The write starts from an event of its own, as the autosave timer starts it.
  QTimer::singleShot(0, &window, [&] {
    total.start();
    watch.Start();
    keeper.Edited();
    keeper.WriteSoon();
  });
  loop.exec();
  const double longest = watch.StopMs();
  totalMs = static_cast<double>(total.nsecsElapsed()) / 1e6;
  return failed ? -1 : longest;
}

// The longest gap between two turns of an idle event loop over `ms` milliseconds: what the
// machine's own load costs, for comparison.
double IdleGapMs(int ms) {
  QEventLoop loop;
  GapWatch watch;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  watch.Start();
  loop.exec();
  return watch.StopMs();
}

}  // namespace

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir folder;
  qputenv("XDG_STATE_HOME", (folder.path() + QStringLiteral("/state")).toLocal8Bit());
  QApplication app(argc, argv);
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                     folder.path() + QStringLiteral("/config"));
  const std::uint64_t count = argc > 1 ? std::stoull(argv[1]) : 1000000;
  const int rounds = argc > 2 ? std::stoi(argv[2]) : 3;

  const QString path = folder.path() + QStringLiteral("/t.std");
  quorvel::bench::WriteSyntheticTable({count, 1}, path.toStdString(), {});
  quorvel::Tfrm_main window(std::make_shared<SilentPrompts>(path));
  window.Recovery().SetInterval(0);  // only the writes this program asks for
  window.findChild<QAction*>(QStringLiteral("act_open_file"))->trigger();
  if (!window.MainFile) return 1;
  // Every entry translated, with texts of game-like lengths and letters beyond ASCII.
  quorvel::bench::Random random(7);
  std::vector<std::pair<std::int32_t, std::string>> translations;
  translations.reserve(count);
  for (std::int32_t id = 0; id < static_cast<std::int32_t>(count); ++id) {
    std::string text = "P\xC5\x99\x65klad polo\xC5\xBEky " + std::to_string(id);
    text.append(random.Below(120), 'a');
    translations.emplace_back(id, std::move(text));
  }
  window.Session().StoreTranslations(translations);

  double worst = 0;
  for (int round = 1; round <= rounds; ++round) {
    double totalMs = 0;
    const double gap = LongestGapMs(window, totalMs);
    if (gap < 0) return 1;
    const double idle = IdleGapMs(static_cast<int>(totalMs));
    std::printf(
        "autosave of %llu translated entries, round %d: longest event-loop gap %.1f ms "
        "(write done after %.0f ms; an idle loop over as long: %.1f ms)\n",
        static_cast<unsigned long long>(count), round, gap, totalMs, idle);
    worst = std::max(worst, gap);
  }
  std::printf("autosave: longest gap %.1f ms (bar %.0f ms) %s\n", worst, kBarMs,
              worst <= kBarMs ? "ok" : "MISSED");
  window.Session().MarkUnmodified();
  return worst <= kBarMs ? 0 : 1;
}
