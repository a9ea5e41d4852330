// The editor's start: the application title, the main window, and a table named on the
// command line opened as "Open file" would open it.
#include <QApplication>
#include <QEvent>
#include <QTableView>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "messages.h"
#include "ufrm_main.h"

namespace {

// For the start-up benchmark (bench/ui/run): ends the program as soon as the list has drawn its
// first row.
class QuitAfterFirstRow : public QObject {
 public:
  explicit QuitAfterFirstRow(QTableView* list) : list_(list) { list_->viewport()->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == list_->viewport() && event->type() == QEvent::Paint && list_->model()->rowCount() > 0)
      // Runs once this paint is done. What is measured ends with the paint, so the program
      // leaves at once instead of tearing the window and the table down first.
      QTimer::singleShot(0, qApp, [] {
        std::fflush(nullptr);
        std::_Exit(0);
      });
    return false;
  }

 private:
  QTableView* list_;
};

}  // namespace

int main(int argc, char* argv[]) {
  // A table named on the command line is read while the toolkit starts.
  std::future<quorvel::TLoadedTable> preloaded;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]).starts_with("--")) continue;
    preloaded = quorvel::PreloadTable(argv[i]);
    break;
  }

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
  if (quitAfterFirstRow) quitter = std::make_unique<QuitAfterFirstRow>(window.ListView_ID);
  window.show();
  if (!file.isEmpty())
    QTimer::singleShot(0, &window,
                       [&window, &preloaded, file] { window.OpenAtStart(file, std::move(preloaded)); });
  return app.exec();
}
