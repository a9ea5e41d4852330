// Guards that set the busy flag, the wait cursor and the progress panel for the span of one
// command and restore them however the command ends.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <memory>

#include "model/unt_translation.h"
#include "ui/ufrm_main.h"

namespace quorvel {

class BusyGuard {
 public:
  explicit BusyGuard(Tfrm_main& window) : window_(window) { window_.SetBusy(true); }
  ~BusyGuard() { window_.SetBusy(false); }
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;

 private:
  Tfrm_main& window_;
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
  UiProgress(const Tfrm_main& window, QProgressBar* bar)
      : state_(std::make_shared<State>(bar, window.yieldEveryCalls_, window.yieldIntervalMs_)) {}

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
