// The editor's user interface in the user's language. English is the source language: its
// texts are those written in the code, and a language without a translation falls back to it.
#pragma once

#include <QString>
#include <QStringList>

namespace quorvel {

// Where the editor looks for its .qm files, in order: the installed share/quorvel/translations
// beside the program's bin folder, then a "translations" folder beside the program (a build tree).
QStringList TranslationFolders();

// The language the setting "Language" asks for: "en" or another language code; an empty
// setting follows the user's locale.
QString LanguageSetting();

// Installs the editor's translation for `language` ("en" none, "" the locale's languages) and
// Qt's own (for its dialogs and buttons), replacing any installed before. Returns the language
// now shown, "en" when no translation was found.
QString InstallTranslations(const QString& language, const QStringList& folders = TranslationFolders());

}  // namespace quorvel
