// Saving, "Save as", their ASCII twins, and what a failed or interrupted save leaves behind.
#include <sys/resource.h>

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <csignal>

#include "model/unt_translation.h"
#include "support/table_builder.h"
#include "ui/messages.h"
#include "window_fixture.h"

using namespace Qt::StringLiterals;

using namespace quorvel;
using namespace quorvel::test;

namespace {

// The table bytes as the model writes them, to compare a saved file against.
std::string Expected(const std::string& path,
                     std::initializer_list<std::pair<int, std::string_view>> translations,
                     bool ascii = false) {
  // Builds the expected bytes through the model itself: a TMainFile made from the same path, each
  // (id, text) set with SetString, then SaveToBytes. The tests therefore compare against the
  // model's own serialisation rather than hand-written bytes. Each test calls it before its save
  // touches the file.
  TMainFile file(path);
  for (const auto& [id, text] : translations) file.SetString(id, text);
  return file.SaveToBytes(ascii);
}

// Lowers the largest file this process may write, so that the next save fails part-way.
class FileSizeLimit {
 public:
  // Keeps the current limit so the destructor can put it back. Exceeding RLIMIT_FSIZE raises
  // SIGXFSZ, whose default action ends the process. With the signal ignored, the oversized write
  // fails with EFBIG instead, and the editor reports that error. Only the soft limit is lowered,
  // so it can be raised again without privileges.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Restores the saved limit and the previous handler. The object is scoped tightly around the
  // save, so the assertions that read the file afterwards run under the normal limit.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

}  // namespace

// Each test gets a fresh sandbox and editor through init, and cleanup finishes them. A test that
// needs settings read at start makes its own local Editor after writing those settings.
class SaveTest : public EditorTest {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { InitTestApplication(); }
  void init() { StartEditor(); }
  void cleanup() { FinishEditor(); }

  void saveWritesTheTranslationsInPlace() {
    Editor& e = *editor_;
    const QString path = sandbox_->Table("en.std", {"Sword", "Shield"});
    // Computed before the save, while the table still holds only its originals.
    const std::string expected = Expected(path.toStdString(), {{1, "Štít"}});
    e.Open(path);
    e.Select(1);
    e.Type(QString::fromUtf8("Štít"));
    e.Action("act_save_file")->trigger();
    QCOMPARE(ReadFile(path), expected);
    QVERIFY(!e.window().MainFile->Modified());
    // Besides the written bytes, a completed save must leave nothing busy behind: the status shows
    // the file, PROGRESS is off, there is no override cursor and no message box.
    QCOMPARE(e.window().StatusText(1), u"File - "_s + path);
    QVERIFY(!e.window().PROGRESS);
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(e.prompts().boxes.empty());
  }

  // Another editor saved the table meanwhile: replacing it is asked, Cancel the default.
  void aTableChangedOnDiskIsReplacedOnlyWhenAsked() {
    Editor& e = *editor_;
    const QString path = sandbox_->Table("en.std", {"Sword", "Shield"});
    const std::string ours = Expected(path.toStdString(), {{0, "Meč"}, {1, "Pavéza"}});
    e.Open(path);
    e.Type(u"Meč"_s);
    e.Action("act_save_file")->trigger();  // our own save is no outside change
    QVERIFY(e.prompts().boxes.empty());

    // Simulates the other editor by writing different bytes straight to the table's path.
    const std::string theirs = Expected(path.toStdString(), {{1, "Štít"}});
    sandbox_->dir().Write("en.std", theirs);
    e.Select(1);
    e.Type(u"Pavéza"_s);
    // The scripted prompt answers Cancel to the next choice it is shown.
    e.prompts().chooseAnswers.push_back(u"Cancel"_s);
    e.Action("act_save_file")->trigger();
    QCOMPARE(e.prompts().boxes.size(), size_t(1));
    const ScriptedPrompts::Box& box = e.prompts().boxes[0];
    QCOMPARE(box.text, u"The file was changed on disk since it was opened. Save anyway and replace it?"_s);
    QCOMPARE(box.buttons, QStringList({u"Save anyway"_s, u"Cancel"_s}));
    // The default choice is an index into the buttons: 1 is "Cancel".
    QCOMPARE(box.defaultChoice, 1);
    // After Cancel the other editor's bytes stay on disk, and the edits stay pending.
    QCOMPARE(ReadFile(path), theirs);
    QVERIFY(e.window().MainFile->Modified());

    e.prompts().chooseAnswers.push_back(u"Save anyway"_s);
    e.Action("act_save_file")->trigger();
    QCOMPARE(ReadFile(path), ours);
    QVERIFY(!e.window().MainFile->Modified());
    // Replaced by this editor, the file is ours again: the next save asks nothing.
    e.Type(u"!"_s);
    e.Action("act_save_file")->trigger();
    // The two boxes are the Cancel and the "Save anyway" prompts; the third save added none.
    QCOMPARE(e.prompts().boxes.size(), size_t(2));
  }

  void saveWithoutChangesWritesWithoutAsking() {
    Editor& e = *editor_;
    // Texts that do not sit packed in the file come out packed.
    const std::string bytes = Header(1, 0, 1) + RecordBytes({7, 2, 2, 40, 0}) + std::string(10, 'x') +
                              "\r\x0c\x0b\n" + "hi" + std::string(1, '\0');
    // Written loose on purpose, so even an unchanged table differs on disk from what the model
    // writes.
    const QString path = QString::fromStdString(sandbox_->dir().Write("loose.std", bytes));
    // With no translations this is the packed form. A plain Save must rewrite the table into it
    // even though nothing was edited.
    const std::string expected = Expected(path.toStdString(), {});
    e.Open(path);
    e.Action("act_save_file")->trigger();
    QCOMPARE(ReadFile(path), expected);
    // Unlike "Save as" (see saveAsWithoutChangesAsksFirst), a plain Save asks no "No data changed"
    // question.
    QVERIFY(e.prompts().boxes.empty());
  }

  void asciiSaveFoldsAccentedLetters() {
    Editor& e = *editor_;
    const QString path = sandbox_->Table("cz.std", {"Yellow horse"});
    e.Open(path);
    e.Type(QString::fromUtf8("Žluťoučký kůň"));
    e.Action("act_save_file_ascii")->trigger();  // hidden, but its command works
    // Only the folded text is looked for, not the whole file's bytes.
    QVERIFY(ReadFile(path).find("Zlutoucky kun") != std::string::npos);
  }

  void saveAsProposesANameBesideTheTable_data() {
    // Each row gives the table's name, the action and the name the dialog proposes. The suffix
    // goes before the last dot of the file name only: "_NEW" for Save as, "_CZ" for the ASCII
    // twin. A dot in a folder name is not an extension, and a name without a dot just gets the
    // suffix appended.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("save as") << "en.std"
                             << "act_save_as_file"
                             << "en_NEW.std";
    QTest::newRow("ascii twin") << "en.std"
                                << "act_save_as_file_ascii"
                                << "en_CZ.std";
    QTest::newRow("no extension") << "en"
                                  << "act_save_as_file"
                                  << "en_NEW";
    QTest::newRow("dotted folder") << "v1.2/en"
                                   << "act_save_as_file"
                                   << "v1.2/en_NEW";
    QTest::newRow("two dots") << "en.old.std"
                              << "act_save_as_file"
                              << "en.old_NEW.std";
  }
  void saveAsProposesANameBesideTheTable() {
    QFETCH(QString, table);
    QFETCH(QString, action);
    QFETCH(QString, proposed);
    Editor& e = *editor_;
    e.Open(sandbox_->Table(table.toStdString(), {"a"}));
    e.Type(u"b"_s);
    // An empty answer stands for the user cancelling the save dialog.
    e.prompts().saveAnswers.push_back({});
    // Action takes a C string, hence the Latin-1 conversion of the row's action name.
    e.Action(action.toLatin1().constData())->trigger();
    // saveSetups records how the dialog was prepared, even though it was cancelled.
    const FileDialogSetup& dialog = e.prompts().saveSetups.at(0);
    QCOMPARE(dialog.fileName, sandbox_->Path(proposed.toStdString()));
    QCOMPARE(dialog.filter, u"STD soubory (*.std)"_s);
    QCOMPARE(dialog.defaultSuffix, u"std"_s);
    // Cancelled: nothing written, nothing changed.
    QVERIFY(!QFile::exists(sandbox_->Path(proposed.toStdString())));
    QVERIFY(e.window().MainFile->Modified());
    QCOMPARE(e.Translation(), u"b"_s);
  }

  void saveAsWithoutChangesAsksFirst() {
    Editor& e = *editor_;
    const QString path = sandbox_->Table("en.std", {"a"});
    e.Open(path);
    // Cancel on the confirmation stops before any save dialog is set up.
    e.prompts().confirmAnswers = {QMessageBox::Cancel};
    e.Action("act_save_as_file")->trigger();
    QVERIFY(e.prompts().saveSetups.empty());
    const auto confirm = e.prompts().BoxesOf(u"confirm"_s);
    QCOMPARE(confirm.size(), std::size_t(1));
    QCOMPARE(confirm[0].text, u"No data changed. Are you sure you want to save it?"_s);

    // Answering Yes leads on to the dialog, and the copy gets the table's bytes as the model
    // writes them.
    e.prompts().confirmAnswers = {QMessageBox::Yes};
    e.prompts().saveAnswers = {sandbox_->Path("copy.std")};
    e.Action("act_save_as_file")->trigger();
    QCOMPARE(ReadFile(sandbox_->Path("copy.std")), Expected(path.toStdString(), {}));
  }

  void saveAsLeavesTheTableWithItsOwnFile() {
    Editor& e = *editor_;
    const QString path = sandbox_->Table("en.std", {"one", "two"});
    const std::string original = ReadFile(path);
    e.Open(path);
    e.Type(u"eins"_s);
    e.prompts().saveAnswers = {sandbox_->Path("other")};  // the dialog adds the extension
    e.Action("act_save_as_file")->trigger();
    const QString copy = sandbox_->Path("other.std");
    QCOMPARE(ReadFile(copy), Expected(path.toStdString(), {{0, "eins"}}));
    // The opened table keeps its own bytes; only the chosen copy is written.
    QCOMPARE(ReadFile(path), original);
    // The window stays on the opened table (status and last file), and it counts as saved after
    // the copy.
    QCOMPARE(e.window().StatusText(1), u"File - "_s + path);
    QCOMPARE(e.window().LastFile(), path);
    QVERIFY(!e.window().MainFile->Modified());

    // What the field shows is what is saved: emptied, the entry has no translation, and the
    // fields refilled after the save show just that.
    QTest::keyClick(e.window().memo_new, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(e.window().memo_new, Qt::Key_Delete);
    e.prompts().saveAnswers = {copy};
    e.Action("act_save_as_file")->trigger();
    QCOMPARE(e.Translation(), QString());
    QCOMPARE(e.Original(), u"one"_s);
    QCOMPARE(ReadFile(copy), Expected(path.toStdString(), {}));

    // A following Save writes the opened file; closing asks nothing.
    e.Action("act_save_file")->trigger();
    QCOMPARE(ReadFile(path), Expected(path.toStdString(), {}));
    // Shown so that close() goes through the window's close handling. Returning true means no
    // unsaved-changes question held it back.
    e.window().show();
    QVERIFY(e.window().close());
  }

  void aFailedWriteKeepsTheFileAndTheChanges() {
    // Without the working file, which is written first and would fail first.
    {
      // Written before the local Editor below is made, so that editor starts with working files
      // off.
      QSettings ini(QString::fromUtf8(msg::kOrganisation), QString::fromUtf8(msg::kApplicationTitle));
      ini.setValue(u"General/WorkingFiles"_s, false);
    }
    Editor e;
    TableBuilder builder;
    // Fifty texts of 200 letters, cycling a to z, make a table well above the 4096-byte limit set
    // below, so the write fails part-way.
    for (int i = 0; i < 50; ++i) builder.Text(std::string(200, 'a' + i % 26));
    const QString path = QString::fromStdString(sandbox_->dir().Write("big.std", builder.Build()));
    const std::string original = ReadFile(path);
    e.Open(path);
    e.Type(u"changed"_s);
    {
      // The limit lasts only for this save.
      FileSizeLimit limit(4096);
      e.Action("act_save_file")->trigger();
    }
    // Exactly one error, which names the file and gives the system's reason.
    QCOMPARE(e.prompts().Errors(),
             QStringList{u"Unable to save file \""_s + path + u"\": File too large."_s});
    // The table on disk keeps its earlier bytes, not a truncated write.
    QCOMPARE(ReadFile(path), original);
    QVERIFY(e.window().MainFile->Modified());
    QCOMPARE(e.window().StatusText(1), u"File - "_s + path);
    QVERIFY(!e.window().PROGRESS);
    QVERIFY(!QApplication::overrideCursor());

    e.window().show();
    // The close asks once about the unsaved changes. Answered No, the window stays open.
    e.prompts().confirmAnswers = {QMessageBox::No};
    QVERIFY(!e.window().close());
    QCOMPARE(e.prompts().BoxesOf(u"confirm"_s).size(), std::size_t(1));
  }

  void aTargetThatCannotBeCreatedIsReported() {
    Editor& e = *editor_;
    e.Open(sandbox_->Table("en.std", {"a"}));
    e.Type(u"b"_s);
    // The folder does not exist, so the target cannot be created.
    e.prompts().saveAnswers = {sandbox_->Path("no/such/folder/x.std")};
    e.Action("act_save_as_file")->trigger();
    QCOMPARE(e.prompts().Errors().size(), 1);
    // The working file beside it is written first, so it is the one named.
    QVERIFY2(e.prompts().Errors()[0].contains(u"no/such/folder/x."_s), qPrintable(e.prompts().Errors()[0]));
    // The failure leaves both the table's modified state and the field's text as they were.
    QVERIFY(e.window().MainFile->Modified());
    QCOMPARE(e.Translation(), u"b"_s);
  }

  void anUnknownCodePageFailsTheSaveAndWritesNothing() {
    {
      // An unusable code page is stored before the local Editor starts, so that editor reads it.
      QSettings ini(u"Orvandel"_s, u"Dungeon Siege 3 Quorvel"_s);
      ini.beginGroup("General");
      ini.setValue(u"CodePage"_s, u"no-such-page"_s);
    }
    Editor e;
    const QString path = sandbox_->Table("en.std", {"a"});
    const std::string original = ReadFile(path);
    e.Open(path);
    e.Type(u"b"_s);
    e.Action("act_save_file")->trigger();
    // One error is reported and the table's bytes stay unchanged.
    QCOMPARE(e.prompts().Errors().size(), 1);
    QCOMPARE(ReadFile(path), original);
    QVERIFY(e.window().MainFile->Modified());
    QVERIFY(!e.window().PROGRESS);
  }

  void whileSavingTheWindowIsBusy() {
    Editor& e = *editor_;
    const QString path = sandbox_->Table("en.std", {"a", "b", "c"});
    e.Open(path);
    e.Type(u"x"_s);
    // The lambdas below run from zero timers while the save is under way. The checks after the
    // save can only pass if the save lets queued events run meanwhile, which this throttle setting
    // is used for.
    e.window().SetYieldThrottle(1, 0);
    QString status;
    bool busy = false, waitCursor = false, quitEnabled = true, comboEnabled = true;
    // Takes a snapshot of the window mid-save, then sends a close and a "Save as" that must both
    // be ignored.
    QTimer::singleShot(0, &e.window(), [&] {
      status = e.window().StatusText(1);
      busy = e.window().PROGRESS;
      waitCursor =
          QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
      quitEnabled = e.Action("act_konec")->isEnabled();
      comboEnabled = e.window().cmb_types->isEnabled();
      // Clicks that arrive meanwhile do nothing.
      e.Action("act_close_file")->trigger();
      e.Action("act_save_as_file")->trigger();
    });
    e.Action("act_save_file")->trigger();
    QCOMPARE(status, u"Saving ..."_s);
    QVERIFY(busy);
    QVERIFY(waitCursor);
    QVERIFY(!quitEnabled);
    QVERIFY(!comboEnabled);
    // Once the save ends, the controls disabled for it are enabled again.
    QVERIFY(e.window().cmb_types->isEnabled());
    // The ignored close left the table open, and the ignored "Save as" set up no dialog.
    QVERIFY(e.window().MainFile);
    QVERIFY(e.prompts().saveSetups.empty());
    QVERIFY(!e.window().PROGRESS);
  }

  void anEditMadeWhileSavingKeepsTheTableModified() {
    Editor& e = *editor_;
    const QString path = sandbox_->Table("en.std", {"a", "b", "c"});
    e.Open(path);
    e.Type(u"x"_s);
    e.window().SetYieldThrottle(1, 0);
    // Typed once the writing has begun (the save lets the window work once before it starts).
    QTimer::singleShot(0, &e.window(), [&] { QTimer::singleShot(0, &e.window(), [&] { e.Type(u"y"_s); }); });
    e.Action("act_save_file")->trigger();
    // The late "y" reached the entry, and because it came after the writing began, the table stays
    // modified.
    QCOMPARE(e.Stored(0), u"xy"_s);
    QVERIFY(e.window().MainFile->Modified());
  }

  void aCloseDuringASaveWaitsForIt() {
    Editor& e = *editor_;
    e.window().show();
    const QString path = sandbox_->Table("en.std", {"a", "b", "c"});
    e.Open(path);
    e.Type(u"x"_s);
    e.window().SetYieldThrottle(1, 0);
    bool visibleAfterClose = false;
    // Closing mid-save does not hide the window yet; the close completes once the save has
    // finished.
    QTimer::singleShot(0, &e.window(), [&] {
      e.window().close();
      visibleAfterClose = e.window().isVisible();
    });
    e.prompts().confirmAnswers = {QMessageBox::Yes};  // the table is still modified at that point
    e.Action("act_save_file")->trigger();
    QVERIFY(visibleAfterClose);
    QVERIFY(!e.window().isVisible());
    // The save finished with the "x" written, and the settings file exists after the deferred
    // close.
    QCOMPARE(ReadFile(path), Expected(path.toStdString(), {{0, "x"}}));
    QVERIFY(QFile::exists(sandbox_->SettingsFile()));
  }
};

// Generates main() for this test class; the .moc include supplies its Q_OBJECT code.
QTEST_MAIN(SaveTest)
#include "test_ui_save.moc"
