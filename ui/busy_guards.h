// Guards that set the busy flag, the wait cursor and the progress panel for the span of one
// command and restore them however the command ends.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <utility>

#include "model/unt_translation.h"

namespace quorvel {

// Sets the busy state through `setBusy` for the guard's lifetime.
class BusyGuard {
 public:
  explicit BusyGuard(std::function<void(bool)> setBusy) : setBusy_(std::move(setBusy)) { setBusy_(true); }
  ~BusyGuard() { setBusy_(false); }
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;

 private:
  std::function<void(bool)> setBusy_;
};

// How often a long command lets the window process its input: every `intervalMs` milliseconds,
// looking at the clock every `everyCalls` entries (so a million-entry save does not crawl).
struct YieldPolicy {
  int everyCalls = 256;
  int intervalMs = 20;
};

class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// Shows `pnl_progress`; afterwards the bar is back at 0 and the panel hidden.
class ProgressPanel {
 public:
  ProgressPanel(QWidget* panel, QProgressBar* bar, std::size_t maximum) : panel_(panel), bar_(bar) {
    bar_->setRange(0, static_cast<int>(std::min<std::size_t>(maximum, INT_MAX)));
    bar_->setValue(0);
    panel_->show();
  }
  ~ProgressPanel() {
    bar_->setValue(0);
    panel_->hide();
  }
  ProgressPanel(const ProgressPanel&) = delete;
  ProgressPanel& operator=(const ProgressPanel&) = delete;

 private:
  QWidget* panel_;
  QProgressBar* bar_;
};

// The progress callback of a long command: steps the bar (when there is one) and lets the window
// process its pending input, throttled so that per-entry calls stay cheap.
class UiProgress {
 public:
  UiProgress(QProgressBar* bar, const YieldPolicy& policy)
      : state_(std::make_shared<State>(bar, policy.everyCalls, policy.intervalMs)) {}

  void operator()(std::size_t done, std::size_t total) const {
    State& s = *state_;
    if (++s.calls < s.everyCalls && done != total) return;
    s.calls = 0;
    if (s.clock.isValid() && s.clock.elapsed() < s.intervalMs && done != total) return;
    if (s.bar) {
      const int maximum = static_cast<int>(std::min<std::size_t>(total, INT_MAX));
      if (s.bar->maximum() != maximum) s.bar->setMaximum(maximum);
      s.bar->setValue(static_cast<int>(std::min<std::size_t>(done, INT_MAX)));
    }
    QCoreApplication::processEvents();
    s.clock.start();
  }

  ProgressFn Fn() const { return *this; }

 private:
  struct State {
    State(QProgressBar* b, int every, int interval)
        : bar(b), everyCalls(std::max(every, 1)), intervalMs(interval) {
      clock.start();
    }
    QProgressBar* bar;
    int everyCalls;
    int intervalMs;
    int calls = 0;
    QElapsedTimer clock;
  };
  std::shared_ptr<State> state_;
};

}  // namespace quorvel
