// Spelling in the editor: misspelt words of the translation underlined as the user types, the
// "unknown words" warning of every entry, the suggestions, "Add to dictionary" and "Ignore" of
// a misspelt word's context menu, and the Edit menu's choice of dictionary. The checking itself
// is the core's; this holds the editing run's checker and shows what it says.
#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "search/word_breaks.h"
#include "spelling/spell_checker.h"
#include "ui/entry_editor.h"
#include "ui/entry_warnings.h"
#include "ui/language_places.h"

class QActionGroup;
class QTextCursor;
class QMenu;
class QThread;

namespace quorvel {

class TableSession;

// Where the misspelt words of `translation` are: (start, length) in UTF-16 units of the text,
// with the word itself.
struct MisspeltWord {
  int start = 0;
  int length = 0;
  QString word;
};

// The dictionaries as the Spelling menu names them: by their language in that language
// ("čeština" for cs_CZ), with the region where two share a language, and by their own name where
// the language is not known.
QStringList DictionaryCaptions(const std::vector<std::string>& names);

class EditorSpelling final : public QObject {
  Q_OBJECT

 public:
  using Places = LanguagePlaces;
  explicit EditorSpelling(const Places& places, QObject* parent = nullptr);
  ~EditorSpelling() override;

  // Reads the settings ("Spelling", "SpellingDictionary", "TranslationLanguage" in "General");
  // the dictionary they name is loaded on a thread of its own once a table is open, and until
  // it is there nothing is flagged.
  void Start();

  // The dictionary in use ("cs_CZ"), empty when spelling is off or none could be loaded.
  const QString& Dictionary() const { return dictionary_; }
  // A checker is loaded and checking.
  bool Ready() const { return checker_ != nullptr; }
  // No load is under way or waiting for a table.
  bool Settled() const { return loader_ == nullptr && !startPending_; }

  // The misspelt words of a text of the translation field (one block of it).
  QList<MisspeltWord> MisspeltIn(const QString& text);
  // The context menu of the translation field at `position` (the field's viewport), with the
  // suggestions for a misspelt word there above the field's usual entries. The caller owns it.
  QMenu* ContextMenuAt(const QPoint& position);
  // The same for the word at the text cursor, as the Menu key and Shift+F10 open it.
  QMenu* ContextMenuAtCursor();

  // The checker of the editing run, or null.
  spelling::SpellChecker* Checker() { return checker_.get(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class Marks;
  class Warnings;

  // Loads `name` (empty: spelling off).
  void Load(const QString& name);
  // The menu for the word at `at`; null when no misspelt word is there.
  QMenu* ContextMenuFor(const QTextCursor& at);
  void Install(std::unique_ptr<spelling::SpellChecker> checker, const QString& name);
  void Refresh();
  void FillMenu();
  void ChooseDictionary(const QString& name);
  void Ignore(const QString& word);
  void AddToDictionary(const QString& word);

  Places places_;
  std::unique_ptr<spelling::SpellChecker> checker_;
  QString dictionary_;
  // The dictionary asked for (empty: spelling off), loaded or not.
  QString wanted_;
  // The dictionary of the settings waits for the first table.
  bool startPending_ = false;
  // Words ignored in this editing run, kept for the next dictionary too.
  QStringList ignored_;
  // The running load and the one asked for while it ran.
  QThread* loader_ = nullptr;
  std::optional<QString> nextLoad_;
  QStringList missingTold_;
  QMenu* mnu_spelling_ = nullptr;
  QActionGroup* dictionaries_ = nullptr;
  std::vector<search::Word> words_;
};

}  // namespace quorvel
