// The translator's loop: done and next, going to untranslated entries, copy, clear and revert,
// the find bar, the state filter and the progress panel. Every shortcut is pressed once with the
// focus in the list and once in the translation field.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

#include "ui/find_bar.h"
#include "window_fixture.h"

using namespace Qt::StringLiterals;

using namespace quorvel;
using namespace quorvel::test;

// Each test function runs twice, once for each row of initTestCase_data, and reads that row's
// inField value through Focus(). init starts a new editor before every test and cleanup finishes
// it, so no table, filter or find bar carries over from one test to the next.
class LoopTest : public EditorTest {
  Q_OBJECT

 private:
  Tfrm_main& w() { return editor_->window(); }

  // Opens a table and shows the window, active, so that its shortcuts answer.
  Editor& Open(std::initializer_list<std::string_view> texts) {
    editor_->Open(sandbox_->Table("en.std", texts));
    w().show();
    w().activateWindow();
    // On failure QVERIFY returns from the function it sits in. Wrapping it in a void lambda lets
    // Open keep its Editor& return type; a failed wait still records the failure.
    [&] { QVERIFY(QTest::qWaitForWindowActive(&w())); }();
    return *editor_;
  }

  // The widget the focus is put in: the list or the translation field, by the test's data.
  QWidget* Focus() {
    // QFETCH_GLOBAL reads the column declared in initTestCase_data, so this helper works only
    // inside a test function run for one of those rows.
    QFETCH_GLOBAL(bool, inField);
    // Both branches are cast to QWidget* so that the conditional operator has one common type.
    QWidget* target = inField ? static_cast<QWidget*>(w().memo_new) : static_cast<QWidget*>(w().ListView_ID);
    target->setFocus();
    return target;
  }

  void Press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(target, key, modifiers);
  }

  // Returns -1 when no row is selected. Otherwise it maps the view row through MainFile to the
  // entry's ID, which differs from the row once a filter hides entries.
  int SelectedId() {
    const int r = w().SelectedRow();
    return r < 0 ? -1 : w().MainFile->ViewItemAt(r).ID;
  }
  QString Message() { return w().findChild<QLabel*>(u"StatusBar_Message"_s)->text(); }
  QString Progress() { return w().findChild<QLabel*>(u"StatusBar_Panel2"_s)->text(); }
  TFindBar* Bar() { return w().findChild<TFindBar*>(); }
  QComboBox* States() { return w().findChild<QComboBox*>(u"cmb_state"_s); }
  // setCurrentIndex alone does not emit activated, which Qt emits only on user choice. The signal
  // is sent by hand so that the window reacts as if the user had picked the state.
  void ChooseState(const QString& caption) {
    const int index = States()->findText(caption);
    QVERIFY(index >= 0);
    States()->setCurrentIndex(index);
    Q_EMIT States()->activated(index);
  }
  // Column 0 of each listed row holds the entry ID, so the result gives the IDs in the order the
  // filtered list shows them.
  QList<int> ListedIds() {
    QList<int> ids;
    for (int row = 0; row < editor_->RowCount(); ++row) ids.append(editor_->Row(row)[0].toInt());
    return ids;
  }
  // Translates an entry as an import or a fill would: one change of the table, not a keystroke.
  void Translate(int id, const char* text) { w().Session().StoreTranslations({{id, text}}); }

 private Q_SLOTS:
  // Two rows: every test runs first with the focus in the list, then with it in the translation
  // field.
  void initTestCase_data() {
    QTest::addColumn<bool>("inField");
    QTest::newRow("focus in list") << false;
    QTest::newRow("focus in field") << true;
  }
  void initTestCase() { InitTestApplication(); }
  void init() { StartEditor(); }
  void cleanup() { FinishEditor(); }

  // Entry 2 is translated before anything is pressed, so the expected stops are 1 and then 3,
  // never 2.
  void doneAndNextGoesToTheNextUntranslatedEntryAndIntoTheField() {
    Editor& e = Open({"a", "b", "c", "d"});
    Translate(2, "C");
    e.Type(u"A"_s);
    // The "A" typed into entry 0 stays stored, and the selection moves to the first untranslated
    // entry after it.
    Press(Focus(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(SelectedId(), 1);
    QVERIFY(w().memo_new->hasFocus());
    e.Type(u"B"_s);
    QCOMPARE(e.Stored(1), u"B"_s);
    // The keypad's Enter with Ctrl does the same, skipping the translated entry 2.
    Press(Focus(), Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    QCOMPARE(SelectedId(), 3);
    QVERIFY(w().memo_new->hasFocus());
    e.Type(u"D"_s);
    // Entry 0 was translated first, so nothing is left: the selection stays.
    Press(Focus(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(SelectedId(), 3);
    QCOMPARE(Message(), u"Every entry has a translation"_s);
  }

  // Entry 0 has "A" and entry 1 has an empty translation. Starting from entry 2, the search for an
  // untranslated entry has to wrap past the end to reach 1.
  void doneAndNextWrapsOnceAndPutsTheCursorAtTheEnd() {
    Editor& e = Open({"a", "b", "c"});
    Translate(1, "");  // an empty translation counts as none
    Translate(0, "A");
    e.Select(2);
    e.Type(u"C"_s);
    Press(Focus(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(SelectedId(), 1);
    e.Type(u"x"_s);
    QCOMPARE(e.Stored(1), u"x"_s);
    e.Select(0);
    Press(Focus(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(SelectedId(), 0);  // every entry translated
    e.Select(1);
    // Clearing entry 1 while it is selected, then moving to entry 0, leaves exactly one
    // untranslated entry for the next press to reach.
    w().Session().ClearTranslation(1);
    e.Select(0);
    Press(Focus(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(SelectedId(), 1);
    QVERIFY(w().memo_new->textCursor().atEnd());
  }

  void untranslatedAndEntrySteppingKeepTheFocus() {
    Editor& e = Open({"a", "b", "c", "d", "e"});
    Translate(1, "B");
    Translate(3, "D");
    e.Select(2);
    QWidget* target = Focus();
    // After each key this checks three things: the selection reached the expected ID, the focus
    // stayed on the same widget, and, in the field, the cursor sits at the end of the text.
    const auto step = [&](Qt::Key key, Qt::KeyboardModifiers modifiers, int expected) {
      Press(target, key, modifiers);
      QCOMPARE(SelectedId(), expected);
      QVERIFY(target->hasFocus());
      if (target == w().memo_new) QVERIFY(w().memo_new->textCursor().atEnd());
    };
    // Ctrl+Shift+arrows visit only the untranslated entries 0, 2 and 4, wrapping at either end.
    // Alt+arrows step through every entry and stop at the first and last rows.
    step(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier, 4);
    step(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier, 0);  // wrapped
    step(Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier, 4);
    step(Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier, 2);
    step(Qt::Key_Down, Qt::AltModifier, 3);
    // Landing on entry 3 shows its stored translation in the field.
    QCOMPARE(e.Translation(), u"D"_s);
    step(Qt::Key_Down, Qt::AltModifier, 4);
    step(Qt::Key_Down, Qt::AltModifier, 4);  // the last row stays
    step(Qt::Key_Up, Qt::AltModifier, 3);
    // Nothing was stored by moving.
    QCOMPARE(w().MainFile->TranslatedCount(), std::size_t(2));
  }

  void goToEntryAsksForAnIdAndClearsTheFiltersThatHideIt() {
    Editor& e = Open({"a", "b", "c", "d"});
    Translate(3, "D");
    // The Translated filter hides entry 2. Going to it therefore has to reset the state box to all
    // entries before entry 2 can be selected.
    ChooseState(u"Translated"_s);
    QCOMPARE(ListedIds(), QList<int>({3}));
    QString title;
    // onExec receives the dialog that Ctrl+G opens. This handler records its title, sets its spin
    // box to ID 2 and accepts it.
    e.prompts().onExec = [&](QDialog& dialog) {
      title = dialog.windowTitle();
      dialog.findChild<QSpinBox*>()->setValue(2);
      dialog.accept();
    };
    Press(Focus(), Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(title, u"Go to entry"_s);
    QCOMPARE(SelectedId(), 2);
    QCOMPARE(States()->currentText(), u"All entries"_s);
    QCOMPARE(editor_->RowCount(), 4);
    // Entry 2's original is "c", which confirms that the fields show the entry gone to.
    QCOMPARE(e.Original(), u"c"_s);

    // Cancelled: nothing moves.
    e.prompts().onExec = [](QDialog& dialog) { dialog.reject(); };
    Press(Focus(), Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(SelectedId(), 2);
  }

  void copyOriginalStoresItAsAnEdit() {
    // The original holds a CRLF pair, but the stored copy has only "\n", so copying turns CRLF
    // into LF.
    Editor& e = Open({"one\r\ntwo", "b"});
    Press(Focus(), Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(e.Stored(0), u"one\ntwo"_s);
    QVERIFY(w().MainFile->EntryAt(0).Edited);
    QVERIFY(w().MainFile->Modified());
    QCOMPARE(e.Translation(), u"one\ntwo"_s);
    // Qt's own undo still works in the field and stores what it gives back.
    e.Type(u"!"_s);
    QCOMPARE(e.Stored(0), u"one\ntwo!"_s);
    // Ctrl+Z takes away only the typed "!", and the copied text is stored again.
    e.Key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(e.Stored(0), u"one\ntwo"_s);
  }

  void clearTranslationTakesItOut() {
    Editor& e = Open({"a", "b"});
    e.Type(u"x"_s);
    // One translated entry of two gives 50 %.
    QCOMPARE(Progress(), u"Translated 1 of 2 (50 %)"_s);
    // The session is marked unmodified first, so the Modified check after the clear shows that the
    // clear alone set it.
    w().Session().MarkUnmodified();
    Press(Focus(), Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!w().MainFile->HasFakeString(0));
    QVERIFY(!w().MainFile->EntryAt(0).Edited);
    QVERIFY(w().MainFile->Modified());
    QCOMPARE(e.Translation(), QString());
    // Column 1 of the row is the translation as the list shows it.
    QCOMPARE(e.Row(0)[1], QString());
    QCOMPARE(Progress(), u"Translated 0 of 2 (0 %)"_s);
  }

  void revertEntryGivesBackWhatItHadWhenSelected() {
    Editor& e = Open({"a", "b"});
    Translate(1, "old");
    e.Select(1);
    // The cursor is moved to the end so that the typed text is appended to "old" rather than
    // inserted before it.
    w().memo_new->moveCursor(QTextCursor::End);
    e.Type(u" and new"_s);
    QCOMPARE(e.Stored(1), u"old and new"_s);
    // Ctrl+R restores "old", the text entry 1 held when it was selected, not an empty translation.
    Press(Focus(), Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(e.Stored(1), u"old"_s);
    QCOMPARE(e.Translation(), u"old"_s);

    e.Select(0);  // had none
    e.Type(u"new"_s);
    Press(Focus(), Qt::Key_R, Qt::ControlModifier);
    QVERIFY(!w().MainFile->HasFakeString(0));
    QVERIFY(!w().MainFile->EntryAt(0).Edited);
    QCOMPARE(e.Translation(), QString());
    // Entry 1 still holds "old", so the count stays at 1 of 2.
    QCOMPARE(Progress(), u"Translated 1 of 2 (50 %)"_s);
  }

  void findGoesToMatchesWrapsAndSaysNotFound() {
    // The search "kun" without match case must hit both "kůň" and "Kůň", so matching ignores case
    // and diacritics alike.
    Editor& e = Open({"Žluťoučký kůň", "plain", "Kůň zase", "nic"});
    Translate(3, "ZLUTY");
    QWidget* target = Focus();
    Press(target, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(!Bar()->isHidden());
    QVERIFY(Bar()->edt_find->hasFocus());
    QTest::keyClicks(Bar()->edt_find, u"kun"_s);
    QTest::keyClick(Bar()->edt_find, Qt::Key_Return);
    // The search starts after the selected entry 0. The first match is therefore entry 2, and
    // entry 0 is reached only by wrapping.
    QCOMPARE(SelectedId(), 2);
    QCOMPARE(Message(), QString());
    target->setFocus();
    Press(target, Qt::Key_F3);
    // F3 from entry 2 finds no later match, so it wraps to entry 0 and reports it in the status
    // bar.
    QCOMPARE(SelectedId(), 0);
    QCOMPARE(Message(), u"Search wrapped"_s);
    QVERIFY(target->hasFocus());
    // Shift+F3 searches backward from entry 0 and wraps to entry 2, with the same message.
    Press(target, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(SelectedId(), 2);
    QCOMPARE(Message(), u"Search wrapped"_s);

    // Translations are searched too, unless only originals are asked for.
    Bar()->edt_find->setText(u"zluty"_s);
    Press(target, Qt::Key_F3);
    // Only entry 3's translation "ZLUTY" matches; its original "nic" does not.
    QCOMPARE(SelectedId(), 3);
    Bar()->cmb_find_in->setCurrentIndex(0);  // Original
    Press(target, Qt::Key_F3);
    // Limited to originals, nothing matches, and the selection stays on entry 3.
    QCOMPARE(SelectedId(), 3);
    QCOMPARE(Message(), u"Not found"_s);

    // With the case counting, diacritics count too.
    Bar()->cmb_find_in->setCurrentIndex(2);
    Bar()->chk_match_case->setChecked(true);
    // With match case ticked, "kůň" matches entry 0 exactly, while the unaccented "kun" below no
    // longer matches anything.
    Bar()->edt_find->setText(u"kůň"_s);
    Press(target, Qt::Key_F3);
    QCOMPARE(SelectedId(), 0);
    Bar()->edt_find->setText(u"kun"_s);
    Press(target, Qt::Key_F3);
    QCOMPARE(Message(), u"Not found"_s);
    QCOMPARE(SelectedId(), 0);

    Bar()->edt_find->setFocus();
    QTest::keyClick(Bar()->edt_find, Qt::Key_Escape);
    QVERIFY(Bar()->isHidden());
    // Q_UNUSED silences the unused-variable warning for e, which this test never reads.
    Q_UNUSED(e);
  }

  void theStateFilterAndTheFindOptionsHaveKeys() {
    Editor& e = Open({"apple", "banana", "cherry"});
    Translate(1, "banán");
    e.Select(0);
    // Ctrl+L opens the state box's popup. Hiding the popup leaves the focus in the box itself.
    Press(Focus(), Qt::Key_L, Qt::ControlModifier);
    QVERIFY(States()->view()->isVisible());
    States()->hidePopup();
    QVERIFY(States()->hasFocus());
    // Closed, the arrows choose a state at once.
    QTest::keyClick(States(), Qt::Key_Down);
    // One step down from the starting state selects Untranslated, which hides the translated entry
    // 1.
    QCOMPARE(States()->currentText(), u"Untranslated"_s);
    QCOMPARE(ListedIds(), QList<int>({0, 2}));

    QWidget* target = Focus();
    Press(target, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(!Bar()->isHidden());
    Bar()->edt_find->setText(u"a"_s);
    // The focus is set again because opening the find bar moved it to the find field.
    target = Focus();
    Press(target, Qt::Key_C, Qt::AltModifier);
    QVERIFY(Bar()->chk_match_case->isChecked());
    Press(target, Qt::Key_O, Qt::AltModifier);
    QVERIFY(Bar()->chk_only_matches->isChecked());
    // Of the untranslated entries, "apple" contains "a" and "cherry" does not, so only entry 0
    // remains listed.
    QCOMPARE(ListedIds(), QList<int>({0}));
    // The check box's tooltip shows its Alt+O shortcut in the platform's native text.
    QCOMPARE(Bar()->chk_only_matches->toolTip(),
             QKeySequence(Qt::ALT | Qt::Key_O).toString(QKeySequence::NativeText));
    // Typed into the field, they change nothing there.
    QCOMPARE(e.Translation(), QString());
  }

  void filtersCombineAndKeepTheSelection() {
    Editor& e = Open({"apple", "banana", "cherry", "grape", "avocado"});
    Translate(1, "banán");
    Translate(3, "hrozen");
    e.Select(2);
    ChooseState(u"Untranslated"_s);
    QCOMPARE(ListedIds(), QList<int>({0, 2, 4}));
    // The state filter keeps entry 2 in view, and "3/5" reads as listed entries over all entries.
    QCOMPARE(SelectedId(), 2);  // still in view: still selected
    QCOMPARE(w().StatusText(0), u"3/5"_s);

    Press(Focus(), Qt::Key_F, Qt::ControlModifier);
    Bar()->edt_find->setText(u"a"_s);
    Bar()->chk_only_matches->setChecked(true);
    QCOMPARE(ListedIds(), QList<int>({0, 4}));
    QCOMPARE(SelectedId(), 0);  // entry 2 left the view: the first row

    ChooseState(u"Translated"_s);
    QCOMPARE(ListedIds(), QList<int>({1, 3}));
    // "hroz" occurs only in entry 3's translation, so the only-matches filter also looks in
    // translations.
    Bar()->edt_find->setText(u"hroz"_s);  // found in the translation
    QCOMPARE(ListedIds(), QList<int>({3}));
    // Closing the bar drops its filter.
    Bar()->edt_find->setFocus();
    QTest::keyClick(Bar()->edt_find, Qt::Key_Escape);
    QCOMPARE(ListedIds(), QList<int>({1, 3}));
    ChooseState(u"All entries"_s);
    QCOMPARE(editor_->RowCount(), 5);
    ChooseState(u"Edited"_s);
    // Entries 1 and 3, translated through Translate, count as edited.
    QCOMPARE(ListedIds(), QList<int>({1, 3}));
  }

  void aJustTranslatedEntryStaysUntilTheSelectionLeaves() {
    Editor& e = Open({"a", "b", "c"});
    ChooseState(u"Untranslated"_s);
    e.Select(1);
    e.Type(u"B"_s);
    QCOMPARE(ListedIds(), QList<int>({0, 1, 2}));  // no jump under the cursor
    Press(Focus(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(SelectedId(), 2);
    // Once the selection leaves entry 1, the Untranslated filter drops it, leaving two of three
    // entries listed.
    QCOMPARE(ListedIds(), QList<int>({0, 2}));
    QCOMPARE(w().StatusText(0), u"2/3"_s);
    QCOMPARE(e.Original(), u"c"_s);
    e.Type(u"C"_s);
    e.Select(0);
    // Selecting entry 0 lets the now-translated entry 2 leave the list; entry 0 stays because it
    // is selected.
    QCOMPARE(ListedIds(), QList<int>({0}));
  }

  void progressCountsNonEmptyTranslationsOfTheWholeTable() {
    // With no table open, the panel shows 0 of 0 and 0 % rather than failing on a zero total.
    QCOMPARE(Progress(), u"Translated 0 of 0 (0 %)"_s);
    Editor& e = Open({"a", "b", "c"});
    QCOMPARE(Progress(), u"Translated 0 of 3 (0 %)"_s);
    e.Type(u"x"_s);
    // One of three is 33.3 %, which the panel shows as 33 %.
    QCOMPARE(Progress(), u"Translated 1 of 3 (33 %)"_s);
    e.Select(1);
    e.Type(u"y"_s);
    e.Select(2);
    e.Type(u"z"_s);
    QCOMPARE(Progress(), u"Translated 3 of 3 (100 %)"_s);
    // Closing asks to confirm the unsaved changes; the queued Yes answers that prompt.
    e.prompts().confirmAnswers.push_back(QMessageBox::Yes);
    e.Action("act_close_file")->trigger();
    QCOMPARE(Progress(), u"Translated 0 of 0 (0 %)"_s);
  }

  void escapeClosesTheFindBarWhereverTheFocusIs() {
    Open({"a", "b"});
    QWidget* target = Focus();
    Press(target, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(!Bar()->isHidden());
    target->setFocus();
    Press(target, Qt::Key_Escape);
    QVERIFY(Bar()->isHidden());
  }

  void anImportAppliesTheFiltersAgain() {
    Editor& e = Open({"a", "b", "c"});
    ChooseState(u"Untranslated"_s);
    QCOMPARE(ListedIds(), QList<int>({0, 1, 2}));
    // Write returns the path of the file it wrote. Block ID 1 gives entry 1 the translation
    // "beta".
    const std::string xml = sandbox_->dir().Write(
        "one.xml",
        "<?xml version=\"1.0\" encoding=\"Windows-1250\" standalone=\"yes\"?>\r\n<strings>\r\n"
        "  <block ID=\"1\"><ItemID>1001</ItemID><ItemType>0</ItemType><Original>b</Original>"
        "<Translation>beta</Translation></block>\r\n</strings>\r\n");
    e.prompts().openAnswers = {{QString::fromStdString(xml)}};
    e.Action("act_import_xml")->trigger();
    // After the import, entry 1 is translated and the Untranslated filter is applied again,
    // removing it from the list.
    QCOMPARE(ListedIds(), QList<int>({0, 2}));
    QCOMPARE(w().StatusText(0), u"2/3"_s);
  }

  void rulesFollowTheTableTheSelectionAndTheBusyFlag() {
    const QStringList loop = {u"act_done_next"_s,     u"act_next_untranslated"_s, u"act_prev_untranslated"_s,
                              u"act_next_entry"_s,    u"act_prev_entry"_s,        u"act_goto_entry"_s,
                              u"act_copy_original"_s, u"act_clear_translation"_s, u"act_revert_entry"_s,
                              u"act_find"_s,          u"act_find_next"_s,         u"act_find_prev"_s};
    // Collects, in list order, the names of the loop actions that the window reports as enabled.
    const auto enabled = [&] {
      QStringList on;
      for (const QString& name : loop)
        if (w().ActionEnabled(editor_->Action(name.toLatin1().constData()))) on.append(name);
      return on;
    };
    // With no table open, none of the twelve actions is enabled.
    QCOMPARE(enabled(), QStringList());
    Open({"a", "b"});
    QStringList expected = loop;
    expected.removeAll(u"act_prev_entry"_s);  // row 0 is selected
    QCOMPARE(enabled(), expected);
    // While PROGRESS is set, updating the rules disables every loop action and the state box. The
    // flag is then cleared and the rules updated again before the test ends.
    w().PROGRESS = true;
    w().ActionList1Update();
    QCOMPARE(enabled(), QStringList());
    QVERIFY(!States()->isEnabled());
    w().PROGRESS = false;
    w().ActionList1Update();
  }
};

// QTEST_MAIN provides main and runs each private slot as a test. The moc include is needed because
// this .cpp declares a Q_OBJECT class.
QTEST_MAIN(LoopTest)
#include "test_ui_loop.moc"
