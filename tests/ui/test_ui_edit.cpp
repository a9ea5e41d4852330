// Browsing and editing: every change of the translation memo is stored at once.
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>

#include "window_fixture.h"

using namespace Qt::StringLiterals;

using namespace quorvel;
using namespace quorvel::test;

class EditTest : public EditorTest {
  Q_OBJECT

 private:
  Editor& OpenThree() {
    editor_->Open(sandbox_->Table("en.std", {"zero", "one", "two"}));
    return *editor_;
  }

 private Q_SLOTS:
  void initTestCase() { InitTestApplication(); }
  void init() { StartEditor(); }
  void cleanup() { FinishEditor(); }

  void typingStoresEveryKeystroke() {
    Editor& e = OpenThree();
    e.Select(1);
    QVERIFY(!e.window().MainFile->Modified());
    const QStringList expected = {u"a"_s, u"ab"_s, u"abc"_s};
    for (int i = 0; i < expected.size(); ++i) {
      QTest::keyClick(e.window().memo_new, expected[i].back().toLatin1());
      QCOMPARE(e.Stored(1), expected[i]);
      QVERIFY(e.window().MainFile->EntryAt(1).Edited);
      QVERIFY(e.window().MainFile->Modified());
    }
    QCOMPARE(e.Row(1), (QStringList{u"1"_s, u"*"_s, u"0"_s, u"one"_s}));
    QVERIFY(e.RowIsRed(1));
    QCOMPARE(e.Row(0), (QStringList{u"0"_s, u""_s, u"0"_s, u"zero"_s}));
    QVERIFY(!e.RowIsRed(0));
    QVERIFY(!e.window().memo_new->document()->isModified());
  }

  void deletingKeepsTheLastNonEmptyText() {
    Editor& e = OpenThree();
    e.Type(u"abc"_s);
    e.Key(Qt::Key_Backspace);
    QCOMPARE(e.Stored(0), u"ab"_s);
    e.Key(Qt::Key_Backspace);
    e.Key(Qt::Key_Backspace);
    QCOMPARE(e.Stored(0), u"a"_s);
    QCOMPARE(e.Translation(), QString());
    // The emptied memo was not stored, so its mark stays set until the next refresh.
    QVERIFY(e.window().memo_new->document()->isModified());

    e.Select(1);
    e.Type(u"xyz"_s);
    e.Key(Qt::Key_A, Qt::ControlModifier);
    e.Key(Qt::Key_Delete);
    QCOMPARE(e.Stored(1), u"xyz"_s);
  }

  void lineBreaksAreStoredAsLf() {
    Editor& e = OpenThree();
    e.Type(u"one"_s);
    e.Key(Qt::Key_Return);
    e.Type(u"two"_s);
    QCOMPARE(e.window().MainFile->GetFakeString(0), std::string_view("one\ntwo"));
    e.Select(2);
    QCOMPARE(e.Translation(), QString());
    e.Select(0);
    QCOMPARE(e.Translation(), u"one\ntwo"_s);
    QCOMPARE(e.window().memo_new->document()->blockCount(), 2);
  }

  void undoIsAnEditToo() {
    Editor& e = OpenThree();
    e.Type(u"ab"_s);
    e.Key(Qt::Key_Z, Qt::ControlModifier);
    // Each stored keystroke is its own undo step, and undoing it stores the text again.
    QCOMPARE(e.Translation(), u"a"_s);
    QCOMPARE(e.Stored(0), u"a"_s);
  }

  void browsingStoresNothing() {
    Editor& e = OpenThree();
    for (int row : {1, 2, 0, 2}) e.Select(row);
    QVERIFY(!e.window().MainFile->Modified());
    for (int id = 0; id < 3; ++id) QVERIFY(!e.window().MainFile->EntryAt(id).Edited);

    // Showing a stored translation is not an edit either.
    e.window().MainFile->SetString(1, "eins");
    e.window().MainFile->SetModified(false);
    e.Select(1);
    QCOMPARE(e.Translation(), u"eins"_s);
    e.Select(0);
    QVERIFY(!e.window().MainFile->Modified());
    QVERIFY(!e.window().MainFile->EntryAt(0).Edited);
  }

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
    if (from >= 0)
      e.Select(from);
    else
      e.window().ListView_ID->selectionModel()->clearSelection();
    e.Action(action.toLatin1().constData())->trigger();
    QCOMPARE(e.window().SelectedRow(), to);
    QCOMPARE(e.Original(), QStringList({u"zero"_s, u"one"_s, u"two"_s})[to]);
    QCOMPARE(e.window().LastEntry(), to);
  }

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
