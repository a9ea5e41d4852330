#include "ui/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>
#include <memory>

#include "ui/editor_settings.h"
#include "ui/messages.h"

namespace quorvel {

namespace {

std::unique_ptr<QTranslator>& EditorTranslator() {
  static std::unique_ptr<QTranslator> translator;
  return translator;
}

std::unique_ptr<QTranslator>& QtTranslator() {
  static std::unique_ptr<QTranslator> translator;
  return translator;
}

void Remove(std::unique_ptr<QTranslator>& translator) {
  if (!translator) return;
  QCoreApplication::removeTranslator(translator.get());
  translator.reset();
}

// Loads `name`_<language>.qm for the first of the locale's languages found in one of `folders`.
std::unique_ptr<QTranslator> Load(const QLocale& locale, const QString& name, const QStringList& folders) {
  auto translator = std::make_unique<QTranslator>();
  for (const QString& folder : folders)
    if (translator->load(locale, name, QStringLiteral("_"), folder)) return translator;
  return nullptr;
}

}  // namespace

QStringList TranslationFolders() {
  const QString bin = QCoreApplication::applicationDirPath();
  return {QDir::cleanPath(bin + QStringLiteral("/../") + QStringLiteral(QUORVEL_TRANSLATIONS_DIR)),
          bin + QStringLiteral("/translations")};
}

QString LanguageSetting() {
  return EditorSettings::InterfaceLanguage();
}

QString InstallTranslations(const QString& language, const QStringList& folders) {
  Remove(EditorTranslator());
  Remove(QtTranslator());
  if (language == QLatin1String("en")) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    return QStringLiteral("en");
  }
  const QLocale locale = language.isEmpty() ? QLocale::system() : QLocale(language);
  std::unique_ptr<QTranslator> editor = Load(locale, QStringLiteral("quorvel"), folders);
  if (!editor) return QStringLiteral("en");
  QCoreApplication::installTranslator(editor.get());
  QString shown = editor->language().section(QLatin1Char('_'), 0, 0);
  EditorTranslator() = std::move(editor);
  // Qt's dialogs (file choosers, the buttons of message boxes) in the same language.
  QStringList qtFolders = folders;
  qtFolders.append(QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  if (std::unique_ptr<QTranslator> qt = Load(QLocale(shown), QStringLiteral("qtbase"), qtFolders)) {
    QCoreApplication::installTranslator(qt.get());
    QtTranslator() = std::move(qt);
  }
  QLocale::setDefault(QLocale(shown));
  return shown;
}

}  // namespace quorvel
