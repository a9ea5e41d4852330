// Opening, listing and closing tables.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <future>

#include "support/table_builder.h"
#include "window_fixture.h"

using namespace Qt::StringLiterals;

using namespace quorvel;
using namespace quorvel::test;

// Fixture for opening, listing and closing tables; as in the editing tests, every test function
// starts a fresh editor in init and finishes it in cleanup.
class FilesTest : public EditorTest {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { InitTestApplication(); }
  void init() { StartEditor(); }
  void cleanup() { FinishEditor(); }

  // One open checks the dialog setup, the listed rows, selection, status bar, type combo, fields
  // and actions; the second original holds a CRLF line break.
  void openingListsEveryEntry() {
    Editor& e = *editor_;
    const QString path = sandbox_->Table("en.std", {"Sword", "Line one\r\nLine two", "Shield"});
    e.Open(path);
    const FileDialogSetup& dialog = e.prompts().openSetups.at(0);
    // The open dialog's setup is recorded in openSetups, so its filter and default suffix are
    // checked without showing a dialog.
    QCOMPARE(dialog.filter, u"STD soubory (*.std)"_s);
    QCOMPARE(dialog.defaultSuffix, u"std"_s);

    QCOMPARE(e.RowCount(), 3);
    QCOMPARE(e.Row(0), (QStringList{u"0"_s, u""_s, u"0"_s, u"Sword"_s}));
    // In the list the CRLF pair shows as one U+21B5 character, keeping the row on a single line.
    QCOMPARE(e.Row(1), (QStringList{u"1"_s, u""_s, u"0"_s, QString::fromUtf8("Line one\u21B5Line two")}));
    QCOMPARE(e.Row(2), (QStringList{u"2"_s, u""_s, u"0"_s, u"Shield"_s}));
    for (int row = 0; row < 3; ++row) QVERIFY(!e.RowIsRed(row));
    QCOMPARE(e.window().SelectedRow(), 0);
    QCOMPARE(e.window().ListView_ID->currentIndex().row(), 0);
    QCOMPARE(e.window().StatusText(1), u"File - "_s + path);
    QCOMPARE(e.window().StatusText(0), u"3/3"_s);
    QComboBox* combo = e.window().cmb_types;
    // The combo holds "--- All types ---" and one empty type, and its visible item limit equals
    // that count of 2.
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(0), u"--- All types ---"_s);
    QCOMPARE(combo->itemText(1), QString());
    QCOMPARE(combo->currentIndex(), 0);
    QCOMPARE(combo->maxVisibleItems(), 2);
    QCOMPARE(e.Original(), u"Sword"_s);
    QCOMPARE(e.Translation(), QString());
    QCOMPARE(e.window().LastFile(), path);
    QVERIFY(e.window().Opened);
    QVERIFY(!e.window().PROGRESS);
    // While a table is open, Open is disabled and Close is enabled.
    QVERIFY(!e.Action("act_open_file")->isEnabled());
    QVERIFY(e.Action("act_close_file")->isEnabled());

    e.Select(1);
    // The original field shows the line break as a single "\n", not as CRLF and not as the list's
    // arrow.
    QCOMPARE(e.Original(), u"Line one\nLine two"_s);
    QCOMPARE(e.window().LastEntry(), 1);
  }

  // An empty table lists no rows, selects none (-1), shows "0/0" and leaves only the "All types"
  // item in the combo.
  void openingAnEmptyTable() {
    Editor& e = *editor_;
    e.Open(sandbox_->Table("empty.std", {}));
    QCOMPARE(e.RowCount(), 0);
    QCOMPARE(e.window().SelectedRow(), -1);
    QCOMPARE(e.Original(), QString());
    QCOMPARE(e.Translation(), QString());
    QCOMPARE(e.window().StatusText(0), u"0/0"_s);
    QCOMPARE(e.window().cmb_types->count(), 1);
  }

  // Exactly one error is shown, nothing is loaded, the status reads "No file" and Open stays
  // enabled for another try.
  void aMissingFileIsReportedAndNothingIsLoaded() {
    Editor& e = *editor_;
    e.Open(sandbox_->Path("missing.std"));
    QCOMPARE(e.prompts().Errors().size(), 1);
    QVERIFY(!e.window().MainFile);
    QVERIFY(!e.window().Opened);
    QVERIFY(!e.window().PROGRESS);
    QCOMPARE(e.window().StatusText(0), u"0/0"_s);
    QCOMPARE(e.window().StatusText(1), u"No file"_s);
    QVERIFY(e.Action("act_open_file")->isEnabled());
  }

  // After the single error "index = 1" the one readable record is still listed, and the status
  // shows it over the header's count: "1/3".
  void aDamagedItemTableIsReportedAndTheOpenGoesOn() {
    Editor& e = *editor_;
    // The header promises three records; the file holds one.
    const std::string bytes = Header(1, 0, 3) + RecordBytes({1000, 1, 1, 34, 0}) + "x";
    e.Open(QString::fromStdString(sandbox_->dir().Write("damaged.std", bytes)));
    QCOMPARE(e.prompts().Errors(), QStringList{u"index = 1"_s});
    QVERIFY(e.window().MainFile);
    QCOMPARE(e.RowCount(), 1);
    QCOMPARE(e.window().StatusText(0), u"1/3"_s);
  }

  // 2147483647 is the largest 32-bit signed int; the status must print it in full, so the panel is
  // at least as wide as its size hint and 80 pixels.
  void longCountsShowWhole() {
    Editor& e = *editor_;
    // The header's count is shown as it stands, however large.
    const std::string bytes = Header(1, 0, 2147483647) + RecordBytes({1000, 1, 1, 34, 0}) + "x";
    e.Open(QString::fromStdString(sandbox_->dir().Write("huge.std", bytes)));
    QCOMPARE(e.prompts().Errors(), QStringList{u"index = 1"_s});
    // The window is shown and exposed so the panel has a laid-out width to compare.
    e.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&e.window()));
    auto* panel = e.window().StatusPanels[0];
    QCOMPARE(panel->text(), u"1/2147483647"_s);
    QVERIFY(panel->width() >= panel->sizeHint().width());
    QVERIFY(panel->width() >= 80);
  }

  // Opening "fr" without an extension must end up on fr.std, both in the status bar and as the
  // last file.
  void aNameWithoutExtensionGetsStd() {
    Editor& e = *editor_;
    const QString path = sandbox_->Table("fr.std", {"Oui"});
    e.Open(sandbox_->Path("fr"));
    QCOMPARE(e.window().StatusText(1), u"File - "_s + path);
    QCOMPARE(e.window().LastFile(), path);
  }

  // The dialog answer names two files; only the first is opened, so one row is listed and the
  // status names the first path.
  void ofSeveralChosenFilesOnlyTheFirstOpens() {
    Editor& e = *editor_;
    const QString first = sandbox_->Table("a.std", {"A"});
    const QString second = sandbox_->Table("b.std", {"B", "B2"});
    e.prompts().openAnswers.push_back({first, second});
    e.Action("act_open_file")->trigger();
    QCOMPARE(e.RowCount(), 1);
    QCOMPARE(e.window().StatusText(1), u"File - "_s + first);
  }

  // An empty answer stands for a cancelled dialog: no file is loaded and no message box is shown.
  void cancellingTheDialogChangesNothing() {
    Editor& e = *editor_;
    e.prompts().openAnswers.push_back({});
    e.Action("act_open_file")->trigger();
    QVERIFY(!e.window().MainFile);
    QCOMPARE(e.window().StatusText(1), u"No file"_s);
    QVERIFY(e.prompts().boxes.empty());
  }

  // The second dialog setup, at index 1, proposes the closed file's name and the sandbox folder it
  // came from.
  void theNextOpenProposesTheLastFile() {
    Editor& e = *editor_;
    const QString path = sandbox_->Table("de.std", {"Ja"});
    e.Open(path);
    e.Action("act_close_file")->trigger();
    e.prompts().openAnswers.push_back({});
    e.Action("act_open_file")->trigger();
    QCOMPARE(e.prompts().openSetups.at(1).fileName, u"de.std"_s);
    QCOMPARE(e.prompts().openSetups.at(1).initialDir, QString::fromStdString(sandbox_->dir().path()));
  }

  // After closing, the list, fields and status are cleared while the combo keeps both items and
  // Open is enabled again.
  void closingEmptiesTheWindowButKeepsTheCombo() {
    Editor& e = *editor_;
    e.Open(sandbox_->Table("en.std", {"a", "b"}));
    e.Select(1);
    e.Action("act_close_file")->trigger();
    QVERIFY(!e.window().MainFile);
    QVERIFY(!e.window().Opened);
    QCOMPARE(e.RowCount(), 0);
    QCOMPARE(e.Original(), QString());
    QCOMPARE(e.Translation(), QString());
    QCOMPARE(e.window().StatusText(0), u"0/0"_s);
    QCOMPARE(e.window().StatusText(1), u"No file"_s);
    QCOMPARE(e.window().cmb_types->count(), 2);
    QVERIFY(e.Action("act_open_file")->isEnabled());
    QVERIFY(e.prompts().boxes.empty());  // nothing unsaved: no question
  }

  // Answering No keeps the table and the typed "neu"; answering Yes closes it, and both questions
  // are recorded with the same caption and text.
  void closingWithUnsavedTranslationsAsksFirst() {
    Editor& e = *editor_;
    e.Open(sandbox_->Table("en.std", {"a", "b"}));
    e.Type(u"neu"_s);
    e.prompts().confirmAnswers = {QMessageBox::No};
    e.Action("act_close_file")->trigger();
    QVERIFY(e.window().MainFile);
    QCOMPARE(e.Stored(0), u"neu"_s);
    QCOMPARE(e.RowCount(), 2);

    e.prompts().confirmAnswers = {QMessageBox::Yes};
    e.Action("act_close_file")->trigger();
    QVERIFY(!e.window().MainFile);
    const auto confirms = e.prompts().BoxesOf(u"confirm"_s);
    QCOMPARE(confirms.size(), std::size_t(2));
    QCOMPARE(confirms[1].caption, u"Confirmation"_s);
    QCOMPARE(confirms[1].text, u"Data changed. Discard changes?"_s);
  }

  // Without a preload the window reads the file itself; with a TablePreload the read starts while
  // the program starts.
  void aTableNamedAtStartOpensLikeOpenFile_data() {
    QTest::addColumn<bool>("preloaded");
    QTest::newRow("read by the window") << false;
    QTest::newRow("read while the program starts") << true;
  }
  void aTableNamedAtStartOpensLikeOpenFile() {
    QFETCH(bool, preloaded);
    // Passes a TablePreload for the path, or nullptr when the row asks the window to read the file
    // itself.
    auto openAtStart = [preloaded](Editor& editor, const QString& path) {
      editor.window().OpenAtStart(path,
                                  preloaded ? std::make_unique<TablePreload>(path.toStdString()) : nullptr);
    };
    Editor& e = *editor_;
    const QString path = sandbox_->Table("start.std", {"one", "two"});
    openAtStart(e, path);
    QCOMPARE(e.RowCount(), 2);
    QCOMPARE(e.Original(), u"one"_s);
    QCOMPARE(e.window().LastFile(), path);
    QCOMPARE(e.window().StatusText(0), u"2/2"_s);
    QVERIFY(!e.window().PROGRESS);

    // Separate Editor objects are used for the missing and damaged files, so each has its own
    // prompts and its own errors to check.
    Editor missing;
    openAtStart(missing, sandbox_->Path("nothing.std"));
    QCOMPARE(missing.prompts().Errors().size(), 1);
    QVERIFY(missing.prompts().Errors()[0].contains(u"nothing.std"_s));
    QCOMPARE(missing.window().StatusText(1), u"No file"_s);

    Editor damaged;
    // A header for two records followed by one record gives the same "index = 1" error and a
    // single listed row.
    const std::string bytes = Header(1, 0, 2) + RecordBytes({1000, 1, 1, 30, 0});
    openAtStart(damaged, QString::fromStdString(sandbox_->dir().Write("damaged.std", bytes)));
    QCOMPARE(damaged.prompts().Errors(), QStringList{u"index = 1"_s});
    QCOMPARE(damaged.RowCount(), 1);
  }

  void theWindowStaysLiveWhileATableNamedAtStartIsStillRead_data() {
    QTest::addColumn<bool>("readFails");
    QTest::newRow("the read succeeds") << false;
    QTest::newRow("the read fails") << true;
  }
  // The read blocks on released, and the zero-delay timer runs inside the event loop that
  // OpenAtStart keeps going while it waits; it snapshots the window and then releases the read.
  void theWindowStaysLiveWhileATableNamedAtStartIsStillRead() {
    QFETCH(bool, readFails);
    Editor& e = *editor_;
    const QString path = sandbox_->Table("slow.std", {"one", "two", "three"});
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto preload = std::make_unique<TablePreload>(
        path.toStdString(), [released, readFails](const std::string& file, const MessageFn& onMessage) {
          released.wait();
          if (readFails) throw FileError::CannotOpen(file, EIO);
          return std::make_unique<TMainFile>(file, onMessage);
        });

    // What the window looks like while the read waits, taken from inside its event loop.
    struct {
      // Each default is the opposite of what the test expects, so a snapshot that never ran fails
      // every check below.
      bool seen = false, busy = false, openEnabled = true, waitCursor = false;
      int rows = -1;
      QString original = u"unset"_s;
    } during;
    QTimer::singleShot(0, [&] {
      during.seen = true;
      during.busy = e.window().PROGRESS;
      during.openEnabled = e.Action("act_open_file")->isEnabled();
      during.waitCursor =
          QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
      during.rows = e.RowCount();
      during.original = e.Original();
      release.set_value();
    });
    e.window().OpenAtStart(path, std::move(preload));

    QVERIFY(during.seen);
    QVERIFY(during.busy);
    QVERIFY(!during.openEnabled);
    QVERIFY(during.waitCursor);
    // During the read the list already has the header's three rows, and the original field is
    // still empty.
    QCOMPARE(during.rows, 3);  // sized from the file's header, still blank
    QCOMPARE(during.original, QString());
    // Once OpenAtStart returns, the wait cursor is gone and PROGRESS is cleared, whether the read
    // succeeded or failed.
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!e.window().PROGRESS);
    if (readFails) {
      QCOMPARE(e.prompts().Errors().size(), 1);
      // A failed read shows one error starting with the quoted path and leaves no rows and "No
      // file".
      QVERIFY(e.prompts().Errors()[0].startsWith(u"Cannot open file \""_s + path + u"\"."_s));
      QCOMPARE(e.RowCount(), 0);
      QCOMPARE(e.window().StatusText(1), u"No file"_s);
    } else {
      QCOMPARE(e.RowCount(), 3);
      QCOMPARE(e.Row(2), (QStringList{u"2"_s, u""_s, u"0"_s, u"three"_s}));
      QCOMPARE(e.Original(), u"one"_s);
      QCOMPARE(e.window().StatusText(0), u"3/3"_s);
    }
  }

  // Five thousand entries built with TableBuilder; the last row must be listed with its original,
  // take an edit mark when typed into, and the status must read "5000/5000".
  void aLargeTableListsAndEditsItsLastRow() {
    Editor& e = *editor_;
    TableBuilder builder;
    for (int i = 0; i < 5000; ++i) builder.Text("entry " + std::to_string(i));
    e.Open(QString::fromStdString(sandbox_->dir().Write("big.std", builder.Build())));
    QCOMPARE(e.RowCount(), 5000);
    QCOMPARE(e.Row(4999), (QStringList{u"4999"_s, u""_s, u"0"_s, u"entry 4999"_s}));
    e.Select(4999);
    e.Type(u"last"_s);
    QCOMPARE(e.Row(4999)[1], u"*"_s);
    QCOMPARE(e.window().StatusText(0), u"5000/5000"_s);
  }

  // This test uses the real Qt dialogs from MakeQtPrompts: the timer fires once the modal file
  // dialog runs, types a name that does not exist and presses Return.
  void openDialogAcceptsATypedNameThatDoesNotExist() {
    const QString folder = sandbox_->Path("");
    std::shared_ptr<Prompts> real = MakeQtPrompts();
    QString typed;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      auto* name = dialog->findChild<QLineEdit*>(u"fileNameEdit"_s);
      QVERIFY(name);
      name->setText(u"nothing.std"_s);
      QTest::keyClick(name, Qt::Key_Return);
      // Still open would mean the dialog refused the name itself.
      if (dialog->isVisible()) {
        typed = u"refused"_s;
        dialog->reject();
      }
    });
    FileDialogSetup setup;
    setup.initialDir = folder;
    setup.filter = u"STD soubory (*.std)"_s;
    const QStringList chosen = real->OpenFiles(nullptr, setup);
    QCOMPARE(typed, QString());
    // The accepted name comes back joined to the dialog's start folder.
    QCOMPARE(chosen, QStringList{QDir(folder).filePath(u"nothing.std"_s)});
  }
};

QTEST_MAIN(FilesTest)
#include "test_ui_files.moc"
