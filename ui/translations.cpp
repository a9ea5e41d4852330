#include "ui/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSettings>
#include <QTranslator>
#include <memory>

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
  const QSettings settings(QString::fromUtf8(msg::kOrganisation), QString::fromUtf8(msg::kApplicationTitle));
  return settings.value(QStringLiteral("General/Language")).toString().trimmed();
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
  const QString shown = editor->language().section(QLatin1Char('_'), 0, 0);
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

QString TranslatedCoreMessage(const QString& message) {
  // The core's messages with a variable part, as patterns over the English text.
  struct Pattern {
    const char* english;
    const char* text;  // the same with %1, %2 for the captured parts
  };
  static const Pattern kPatterns[] = {
      {"^Cannot open file \"(.*)\"\\. (.*)$",
       QT_TRANSLATE_NOOP("quorvel::core", "Cannot open file \"%1\". %2")},
      {"^Cannot create file \"(.*)\"\\. (.*)$",
       QT_TRANSLATE_NOOP("quorvel::core", "Cannot create file \"%1\". %2")},
      {"^Cannot read file \"(.*)\"\\. (.*)$",
       QT_TRANSLATE_NOOP("quorvel::core", "Cannot read file \"%1\". %2")},
      {"^Unable to save file \"(.*)\": (.*)$",
       QT_TRANSLATE_NOOP("quorvel::core", "Unable to save file \"%1\": %2")},
      {"^Done : (\\d+) files$", QT_TRANSLATE_NOOP("quorvel::core", "Done : %1 files")},
      {"^index = (-?\\d+)$", QT_TRANSLATE_NOOP("quorvel::core", "index = %1")},
  };

  static const char* const kWhole[] = {
      QT_TRANSLATE_NOOP("quorvel::core", "Unable to save file"),
  };
  for (const char* whole : kWhole)
    if (message == QLatin1String(whole)) return QCoreApplication::translate("quorvel::core", whole);
  for (const Pattern& pattern : kPatterns) {
    const QRegularExpressionMatch match =
        QRegularExpression(QString::fromUtf8(pattern.english), QRegularExpression::DotMatchesEverythingOption)
            .match(message);
    if (!match.hasMatch()) continue;
    const QString text = QCoreApplication::translate("quorvel::core", pattern.text);
    // One arg() call for all parts, so a "%2" inside a file name is not taken for a marker.
    return match.lastCapturedIndex() == 1 ? text.arg(match.captured(1))
                                          : text.arg(match.captured(1), match.captured(2));
  }
  return message;
}

}  // namespace quorvel
