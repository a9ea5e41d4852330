// The XML commands: their dialogs, the progress panel, and what they change.
#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSettings>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "window_fixture.h"

using namespace Qt::StringLiterals;

using namespace quorvel;
using namespace quorvel::test;

namespace {

// Counts each occurrence of "<block " by searching again from one past the last hit. For example,
// kTwoBlocks gives 2 and a file with no blocks gives 0. The trailing space keeps longer tag names
// that begin with "block" out of the count.
int Blocks(const std::string& xml) {
  int count = 0;
  for (std::size_t at = xml.find("<block "); at != std::string::npos; at = xml.find("<block ", at + 1))
    ++count;
  return count;
}

// Two blocks, with IDs 1 and 2, for the rows "b" and "c". The first translation holds an escaped
// <BR>, which the import is expected to turn into a line break. The second translation is empty,
// which the import is expected to fill with the original. The file declares Windows-1250 and uses
// CRLF line ends.
const char kTwoBlocks[] =
    "<?xml version=\"1.0\" encoding=\"Windows-1250\" standalone=\"yes\"?>\r\n"
    "<strings>\r\n"
    "  <block ID=\"1\"><ItemID>1001</ItemID><ItemType>0</ItemType><Original>b</Original>"
    "<Translation>beta&lt;BR&gt;two</Translation></block>\r\n"
    "  <block ID=\"2\"><ItemID>1002</ItemID><ItemType>0</ItemType><Original>c</Original>"
    "<Translation></Translation></block>\r\n"
    "</strings>\r\n";

// XML first and the default, then the translators' formats.
const QString kFilters = u"XML soubory (*.xml);;PO files (*.po);;XLIFF files (*.xlf *.xliff)"_s;

}  // namespace

// Before each test, init gives it a fresh editor with texts.std open, holding the entries a, b and
// c in rows 0 to 2.
class XmlTest : public EditorTest {
  Q_OBJECT

 private:
  // Path of the table opened in init, kept so that exportThenImportRoundTrips can open the same
  // table in a second editor.
  QString table_;

 private Q_SLOTS:
  void initTestCase() { InitTestApplication(); }
  // StartEditor must run first, because Open is called through editor_.
  void init() {
    StartEditor();
    table_ = sandbox_->Table("texts.std", {"a", "b", "c"});
    editor_->Open(table_);
  }
  void cleanup() { FinishEditor(); }

  // Only row 1 is translated by the test, so the translated-only export writes 1 block and the
  // full export writes 3, one per entry.
  void exportsWriteTranslatedOrAllEntries_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("blocks");
    QTest::newRow("translated only") << "act_export_xml" << 1;
    QTest::newRow("everything") << "act_export_all_xml" << 3;
  }
  void exportsWriteTranslatedOrAllEntries() {
    QFETCH(QString, action);
    QFETCH(int, blocks);
    Editor& e = *editor_;
    e.Select(1);
    e.Type(u"beta"_s);
    // The answer has no suffix, yet the test reads out.xml, so the dialog's default suffix "xml"
    // is expected to be added.
    e.prompts().saveAnswers = {sandbox_->Path("out")};
    e.Action(action.toLatin1().constData())->trigger();
    // The proposed name is the table's path without its ".std".
    const FileDialogSetup& dialog = e.prompts().saveSetups.at(0);
    QCOMPARE(dialog.fileName, sandbox_->Path("texts"));
    QCOMPARE(dialog.filter, kFilters);
    QCOMPARE(dialog.defaultSuffix, u"xml"_s);
    const std::string xml = ReadFile(sandbox_->Path("out.xml"));
    QCOMPARE(Blocks(xml), blocks);
    QVERIFY(xml.find("<Translation>beta</Translation>") != std::string::npos);
    // The export changes neither the table nor the window.
    QVERIFY(e.window().MainFile->Modified());
    QCOMPARE(e.Translation(), u"beta"_s);
    // After an export the progress panel is hidden, the bar is back at 0, PROGRESS is false and no
    // busy cursor is left behind.
    QVERIFY(e.window().pnl_progress->isHidden());
    QCOMPARE(e.window().ProgressBar1->value(), 0);
    QVERIFY(!e.window().PROGRESS);
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(e.prompts().boxes.empty());
  }

  void theChosenFileTypeDecidesTheFormat_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("start");
    // The PO header takes its project name from the table's file name and its language from the
    // setting written below.
    QTest::newRow("PO")
        << u"out.po"_s
        << u"msgid \"\"\nmsgstr \"\"\n\"Project-Id-Version: texts.std\\n\"\n\"Language: de\\n\""_s;
    QTest::newRow("XLIFF") << u"out.xlf"_s << u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xliff"_s;
  }
  void theChosenFileTypeDecidesTheFormat() {
    QFETCH(QString, name);
    QFETCH(QString, start);
    {
      // The block ends the QSettings object, writing the language, before the export reads it.
      QSettings ini(u"Orvandel"_s, u"Dungeon Siege 3 Quorvel"_s);
      ini.setValue("General/TranslationLanguage", u"de"_s);
    }
    Editor& e = *editor_;
    e.Select(1);
    e.Type(u"beta"_s);
    e.prompts().saveAnswers = {sandbox_->Path(name.toStdString())};
    e.Action("act_export_all_xml")->trigger();
    QVERIFY(e.prompts().Errors().isEmpty());
    const QString written = QString::fromStdString(ReadFile(sandbox_->Path(name.toStdString())));
    QVERIFY2(written.startsWith(start), qPrintable(written.left(200)));
    QVERIFY(written.contains(u"beta"_s));
    // PO keys each entry by its ItemID (the third entry's is 1002).
    QVERIFY(written.contains(u"xliff"_s) || written.contains(u"msgctxt \"1002\""_s));
  }

  // In the PO file, entry 1's msgid "old b" differs from the table's "b", so the import reports
  // one changed original. Entry 2 is fuzzy, and declining it leaves it out.
  void importReadsPoAndTellsOfChangedOriginals() {
    Editor& e = *editor_;
    const std::string po =
        "msgctxt \"1\"\nmsgid \"old b\"\nmsgstr \"beta\"\n\n"
        "#, fuzzy\nmsgctxt \"2\"\nmsgid \"c\"\nmsgstr \"gama\"\n";
    const QString file = QString::fromStdString(sandbox_->dir().Write("texts.po", po));
    e.prompts().openAnswers = {{file}};
    // The fuzzy translation is offered; declined, it stays out.
    e.prompts().confirmAnswers = {QMessageBox::No};
    e.Action("act_import_xml")->trigger();
    QVERIFY(e.prompts().Errors().isEmpty());
    QCOMPARE(e.Stored(1), u"beta"_s);
    QCOMPARE(e.Stored(2), QString());  // fuzzy: left for review
    QVERIFY(e.window().MainFile->Modified());
    QCOMPARE(e.window().statusBar()->currentMessage(),
             u"1 entry needs review: its original differs from the table's"_s);
    // The status panel reads "3/3", the same as for an untouched table.
    QCOMPARE(e.window().StatusText(0), u"3/3"_s);
  }

  // A tool that filled a target and left its state: the import names the entry in the status bar
  // beside the entries to review, and leaves it untranslated.
  void importNamesXliffTargetsWhoseStateSaysUntranslated() {
    Editor& e = *editor_;
    // Unit "a" has a source that differs from the table, which gives one entry to review. Unit "b"
    // has a target whose state says needs-translation; it is declined and then named in the status
    // bar by its resname, 2.
    const std::string xliff =
        "<xliff version=\"1.2\"><file original=\"t\" source-language=\"en\" datatype=\"po\"><body>"
        "<trans-unit id=\"a\" resname=\"1\"><source>old b</source><target>beta</target></trans-unit>"
        "<trans-unit id=\"b\" resname=\"2\"><source>c</source><target state=\"needs-translation\">gama"
        "</target></trans-unit></body></file></xliff>";
    const QString file = QString::fromStdString(sandbox_->dir().Write("texts.xlf", xliff));
    e.prompts().openAnswers = {{file}};
    e.prompts().confirmAnswers = {QMessageBox::No};  // asked as about fuzzy translations: left out
    e.Action("act_import_xml")->trigger();
    QVERIFY(e.prompts().Errors().isEmpty());
    QCOMPARE(e.Stored(1), u"beta"_s);
    QCOMPARE(e.Stored(2), QString());
    QCOMPARE(e.window().statusBar()->currentMessage(),
             u"1 entry needs review: its original differs from the table's; 1 translation whose XLIFF state "
             "still says untranslated was skipped: entry 2"_s);
  }

  // Translations marked fuzzy are asked about once for all the files dropped together; taken,
  // each comes in to review against the English it was made for, never as final.
  void fuzzyTranslationsAreAskedAboutOnceAndComeInToReview() {
    Editor& e = *editor_;
    const QString first = QString::fromStdString(
        sandbox_->dir().Write("first.po",
                              "#, fuzzy\n#| msgid \"old a\"\nmsgctxt \"0\"\nmsgid \"a\"\nmsgstr \"alfa\"\n\n"
                              "msgctxt \"1\"\nmsgid \"b\"\nmsgstr \"beta\"\n"));
    const QString second = QString::fromStdString(
        sandbox_->dir().Write("second.po", "#, fuzzy\nmsgctxt \"2\"\nmsgid \"c\"\nmsgstr \"gama\"\n"));
    // Two answers are needed: one for the drop's own confirmation and one for the single fuzzy
    // question that covers both files.
    e.prompts().confirmAnswers = {QMessageBox::Yes, QMessageBox::Yes};
    QVERIFY(Drop(&e.window(), {QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)}).dropAccepted);
    QVERIFY(e.prompts().Errors().isEmpty());
    const auto boxes = e.prompts().BoxesOf(u"confirm"_s);
    QCOMPARE(boxes.size(), std::size_t{2});  // the drop's own question, then the fuzzy one
    QVERIFY2(boxes[1].text.contains(first) && boxes[1].text.contains(u"fuzzy"_s), qPrintable(boxes[1].text));
    // Because No is the default, pressing Enter keeps fuzzy translations out.
    QCOMPARE(boxes[1].defaultButton, QMessageBox::No);
    const TMainFile& file = *e.window().MainFile;
    QCOMPARE(e.Stored(0), u"alfa"_s);
    QCOMPARE(e.Stored(1), u"beta"_s);
    QCOMPARE(e.Stored(2), u"gama"_s);
    QVERIFY(file.NeedsReview(0));
    // The "#| msgid" line gives entry 0 the English it was translated from, and that text is what
    // the review compares against.
    QCOMPARE(QString::fromStdString(std::string(file.ReviewOriginal(0))), u"old a"_s);
    QVERIFY(!file.NeedsReview(1));
    QVERIFY(file.NeedsReview(2));
    QCOMPARE(e.window().statusBar()->currentMessage(),
             u"2 translations marked fuzzy were imported to review"_s);
  }

  void exportShowsProgressWhileItRuns() {
    Editor& e = *editor_;
    e.window().SetYieldThrottle(1, 0);
    // The single-shot callback runs only when the export yields to the event loop while it works.
    // It therefore samples the window mid-run: the maximum of 3 is one step per entry, and busy
    // shows PROGRESS is set during the run.
    bool panelShown = false, busy = false;
    int maximum = -1;
    QTimer::singleShot(0, &e.window(), [&] {
      panelShown = e.window().pnl_progress->isVisibleTo(&e.window());
      maximum = e.window().ProgressBar1->maximum();
      busy = e.window().PROGRESS;
    });
    e.prompts().saveAnswers = {sandbox_->Path("all.xml")};
    e.Action("act_export_all_xml")->trigger();
    QVERIFY(panelShown);
    QCOMPARE(maximum, 3);
    QVERIFY(busy);
    // Once the export finishes, the panel is hidden again.
    QVERIFY(e.window().pnl_progress->isHidden());
  }

  void cancellingADialogDoesNothing() {
    Editor& e = *editor_;
    // An empty save name and an empty open list stand for cancelled dialogs. Neither the export
    // nor the import then writes, marks the table or shows a box.
    e.prompts().saveAnswers = {QString()};
    e.Action("act_export_xml")->trigger();
    e.prompts().openAnswers = {QStringList()};
    e.Action("act_import_xml")->trigger();
    QVERIFY(!e.window().MainFile->Modified());
    QCOMPARE(e.window().StatusText(0), u"3/3"_s);
    QVERIFY(e.prompts().boxes.empty());
  }

  void importStoresEachBlockAndRefreshes() {
    Editor& e = *editor_;
    const QString xml = QString::fromStdString(sandbox_->dir().Write("texts.xml", kTwoBlocks));
    // Row 1 is selected first, so the editor field must show row 1's imported text once the view
    // refreshes.
    e.Select(1);
    e.prompts().openAnswers = {{xml}};
    e.Action("act_import_xml")->trigger();
    // The import's dialog is the second open setup recorded in this test, and it proposes the
    // table's name without its suffix.
    const FileDialogSetup& dialog = e.prompts().openSetups.at(1);
    QCOMPARE(dialog.fileName, sandbox_->Path("texts"));
    QCOMPARE(dialog.filter, kFilters);
    QCOMPARE(e.Stored(1), u"beta\ntwo"_s);
    QCOMPARE(e.Stored(2), u"c"_s);  // an empty translation takes the original
    QCOMPARE(e.Translation(), u"beta\ntwo"_s);
    // Edited row 1 shows "*". Row 2, whose stored text now equals its original, is red, while
    // untouched row 0 is not.
    QCOMPARE(e.Row(1)[1], u"*"_s);
    QVERIFY(e.RowIsRed(2));
    QVERIFY(!e.RowIsRed(0));
    QVERIFY(e.window().MainFile->Modified());
    QCOMPARE(e.window().StatusText(0), u"3/3"_s);
    QVERIFY(e.window().pnl_progress->isHidden());
    QVERIFY(e.window().ListView_ID->updatesEnabled());
    QVERIFY(!e.window().PROGRESS);
    QVERIFY(e.prompts().boxes.empty());
  }

  // Even a file with no blocks marks the table modified, yet entry 0 is not flagged Edited.
  void anEmptyFileStillMarksTheTableModified() {
    Editor& e = *editor_;
    const QString xml = QString::fromStdString(sandbox_->dir().Write(
        "empty.xml",
        "<?xml version=\"1.0\" encoding=\"Windows-1250\" standalone=\"yes\"?>\r\n<strings/>\r\n"));
    e.prompts().openAnswers = {{xml}};
    e.Action("act_import_xml")->trigger();
    QVERIFY(e.window().MainFile->Modified());
    QVERIFY(!e.window().MainFile->EntryAt(0).Edited);
  }

  void aBrokenFileIsReportedAndLeavesTheDisplay() {
    Editor& e = *editor_;
    e.Type(u"kept"_s);
    // Clearing the modified flag after typing means the check below measures only what the failed
    // import did.
    e.window().Session().MarkUnmodified();
    const QString xml = QString::fromStdString(sandbox_->dir().Write("bad.xml", "<strings><block ID=\"1\">"));
    e.prompts().openAnswers = {{xml}};
    e.Action("act_import_xml")->trigger();
    QCOMPARE(e.prompts().Errors().size(), 1);
    QVERIFY(!e.window().MainFile->Modified());
    QVERIFY(!e.window().MainFile->EntryAt(1).Edited);
    QCOMPARE(e.Translation(), u"kept"_s);
    // The failed import leaves the status panel at "Loading ..." rather than restoring its count.
    QCOMPARE(e.window().StatusText(0), u"Loading ..."_s);
    QVERIFY(e.window().pnl_progress->isHidden());
    QVERIFY(e.window().ListView_ID->updatesEnabled());
    QVERIFY(!e.window().PROGRESS);
    QVERIFY(!QApplication::overrideCursor());
  }

  // Block 0 is stored before ID 9, which is beyond the 3 rows, stops the import. The earlier block
  // stays in, and the table counts as modified.
  void anIdBeyondTheTableStopsTheImportThere() {
    Editor& e = *editor_;
    const QString xml = QString::fromStdString(sandbox_->dir().Write(
        "far.xml",
        "<?xml version=\"1.0\" encoding=\"Windows-1250\" standalone=\"yes\"?>\r\n<strings>"
        "<block ID=\"0\"><Original>a</Original><Translation>alpha</Translation></block>"
        "<block ID=\"9\"><Original>z</Original><Translation>zeta</Translation></block>"
        "</strings>\r\n"));
    e.prompts().openAnswers = {{xml}};
    e.Action("act_import_xml")->trigger();
    QCOMPARE(e.prompts().Errors(), QStringList{u"List index out of bounds (9)"_s});
    QCOMPARE(e.Stored(0), u"alpha"_s);
    QVERIFY(e.window().MainFile->Modified());
  }

  void aMissingFileIsReported() {
    Editor& e = *editor_;
    // The file does not exist. The single error must name it, and the table stays unmodified.
    e.prompts().openAnswers = {{sandbox_->Path("nowhere.xml")}};
    e.Action("act_import_xml")->trigger();
    QCOMPARE(e.prompts().Errors().size(), 1);
    QVERIFY(e.prompts().Errors()[0].contains(u"nowhere.xml"_s));
    QVERIFY(!e.window().MainFile->Modified());
  }

  void exportThenImportRoundTrips() {
    Editor& e = *editor_;
    e.Select(2);
    e.Type(u"one"_s);
    // Return puts the first line break between "one" and the typed text. The "&" must survive
    // escaping on export and unescaping on import.
    e.Key(Qt::Key_Return);
    e.Type(u"<BR> & two"_s);
    e.prompts().saveAnswers = {sandbox_->Path("round.xml")};
    e.Action("act_export_xml")->trigger();

    // The second editor opens the table without the first editor's unsaved typing, so Stored(2)
    // shows only what the import brought in.
    Editor fresh;
    fresh.Open(table_);
    fresh.prompts().openAnswers = {{sandbox_->Path("round.xml")}};
    fresh.Action("act_import_xml")->trigger();
    // "<BR>" typed by the user comes back as a line break, as the file format has it.
    QCOMPARE(fresh.Stored(2), u"one\n\n & two"_s);
    QVERIFY(fresh.prompts().boxes.empty());
  }
};

// XmlTest is declared with Q_OBJECT inside this .cpp, so the moc output for it has to be included
// here.
QTEST_MAIN(XmlTest)
#include "test_ui_xml.moc"
