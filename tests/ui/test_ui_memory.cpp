// The translation memory in the editor: the suggestions under the translation field and Ctrl+1
// to Ctrl+3, "Fill from memory" and its revert, learning at every save, and the find's folded
// originals made as a table opens.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "memory/memory_store.h"
#include "ui/core_texts.h"
#include "ui/entry_editor.h"
#include "ui/find_bar.h"
#include "ui/memory_panel.h"
#include "ui/memory_service.h"
#include "window_fixture.h"

using namespace Qt::StringLiterals;

using namespace quorvel;
using namespace quorvel::test;

namespace {

struct Taught {
  const char* original;
  const char* translation;
  std::int32_t id;
  std::int64_t time = 0;
};

// Teaches the memory the editor reads (under the sandbox's XDG_DATA_HOME) as a script would.
void Teach(std::initializer_list<Taught> pairs) {
  memory::MemoryStore store(memory::MemoryStore::DefaultPath());
  memory::MemoryStore::Writer writer(store);
  for (const Taught& p : pairs)
    writer.Add({"en", "cs", p.original, p.translation, "menus.std", p.id, p.time});
  writer.Commit();
}

struct Learnt {
  std::string original;
  std::string translation;
  std::string origin;
  std::int32_t id;
  bool operator==(const Learnt&) const = default;
};

// What the memory holds, each origin by its file name: the sandbox's folder says nothing.
std::vector<Learnt> MemoryHolds() {
  std::vector<Learnt> pairs;
  const memory::MemoryStore store(memory::MemoryStore::DefaultPath());
  store.ForEach([&](const memory::StoredPair& p) {
    const std::string_view file = p.originFile.substr(p.originFile.find_last_of('/') + 1);
    pairs.push_back({std::string(p.original), std::string(p.translation), std::string(file), p.originId});
  });
  return pairs;
}

}  // namespace

class MemoryTest : public EditorTest {
  Q_OBJECT

 private:
  Tfrm_main& w() { return editor_->window(); }
  MemoryPanel& Panel() { return *w().findChild<MemoryPanel*>(); }
  QStringList PanelLines() {
    QStringList lines;
    if (Panel().isHidden()) return lines;
    for (QLabel* line : Panel().lbl_suggestion)
      if (!line->isHidden()) lines.append(line->text());
    return lines;
  }
  QString Notice() { return w().statusBar()->currentMessage(); }

  // Opens a table with the window shown and active (so that its shortcuts answer), and waits
  // until the memory has been read.
  Editor& Open(std::initializer_list<std::string_view> texts) {
    editor_->Open(sandbox_->Table("en.std", texts));
    w().show();
    w().activateWindow();
    [&] { QVERIFY(QTest::qWaitForWindowActive(&w())); }();
    WaitForMemory();
    return *editor_;
  }
  void WaitForMemory() {
    [&] { QTRY_VERIFY(!w().Memory().Working() && !w().Memory().LookupPending()); }();
  }
  void SelectAndWait(int row) {
    editor_->Select(row);
    // The answer comes from the lookup worker through the event loop.
    WaitForMemory();
  }

 private Q_SLOTS:
  void initTestCase() { InitTestApplication(); }
  void init() { StartEditor(); }
  void cleanup() { FinishEditor(); }

  void thePanelShowsTheSuggestionsOfTheEntryShown() {
    Teach({{"New game", "Nová hra", 17},
           {"Load saved game", "Načíst uloženou hru", 3},
           {"Load the saved game", "Nahrát uloženou hru", 4}});
    Open({"New game", "Load game", "Quit"});
    SelectAndWait(0);
    QCOMPARE(PanelLines(), QStringList({u"100 %  Nová hra  (menus.std:17)"_s}));
    // One word in three differs: 67 %; one in four less alike: 50 %, under the threshold.
    SelectAndWait(1);
    QCOMPARE(PanelLines(), QStringList({u"67 %  Načíst uloženou hru  (menus.std:3)"_s}));
    SelectAndWait(2);
    QVERIFY(Panel().isHidden());
  }

  void ctrlOneToThreePutASuggestionInTheFieldAsAnEdit() {
    Teach({{"Open the door", "Otevři dveře", 1, 1000}, {"Open the doors", "Otevři vrata", 2, 2000}});
    Editor& e = Open({"Open the door", "Close"});
    SelectAndWait(0);
    QCOMPARE(PanelLines().size(), 2);
    w().memo_new->setFocus();
    QTest::keyClick(w().memo_new, Qt::Key_2, Qt::ControlModifier);
    QCOMPARE(e.Translation(), u"Otevři vrata"_s);
    QCOMPARE(e.Stored(0), u"Otevři vrata"_s);
    QVERIFY(e.RowIsRed(0));
    QTest::keyClick(w().memo_new, Qt::Key_1, Qt::ControlModifier);  // over what the field holds
    QCOMPARE(e.Stored(0), u"Otevři dveře"_s);
    // Only two suggestions: Ctrl+3 changes nothing.
    QTest::keyClick(w().memo_new, Qt::Key_3, Qt::ControlModifier);
    QCOMPARE(e.Stored(0), u"Otevři dveře"_s);
    // An edit like any typed one: undone by Ctrl+Z, and stored as it is undone.
    QTest::keyClick(w().memo_new, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(e.Stored(0), u"Otevři vrata"_s);
    // Another entry without suggestions: the keys do nothing there.
    SelectAndWait(1);
    QTest::keyClick(w().memo_new, Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(e.Translation(), QString());
    QVERIFY(!w().MainFile->IsTranslated(1));
  }

  void fillFromMemoryFillsTheUntranslatedEntriesOfTheViewWithExactMatches() {
    Teach({{"New game", "Nová hra", 1}, {"Quit", "Konec", 2}, {"Options", "Možnosti", 3}});
    // Nothing to fill before a table is open; once it is and the memory is read, there is.
    QVERIFY(!editor_->Action("act_fill_from_memory")->isEnabled());
    Editor& e = Open({"New game", "Quit", "Options", "Quit game", "Quit", "New game"});
    QTRY_VERIFY(e.Action("act_fill_from_memory")->isEnabled());
    e.Select(4);
    e.Type(u"Odejít"_s);  // translated already: kept
    // Only the entries the find lists are the view.
    w().findChild<QAction*>(u"act_find"_s)->trigger();
    TFindBar* bar = w().findChild<TFindBar*>();
    bar->edt_find->setText(u"game"_s);
    bar->chk_only_matches->setChecked(true);
    QCOMPARE(e.RowCount(), 3);
    e.Action("act_fill_from_memory")->trigger();
    QCOMPARE(Notice(), u"Filled 2 entries from memory"_s);
    QCOMPARE(e.Stored(0), u"Nová hra"_s);
    QCOMPARE(e.Stored(5), u"Nová hra"_s);
    QVERIFY(!w().MainFile->IsTranslated(1));  // outside the view
    QVERIFY(!w().MainFile->IsTranslated(3));  // "Quit game" is no exact match
    QCOMPARE(e.Stored(4), u"Odejít"_s);
    QVERIFY(e.RowIsRed(0));
    QVERIFY(w().MainFile->Modified());
    QCOMPARE(e.Translation(), u"Nová hra"_s);  // the entry shown was filled too

    bar->chk_only_matches->setChecked(false);
    e.Action("act_fill_from_memory")->trigger();
    QCOMPARE(Notice(), u"Filled 2 entries from memory"_s);  // "Quit" and "Options"
    QCOMPARE(e.Stored(1), u"Konec"_s);
    QCOMPARE(e.Stored(4), u"Odejít"_s);
    e.Action("act_fill_from_memory")->trigger();
    QCOMPARE(Notice(), u"Filled 0 entries from memory"_s);
  }

  void aFilledEntryIsRevertedAsAnyEdit() {
    Teach({{"Yes", "Ano", 1}, {"No", "Ne", 2}});
    Editor& e = Open({"Yes", "No", "Maybe"});
    e.Select(2);
    e.Action("act_fill_from_memory")->trigger();
    QCOMPARE(Notice(), u"Filled 2 entries from memory"_s);
    // Entries selected only after the fill still revert to what they had before it.
    for (int row : {1, 0}) {
      e.Select(row);
      QVERIFY(w().MainFile->IsTranslated(row));
      e.Action("act_revert_entry")->trigger();
      QVERIFY(!w().MainFile->IsTranslated(row));
      QCOMPARE(e.Translation(), QString());
    }
  }

  void oneFilledEntryIsSaidInTheSingular() {
    Teach({{"Yes", "Ano", 1}});
    Editor& e = Open({"Yes", "No"});
    e.Action("act_fill_from_memory")->trigger();
    QCOMPARE(e.Stored(0), u"Ano"_s);
    QCOMPARE(Notice(), u"Filled 1 entry from memory"_s);
  }

  void everySaveTeachesTheMemoryTheTranslatedEntries() {
    Editor& e = Open({"Sword", "Shield", "Axe"});
    e.Select(0);
    e.Type(u"Meč"_s);
    e.Select(2);
    e.Type(u"Sekera"_s);
    e.Action("act_save_file")->trigger();
    WaitForMemory();
    QCOMPARE(MemoryHolds(),
             (std::vector<Learnt>{{"Sword", "Meč", "en.std", 0}, {"Axe", "Sekera", "en.std", 2}}));
    // What was learnt is suggested from now on.
    SelectAndWait(1);
    SelectAndWait(0);
    QCOMPARE(PanelLines(), QStringList({u"100 %  Meč  (en.std:0)"_s}));

    // Switched off, a save teaches nothing.
    QSettings settings;
    settings.setValue(u"General/LearnOnSave"_s, false);
    settings.sync();
    e.Select(1);
    e.Type(u"Štít"_s);
    e.Action("act_save_file")->trigger();
    WaitForMemory();
    QCOMPARE(MemoryHolds().size(), std::size_t{2});
  }

  void aSaveDoesNotTeachTranslationsMadeForOtherEnglish() {
    Editor& e = Open({"Sword", "Shield"});
    // The import's translation of the shield was made for another original: it needs review.
    const QString xml = QString::fromStdString(sandbox_->dir().Write(
        "cs.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<strings>"
        "<block ID=\"0\"><Original>Sword</Original><Translation>Meč</Translation></block>"
        "<block ID=\"1\"><Original>Old shield</Original><Translation>Starý štít</Translation></block>"
        "</strings>"));
    e.prompts().openAnswers = {{xml}};
    e.Action("act_import_xml")->trigger();
    QVERIFY(w().MainFile->NeedsReview(1));
    e.Action("act_save_file")->trigger();
    WaitForMemory();
    QCOMPARE(MemoryHolds(), (std::vector<Learnt>{{"Sword", "Meč", "en.std", 0}}));
    // Looked at and kept (typing clears the mark), it is learnt with the next save.
    e.Select(1);
    e.Type(u"!"_s);
    e.Action("act_save_file")->trigger();
    WaitForMemory();
    QCOMPARE(MemoryHolds().size(), std::size_t{2});
  }

  void aSuggestionForOtherEnglishShowsThatEnglishMarked() {
    Teach({{"Load saved game", "Načíst uloženou hru", 3}, {"New game", "Nová hra", 4}});
    Open({"Load game", "New game"});
    SelectAndWait(0);
    QLabel* english = Panel().lbl_suggestion_original[0];
    QVERIFY(!english->isHidden());
    QCOMPARE(english->text(),
             u"English: Load <span style=\"background-color:#ffd68a; color:#000000;\">saved</span> game"_s);
    QCOMPARE(english->toolTip(), u"Load saved game"_s);
    // Made for this very English: nothing more to say.
    SelectAndWait(1);
    QCOMPARE(PanelLines(), QStringList({u"100 %  Nová hra  (menus.std:4)"_s}));
    QVERIFY(Panel().lbl_suggestion_original[0]->isHidden());
  }

  void aSuggestionForgottenFromItsMenuLeavesTheMemory() {
    Teach({{"New game", "Nova hra", 1, 1000}, {"New game", "Nová hra", 2, 2000}, {"Quit", "Konec", 3}});
    Open({"New game", "Quit"});
    SelectAndWait(0);
    QCOMPARE(PanelLines(),
             QStringList({u"100 %  Nová hra  (menus.std:2)"_s, u"100 %  Nova hra  (menus.std:1)"_s}));

    // The misspelt one, second in the panel, is forgotten through its context menu.
    QLabel* line = Panel().lbl_suggestion[1];
    QTimer::singleShot(0, [] {
      QWidget* menu = QApplication::activePopupWidget();
      QVERIFY(menu);
      QCOMPARE(qobject_cast<QMenu*>(menu)->actions().at(0)->text(), u"Forget this suggestion"_s);
      QTest::keyClick(menu, Qt::Key_Down);
      QTest::keyClick(menu, Qt::Key_Return);
    });
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(2, 2), line->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(line, &event);
    QTRY_COMPARE(Notice(), u"The memory forgot 1 pair"_s);
    WaitForMemory();
    QCOMPARE(MemoryHolds(), (std::vector<Learnt>{{"New game", "Nová hra", "menus.std", 2},
                                                 {"Quit", "Konec", "menus.std", 3}}));
    // The index is made again without it, and the entry shown asked again.
    QTRY_COMPARE(PanelLines(), QStringList({u"100 %  Nová hra  (menus.std:2)"_s}));
  }

  void aFailureToLearnIsSaidAndTheSaveStands() {
    Editor& e = Open({"Sword"});
    // The memory's folder cannot be made: a file stands where it would go.
    const std::string blocked = sandbox_->dir().File("blocked");
    std::ofstream(blocked) << "not a folder";
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(blocked));
    e.Select(0);
    e.Type(u"Meč"_s);
    e.Action("act_save_file")->trigger();
    WaitForMemory();
    QVERIFY(Notice().startsWith(u"The translation memory could not learn this save: "_s));
    QVERIFY(!w().MainFile->Modified());
    QVERIFY(ReadFile(sandbox_->Path("en.std")).find("Meč") != std::string::npos);
    QVERIFY(editor_->prompts().Errors().isEmpty());
  }

  void theSameOriginalTranslatedTwoWaysWarnsAtBothEntries() {
    Editor& e = Open({"Legion", "Sword", "Legion", "Legion"});
    TableSession& session = w().Session();
    e.Select(0);
    e.Type(u"Legie"_s);
    QVERIFY(!session.HasWarnings(0));
    e.Select(2);
    e.Type(u"Legion"_s);
    // The other entry's warning follows an edit of this one.
    QCOMPARE(WarningsLine(session.WarningsOf(0)), u"also translated as 'Legion' in entry 2"_s);
    QCOMPARE(WarningsLine(session.WarningsOf(2)), u"also translated as 'Legie' in entry 0"_s);
    QCOMPARE(w().lbl_warnings->toolTip(), u"also translated as 'Legie' in entry 0"_s);
    QVERIFY(!session.HasWarnings(1));
    QVERIFY(!session.HasWarnings(3));  // untranslated: it differs from nothing

    auto* states = w().findChild<QComboBox*>(u"cmb_state"_s);
    const int withWarnings = states->findText(u"With warnings"_s);
    states->setCurrentIndex(withWarnings);
    Q_EMIT states->activated(withWarnings);
    QCOMPARE(e.RowCount(), 2);

    // Made alike, neither warns any more.
    e.Select(1);  // entry 2
    QCOMPARE(e.Original(), u"Legion"_s);
    e.Key(Qt::Key_End, Qt::ControlModifier);
    e.Key(Qt::Key_Backspace);
    e.Key(Qt::Key_Backspace);
    e.Type(u"e"_s);
    QCOMPARE(e.Stored(2), u"Legie"_s);
    QVERIFY(!session.HasWarnings(0));
    QVERIFY(!session.HasWarnings(2));
  }

  void aFillThatMakesTranslationsDifferWarnsOnceTheTableIsChecked() {
    Teach({{"Quit", "Konec", 1}});
    Editor& e = Open({"Quit", "Quit"});
    e.Select(1);
    e.Type(u"Odejít"_s);
    e.Action("act_fill_from_memory")->trigger();
    QCOMPARE(e.Stored(0), u"Konec"_s);
    QTRY_VERIFY(w().Session().WarningsComplete());
    QCOMPARE(WarningsLine(w().Session().WarningsOf(1)), u"also translated as 'Konec' in entry 0"_s);
    QCOMPARE(WarningsLine(w().Session().WarningsOf(0)), u"also translated as 'Odejít' in entry 1"_s);
  }

  void findUsesTheOriginalsOfTheTableOpenNow() {
    // The originals are folded on a worker as a table opens; closing at once must wait for it,
    // and the next table's find must see that table's originals.
    editor_->Open(sandbox_->Table("a.std", {"Žlutý kůň", "Pes"}));
    editor_->Action("act_close_file")->trigger();
    Editor& e = Open({"Kočka", "Zlutoucky KUN"});
    w().findChild<QAction*>(u"act_find"_s)->trigger();
    TFindBar* bar = w().findChild<TFindBar*>();
    bar->edt_find->setText(u"kůň"_s);
    bar->chk_only_matches->setChecked(true);
    QCOMPARE(e.RowCount(), 1);
    QCOMPARE(e.Original(), u"Zlutoucky KUN"_s);
  }
};

QTEST_MAIN(MemoryTest)
#include "test_ui_memory.moc"
