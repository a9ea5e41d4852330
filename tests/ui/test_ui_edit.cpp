// Browsing and editing: every change of the translation memo is stored at once.
#include <QComboBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>

#include "model/unt_translation.h"
#include "window_fixture.h"

using namespace Qt::StringLiterals;

using namespace quorvel;
using namespace quorvel::test;

// Fixture for browsing and editing: init starts a fresh editor for every test function and cleanup
// finishes it, so no table, selection or undo history carries over between tests; editor_ and
// sandbox_ come from EditorTest.
class EditTest : public EditorTest {
  Q_OBJECT

 private:
  // Opens a table whose originals are "zero", "one" and "two", so entry ids 0 to 2 match rows 0 to
  // 2, and returns the editor so a test can keep using it.
  Editor& OpenThree() {
    editor_->Open(sandbox_->Table("en.std", {"zero", "one", "two"}));
    return *editor_;
  }

 private Q_SLOTS:
  void initTestCase() { InitTestApplication(); }
  void init() { StartEditor(); }
  void cleanup() { FinishEditor(); }

  // Each single key click must reach the store and mark the entry edited and the file modified at
  // once, without leaving the row.
  void typingStoresEveryKeystroke() {
    Editor& e = OpenThree();
    e.Select(1);
    QVERIFY(!e.window().MainFile->Modified());
    const QStringList expected = {u"a"_s, u"ab"_s, u"abc"_s};
    for (int i = 0; i < expected.size(); ++i) {
      // expected[i].back() is the last letter of each prefix, so the clicks add "a", then "b",
      // then "c", and after each one the stored text equals that prefix.
      QTest::keyClick(e.window().memo_new, expected[i].back().toLatin1());
      QCOMPARE(e.Stored(1), expected[i]);
      QVERIFY(e.window().MainFile->EntryAt(1).Edited);
      QVERIFY(e.window().MainFile->Modified());
    }
    // The row's columns, as asserted here, are the id, the edit mark "*", a "0" column and the
    // original; the untouched row 0 has an empty mark and is not red.
    QCOMPARE(e.Row(1), (QStringList{u"1"_s, u"*"_s, u"0"_s, u"one"_s}));
    QVERIFY(e.RowIsRed(1));
    QCOMPARE(e.Row(0), (QStringList{u"0"_s, u""_s, u"0"_s, u"zero"_s}));
    QVERIFY(!e.RowIsRed(0));
  }

  // What the field shows is what is saved: emptied, the entry has no translation and the save
  // writes its original.
  void emptyingTheFieldTakesTheTranslationOut_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("selectAll");
    QTest::addRow("a letter typed and erased") << u"x"_s << false;
    QTest::addRow("a word erased key by key") << u"abc"_s << false;
    QTest::addRow("all of it selected and deleted") << u"xyz"_s << true;
  }
  // An emptied field must leave entry 1 with no stored string, not edited, not counted as
  // translated, and with an empty mark in the list.
  void emptyingTheFieldTakesTheTranslationOut() {
    QFETCH(QString, typed);
    QFETCH(bool, selectAll);
    Editor& e = OpenThree();
    e.Select(1);
    e.Type(typed);
    QCOMPARE(e.Stored(1), typed);
    if (selectAll) {
      e.Key(Qt::Key_A, Qt::ControlModifier);
      e.Key(Qt::Key_Delete);
    } else {
      // One Backspace per typed character empties the field exactly; for "abc" that is three
      // presses.
      for (int i = 0; i < typed.size(); ++i) e.Key(Qt::Key_Backspace);
    }
    QCOMPARE(e.Translation(), QString());
    QVERIFY(!e.window().MainFile->HasFakeString(1));
    QVERIFY(!e.window().MainFile->EntryAt(1).Edited);
    QCOMPARE(e.window().MainFile->TranslatedCount(), std::size_t(0));
    QCOMPARE(e.Row(1)[1], QString());

    // The path is read before saving, and the file is then read again from disk by a new
    // TMainFile, so the check sees what the save wrote: the original "one" for entry 1.
    const QString path = QString::fromStdString(e.window().MainFile->FileName());
    e.Action("act_save_file")->trigger();
    QCOMPARE(TMainFile(path.toStdString()).EntryAt(1).ItemText, std::string_view("one"));
  }

  // No row is selected here, so the typing goes to row 0, the row OpenThree leaves selected;
  // Return must be stored as a single "\n".
  void lineBreaksAreStoredAsLf() {
    Editor& e = OpenThree();
    e.Type(u"one"_s);
    e.Key(Qt::Key_Return);
    e.Type(u"two"_s);
    QCOMPARE(e.window().MainFile->GetFakeString(0), std::string_view("one\ntwo"));
    // Leaving for row 2 and coming back reloads the field from the store, and the two blocks show
    // the line break survived the reload.
    e.Select(2);
    QCOMPARE(e.Translation(), QString());
    e.Select(0);
    QCOMPARE(e.Translation(), u"one\ntwo"_s);
    QCOMPARE(e.window().memo_new->document()->blockCount(), 2);
  }

  // Three typed letters go away with one Ctrl+Z, which also removes the stored string;
  // Ctrl+Shift+Z brings back both field and store.
  void typingIsOneUndoStepAndUndoIsAnEdit() {
    Editor& e = OpenThree();
    e.Type(u"abc"_s);
    e.Key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(e.Translation(), QString());
    QVERIFY(!e.window().MainFile->HasFakeString(0));
    e.Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(e.Translation(), u"abc"_s);
    QCOMPARE(e.Stored(0), u"abc"_s);

    // The Edit menu offers both, and they work from the list as well.
    auto* menu = e.window().findChild<QMenu*>(u"mnu_edit"_s);
    QVERIFY(menu->actions().contains(e.Action("act_undo")));
    QVERIFY(menu->actions().contains(e.Action("act_redo")));
    QCOMPARE(e.Action("act_undo")->text(), u"Undo"_s);
    QCOMPARE(e.Action("act_redo")->text(), u"Redo"_s);
    // With the list focused, ActionList1Update runs before each trigger, so undo and redo are used
    // from the list rather than from the field.
    e.window().ListView_ID->setFocus();
    e.window().ActionList1Update();
    e.Action("act_undo")->trigger();
    QCOMPARE(e.Stored(0), QString());
    e.window().ActionList1Update();
    e.Action("act_redo")->trigger();
    QCOMPARE(e.Stored(0), u"abc"_s);

    // A new entry starts a new history.
    e.Select(1);
    e.window().ActionList1Update();
    QVERIFY(!e.window().ActionEnabled(e.Action("act_undo")));
  }

  // Entry 0's "ab" can still be undone after a visit to entry 1, and undo in entry 1 then clears
  // only entry 1, leaving entry 0's text.
  void eachEntryKeepsItsHistoryWhileTheTableIsOpen() {
    Editor& e = OpenThree();
    e.Type(u"ab"_s);
    e.Select(1);
    e.Type(u"x"_s);
    e.Select(0);
    QCOMPARE(e.Translation(), u"ab"_s);
    e.Key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(e.Translation(), QString());
    QCOMPARE(e.Stored(0), QString());
    e.Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(e.Stored(0), u"ab"_s);
    e.Select(1);
    e.Key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(e.Stored(1), QString());
    QCOMPARE(e.Stored(0), u"ab"_s);

    // Changed while away (here cleared by an import), the entry's history would undo into
    // another text: it is gone.
    e.Select(0);
    e.Type(u"c"_s);
    e.Select(2);
    const QString xml = QString::fromStdString(sandbox_->dir().Write(
        "fix.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<strings><block ID=\"0\"><Original>zero"
        "</Original><Translation>nula</Translation></block></strings>"));
    // The queued answer makes the import's file dialog return the XML path without showing a
    // dialog.
    e.prompts().openAnswers = {{xml}};
    e.Action("act_import_xml")->trigger();
    e.Select(0);
    QCOMPARE(e.Translation(), u"nula"_s);
    e.window().ActionList1Update();
    QVERIFY(!e.window().ActionEnabled(e.Action("act_undo")));

    // Another table starts without histories.
    e.Select(1);
    e.Type(u"y"_s);
    // The queued Yes answers the discard question, so the close goes through with the unsaved "y".
    e.prompts().confirmAnswers.push_back(QMessageBox::Yes);  // the changes go
    e.Action("act_close_file")->trigger();
    QVERIFY(!e.window().MainFile);
    // A freshly opened table gives entry 1 no history, even though entry 1 of the closed table had
    // one.
    e.Open(sandbox_->Table("other.std", {"one", "two"}));
    e.Select(1);
    e.window().ActionList1Update();
    QVERIFY(!e.window().ActionEnabled(e.Action("act_undo")));
  }

  // A very long line is laid out in pieces, yet what comes back from the field is the text
  // itself: no line break where a piece ends, and no-break spaces stay what they are.
  void longLinesAndNoBreakSpacesComeBackAsTheyWere_data() {
    QTest::addColumn<QString>("text");
    QString longLine;
    // i % 26 cycles the letters: i = 0 gives 'a', 25 gives 'z', 26 gives 'a' again.
    for (int i = 0; i < 30000; ++i) longLine.append(QChar(u'a' + i % 26));
    QTest::addRow("a long line") << longLine;
    QTest::addRow("a long line between short ones") << u"first\n"_s + longLine + u"\nlast"_s;
    QTest::addRow("a long line ending in a surrogate pair")
        << longLine.left(1023) + QString::fromUtf8("😀") + longLine;
    QTest::addRow("no-break spaces") << QString::fromUtf8("100\u00a0km\nx\u00a0y");
  }
  void longLinesAndNoBreakSpacesComeBackAsTheyWere() {
    QFETCH(QString, text);
    Editor& e = OpenThree();
    // The text goes into the session directly, not through the field; appending "!" at the end
    // then makes the field hand its whole content back, so the comparison checks the round trip.
    e.window().Session().StoreTranslation(1, text.toStdString());
    e.Select(1);
    e.window().memo_new->moveCursor(QTextCursor::End);
    e.Type(u"!"_s);
    QCOMPARE(e.Stored(1), text + u"!"_s);
    // Only for the rows holding the long line, the field's document must have more than 20 blocks,
    // while the stored text above still came back without any line break.
    if (text.size() > 20000) QVERIFY(e.window().memo_new->document()->blockCount() > 20);
  }

  // The window is shown so key clicks reach the list; End from row 1 goes to row 2 and Home to row
  // 0, and the original field follows each move.
  void homeAndEndInTheListGoToTheFirstAndLastRow() {
    Editor& e = OpenThree();
    e.window().show();
    QTableView* list = e.window().ListView_ID;
    list->setFocus();
    e.Select(1);
    QTest::keyClick(list, Qt::Key_End);
    QCOMPARE(e.window().SelectedRow(), 2);
    QCOMPARE(e.Original(), u"two"_s);
    QTest::keyClick(list, Qt::Key_Home);
    QCOMPARE(e.window().SelectedRow(), 0);
    QCOMPARE(e.Original(), u"zero"_s);
  }

  // Selecting rows 1, 2, 0 and 2 in turn must leave the file unmodified and all three entries
  // unedited.
  void browsingStoresNothing() {
    Editor& e = OpenThree();
    for (int row : {1, 2, 0, 2}) e.Select(row);
    QVERIFY(!e.window().MainFile->Modified());
    for (int id = 0; id < 3; ++id) QVERIFY(!e.window().MainFile->EntryAt(id).Edited);

    // Showing a stored translation is not an edit either.
    e.window().Session().StoreTranslations({{1, "eins"}});
    e.window().Session().MarkUnmodified();
    e.Select(1);
    QCOMPARE(e.Translation(), u"eins"_s);
    e.Select(0);
    QVERIFY(!e.window().MainFile->Modified());
    QVERIFY(!e.window().MainFile->EntryAt(0).Edited);
  }

  // Text typed into row 2 stays stored after moving to row 0, comes back on return, and row 2 is
  // then the last entry; the status still reads "3/3".
  void storedTranslationComesBackOnReturn() {
    Editor& e = OpenThree();
    e.Select(2);
    e.Type(u"deux"_s);
    e.Select(0);
    QCOMPARE(e.Original(), u"zero"_s);
    QCOMPARE(e.Translation(), QString());
    e.Select(2);
    QCOMPARE(e.Original(), u"two"_s);
    QCOMPARE(e.Translation(), u"deux"_s);
    QCOMPARE(e.window().LastEntry(), 2);
    QCOMPARE(e.window().StatusText(0), u"3/3"_s);
  }

  // Without a table, typing in the field neither creates a file nor shows an error; an empty table
  // has no row for typed text to go to, so the file stays unmodified.
  void typingWithoutATableOrRowStoresNothing() {
    Editor& e = *editor_;
    e.Type(u"loose"_s);
    QVERIFY(!e.window().MainFile);
    QVERIFY(e.prompts().Errors().isEmpty());

    e.Open(sandbox_->Table("empty.std", {}));
    e.Type(u"nothing to attach to"_s);
    QVERIFY(!e.window().MainFile->Modified());
    QVERIFY(e.prompts().Errors().isEmpty());
  }

  // Row 2 is selected before each choice so the reset to row 0 is visible; activated is emitted by
  // hand because setCurrentIndex alone does not emit it.
  void typeFilterRebuildsTheListAndSelectsRowZero() {
    Editor& e = OpenThree();
    e.Select(2);
    QComboBox* combo = e.window().cmb_types;
    for (int index : {0, 1}) {
      e.Select(2);
      combo->setCurrentIndex(index);
      Q_EMIT combo->activated(index);
      QCOMPARE(e.RowCount(), 3);  // .std entries carry no type, so every choice lists them all
      QCOMPARE(e.window().SelectedRow(), 0);
      QCOMPARE(e.Original(), u"zero"_s);
    }
  }

  // A from of -1 means no row is selected: next then goes to row 0 and last to row 2.
  void navigationActions_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("to");
    QTest::newRow("first from 2") << 2 << "act_first" << 0;
    QTest::newRow("previous from 2") << 2 << "act_prev" << 1;
    QTest::newRow("next from 0") << 0 << "act_next" << 1;
    QTest::newRow("next from none") << -1 << "act_next" << 0;
    QTest::newRow("last from 0") << 0 << "act_last" << 2;
    QTest::newRow("last from none") << -1 << "act_last" << 2;
  }
  void navigationActions() {
    QFETCH(int, from);
    QFETCH(QString, action);
    QFETCH(int, to);
    Editor& e = OpenThree();
    // For -1 the selection is cleared instead of selecting a row.
    if (from >= 0)
      e.Select(from);
    else
      e.window().ListView_ID->selectionModel()->clearSelection();
    // The action name is passed as a Latin-1 char string built from the data row.
    e.Action(action.toLatin1().constData())->trigger();
    QCOMPARE(e.window().SelectedRow(), to);
    // The expected original is looked up by the target row, and the last entry must follow it.
    QCOMPARE(e.Original(), QStringList({u"zero"_s, u"one"_s, u"two"_s})[to]);
    QCOMPARE(e.window().LastEntry(), to);
  }

  // The window is shown and made active first; then a click inside the original field must select
  // its whole text, and QTRY_COMPARE waits until it does.
  void clickingTheOriginalSelectsItAll() {
    Editor& e = *editor_;
    e.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&e.window()));
    e.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&e.window()));
    e.Open(sandbox_->Table("en.std", {"a long original text"}));
    QPlainTextEdit* memo = e.window().memo_org;
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
    QTRY_COMPARE(memo->textCursor().selectedText(), u"a long original text"_s);
  }
};

QTEST_MAIN(EditTest)
#include "test_ui_edit.moc"
