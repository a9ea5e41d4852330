/*
 * Turns SIGTERM, SIGHUP and SIGINT into the Qt signal Received. The handler writes each signal's
 * number as one byte into a non-blocking pipe. A socket notifier on the pipe's read end runs Read
 * on the event loop. The pipe ends live at file scope and are shared with the handler, so the
 * destructor restores default handling before closing them.
 */
#include "ui/quit_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <stdexcept>

namespace quorvel {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
int pipeFds[2] = {-1, -1};

extern "C" void OnQuitSignal(int signal) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  // When the pipe is full the write fails at once and the signal is lost. errno is restored so the
  // interrupted code does not see the change.
  [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], &byte, 1);
  errno = saved;
}

}  // namespace

QuitSignals::QuitSignals(QObject* parent) : QObject(parent) {
  if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0)
    throw std::runtime_error("Cannot watch the quit signals");
  notifier_ = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &QuitSignals::Read);
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : kSignals) ::sigaction(signal, &action, nullptr);
}

QuitSignals::~QuitSignals() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (int signal : kSignals) ::sigaction(signal, &action, nullptr);
  delete notifier_;
  for (int& fd : pipeFds) {
    ::close(fd);
    fd = -1;
  }
}

void QuitSignals::Read() {
  unsigned char byte = 0;
  while (::read(pipeFds[0], &byte, 1) == 1) Q_EMIT Received(byte);
}

}  // namespace quorvel
