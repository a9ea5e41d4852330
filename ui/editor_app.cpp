#include "ui/editor_app.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "quorvel_version.h"
#include "ui/messages.h"
#include "ui/quit_signals.h"
#include "ui/table_preload.h"
#include "ui/translations.h"
#include "ui/ufrm_main.h"
#include "ui/ui_text.h"

namespace quorvel {

namespace {

constexpr char kHelp[] = R"(Usage: quorvel [OPTIONS] [TABLE.std]

Translate the string tables (.std) of Dungeon Siege 3 in a window: open a table, read each
original text, type its translation beside it and save the table back in the game's layout.
With TABLE, the editor opens it at start as "Open file" would.

Options:
  -h, --help   show this help and exit
  --version    show the version and exit
Qt's own options (such as -platform or -style) are accepted too.

Settings are kept in ~/.config/Orvandel/Dungeon Siege 3 Quorvel.conf. In its group General,
Language chooses the language of the window (en, cs; empty follows the locale, LANG) and
Zoom the size of the list's and the text fields' fonts in percent.

See also quorvel-cli(1), the same jobs for scripts.
)";

// --help and --version answer without a display: they are read by people on a terminal and by
// help2man when the manual page is made.
bool AnswerWithoutWindow(int argc, char** argv, int& status) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) return false;
    if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kHelp, stdout);
      status = 0;
      return true;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("quorvel %s\n%s\n", QUORVEL_VERSION, QUORVEL_LICENCE_LINE);
      status = 0;
      return true;
    }
  }
  return false;
}

}  // namespace

int RunEditor(int& argc, char** argv, const EditorHooks& hooks) {
  int status = 0;
  if (AnswerWithoutWindow(argc, argv, status)) return status;

  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QString::fromUtf8(msg::kOrganisation));
  QCoreApplication::setApplicationName(QString::fromUtf8(msg::kApplicationTitle));
  QGuiApplication::setApplicationDisplayName(QString::fromUtf8(msg::kApplicationTitle));
  QGuiApplication::setDesktopFileName(QStringLiteral(QUORVEL_APP_ID));
  InstallTranslations(LanguageSetting());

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
  // The installed icon when there is one, the program's own copy otherwise (a build tree).
  QGuiApplication::setWindowIcon(
      QIcon::fromTheme(QStringLiteral(QUORVEL_APP_ID), QIcon(QStringLiteral(":/icons/quorvel.svg"))));
  // SIGTERM, SIGHUP and SIGINT keep the unsaved translations and the settings.
  QuitSignals quitSignals;
  QObject::connect(&quitSignals, &QuitSignals::Received, &window, [&window] { window.QuitKeepingWork(); });
  if (hooks.windowCreated) hooks.windowCreated(window);
  window.show();
  if (!file.isEmpty())
    QTimer::singleShot(0, &window, [&window, &preload, file] {
      window.OpenAtStart(AbsoluteFilePath(file), std::move(preload));
    });
  return app.exec();
}

}  // namespace quorvel
