// The editor proper, loaded by the program `quorvel` (main.cpp): the application title, the
// main window, and a table named on the command line opened as "Open file" would open it.
#include <QApplication>
#include <QEvent>
#include <QTableView>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "editor_entry.h"
#include "messages.h"
#include "ufrm_main.h"
#include "ui_text.h"

namespace {

// For the start-up benchmark (bench/ui/run): ends the program as soon as the list has drawn its
// first row.
class QuitAfterFirstRow : public QObject {
 public:
  explicit QuitAfterFirstRow(const quorvel::Tfrm_main& window) : window_(window), list_(window.ListView_ID) {
    list_->viewport()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The list shows blank rows while the table is still being read; those do not count.
    if (watched == list_->viewport() && event->type() == QEvent::Paint && window_.Opened &&
        list_->model()->rowCount() > 0)
      // Runs once this paint is done. What is measured ends with the paint, so the program
      // leaves at once instead of tearing the window and the table down first.
      QTimer::singleShot(0, qApp, [] {
        std::fflush(nullptr);
        std::_Exit(0);
      });
    return false;
  }

 private:
  const quorvel::Tfrm_main& window_;
  QTableView* list_;
};

}  // namespace

extern "C" QUORVEL_EDITOR_EXPORT int QuorvelEditorMain(int argc, char* argv[],
                                                       quorvel::TablePreload* preloadTaken) {
  std::unique_ptr<quorvel::TablePreload> preload(preloadTaken);
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QString::fromUtf8(quorvel::msg::kOrganisation));
  QCoreApplication::setApplicationName(QString::fromUtf8(quorvel::msg::kApplicationTitle));
  QGuiApplication::setApplicationDisplayName(QString::fromUtf8(quorvel::msg::kApplicationTitle));

  QString file;
  bool quitAfterFirstRow = false;
  const QStringList args = QCoreApplication::arguments().mid(1);
  for (const QString& arg : args) {
    if (arg == QLatin1String("--quit-after-first-row"))
      quitAfterFirstRow = true;
    else if (file.isEmpty() && !arg.startsWith(QLatin1String("--")))
      file = arg;
  }

  quorvel::Tfrm_main window;
  std::unique_ptr<QuitAfterFirstRow> quitter;
  if (quitAfterFirstRow) quitter = std::make_unique<QuitAfterFirstRow>(window);
  window.show();
  if (!file.isEmpty()) {
    // Qt has taken its own options out of the arguments by now; the table being read is used
    // only when it is the one named.
    if (preload && quorvel::ToPath(file) != preload->Path()) preload.reset();
    QTimer::singleShot(0, &window,
                       [&window, &preload, file] { window.OpenAtStart(file, std::move(preload)); });
  }
  return app.exec();
}
