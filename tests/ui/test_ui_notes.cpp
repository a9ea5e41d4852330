// The translator's note in the window: its field, the list's mark, find, autosave and restore.
#include <QAbstractItemModel>
#include <QCheckBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <memory>

#include "ui/entry_editor.h"
#include "ui/entry_view.h"
#include "ui/find_bar.h"
#include "ui/list_columns.h"
#include "ui/recovery_keeper.h"
#include "ui/table_session.h"
#include "ui/ui_text.h"
#include "window_fixture.h"

using namespace Qt::StringLiterals;
using namespace quorvel;
using namespace quorvel::test;

class NotesTest : public EditorTest {
  Q_OBJECT

 private:
  Tfrm_main& w() { return editor_->window(); }
  EntryEditor& Fields() { return w().EntryInView().Editor(); }
  QPlainTextEdit* NoteField() { return Fields().memo_note; }
  QString Note(int id) { return FromUtf8(w().MainFile->Note(id)); }
  // Types into a field one key at a time, as the user would.
  static void TypeInto(QPlainTextEdit* field, const QString& keys) {
    for (const QChar key : keys) {
      if (key == u'\n')
        QTest::keyClick(field, Qt::Key_Return);
      else if (key.unicode() < 0x80)
        QTest::keyClick(field, key.toLatin1());
      else
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(key), Qt::NoModifier);
    }
  }
  void TypeNote(const QString& keys) { TypeInto(NoteField(), keys); }
  QVariant Cell(int row, ListColumn column, int role = Qt::DisplayRole) {
    QAbstractItemModel* model = w().ListView_ID->model();
    return model->data(model->index(row, SectionOf(column)), role);
  }
  TFindBar* Bar() { return w().findChild<TFindBar*>(); }
  int SelectedId() {
    const int r = w().SelectedRow();
    return r < 0 ? -1 : w().MainFile->ViewItemAt(r).ID;
  }
  QString Message() { return w().findChild<QLabel*>(u"StatusBar_Message"_s)->text(); }

  static QString WaitForWrite(Editor& e) {
    QSignalSpy written(&e.window().Recovery(), &RecoveryKeeper::Written);
    e.window().Recovery().WriteSoon();
    if (written.isEmpty() && !written.wait(10000)) return {};
    return written.takeFirst().at(0).toString();
  }

 private Q_SLOTS:
  void initTestCase() { InitTestApplication(); }
  void init() { StartEditor(); }
  void cleanup() { FinishEditor(); }

  void aTypedNoteIsAnEditOfItsEntry() {
    Editor& e = *editor_;
    e.Open(sandbox_->Table("en.std", {"Legion", "Sword"}));
    QVERIFY(NoteField());
    QCOMPARE(NoteField()->objectName(), u"memo_note"_s);
    e.Select(0);
    QVERIFY(!w().MainFile->Modified());
    const std::uint64_t before = w().Session().EditCount();
    QSignalSpy stored(&w().Session(), &TableSession::EntryStored);
    TypeNote(u"Frakce,\nne dav"_s);
    QCOMPARE(Note(0), u"Frakce,\nne dav"_s);
    QCOMPARE(stored.size(), 14);
    QCOMPARE(w().Session().EditCount(), before + 14);
    QVERIFY(w().MainFile->Modified());
    QCOMPARE(e.Row(0)[1], u"*"_s);
    QCOMPARE(e.Row(1)[1], QString());
    // The note is the translator's own: no translation came of it.
    QVERIFY(!w().MainFile->HasFakeString(0));
    QCOMPARE(e.Translation(), QString());

    // Another entry shows its own (empty) note; coming back shows this one again.
    e.Select(1);
    QCOMPARE(NoteField()->toPlainText(), QString());
    e.Type(u"Meč"_s);
    QCOMPARE(Note(1), QString());
    e.Select(0);
    QCOMPARE(NoteField()->toPlainText(), u"Frakce,\nne dav"_s);
    // Its editing history came back with it: Ctrl+Z takes the last keys away and stores that.
    QTest::keyClick(NoteField(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY2(u"Frakce,\nne dav"_s.startsWith(Note(0)) && Note(0).size() < 14, qPrintable(Note(0)));
    QCOMPARE(Note(0), NoteField()->toPlainText());
    // Undone to nothing, the note is gone.
    while (NoteField()->document()->isUndoAvailable())
      QTest::keyClick(NoteField(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(NoteField()->toPlainText(), QString());
    QVERIFY(!w().MainFile->HasNote(0));
    // The translation's history is apart: entry 1's translation is still there to undo.
    e.Select(1);
    QCOMPARE(e.Translation(), u"Meč"_s);
    QVERIFY(w().memo_new->document()->isUndoAvailable());
    QVERIFY(!NoteField()->document()->isUndoAvailable());
  }

  // The Edit menu's Undo and Redo work on the field being edited: the note while it has the
  // focus, and their rules follow that field's history.
  void undoFromTheMenuFollowsTheFocus() {
    Editor& e = *editor_;
    e.Open(sandbox_->Table("en.std", {"Legion"}));
    w().show();
    w().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w()));
    e.Select(0);
    e.Type(u"Legie"_s);
    NoteField()->setFocus();
    QVERIFY(NoteField()->hasFocus());
    w().ActionList1Update();
    QVERIFY(!e.Action("act_undo")->isEnabled());  // nothing typed in the note yet
    TypeNote(u"frakce"_s);
    w().ActionList1Update();
    QVERIFY(e.Action("act_undo")->isEnabled());
    e.Action("act_undo")->trigger();
    const QString undone = Note(0);
    QVERIFY2(undone.size() < 6 && u"frakce"_s.startsWith(undone), qPrintable(undone));
    QCOMPARE(e.Stored(0), u"Legie"_s);

    w().memo_new->setFocus();
    w().ActionList1Update();
    QVERIFY(e.Action("act_undo")->isEnabled());
    QVERIFY(!e.Action("act_redo")->isEnabled());
    e.Action("act_undo")->trigger();
    QVERIFY2(e.Translation().size() < 5 && u"Legie"_s.startsWith(e.Translation()),
             qPrintable(e.Translation()));
    QCOMPARE(Note(0), undone);

    NoteField()->setFocus();
    w().ActionList1Update();
    QVERIFY(e.Action("act_redo")->isEnabled());
    e.Action("act_redo")->trigger();
    QCOMPARE(Note(0), u"frakce"_s);
    QVERIFY(e.Translation().size() < 5);
  }

  // Going back and forth between entries keeps the fields with a history and drops the others.
  void switchingEntriesLeavesNoFieldsBehind() {
    Editor& e = *editor_;
    e.Open(sandbox_->Table("en.std", {"Legion", "Sword"}));
    e.Select(0);
    e.Type(u"Legie"_s);
    TypeNote(u"frakce"_s);
    e.Select(1);
    e.Select(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const qsizetype documents = Fields().findChildren<QTextDocument*>().size();
    for (int i = 0; i < 10; ++i) {
      e.Select(1);
      e.Select(0);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(Fields().findChildren<QTextDocument*>().size(), documents);
    // The histories are still there.
    QVERIFY(NoteField()->document()->isUndoAvailable());
    QVERIFY(w().memo_new->document()->isUndoAvailable());
  }

  void showingANoteStoresNothing() {
    Editor& e = *editor_;
    e.Open(sandbox_->Table("en.std", {"Legion", "Sword"}));
    w().Session().StoreNote(1, "kept");
    e.Select(1);
    QCOMPARE(NoteField()->toPlainText(), u"kept"_s);
    // Showing it stores nothing.
    const std::uint64_t count = w().Session().EditCount();
    e.Select(0);
    e.Select(1);
    QCOMPARE(w().Session().EditCount(), count);
    // The same text again is no edit either.
    w().Session().StoreNote(1, "kept");
    QCOMPARE(w().Session().EditCount(), count);
  }

  void theNoteFieldFoldsAndTheWindowRemembers() {
    QVERIFY(!Fields().memo_note->isHidden());
    QToolButton* toggle = Fields().btn_note;
    QVERIFY(toggle);
    QVERIFY(toggle->isChecked());
    toggle->click();
    QVERIFY(Fields().memo_note->isHidden());
    QVERIFY(!toggle->isHidden());
    // The next window starts folded, and unfolds again.
    editor_ = std::make_unique<Editor>();
    QVERIFY(editor_->window().EntryInView().Editor().memo_note->isHidden());
    QVERIFY(!editor_->window().EntryInView().Editor().btn_note->isChecked());
    editor_->window().EntryInView().Editor().btn_note->click();
    QVERIFY(!editor_->window().EntryInView().Editor().memo_note->isHidden());
    editor_ = std::make_unique<Editor>();
    QVERIFY(!editor_->window().EntryInView().Editor().memo_note->isHidden());
  }

  void theNoteColumnIsSwitchedOnAndMarksNotes() {
    Editor& e = *editor_;
    e.Open(sandbox_->Table("en.std", {"Legion", "Sword", "Shield"}));
    QHeaderView* header = w().ListView_ID->horizontalHeader();
    auto* columns = w().findChild<ListColumns*>(u"list_columns"_s);
    QVERIFY(columns);
    // Off, the column is not one of the list's at all.
    QVERIFY(!columns->IsShown(ListColumn::Note));
    QCOMPARE(w().ListView_ID->model()->columnCount(), SectionOf(ListColumn::Note));
    e.Select(1);
    TypeNote(u"krátce"_s);

    std::unique_ptr<QMenu> menu(columns->MakeHeaderMenu(nullptr));
    auto* item = menu->findChild<QAction*>(u"act_column_Note"_s);
    QVERIFY(item);
    QCOMPARE(item->text(), u"Note"_s);
    QVERIFY(!item->isChecked());
    item->trigger();
    QVERIFY(columns->IsShown(ListColumn::Note));
    QVERIFY(!header->isSectionHidden(SectionOf(ListColumn::Note)));
    QCOMPARE(header->model()->headerData(SectionOf(ListColumn::Note), Qt::Horizontal).toString(), u"Note"_s);

    QVERIFY(!Cell(1, ListColumn::Note).toString().isEmpty());
    QCOMPARE(Cell(1, ListColumn::Note, Qt::ToolTipRole).toString(), u"krátce"_s);
    for (const int row : {0, 2}) {
      QVERIFY(!Cell(row, ListColumn::Note).isValid());
      QVERIFY(!Cell(row, ListColumn::Note, Qt::ToolTipRole).isValid());
    }
    // A note taken away takes its mark.
    NoteField()->selectAll();
    QTest::keyClick(NoteField(), Qt::Key_Delete);
    QVERIFY(!Cell(1, ListColumn::Note).isValid());

    // A new window shows the column as this one left it; the review columns stay as they were.
    editor_ = std::make_unique<Editor>();
    auto* again = editor_->window().findChild<ListColumns*>(u"list_columns"_s);
    QVERIFY(again->IsShown(ListColumn::Note));
    for (const ListColumn column : ListColumns::kSwitchable) QVERIFY(!again->IsShown(column));
    // And switched off, it goes from the list again.
    again->SetShown(ListColumn::Note, false);
    QCOMPARE(editor_->window().ListView_ID->model()->columnCount(), SectionOf(ListColumn::Note));
    editor_ = std::make_unique<Editor>();
    QVERIFY(!editor_->window().findChild<ListColumns*>(u"list_columns"_s)->IsShown(ListColumn::Note));
  }

  void findLooksInNotesWhenTicked() {
    Editor& e = *editor_;
    e.Open(sandbox_->Table("en.std", {"Legion", "Sword", "Shield", "Legion"}));
    e.Select(2);
    TypeNote(u"Legion: frakce"_s);
    e.Select(0);
    e.Action("act_find")->trigger();
    QVERIFY(!Bar()->isHidden());
    QVERIFY(!Bar()->chk_notes->isChecked());
    Bar()->edt_find->setText(u"frakce"_s);
    e.Action("act_find_next")->trigger();
    QCOMPARE(Message(), u"Not found"_s);
    QCOMPARE(SelectedId(), 0);

    Bar()->chk_notes->setChecked(true);
    e.Action("act_find_next")->trigger();
    QCOMPARE(SelectedId(), 2);
    QCOMPARE(Message(), QString());

    // The only-matches filter follows the box: a note's match and the originals' both.
    Bar()->edt_find->setText(u"legion"_s);
    Bar()->chk_only_matches->setChecked(true);
    QCOMPARE(e.RowCount(), 3);
    Bar()->chk_notes->setChecked(false);
    QCOMPARE(e.RowCount(), 2);
  }

  void autosaveAndRestoreKeepTheNotes() {
    const QString table = sandbox_->Table("en.std", {"Legion", "Sword", "Shield"});
    {
      // Entry 0 gets a translation and a note, entry 2 only a note; then the editor "crashes":
      // it goes without closing, its recovery file left behind.
      Editor crashed;
      crashed.Open(table);
      crashed.Select(0);
      crashed.Type(u"Legie"_s);
      TypeInto(crashed.window().EntryInView().Editor().memo_note, u"faction"_s);
      crashed.Select(2);
      TypeInto(crashed.window().EntryInView().Editor().memo_note, u"kratší než 10"_s);
      QVERIFY(!WaitForWrite(crashed).isEmpty());
    }
    editor_->prompts().chooseAnswers.push_back(u"Restore"_s);
    editor_->Open(table);
    QCOMPARE(editor_->prompts().BoxesOf(u"choose"_s).size(), std::size_t(1));
    QCOMPARE(editor_->Stored(0), u"Legie"_s);
    QCOMPARE(Note(0), u"faction"_s);
    QCOMPARE(Note(2), u"kratší než 10"_s);
    QVERIFY(!w().MainFile->HasFakeString(2));
    QVERIFY(!w().MainFile->HasNote(1));
    QVERIFY(w().MainFile->Modified());
    editor_->Select(2);
    QCOMPARE(NoteField()->toPlainText(), u"kratší než 10"_s);
  }
};

QTEST_MAIN(NotesTest)
#include "test_ui_notes.moc"
