#include "ui/editor_app.h"

#include <QApplication>
#include <QTimer>

#include "ui/messages.h"
#include "ui/table_preload.h"
#include "ui/ufrm_main.h"
#include "ui/ui_text.h"

namespace quorvel {

int RunEditor(int& argc, char** argv, const EditorHooks& hooks) {
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QString::fromUtf8(msg::kOrganisation));
  QCoreApplication::setApplicationName(QString::fromUtf8(msg::kApplicationTitle));
  QGuiApplication::setApplicationDisplayName(QString::fromUtf8(msg::kApplicationTitle));

  // Qt has taken its own options (and their values) out of the arguments by now.
  QString file;
  for (const QString& arg : QCoreApplication::arguments().mid(1)) {
    if (!arg.startsWith(QLatin1Char('-'))) {
      file = arg;
      break;
    }
  }
  // The table is read on a worker thread while the window is built and drawn.
  std::unique_ptr<TablePreload> preload;
  if (!file.isEmpty()) preload = std::make_unique<TablePreload>(ToPath(AbsoluteFilePath(file)));

  Tfrm_main window(hooks.prompts);
  if (hooks.windowCreated) hooks.windowCreated(window);
  window.show();
  if (!file.isEmpty())
    QTimer::singleShot(0, &window, [&window, &preload, file] {
      window.OpenAtStart(AbsoluteFilePath(file), std::move(preload));
    });
  return app.exec();
}

}  // namespace quorvel
