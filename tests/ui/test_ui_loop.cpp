// The translator's loop: done and next, going to untranslated entries, copy, clear and revert,
// the find bar, the state filter and the progress panel. Every shortcut is pressed once with the
// focus in the list and once in the translation field.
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

using namespace quorvel;
using namespace quorvel::test;

class LoopTest : public EditorTest {
  Q_OBJECT

 private:
  Tfrm_main& w() { return editor_->window(); }

  // Opens a table and shows the window, active, so that its shortcuts answer.
  Editor& Open(std::initializer_list<std::string_view> texts) {
    editor_->Open(sandbox_->Table("en.std", texts));
    w().show();
    w().activateWindow();
    [&] { QVERIFY(QTest::qWaitForWindowActive(&w())); }();
    return *editor_;
  }

  // The widget the focus is put in: the list or the translation field, by the test's data.
  QWidget* Focus() {
    QFETCH_GLOBAL(bool, inField);
    QWidget* target = inField ? static_cast<QWidget*>(w().memo_new) : static_cast<QWidget*>(w().ListView_ID);
    target->setFocus();
    return target;
  }

  void Press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(target, key, modifiers);
  }

  int SelectedId() {
    const int r = w().SelectedRow();
    return r < 0 ? -1 : w().MainFile->ViewItemAt(r).ID;
  }
  QString Message() { return w().findChild<QLabel*>("StatusBar_Message")->text(); }
  QString Progress() { return w().findChild<QLabel*>("StatusBar_Panel2")->text(); }
  TFindBar* Bar() { return w().findChild<TFindBar*>(); }
  QComboBox* States() { return w().findChild<QComboBox*>("cmb_state"); }
  void ChooseState(const QString& caption) {
    const int index = States()->findText(caption);
    QVERIFY(index >= 0);
    States()->setCurrentIndex(index);
    emit States()->activated(index);
  }
  QList<int> ListedIds() {
    QList<int> ids;
    for (int row = 0; row < editor_->RowCount(); ++row) ids.append(editor_->Row(row)[0].toInt());
    return ids;
  }
  // Translates an entry as an import would, behind the editor's back.
  void Translate(int id, const char* text) { w().MainFile->SetString(id, text); }

 private slots:
  void initTestCase_data() {
    QTest::addColumn<bool>("inField");
    QTest::newRow("focus in list") << false;
    QTest::newRow("focus in field") << true;
  }
  void initTestCase() { InitTestApplication(); }
  void init() { StartEditor(); }
  void cleanup() { FinishEditor(); }

  void doneAndNextGoesToTheNextUntranslatedEntryAndIntoTheField() {
    Editor& e = Open({"a", "b", "c", "d"});
    Translate(2, "C");
    e.Type("A");
    Press(Focus(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(SelectedId(), 1);
    QVERIFY(w().memo_new->hasFocus());
    e.Type("B");
    QCOMPARE(e.Stored(1), QString("B"));
    // The keypad's Enter with Ctrl does the same, skipping the translated entry 2.
    Press(Focus(), Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    QCOMPARE(SelectedId(), 3);
    QVERIFY(w().memo_new->hasFocus());
    e.Type("D");
    // Entry 0 was translated first, so nothing is left: the selection stays.
    Press(Focus(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(SelectedId(), 3);
    QCOMPARE(Message(), QString("Every entry has a translation"));
  }

  void doneAndNextWrapsOnceAndPutsTheCursorAtTheEnd() {
    Editor& e = Open({"a", "b", "c"});
    Translate(1, "");  // an empty translation counts as none
    Translate(0, "A");
    e.Select(2);
    e.Type("C");
    Press(Focus(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(SelectedId(), 1);
    e.Type("x");
    QCOMPARE(e.Stored(1), QString("x"));
    e.Select(0);
    Press(Focus(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(SelectedId(), 0);  // every entry translated
    e.Select(1);
    w().MainFile->ClearString(1);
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
    const auto step = [&](Qt::Key key, Qt::KeyboardModifiers modifiers, int expected) {
      Press(target, key, modifiers);
      QCOMPARE(SelectedId(), expected);
      QVERIFY(target->hasFocus());
      if (target == w().memo_new) QVERIFY(w().memo_new->textCursor().atEnd());
    };
    step(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier, 4);
    step(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier, 0);  // wrapped
    step(Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier, 4);
    step(Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier, 2);
    step(Qt::Key_Down, Qt::AltModifier, 3);
    QCOMPARE(e.Translation(), QString("D"));
    step(Qt::Key_Down, Qt::AltModifier, 4);
    step(Qt::Key_Down, Qt::AltModifier, 4);  // the last row stays
    step(Qt::Key_Up, Qt::AltModifier, 3);
    // Nothing was stored by moving.
    QCOMPARE(w().MainFile->TranslatedCount(), std::size_t(2));
  }

  void goToEntryAsksForAnIdAndClearsTheFiltersThatHideIt() {
    Editor& e = Open({"a", "b", "c", "d"});
    Translate(3, "D");
    ChooseState("Translated");
    QCOMPARE(ListedIds(), QList<int>({3}));
    QString title;
    e.prompts().onExec = [&](QDialog& dialog) {
      title = dialog.windowTitle();
      dialog.findChild<QSpinBox*>()->setValue(2);
      dialog.accept();
    };
    Press(Focus(), Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(title, QString("Go to entry"));
    QCOMPARE(SelectedId(), 2);
    QCOMPARE(States()->currentText(), QString("All entries"));
    QCOMPARE(editor_->RowCount(), 4);
    QCOMPARE(e.Original(), QString("c"));

    // Cancelled: nothing moves.
    e.prompts().onExec = [](QDialog& dialog) { dialog.reject(); };
    Press(Focus(), Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(SelectedId(), 2);
  }

  void copyOriginalStoresItAsAnEdit() {
    Editor& e = Open({"one\r\ntwo", "b"});
    Press(Focus(), Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(e.Stored(0), QString("one\ntwo"));
    QVERIFY(w().MainFile->EntryAt(0).Edited);
    QVERIFY(w().MainFile->Modified());
    QCOMPARE(e.Translation(), QString("one\ntwo"));
    // Qt's own undo still works in the field and stores what it gives back.
    e.Type("!");
    QCOMPARE(e.Stored(0), QString("one\ntwo!"));
    e.Key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(e.Stored(0), QString("one\ntwo"));
  }

  void clearTranslationTakesItOut() {
    Editor& e = Open({"a", "b"});
    e.Type("x");
    QCOMPARE(Progress(), QString("Translated 1 of 2 (50 %)"));
    w().MainFile->SetModified(false);
    Press(Focus(), Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!w().MainFile->HasFakeString(0));
    QVERIFY(!w().MainFile->EntryAt(0).Edited);
    QVERIFY(w().MainFile->Modified());
    QCOMPARE(e.Translation(), QString());
    QCOMPARE(e.Row(0)[1], QString());
    QCOMPARE(Progress(), QString("Translated 0 of 2 (0 %)"));
  }

  void revertEntryGivesBackWhatItHadWhenSelected() {
    Editor& e = Open({"a", "b"});
    Translate(1, "old");
    e.Select(1);
    w().memo_new->moveCursor(QTextCursor::End);
    e.Type(" and new");
    QCOMPARE(e.Stored(1), QString("old and new"));
    Press(Focus(), Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(e.Stored(1), QString("old"));
    QCOMPARE(e.Translation(), QString("old"));

    e.Select(0);  // had none
    e.Type("new");
    Press(Focus(), Qt::Key_R, Qt::ControlModifier);
    QVERIFY(!w().MainFile->HasFakeString(0));
    QVERIFY(!w().MainFile->EntryAt(0).Edited);
    QCOMPARE(e.Translation(), QString());
    QCOMPARE(Progress(), QString("Translated 1 of 2 (50 %)"));
  }

  void findGoesToMatchesWrapsAndSaysNotFound() {
    Editor& e = Open({"Žluťoučký kůň", "plain", "Kůň zase", "nic"});
    Translate(3, "ZLUTY");
    QWidget* target = Focus();
    Press(target, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(!Bar()->isHidden());
    QVERIFY(Bar()->edt_find->hasFocus());
    QTest::keyClicks(Bar()->edt_find, "kun");
    QTest::keyClick(Bar()->edt_find, Qt::Key_Return);
    QCOMPARE(SelectedId(), 2);
    QCOMPARE(Message(), QString());
    target->setFocus();
    Press(target, Qt::Key_F3);
    QCOMPARE(SelectedId(), 0);
    QCOMPARE(Message(), QString("Search wrapped"));
    QVERIFY(target->hasFocus());
    Press(target, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(SelectedId(), 2);
    QCOMPARE(Message(), QString("Search wrapped"));

    // Translations are searched too, unless only originals are asked for.
    Bar()->edt_find->setText("zluty");
    Press(target, Qt::Key_F3);
    QCOMPARE(SelectedId(), 3);
    Bar()->cmb_find_in->setCurrentIndex(0);  // Original
    Press(target, Qt::Key_F3);
    QCOMPARE(SelectedId(), 3);
    QCOMPARE(Message(), QString("Not found"));

    // With the case counting, diacritics count too.
    Bar()->cmb_find_in->setCurrentIndex(2);
    Bar()->chk_match_case->setChecked(true);
    Bar()->edt_find->setText("kůň");
    Press(target, Qt::Key_F3);
    QCOMPARE(SelectedId(), 0);
    Bar()->edt_find->setText("kun");
    Press(target, Qt::Key_F3);
    QCOMPARE(Message(), QString("Not found"));
    QCOMPARE(SelectedId(), 0);

    Bar()->edt_find->setFocus();
    QTest::keyClick(Bar()->edt_find, Qt::Key_Escape);
    QVERIFY(Bar()->isHidden());
    Q_UNUSED(e);
  }

  void filtersCombineAndKeepTheSelection() {
    Editor& e = Open({"apple", "banana", "cherry", "grape", "avocado"});
    Translate(1, "banán");
    Translate(3, "hrozen");
    e.Select(2);
    ChooseState("Untranslated");
    QCOMPARE(ListedIds(), QList<int>({0, 2, 4}));
    QCOMPARE(SelectedId(), 2);  // still in view: still selected
    QCOMPARE(w().StatusText(0), QString("3/5"));

    Press(Focus(), Qt::Key_F, Qt::ControlModifier);
    Bar()->edt_find->setText("a");
    Bar()->chk_only_matches->setChecked(true);
    QCOMPARE(ListedIds(), QList<int>({0, 4}));
    QCOMPARE(SelectedId(), 0);  // entry 2 left the view: the first row

    ChooseState("Translated");
    QCOMPARE(ListedIds(), QList<int>({1, 3}));
    Bar()->edt_find->setText("hroz");  // found in the translation
    QCOMPARE(ListedIds(), QList<int>({3}));
    // Closing the bar drops its filter.
    Bar()->edt_find->setFocus();
    QTest::keyClick(Bar()->edt_find, Qt::Key_Escape);
    QCOMPARE(ListedIds(), QList<int>({1, 3}));
    ChooseState("All entries");
    QCOMPARE(editor_->RowCount(), 5);
    ChooseState("Edited");
    QCOMPARE(ListedIds(), QList<int>({1, 3}));
  }

  void aJustTranslatedEntryStaysUntilTheSelectionLeaves() {
    Editor& e = Open({"a", "b", "c"});
    ChooseState("Untranslated");
    e.Select(1);
    e.Type("B");
    QCOMPARE(ListedIds(), QList<int>({0, 1, 2}));  // no jump under the cursor
    Press(Focus(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(SelectedId(), 2);
    QCOMPARE(ListedIds(), QList<int>({0, 2}));
    QCOMPARE(w().StatusText(0), QString("2/3"));
    QCOMPARE(e.Original(), QString("c"));
    e.Type("C");
    e.Select(0);
    QCOMPARE(ListedIds(), QList<int>({0}));
  }

  void progressCountsNonEmptyTranslationsOfTheWholeTable() {
    QCOMPARE(Progress(), QString("Translated 0 of 0 (0 %)"));
    Editor& e = Open({"a", "b", "c"});
    QCOMPARE(Progress(), QString("Translated 0 of 3 (0 %)"));
    e.Type("x");
    QCOMPARE(Progress(), QString("Translated 1 of 3 (33 %)"));
    e.Select(1);
    e.Type("y");
    e.Select(2);
    e.Type("z");
    QCOMPARE(Progress(), QString("Translated 3 of 3 (100 %)"));
    e.prompts().confirmAnswers.push_back(QMessageBox::Yes);
    e.Action("act_close_file")->trigger();
    QCOMPARE(Progress(), QString("Translated 0 of 0 (0 %)"));
  }

  void rulesFollowTheTableTheSelectionAndTheBusyFlag() {
    const QStringList loop = {"act_done_next",     "act_next_untranslated", "act_prev_untranslated",
                              "act_next_entry",    "act_prev_entry",        "act_goto_entry",
                              "act_copy_original", "act_clear_translation", "act_revert_entry",
                              "act_find",          "act_find_next",         "act_find_prev"};
    const auto enabled = [&] {
      QStringList on;
      for (const QString& name : loop)
        if (w().ActionEnabled(editor_->Action(name.toLatin1().constData()))) on.append(name);
      return on;
    };
    QCOMPARE(enabled(), QStringList());
    Open({"a", "b"});
    QStringList expected = loop;
    expected.removeAll("act_prev_entry");  // row 0 is selected
    QCOMPARE(enabled(), expected);
    w().PROGRESS = true;
    w().ActionList1Update();
    QCOMPARE(enabled(), QStringList());
    QVERIFY(!States()->isEnabled());
    w().PROGRESS = false;
    w().ActionList1Update();
  }
};

QTEST_MAIN(LoopTest)
#include "test_ui_loop.moc"
