/*
 * Spelling for the translation field and for the entries' warnings: the mark source and the
 * warning source are registered on the editor and the session, and both read the owner's
 * `checker_`. `Start` turns the settings into a dictionary name and defers `Load` until a table is
 * open. `Load` builds the checker on a low-priority thread, keeps only the latest request that
 * arrives meanwhile, and hands the result to `Install`. `Install` swaps the checker, reapplies the
 * ignored words and calls `Refresh`, which rechecks the warnings and redraws the underlines.
 * Context menus come from event filters on the field and its viewport, and the Spelling menu is
 * rebuilt each time it opens.
 */
#include "ui/spelling_editor.h"

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTextBlock>
#include <QTextCursor>
#include <QThread>
#include <algorithm>
#include <exception>
#include <optional>
#include <string_view>
#include <utility>

#include "spelling/dictionaries.h"
#include "ui/core_texts.h"
#include "ui/editor_settings.h"
#include "ui/messages.h"
#include "ui/table_session.h"

namespace quorvel {

namespace {

// The view points into `bytes` without copying, so it is valid only while that array lives;
// callers keep their arrays as locals for the length of the checker's call.
std::string_view View(const QByteArray& bytes) {
  return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// A word as a menu shows it: "&" would be taken for the mark of a shortcut key.
QString MenuText(QString text) {
  // "R&D" becomes "R&&D", which the menu shows as "R&D".
  return text.replace(u'&', QStringLiteral("&&"));
}

}  // namespace

// The first pass names each dictionary by its native language, or by its raw name when QLocale
// does not know the language (QLocale::C). The second pass adds a region where a caption is
// shared. The third pass adds the raw name where captions still collide.
QStringList DictionaryCaptions(const std::vector<std::string>& names) {
  QStringList languages, captions;
  for (const std::string& name : names) {
    const QLocale locale(QString::fromStdString(name));
    languages.append(locale.language() == QLocale::C ? QString::fromStdString(name)
                                                     : locale.nativeLanguageName());
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    const QString code = QString::fromStdString(names[i]);
    QString caption = languages[static_cast<qsizetype>(i)];
    // A caption that is the raw name itself gets no region, since only unknown languages fall back
    // to it.
    if (caption != code && languages.count(caption) > 1) {
      const QString region = QLocale(code).nativeTerritoryName();
      caption += QStringLiteral(" (%1)").arg(region.isEmpty() ? code : region);
    }
    captions.append(caption);
  }
  // Two names of one language and one region (cs_CZ beside cs_CZ-ext) still differ by their code.
  const QStringList shown = captions;
  for (qsizetype i = 0; i < captions.size(); ++i)
    if (shown.count(shown[i]) > 1)
      captions[i] += QStringLiteral(" [%1]").arg(QString::fromStdString(names[static_cast<std::size_t>(i)]));
  return captions;
}

// The red wavy underline of misspelt words.
class EditorSpelling::Marks final : public MarkSource {
 public:
  explicit Marks(EditorSpelling& owner) : owner_(owner) {}

  // This is asked for each block of the field; the positions come from `MisspeltIn` in UTF-16
  // units, and every word shares one format and one tip.
  QList<TextMark> MarksIn(const QString& blockText) const override {
    QList<TextMark> marks;
    const QList<MisspeltWord> words = owner_.MisspeltIn(blockText);
    if (words.isEmpty()) return marks;
    QTextCharFormat wavy;
    wavy.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    wavy.setUnderlineColor(Qt::red);
    const QString tip = EditorSpelling::tr("Unknown word: right-click for suggestions");
    for (const MisspeltWord& word : words) marks.append({word.start, word.length, wavy, tip});
    return marks;
  }

 private:
  EditorSpelling& owner_;
};

// The "unknown words" warning of each entry.
class EditorSpelling::Warnings final : public WarningSource {
 public:
  explicit Warnings(EditorSpelling& owner) : owner_(owner) {}

  // With no checker loaded no entry gets this warning. `words_` is reused from call to call so
  // that its buffer is not allocated again for each entry.
  void Check(const TMainFile& file, std::int32_t id, std::vector<ExtraWarning>& out) override {
    spelling::SpellChecker* checker = owner_.checker_.get();
    if (!checker) return;
    // The view points into the file, and the word offsets filled next are byte offsets into it, so
    // `WordText` slices the same text.
    const std::string_view translation = file.GetFakeString(id);
    checker->UnknownWords(file.EntryAt(id).ItemText, translation, words_);
    if (words_.empty()) return;
    ExtraWarning warning;
    warning.kind = ExtraKind::UnknownWords;
    for (const search::Word& word : words_) {
      const std::string_view text = search::WordText(translation, word);
      // Each word once: a translation holds few, so a look along the list is enough.
      if (std::find(warning.texts.begin(), warning.texts.end(), text) == warning.texts.end())
        warning.texts.emplace_back(text);
    }
    out.push_back(std::move(warning));
  }

 private:
  EditorSpelling& owner_;
  std::vector<search::Word> words_;
};

// Both sources hold a reference to this object. The field's viewport gets the mouse's context-menu
// events and the field gets the keys. `FillMenu` runs once here so that the menu has entries
// before it is first opened.
EditorSpelling::EditorSpelling(const Places& places, QObject* parent) : QObject(parent), places_(places) {
  setObjectName(QStringLiteral("spelling"));
  places_.editor->Marks().AddSource(std::make_shared<Marks>(*this));
  places_.session->AddWarningSource(std::make_shared<Warnings>(*this));
  places_.editor->memo_new->viewport()->installEventFilter(this);
  // The keyboard's way to the menu (the Menu key, Shift+F10) reaches the field itself.
  places_.editor->memo_new->installEventFilter(this);

  places_.editMenu->addSeparator();
  mnu_spelling_ = places_.editMenu->addMenu(tr("Spelling"));
  mnu_spelling_->setObjectName(QStringLiteral("mnu_spelling"));
  dictionaries_ = new QActionGroup(this);
  dictionaries_->setExclusive(true);
  // The dictionaries installed are looked for each time: one may be installed while the editor runs.
  connect(mnu_spelling_, &QMenu::aboutToShow, this, &EditorSpelling::FillMenu);
  FillMenu();
}

// `disconnect` keeps the `finished` handler from running into a half-destroyed object. The thread
// is deleted directly because a `deleteLater` would no longer come.
EditorSpelling::~EditorSpelling() {
  // A dictionary still loading finishes first: its thread must not outlive what it fills.
  if (loader_) {
    loader_->disconnect(this);
    loader_->wait();
    delete loader_;
  }
}

// With spelling switched off `name` stays empty, which means off. With no dictionary chosen, the
// dictionary is derived from the translation language.
void EditorSpelling::Start() {
  const std::unique_ptr<QSettings> ini = EditorSettings::OpenGeneral();
  QString name;
  if (ini->value(QLatin1String(EditorSettings::kSpelling), true).toBool()) {
    name = ini->value(QLatin1String(EditorSettings::kSpellingDictionary)).toString();
    if (name.isEmpty())
      name = QString::fromStdString(
          spelling::DictionaryForLanguage(EditorSettings::TranslationLanguageIn(*ini).toStdString()));
  }
  wanted_ = name;
  // Loaded with the first table rather than at once: the editor's own start and the read of a
  // table named on its command line keep both cores meanwhile.
  if (places_.session->IsOpen()) {
    Load(name);
    return;
  }
  // The queued call runs after the handlers of `Opened` have finished. The connection stays, so
  // `startPending_` makes the load happen once, and `ChooseDictionary` clears it so a pending
  // start cannot override the user's choice.
  connect(
      places_.session, &TableSession::Opened, this,
      [this] {
        if (!startPending_) return;
        startPending_ = false;
        Load(wanted_);
      },
      Qt::QueuedConnection);
  startPending_ = true;
}

// `wanted_` is set before anything else so that the menu's check marks follow the latest request.
// While a load runs, only the last request is kept: if A is loading and B, then C are asked for,
// A's result is dropped when it finishes, C is loaded, and B never is.
void EditorSpelling::Load(const QString& name) {
  wanted_ = name;
  if (loader_) {
    nextLoad_ = name;
    return;
  }
  if (name.isEmpty()) {
    Install(nullptr, QString());
    return;
  }
  const std::string dictionary = name.toStdString();
  // A name that is not a dictionary name, or one that cannot be found, turns spelling off; the
  // notice is given once per name, kept in `missingTold_`.
  if (!spelling::IsDictionaryName(dictionary) || !spelling::FindDictionary(dictionary)) {
    // Said once in an editing run: the translator knows after that.
    if (!missingTold_.contains(name)) {
      missingTold_.append(name);
      places_.notice(
          tr("No spelling dictionary \"%1\" is installed (Debian package %2): spelling is not checked.")
              .arg(name, QString::fromStdString(spelling::PackageForDictionary(dictionary))));
    }
    Install(nullptr, QString());
    return;
  }
  // `Result` is shared by the thread and the `finished` handler, and the shared pointer keeps it
  // alive for whichever of them ends last. An exception crosses threads as an `exception_ptr`.
  struct Result {
    std::unique_ptr<spelling::SpellChecker> checker;
    std::exception_ptr error;
  };
  auto result = std::make_shared<Result>();
  // A dictionary takes about a second to load: the window stays live meanwhile.
  loader_ = QThread::create([result, dictionary] {
    try {
      result->checker = std::make_unique<spelling::SpellChecker>(spelling::LoadSetup(dictionary));
    } catch (...) {
      result->error = std::current_exception();
    }
  });
  // With `this` as the context object, the handler runs on this object's thread. The thread is
  // deleted later because its own signal is still being delivered. When a newer request waits, the
  // finished checker is dropped together with `result`.
  connect(loader_, &QThread::finished, this, [this, result, name] {
    loader_->deleteLater();
    loader_ = nullptr;
    if (nextLoad_) {
      const QString next = *std::exchange(nextLoad_, std::nullopt);
      Load(next);
      return;
    }
    if (result->error) {
      // The exception is rethrown only to read the message of a `std::exception`.
      try {
        std::rethrow_exception(result->error);
      } catch (const std::exception& error) {
        places_.notice(tr("Spelling is not checked: %1").arg(ErrorText(error)));
      }
      Install(nullptr, QString());
      return;
    }
    Install(std::move(result->checker), name);
  });
  loader_->start(QThread::LowPriority);
}

// Going from no checker to no checker returns early, which spares a recheck of every entry's
// warnings. Each new checker starts without the session's ignored words, so they are given to it
// again.
void EditorSpelling::Install(std::unique_ptr<spelling::SpellChecker> checker, const QString& name) {
  if (!checker && !checker_ && dictionary_.isEmpty()) return;  // nothing was checked, nothing is
  checker_ = std::move(checker);
  dictionary_ = checker_ ? name : QString();
  if (checker_)
    for (const QString& word : ignored_) checker_->Ignore(word.toStdString());
  Refresh();
}

void EditorSpelling::Refresh() {
  places_.session->RecheckWarnings();
  places_.editor->RefreshMarks();
}

// The words are checked against the editor's current English. The checker reports UTF-8 byte
// offsets, which the walk turns into UTF-16 units. The walk only moves forward, so the words must
// come in increasing offset.
QList<MisspeltWord> EditorSpelling::MisspeltIn(const QString& text) {
  QList<MisspeltWord> found;
  if (!checker_ || text.isEmpty()) return found;
  const QByteArray utf8 = text.toUtf8();
  const QByteArray original = places_.editor->Original().toUtf8();
  checker_->UnknownWords(View(original), View(utf8), words_);
  // Walk the text once, keeping its UTF-8 and UTF-16 positions side by side.
  std::size_t byte = 0;
  int unit = 0;
  for (const search::Word& word : words_) {
    // In "žal x", "ž" (U+017E, below 0x800) takes 2 bytes and 1 unit, so "x" at byte 5 lands on
    // unit 4. A surrogate pair takes 4 bytes and 2 units. The `unit` bound stops the walk at the
    // text's end.
    const auto move = [&](std::size_t to) {
      while (byte < to && unit < text.size()) {
        const char16_t c = text.at(unit).unicode();
        if (QChar::isHighSurrogate(c) && unit + 1 < text.size()) {
          byte += 4;
          unit += 2;
        } else {
          byte += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
          unit += 1;
        }
      }
    };
    move(word.offset);
    const int start = unit;
    move(word.offset + word.length);
    found.append({start, unit - start, text.mid(start, unit - start)});
  }
  return found;
}

QMenu* EditorSpelling::ContextMenuAt(const QPoint& position) {
  return ContextMenuFor(places_.editor->memo_new->cursorForPosition(position));
}

QMenu* EditorSpelling::ContextMenuAtCursor() {
  return ContextMenuFor(places_.editor->memo_new->textCursor());
}

// The result is null with no checker or no misspelt word at `at`, and callers fall back to the
// field's own menu. The `<=` in the test lets a cursor just after a word's last letter still count
// as on it.
QMenu* EditorSpelling::ContextMenuFor(const QTextCursor& at) {
  if (!checker_) return nullptr;
  QPlainTextEdit* memo = places_.editor->memo_new;
  const QTextBlock block = at.block();
  const int inBlock = at.position() - block.position();
  std::optional<MisspeltWord> word;
  for (const MisspeltWord& w : MisspeltIn(block.text()))
    if (inBlock >= w.start && inBlock <= w.start + w.length) word = w;
  if (!word) return nullptr;

  QMenu* menu = memo->createStandardContextMenu();
  // Own entries go before the first usual one. On an empty menu `usual` is null and `insertAction`
  // appends them instead.
  QAction* usual = menu->actions().value(0);
  const auto add = [&](QAction* action) { menu->insertAction(usual, action); };
  // Asked only now: a suggestion costs Hunspell tens of milliseconds.
  const std::vector<std::string> suggestions = checker_->Suggestions(word->word.toStdString());
  // The document positions are fixed when the menu is made, and a chosen suggestion replaces
  // exactly that range.
  const int from = block.position() + word->start;
  const int to = from + word->length;
  for (const std::string& suggestion : suggestions) {
    const QString text = QString::fromStdString(suggestion);
    auto* action = new QAction(MenuText(text), menu);
    action->setObjectName(QStringLiteral("act_suggestion"));
    QFont bold = action->font();
    bold.setBold(true);
    action->setFont(bold);
    // An edit of the user's, as typing it would be: it is stored and can be undone.
    connect(action, &QAction::triggered, memo, [memo, from, to, text] {
      QTextCursor cursor(memo->document());
      cursor.setPosition(from);
      cursor.setPosition(to, QTextCursor::KeepAnchor);
      cursor.insertText(text);
      memo->setTextCursor(cursor);
    });
    add(action);
  }
  if (suggestions.empty()) {
    auto* none = new QAction(tr("(no suggestions)"), menu);
    none->setEnabled(false);
    add(none);
  }
  menu->insertSeparator(usual);
  auto* addWord = new QAction(tr("Add to dictionary"), menu);
  addWord->setObjectName(QStringLiteral("act_add_to_dictionary"));
  // The word is copied into the handler because `word` is gone by the time the action fires.
  connect(addWord, &QAction::triggered, this, [this, w = word->word] { AddToDictionary(w); });
  add(addWord);
  auto* ignore = new QAction(tr("Ignore"), menu);
  ignore->setObjectName(QStringLiteral("act_ignore_word"));
  connect(ignore, &QAction::triggered, this, [this, w = word->word] { Ignore(w); });
  add(ignore);
  // The separator before the usual entries is added only when there are usual entries.
  if (usual) menu->insertSeparator(usual);
  return menu;
}

// A key that opens the menu is always consumed, so with no misspelt word under the cursor the
// field's standard menu is shown instead. A mouse request without one returns false and reaches
// the field.
bool EditorSpelling::eventFilter(QObject* watched, QEvent* event) {
  // The field may be half destroyed when its last events arrive: the event's type is looked at
  // before the field.
  if (event->type() == QEvent::KeyPress && watched == places_.editor->memo_new) {
    QPlainTextEdit* memo = places_.editor->memo_new;
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const bool menuKey = key->key() == Qt::Key_Menu && modifiers == Qt::NoModifier;
    const bool shiftF10 = key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier;
    if (!menuKey && !shiftF10) return QObject::eventFilter(watched, event);
    // At the text cursor, with the suggestions when a misspelt word is there.
    std::unique_ptr<QMenu> menu(ContextMenuAtCursor());
    if (!menu) menu.reset(memo->createStandardContextMenu());
    // The menu opens just below the text cursor's rectangle, mapped from viewport coordinates to
    // the screen; the `unique_ptr` deletes it once `exec` returns.
    menu->exec(memo->viewport()->mapToGlobal(memo->cursorRect().bottomLeft()));
    return true;
  }
  if (event->type() == QEvent::ContextMenu && watched == places_.editor->memo_new->viewport()) {
    auto* request = static_cast<QContextMenuEvent*>(event);
    std::unique_ptr<QMenu> menu(ContextMenuAt(request->pos()));
    if (!menu) return false;  // no misspelt word there: the field's own menu
    menu->exec(request->globalPos());
    return true;
  }
  return QObject::eventFilter(watched, event);
}

// The word is kept in `ignored_` even with no checker loaded, so a dictionary loaded later ignores
// it too.
void EditorSpelling::Ignore(const QString& word) {
  if (!ignored_.contains(word)) ignored_.append(word);
  if (checker_) checker_->Ignore(word.toStdString());
  Refresh();
}

// With no checker at the time the call runs, nothing is added.
void EditorSpelling::AddToDictionary(const QString& word) {
  places_.run([this, word] {
    if (!checker_) return;
    checker_->AddToDictionary(word.toStdString());
    Refresh();
  });
}

// The check marks follow `wanted_`, not `dictionary_`, so a dictionary that is still loading or
// has failed still shows as the choice. "Off" is checked when nothing is wanted.
void EditorSpelling::FillMenu() {
  mnu_spelling_->clear();
  for (QAction* action : dictionaries_->actions()) dictionaries_->removeAction(action);
  auto* off = mnu_spelling_->addAction(tr("Off"));
  off->setObjectName(QStringLiteral("act_spelling_off"));
  off->setCheckable(true);
  off->setChecked(wanted_.isEmpty());
  dictionaries_->addAction(off);
  connect(off, &QAction::triggered, this, [this] { ChooseDictionary(QString()); });
  mnu_spelling_->addSeparator();
  const std::vector<std::string> installed = spelling::InstalledDictionaries();
  const QStringList captions = DictionaryCaptions(installed);
  for (std::size_t i = 0; i < installed.size(); ++i) {
    const QString dictionary = QString::fromStdString(installed[i]);
    auto* action = mnu_spelling_->addAction(MenuText(captions[static_cast<qsizetype>(i)]));
    action->setToolTip(dictionary);
    action->setObjectName(QStringLiteral("act_spelling_") + dictionary);
    action->setCheckable(true);
    action->setChecked(dictionary == wanted_);
    dictionaries_->addAction(action);
    connect(action, &QAction::triggered, this, [this, dictionary] { ChooseDictionary(dictionary); });
  }
  if (installed.empty()) mnu_spelling_->addAction(tr("(no dictionaries installed)"))->setEnabled(false);
}

// Choosing "Off" writes only the switch and leaves any stored dictionary name as it is.
void EditorSpelling::ChooseDictionary(const QString& name) {
  startPending_ = false;
  const std::unique_ptr<QSettings> ini = EditorSettings::OpenGeneral();
  ini->setValue(QLatin1String(EditorSettings::kSpelling), !name.isEmpty());
  if (!name.isEmpty()) {
    // The language's own dictionary is kept as no choice at all, so that the language setting
    // goes on deciding.
    const QString own = QString::fromStdString(
        spelling::DictionaryForLanguage(EditorSettings::TranslationLanguageIn(*ini).toStdString()));
    // When the language's own dictionary is chosen, the stored name is removed, so a later change
    // of the translation language picks that language's dictionary.
    if (name == own)
      ini->remove(QLatin1String(EditorSettings::kSpellingDictionary));
    else
      ini->setValue(QLatin1String(EditorSettings::kSpellingDictionary), name);
  }
  Load(name);
}

}  // namespace quorvel
