// The batch commands: folder chooser, the run through the window's own open and close, and the
// "Done" box.
#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>

#include "window_fixture.h"

using namespace Qt::StringLiterals;

using namespace quorvel;
using namespace quorvel::test;

namespace {

// Builds a one-block XML in the form the import reads: a Windows-1250 declaration, CRLF line ends,
// the given block ID and translation, and the original fixed to x.
std::string Xml(std::string_view id, std::string_view translation) {
  return "<?xml version=\"1.0\" encoding=\"Windows-1250\" standalone=\"yes\"?>\r\n<strings>\r\n  <block "
         "ID=\"" +
         std::string(id) + "\"><ItemID>0</ItemID><ItemType>0</ItemType><Original>x</Original><Translation>" +
         std::string(translation) + "</Translation></block>\r\n</strings>\r\n";
}

}  // namespace

class BatchTest : public EditorTest {
  Q_OBJECT

 private:
  // The batch root inside the sandbox; init creates it, so each test starts with an existing,
  // empty folder.
  QString Folder() const { return QString::fromStdString(sandbox_->dir().File("game")); }

  // Queues the folder as the chooser's answer before triggering, because the batch actions ask for
  // a folder before doing anything else.
  void Run(const char* action) {
    editor_->prompts().folderAnswers.push_back(Folder());
    editor_->Action(action)->trigger();
  }

  // A finished run must leave the window as closing a file does: no table, an empty list, the
  // counter and file panels reset, the progress panel hidden and no busy cursor left.
  void VerifyEndState() {
    Tfrm_main& w = editor_->window();
    QVERIFY(!w.MainFile);
    QCOMPARE(editor_->RowCount(), 0);
    QCOMPARE(w.StatusText(0), u"0/0"_s);
    QCOMPARE(w.StatusText(1), u"No file"_s);
    QVERIFY(w.pnl_progress->isHidden());
    QVERIFY(!w.PROGRESS);
    QVERIFY(!QApplication::overrideCursor());
  }

  // Texts of the information boxes in the order shown; the "Done" box is one of them.
  QStringList Infos() const {
    QStringList texts;
    for (const auto& box : editor_->prompts().BoxesOf(u"information"_s)) texts.append(box.text);
    return texts;
  }

 private Q_SLOTS:
  void initTestCase() { InitTestApplication(); }
  void init() {
    StartEditor();
    QDir().mkpath(Folder());
  }
  void cleanup() { FinishEditor(); }

  void aFolderWithoutTablesReportsNone() {
    Run("act_batch_process_out");
    QCOMPARE(editor_->prompts().folderTitles, std::vector<QString>{u"Select a folder"_s});
    QCOMPARE(Infos(), QStringList{u"Done : 0 files"_s});
    QCOMPARE(editor_->prompts().BoxesOf(u"information"_s)[0].caption, u"Dungeon Siege 3 Quorvel"_s);
    VerifyEndState();
  }

  void cancellingTheChooserDoesNothing() {
    editor_->prompts().folderAnswers.push_back(QString());
    editor_->Action("act_batch_process_in")->trigger();
    QVERIFY(editor_->prompts().boxes.empty());
  }

  void batchExportWritesAnXmlBesideEveryTable() {
    sandbox_->Table("game/a.std", {"alpha"});
    sandbox_->Table("game/sub/b.std", {"beta", "gamma"});
    // An existing a.xml must not stop the export: it is written over with the table's entries,
    // which the check on alpha below shows.
    sandbox_->dir().Write("game/a.xml", "old");
    Run("act_batch_process_out");
    QCOMPARE(Infos(), QStringList{u"Done : 2 files"_s});
    QVERIFY(ReadFile(sandbox_->Path("game/a.xml")).find("<Original>alpha</Original>") != std::string::npos);
    QVERIFY(ReadFile(sandbox_->Path("game/sub/b.xml")).find("<Original>gamma</Original>") !=
            std::string::npos);
    VerifyEndState();
    QVERIFY(editor_->prompts().Errors().isEmpty());
  }

  void duringARunTheStatusBarNamesTheTableAndTheListStaysEmpty() {
    const QString table = sandbox_->Table("game/a.std", {"alpha", "beta"});
    // This throttle lets the run hand control to the event loop, so the zero-delay timer below
    // fires while the table is loaded and samples the window mid-run.
    editor_->window().SetYieldThrottle(1, 0);
    QString counts, file;
    int rows = -1;
    bool panelShown = false;
    QTimer::singleShot(0, &editor_->window(), [&] {
      counts = editor_->window().StatusText(0);
      file = editor_->window().StatusText(1);
      rows = editor_->RowCount();
      panelShown = editor_->window().pnl_progress->isVisibleTo(&editor_->window());
    });
    Run("act_batch_process_out");
    // Mid-run the counter reads 0\2 for the two-entry table, not the 0/0 of the idle window, and
    // the list stays empty while the file panel names the table.
    QCOMPARE(counts, u"0\\2"_s);
    QCOMPARE(file, u"File - "_s + table);
    QCOMPARE(rows, 0);
    QVERIFY(panelShown);
    VerifyEndState();
  }

  void batchImportRewritesOnlyTablesWithAnXml() {
    const QString withXml = sandbox_->Table("game/a.std", {"alpha"});
    const QString plain1 = sandbox_->Table("game/b.std", {"beta"});
    const QString plain2 = sandbox_->Table("game/c/d.std", {"delta"});
    // Byte snapshots taken before the run: tables without an XML beside them must come out
    // identical, even though they still count toward "Done : 3 files".
    const std::string before1 = ReadFile(plain1), before2 = ReadFile(plain2);
    sandbox_->dir().Write("game/a.xml", Xml("0", "Alfa"));
    Run("act_batch_process_in");
    QCOMPARE(Infos(), QStringList{u"Done : 3 files"_s});
    QVERIFY(ReadFile(withXml).find("Alfa") != std::string::npos);
    QCOMPARE(ReadFile(plain1), before1);
    QCOMPARE(ReadFile(plain2), before2);
    VerifyEndState();
  }

  void theHiddenAsciiImportFolds() {
    const QString table = sandbox_->Table("game/a.std", {"horse"});
    // The XML holds ů and ň as character references. The ASCII import folds them, so the table
    // ends up holding "kun", while a normal import of the same XML must not fold them.
    sandbox_->dir().Write("game/a.xml", Xml("0", "k&#367;&#328;"));
    Run("act_batch_process_in_ascii");
    QVERIFY(ReadFile(table).find("kun") != std::string::npos);

    // The table is written again so that the second import starts from the original text, not from
    // the folded one.
    const QString again = sandbox_->Table("game/a.std", {"horse"});
    Run("act_batch_process_in");
    QVERIFY(ReadFile(again).find("kun") == std::string::npos);
  }

  void aFailingTableStopsTheRunAfterTheDoneBox() {
    const QString table = sandbox_->Table("game/a.std", {"alpha"});
    // The table has only one entry, so block ID 5 points past its end and the import fails on it.
    const std::string xml = sandbox_->dir().Write("game/a.xml", Xml("5", "far away"));
    Run("act_batch_process_in");
    const auto& boxes = editor_->prompts().boxes;
    // The "Done" box comes first and counts the failing table; the error follows, prefixed with
    // the XML's path.
    QCOMPARE(boxes.size(), std::size_t(2));
    QCOMPARE(boxes[0].text, u"Done : 1 files"_s);
    QCOMPARE(boxes[1].kind, u"error"_s);
    QCOMPARE(boxes[1].text, QString::fromStdString(xml + ": List index out of bounds (5)"));
    // The failing table stays loaded, not counted as changed, and can be closed.
    Tfrm_main& w = editor_->window();
    QVERIFY(w.MainFile);
    QVERIFY(!w.MainFile->Modified());
    QVERIFY(!w.PROGRESS);
    QVERIFY(editor_->Action("act_close_file")->isEnabled());
    editor_->Action("act_close_file")->trigger();
    QVERIFY(!w.MainFile);
  }

  void unsavedTranslationsAreNotDroppedWithoutAsking() {
    sandbox_->Table("game/a.std", {"alpha"});
    editor_->Open(sandbox_->Table("mine.std", {"mine"}));
    editor_->Type(u"changed"_s);
    // Answering No to the unsaved-changes question stops the batch before the folder chooser
    // opens, and the typed translation stays stored.
    editor_->prompts().confirmAnswers = {QMessageBox::No};
    editor_->Action("act_batch_process_out")->trigger();
    QVERIFY(editor_->prompts().folderTitles.empty());
    QCOMPARE(editor_->Stored(0), u"changed"_s);

    // Yes drops the edit and lets the run go ahead; afterwards no table is open.
    editor_->prompts().confirmAnswers = {QMessageBox::Yes};
    Run("act_batch_process_out");
    QCOMPARE(Infos(), QStringList{u"Done : 1 files"_s});
    VerifyEndState();
  }

  void aRunThatFindsNothingLeavesTheOpenTableAlone() {
    editor_->Open(sandbox_->Table("mine.std", {"mine"}));
    editor_->Type(u"changed"_s);
    editor_->prompts().confirmAnswers = {QMessageBox::Yes};
    // Even after Yes, the open table stays loaded and still modified when the folder holds no
    // table: a run with nothing to do closes nothing.
    Run("act_batch_process_in");
    QCOMPARE(Infos(), QStringList{u"Done : 0 files"_s});
    QVERIFY(editor_->window().MainFile);
    QVERIFY(editor_->window().MainFile->Modified());
    QCOMPARE(editor_->Stored(0), u"changed"_s);
  }
};

QTEST_MAIN(BatchTest)
#include "test_ui_batch.moc"
