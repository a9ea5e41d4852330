// Spelling and the glossary in the editor, on the small test dictionary (xx_TEST, found through
// $DICPATH): misspelt words underlined in red as the user types, the context menu's
// suggestions, "Add to dictionary" and "Ignore", the Edit menu's choice, the warning strip,
// column and filter; the glossary's panel, Alt+N, its warning and its dialog.
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "model/unt_translation.h"
#include "ui/glossary_panel.h"
#include "ui/spelling_editor.h"
#include "window_fixture.h"

using namespace Qt::StringLiterals;

using namespace quorvel;
using namespace quorvel::test;

namespace {

// (start, length, colour) of each wavy underline in the first block of the translation field.
struct Underline {
  // One underline as read back from the layout. The defaulted == lets QCOMPARE compare whole lists
  // of them.
  int start = 0;
  int length = 0;
  QColor colour;
  bool operator==(const Underline&) const = default;
};

// Collects only the wave-underlined format ranges of the field's first block. They are sorted by
// start so that the comparisons do not depend on the layout's own order.
QList<Underline> Underlines(Tfrm_main& window) {
  QList<Underline> found;
  const QTextBlock block = window.memo_new->document()->firstBlock();
  for (const QTextLayout::FormatRange& range : block.layout()->formats())
    if (range.format.underlineStyle() == QTextCharFormat::WaveUnderline)
      found.append({range.start, range.length, range.format.underlineColor()});
  std::sort(found.begin(), found.end(),
            [](const Underline& a, const Underline& b) { return a.start < b.start; });
  return found;
}

const QColor kRed(Qt::red);

QString Strip(Tfrm_main& window) {
  return window.findChild<QLabel*>(u"lbl_warnings"_s)->text();
}

// The list's warning sign of a row, wherever its column stands.
QString Sign(Editor& e, int row) {
  // Finds the warning column by its "⚠" header, wherever it stands. If there is no such column,
  // the sentinel text makes a comparison with an empty sign fail instead of pass.
  QAbstractItemModel* list = e.window().ListView_ID->model();
  for (int column = 0; column < list->columnCount(); ++column)
    if (list->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() == u"⚠"_s)
      return list->data(list->index(row, column), Qt::DisplayRole).toString();
  return u"no warning column"_s;
}

// Separators become "-", so captions keep their positions when compared by index.
QStringList Captions(const QMenu& menu) {
  QStringList captions;
  for (const QAction* action : menu.actions())
    captions.append(action->isSeparator() ? u"-"_s : action->text());
  return captions;
}

// The point of the field's viewport over character `position` of its first block.
QPoint PointAt(Tfrm_main& window, int position) {
  // The 2-pixel shift moves the point from the boundary before the character into the character
  // itself.
  QTextCursor cursor(window.memo_new->document());
  cursor.setPosition(position);
  return window.memo_new->cursorRect(cursor).center() + QPoint(2, 0);
}

// The QSettings object is local, so the value is written out when it goes out of scope. Callers
// use this before an Editor is made, so the editor reads it at start.
void SetSetting(const QString& key, const QVariant& value) {
  QSettings ini(u"Orvandel"_s, u"Dungeon Siege 3 Quorvel"_s);
  ini.beginGroup(u"General"_s);
  ini.setValue(key, value);
}

// Reads from the same organisation, application and "General" group that SetSetting writes.
QVariant Setting(const QString& key) {
  QSettings ini(u"Orvandel"_s, u"Dungeon Siege 3 Quorvel"_s);
  ini.beginGroup(u"General"_s);
  return ini.value(key);
}

}  // namespace

class SpellingTest : public EditorTest {
  Q_OBJECT

  EditorSpelling& Spelling() { return *editor_->window().findChild<EditorSpelling*>(u"spelling"_s); }
  GlossaryPanel& Glossary() { return *editor_->window().findChild<GlossaryPanel*>(u"glossary"_s); }
  // The personal word list under the sandbox's data folder, where "Add to dictionary" writes.
  QString WordList() { return sandbox_->Path("data") + u"/quorvel/words/xx_TEST.txt"_s; }

  // A fresh editor on `language`, once its dictionary is loaded (or known missing).
  void StartOn(const QString& language) {
    // A new sandbox each time. XDG_DATA_HOME points into it so the word list lands there, and the
    // settings are written before the Editor is made because it reads them at start.
    sandbox_ = std::make_unique<Sandbox>();
    qputenv("XDG_DATA_HOME", sandbox_->Path("data").toUtf8());
    SetSetting(u"TranslationLanguage"_s, language);
    SetSetting(u"Spelling"_s, true);
    editor_ = std::make_unique<Editor>();
  }

  // The first entry of a table selected, with `translation` typed into it.
  void TypeInto(const QString& translation,
                std::initializer_list<std::string_view> originals = {"The horse"}) {
    editor_->Open(sandbox_->Table("en.std", originals));
    // The dictionary is loaded with the first table.
    QTRY_VERIFY(Spelling().Settled());
    editor_->Type(translation);
  }

 private Q_SLOTS:
  void initTestCase() { InitTestApplication(); }
  // Language "xx" resolves to the test dictionary xx_TEST.
  void init() { StartOn(u"xx"_s); }
  void cleanup() { FinishEditor(); }

  void misspeltWordsAreUnderlinedInRed() {
    // "Lucas" stands in the original: a name the translation keeps.
    TypeInto(u"kůň kun Lucas mosty zzz"_s, {"Lucas rides the horse"});
    QVERIFY(Spelling().Ready());
    QCOMPARE(Spelling().Dictionary(), u"xx_TEST"_s);
    // In "kůň kun Lucas mosty zzz", "kun" starts at 4 and "zzz" at 20, each 3 long. "Lucas" is
    // left alone because the original contains it.
    QCOMPARE(Underlines(editor_->window()), (QList<Underline>{{4, 3, kRed}, {20, 3, kRed}}));
  }

  void lostCharactersKeepAColourOfTheirOwn() {
    // The arrow sits at position 4, after "kůň ".
    TypeInto(u"kůň →"_s);
    const QList<Underline> marks = Underlines(editor_->window());
    QCOMPARE(marks.size(), 1);
    QCOMPARE(marks[0].start, 4);
    QVERIFY(marks[0].colour != kRed);
  }

  void rightClickOffersSuggestionsAndAddToDictionaryWritesTheList() {
    TypeInto(u"kočka kocka"_s);
    Tfrm_main& w = editor_->window();
    // Position 2 lies in "kočka", which is known, so no spelling menu is made. Position 8 lies in
    // "kocka" (positions 6 to 10).
    QVERIFY(!Spelling().ContextMenuAt(PointAt(w, 2)));  // a known word: the field's own menu
    std::unique_ptr<QMenu> menu(Spelling().ContextMenuAt(PointAt(w, 8)));
    QVERIFY(menu);
    const QStringList captions = Captions(*menu);
    QCOMPARE(captions.first(), u"kočka"_s);
    const auto suggestions = menu->findChildren<QAction*>(u"act_suggestion"_s);
    // At least one suggestion and at most seven.
    QVERIFY(!suggestions.isEmpty() && suggestions.size() <= 7);
    // The field's usual entries follow.
    QVERIFY(captions.indexOf(u"Ignore"_s) > captions.indexOf(u"Add to dictionary"_s));
    // More than one entry follows "Ignore".
    QVERIFY(captions.size() > captions.indexOf(u"Ignore"_s) + 2);
    menu->findChild<QAction*>(u"act_add_to_dictionary"_s)->trigger();
    // Adding writes the word to the list, and both the underline and the warning strip go away.
    QCOMPARE(ReadFile(WordList()), std::string("kocka\n"));
    QCOMPARE(Underlines(w), QList<Underline>{});
    QCOMPARE(Strip(w), QString());
  }

  void theMenuKeyAndShiftF10OfferSuggestionsForTheWordAtTheCursor() {
    TypeInto(u"kočka kocka"_s);
    Tfrm_main& w = editor_->window();
    QTextCursor cursor = w.memo_new->textCursor();
    cursor.setPosition(2);  // in a known word
    w.memo_new->setTextCursor(cursor);
    // A null menu means the word at the cursor is known.
    QVERIFY(!Spelling().ContextMenuAtCursor());
    cursor.setPosition(8);
    w.memo_new->setTextCursor(cursor);
    std::unique_ptr<QMenu> menu(Spelling().ContextMenuAtCursor());
    QVERIFY(menu);
    QCOMPARE(Captions(*menu).first(), u"kočka"_s);

    // Each key opens that menu where the cursor stands.
    for (const QKeyCombination key :
         {QKeyCombination(Qt::Key_Menu), QKeyCombination(Qt::SHIFT | Qt::Key_F10)}) {
      QStringList shown;
      // Runs while the popup is open, reads its captions and closes it, so that keyClick can
      // return.
      QTimer::singleShot(0, [&shown] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
          shown = Captions(*popup);
          popup->close();
        }
      });
      w.memo_new->setFocus();
      QTest::keyClick(w.memo_new, key.key(), key.keyboardModifiers());
      QVERIFY(!shown.isEmpty());
      QCOMPARE(shown.first(), u"kočka"_s);
    }
    // Opening the menu by key typed nothing into the entry.
    QCOMPARE(editor_->Stored(0), u"kočka kocka"_s);
  }

  void dictionariesAreNamedByTheirLanguage() {
    QCOMPARE(DictionaryCaptions({"cs_CZ"}), QStringList{u"čeština"_s});
    QCOMPARE(DictionaryCaptions({"xx_TEST"}), QStringList{u"xx_TEST"_s});
    // Two of one language and region still read apart, by their names.
    const QStringList twins = DictionaryCaptions({"cs_CZ", "cs"});
    QCOMPARE(twins.size(), 2);
    QVERIFY(twins[0] != twins[1]);
    QVERIFY(twins[0].startsWith(u"čeština ("_s) && twins[0].endsWith(u"[cs_CZ]"_s));
    QVERIFY(twins[1].startsWith(u"čeština ("_s) && twins[1].endsWith(u"[cs]"_s));
  }

  void aSuggestionReplacesTheWordAsAnEdit() {
    TypeInto(u"a kocka je"_s);
    Tfrm_main& w = editor_->window();
    // Position 4 lies in "kocka" (positions 2 to 6). The first action is the top suggestion.
    std::unique_ptr<QMenu> menu(Spelling().ContextMenuAt(PointAt(w, 4)));
    QVERIFY(menu);
    menu->actions().first()->trigger();
    QCOMPARE(editor_->Stored(0), u"a kočka je"_s);
    QCOMPARE(Underlines(w), QList<Underline>{});
    // Undo restores the misspelt word, so the replacement was recorded as an ordinary edit.
    editor_->Key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor_->Stored(0), u"a kocka je"_s);
  }

  void ignoreLastsForTheEditingRunAndWritesNothing() {
    TypeInto(u"kocka"_s, {"The cat", "A cat"});
    Tfrm_main& w = editor_->window();
    std::unique_ptr<QMenu> menu(Spelling().ContextMenuAt(PointAt(w, 1)));
    QVERIFY(menu);
    // Ignoring hides the word for this run but writes no word list.
    menu->findChild<QAction*>(u"act_ignore_word"_s)->trigger();
    QCOMPARE(Underlines(w), QList<Underline>{});
    QVERIFY(!QFile::exists(WordList()));
    // The same word in another entry is neither underlined nor given a warning sign.
    editor_->Select(1);
    editor_->Type(u"kocka"_s);
    QCOMPARE(Underlines(w), QList<Underline>{});
    QCOMPARE(Sign(*editor_, 1), QString());
  }

  void theStripTheColumnAndTheFilterIncludeSpelling() {
    Editor& e = *editor_;
    TypeInto(u"kun a kocka a pes a kachna"_s, {"The horse", "A cat", "A dog"});
    // The strip counts all 4 unknown words but names only the first three, then "…".
    QCOMPARE(Strip(e.window()), u"⚠ 4 unknown words: 'kun', 'kocka', 'pes', …"_s);
    QCOMPARE(Sign(e, 0), u"⚠"_s);
    e.Select(1);
    e.Type(u"kočka"_s);
    QCOMPARE(Strip(e.window()), QString());
    QCOMPARE(Sign(e, 1), QString());
    auto* states = e.window().findChild<QComboBox*>(u"cmb_state"_s);
    // "With warnings" keeps only entry 0: entry 1 is fixed and entry 2 has no translation.
    const int index = states->findText(u"With warnings"_s);
    states->setCurrentIndex(index);
    Q_EMIT states->activated(index);
    QCOMPARE(e.RowCount(), 1);
    // Column 3 of the row holds the original.
    QCOMPARE(e.Row(0)[3], u"The horse"_s);
  }

  void theEditMenuTurnsSpellingOffAndOn() {
    TypeInto(u"kun"_s);
    Tfrm_main& w = editor_->window();
    auto* menu = w.findChild<QMenu*>(u"mnu_spelling"_s);
    QVERIFY(menu);
    // The menu's dictionary actions are looked up after emitting aboutToShow, as when the user
    // opens the menu.
    Q_EMIT menu->aboutToShow();
    QVERIFY(editor_->Action("act_spelling_xx_TEST")->isChecked());
    // Turning spelling off clears the underlines and the strip, and stores false.
    editor_->Action("act_spelling_off")->trigger();
    QVERIFY(!Spelling().Ready());
    QCOMPARE(Underlines(w), QList<Underline>{});
    QCOMPARE(Strip(w), QString());
    QCOMPARE(Setting(u"Spelling"_s).toBool(), false);
    Q_EMIT menu->aboutToShow();
    editor_->Action("act_spelling_xx_TEST")->trigger();
    // Turning it back on loads the dictionary again, so the test waits until it is ready.
    QTRY_VERIFY(Spelling().Ready());
    QCOMPARE(Setting(u"Spelling"_s).toBool(), true);
    // The language's own dictionary is no choice of its own: the language keeps deciding.
    QVERIFY(!Setting(u"SpellingDictionary"_s).isValid());
    QCOMPARE(Underlines(w), (QList<Underline>{{0, 3, kRed}}));
  }

  void aMissingDictionaryIsToldOnceAndNothingIsChecked() {
    // Drops the default editor so a new one can start on language "zz", which has no dictionary.
    FinishEditor();
    StartOn(u"zz"_s);
    Tfrm_main& w = editor_->window();
    TypeInto(u"kun"_s);
    QVERIFY(!Spelling().Ready());
    // The status bar says which dictionary is missing and that spelling is not checked.
    QCOMPARE(w.statusBar()->currentMessage(),
             u"No spelling dictionary \"zz_ZZ\" is installed (Debian package hunspell-zz): spelling is not "
             "checked."_s);
    QCOMPARE(Underlines(w), QList<Underline>{});
    QCOMPARE(Strip(w), QString());
  }

  void theGlossaryPanelOffersTheOriginalsTerms() {
    // The glossary needs no dictionary.
    editor_->Action("act_spelling_off")->trigger();
    const QString file = QString::fromStdString(
        sandbox_->dir().Write("terms.txt", "# game terms\nLegion\tLegie\nRook\tVěž\tthe faction\n"));
    // Choosing the files also stores their paths in the "Glossaries" setting.
    Glossary().UseFiles({file});
    QCOMPARE(Setting(u"Glossaries"_s).toStringList(), QStringList{file});
    TypeInto(QString(), {"The Legion and the Rook", "Nothing here"});
    // The panel numbers the terms of the entry's original in order; Alt+number enters that target.
    QCOMPARE(Glossary().pnl_glossary->text(), u"1. Legion → Legie   2. Rook → Věž"_s);
    editor_->Type(u"Legie a "_s);
    Tfrm_main& w = editor_->window();
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Alt+2 puts the second term's target in at the cursor, as typing it would.
    QTest::keyClick(editor_->window().memo_new, Qt::Key_2, Qt::AltModifier);
    QCOMPARE(editor_->Stored(0), u"Legie a Věž"_s);
    // Both terms are translated, so the strip carries no warning.
    QCOMPARE(Strip(editor_->window()), QString());
    editor_->Select(1);
    // The second entry's original holds no term, so the panel is hidden.
    QVERIFY(Glossary().pnl_glossary->isHidden());
  }

  void aTermLeftUntranslatedIsAWarning() {
    editor_->Action("act_spelling_off")->trigger();
    const QString file = QString::fromStdString(sandbox_->dir().Write("terms.txt", "Legion\tLegie\n"));
    Glossary().UseFiles({file});
    TypeInto(u"tady"_s, {"The Legion", "The Legion again"});
    QCOMPARE(Strip(editor_->window()), u"⚠ Term 'Legion' is not translated as 'Legie'"_s);
    QCOMPARE(Sign(*editor_, 0), u"⚠"_s);
    // A declined form is a form of the term.
    editor_->Key(Qt::Key_A, Qt::ControlModifier);
    editor_->Type(u"Legii"_s);
    QCOMPARE(Strip(editor_->window()), QString());
  }

  void aGlossaryThatCannotBeReadIsLeftOutAtStart() {
    FinishEditor();
    sandbox_ = std::make_unique<Sandbox>();
    const QString good = QString::fromStdString(sandbox_->dir().Write("good.txt", "Legion\tLegie\n"));
    // One listed file does not exist; the setting is written before the editor starts.
    SetSetting(u"Glossaries"_s, QStringList{sandbox_->Path("gone.txt"), good});
    editor_ = std::make_unique<Editor>();
    // The glossaries are read behind the window.
    QTRY_VERIFY(!Glossary().Reading());
    const QString notice = editor_->window().statusBar()->currentMessage();
    QVERIFY2(notice.startsWith(u"A glossary was left out: "_s) && notice.contains(u"gone.txt"_s),
             qPrintable(notice));
    // Only the readable file's single term is loaded.
    QCOMPARE(Glossary().Terms().Terms().size(), std::size_t{1});
    // The setting keeps it: the file may be back next time.
    QCOMPARE(Setting(u"Glossaries"_s).toStringList().size(), 2);
  }

  void theGlossariesDialogAddsAndRefusesABadFile() {
    const QString good = QString::fromStdString(sandbox_->dir().Write("good.txt", "Legion\tLegie\n"));
    const QString bad = QString::fromStdString(sandbox_->dir().Write("bad.txt", "no tab on this line\n"));
    ScriptedPrompts& prompts = editor_->prompts();
    prompts.openAnswers.push_back({good});
    // The scripted dialog clicks Add, which takes the next open answer as the file, and then
    // accepts.
    prompts.onExec = [](QDialog& dialog) {
      dialog.findChild<QPushButton*>(u"btn_add_glossary"_s)->click();
      dialog.accept();
    };
    editor_->Action("act_glossaries")->trigger();
    QCOMPARE(Setting(u"Glossaries"_s).toStringList(), QStringList{good});
    QCOMPARE(Glossary().Terms().Terms().size(), std::size_t{1});
    // A file that is no glossary is refused with its reason; the list stays as it was.
    prompts.openAnswers.push_back({bad});
    editor_->Action("act_glossaries")->trigger();
    // The bad file is refused with one error that names it, and the setting keeps only the good
    // file.
    QCOMPARE(prompts.Errors().size(), 1);
    QVERIFY2(prompts.Errors().first().contains(u"bad.txt"_s), qPrintable(prompts.Errors().first()));
    QCOMPARE(Setting(u"Glossaries"_s).toStringList(), QStringList{good});
    // Removing it empties the list.
    prompts.onExec = [](QDialog& dialog) {
      // Selects every listed glossary so that Remove empties the list.
      auto* list = dialog.findChild<QListWidget*>(u"lst_glossaries"_s);
      list->selectAll();
      dialog.findChild<QPushButton*>(u"btn_remove_glossary"_s)->click();
      dialog.accept();
    };
    editor_->Action("act_glossaries")->trigger();
    QCOMPARE(Setting(u"Glossaries"_s).toStringList(), QStringList{});
    QVERIFY(Glossary().Terms().Empty());
    // Clears the recorded boxes, including the refusal's error, before cleanup.
    prompts.boxes.clear();
  }
};

// Generates main() for this test class; the .moc include supplies its Q_OBJECT code.
QTEST_MAIN(SpellingTest)
#include "test_ui_spelling.moc"
