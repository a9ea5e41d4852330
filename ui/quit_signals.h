// SIGTERM, SIGHUP and SIGINT, turned into a Qt signal on the main thread: the handler only
// writes the signal's number into a pipe that the event loop watches.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace quorvel {

class QuitSignals : public QObject {
  Q_OBJECT

 public:
  // Installs the handlers; one instance at a time.
  explicit QuitSignals(QObject* parent = nullptr);
  ~QuitSignals() override;

 Q_SIGNALS:
  void Received(int signal);

 private:
  void Read();
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace quorvel
