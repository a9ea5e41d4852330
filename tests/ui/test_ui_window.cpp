// The main window as a whole: its actions and their enabling rules, menus and tool bar, status
// texts, settings, the error box and the close query.
#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <QToolBar>

#include "support/table_builder.h"
#include "ui/list_columns.h"
#include "ui/ui_text.h"
#include "window_fixture.h"

using namespace Qt::StringLiterals;

using namespace quorvel;
using namespace quorvel::test;

namespace {

// Actions whose enabled state follows the window's rules (a file loaded, the selected row, busy).
const QStringList kGoverned = {u"act_import_xml"_s,
                               u"act_export_xml"_s,
                               u"act_konec"_s,
                               u"act_open_file"_s,
                               u"act_close_file"_s,
                               u"act_save_file"_s,
                               u"act_save_file_ascii"_s,
                               u"act_save_as_file"_s,
                               u"act_first"_s,
                               u"act_prev"_s,
                               u"act_next"_s,
                               u"act_last"_s,
                               u"act_post"_s,
                               u"act_cancel"_s,
                               u"act_save_as_file_ascii"_s,
                               u"act_export_all_xml"_s};
// Actions that the tests expect to stay enabled in every state shown, including while busy.
const QStringList kAlwaysEnabled = {u"act_open_about"_s, u"act_batch_process_in"_s,
                                    u"act_batch_process_out"_s, u"act_batch_process_in_ascii"_s};

// Asks the window's own ActionEnabled rather than QAction::isEnabled. The result is sorted so
// comparisons ignore order.
QStringList EnabledActions(Editor& e) {
  QStringList enabled;
  for (const QString& name : kGoverned + kAlwaysEnabled)
    if (e.window().ActionEnabled(e.Action(name.toLatin1().constData()))) enabled.append(name);
  enabled.sort();
  return enabled;
}

// Takes the list by value, so sorting never touches the caller's list.
QStringList Sorted(QStringList list) {
  list.sort();
  return list;
}

// Gives a separator as "-" and a submenu by its menu's object name. Any other action is given by
// its own object name, so an unnamed widget action yields an empty string.
QStringList Entries(const QList<QAction*>& actions) {
  QStringList names;
  for (QAction* action : actions)
    names.append(action->isSeparator() ? u"-"_s
                 : action->menu()      ? action->menu()->objectName()
                                       : action->objectName());
  return names;
}

}  // namespace

class WindowTest : public QObject {
  Q_OBJECT

 private:
  // A fresh sandbox per test, built in init and dropped in cleanup. It provides table files and
  // the settings file that the tests write and then inspect.
  std::unique_ptr<Sandbox> sandbox_;

 private Q_SLOTS:
  // Runs once before all tests, before any Editor exists.
  void initTestCase() { InitTestApplication(); }
  void init() { sandbox_ = std::make_unique<Sandbox>(); }
  void cleanup() { sandbox_.reset(); }

  // With no file, the only actions enabled are the four always-enabled ones plus Open and Quit. No
  // message box appears.
  void startsWithNoFile() {
    Editor e;
    QCOMPARE(e.window().windowTitle(), u"Dungeon Siege 3 Quorvel"_s);
    QCOMPARE(e.window().StatusText(0), u"0/0"_s);
    QCOMPARE(e.window().StatusText(1), u"No file"_s);
    QVERIFY(!e.window().MainFile);
    QVERIFY(!e.window().Opened);
    QVERIFY(!e.window().PROGRESS);
    QCOMPARE(e.window().LastFile(), QString());
    QCOMPARE(e.window().XorTable(), QString());
    QCOMPARE(e.window().LastEntry(), 0);
    QCOMPARE(EnabledActions(e), Sorted(kAlwaysEnabled + QStringList{u"act_open_file"_s, u"act_konec"_s}));
    QVERIFY(e.window().pnl_progress->isHidden());
    QVERIFY(e.prompts().boxes.empty());
  }

  // The ASCII variants exist with captions and icons but are hidden, hence visible false.
  void everyActionHasItsCaptionIconAndShortcut_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("visible");
    QTest::newRow("about") << "act_open_about"
                           << "About"
                           << "" << true;
    QTest::newRow("import") << "act_import_xml"
                            << "Import from XML"
                            << "" << true;
    QTest::newRow("export") << "act_export_xml"
                            << "Export to XML"
                            << "" << true;
    QTest::newRow("quit") << "act_konec"
                          << "Quit"
                          << "" << true;
    QTest::newRow("open") << "act_open_file"
                          << "Open file"
                          << "Ctrl+O" << true;
    QTest::newRow("close") << "act_close_file"
                           << "Close file"
                           << "" << true;
    QTest::newRow("save") << "act_save_file"
                          << "Save"
                          << "Ctrl+S" << true;
    QTest::newRow("save ascii") << "act_save_file_ascii"
                                << "Save (ASCII)"
                                << "" << false;
    QTest::newRow("save as") << "act_save_as_file"
                             << "Save as ..."
                             << "" << true;
    QTest::newRow("save as ascii") << "act_save_as_file_ascii"
                                   << "Save as ... (ASCII)"
                                   << "" << false;
    QTest::newRow("first") << "act_first"
                           << "First"
                           << "" << true;
    QTest::newRow("previous") << "act_prev"
                              << "Previous"
                              << "" << true;
    QTest::newRow("next") << "act_next"
                          << "Next"
                          << "" << true;
    QTest::newRow("last") << "act_last"
                          << "Last"
                          << "" << true;
    QTest::newRow("post") << "act_post"
                          << "Save"
                          << "" << true;
    QTest::newRow("cancel") << "act_cancel"
                            << "Storno"
                            << "" << true;
    QTest::newRow("export all") << "act_export_all_xml"
                                << "Export everything to XML"
                                << "" << true;
    QTest::newRow("batch in") << "act_batch_process_in"
                              << "Batch import from XML"
                              << "" << true;
    QTest::newRow("batch out") << "act_batch_process_out"
                               << "Batch export to XML"
                               << "" << true;
    QTest::newRow("batch in ascii") << "act_batch_process_in_ascii"
                                    << "Batch read from XML (ASCII)"
                                    << "" << false;
  }
  void everyActionHasItsCaptionIconAndShortcut() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    QFETCH(bool, visible);
    Editor e;
    QAction* action = e.Action(name.toLatin1().constData());
    QVERIFY(action);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->shortcut().toString(), shortcut);
    QCOMPARE(action->isVisible(), visible);
    QVERIFY(!action->icon().isNull());
    // A non-null icon may still have no pixmap at the toolbar size, so the 16 by 16 pixmap is
    // checked as well.
    QVERIFY(!action->icon().pixmap(16, 16).isNull());
  }

  // Menus are compared by the object names of their actions, so captions may change without
  // breaking order checks.
  void menusAndToolBarHoldTheActionsInOrder() {
    Editor e;
    const QList<QAction*> menus = e.window().menuBar()->actions();
    QCOMPARE(menus.size(), 7);
    // Every title has its mnemonic: Alt+F opens "File".
    QCOMPARE(menus[0]->text(), u"&File"_s);
    QCOMPARE(Entries(menus[0]->menu()->actions()),
             QStringList({u"act_open_file"_s, u"mnu_recent"_s, u"act_close_file"_s, u"-"_s,
                          u"act_batch_process_in"_s, u"act_batch_process_in_ascii"_s, u"-"_s,
                          u"act_batch_process_out"_s, u"-"_s, u"act_save_file"_s, u"act_save_file_ascii"_s,
                          u"act_save_as_file"_s, u"act_save_as_file_ascii"_s, u"-"_s, u"act_konec"_s}));
    QCOMPARE(menus[1]->text(), u"&Edit"_s);
    QCOMPARE(Entries(menus[1]->menu()->actions()),
             QStringList({u"act_undo"_s, u"act_redo"_s, u"-"_s, u"act_copy_original"_s,
                          u"act_clear_translation"_s, u"act_revert_entry"_s, u"act_take_table_text"_s, u"-"_s,
                          u"act_find"_s, u"act_find_next"_s, u"act_find_prev"_s, u"-"_s,
                          u"act_fill_from_memory"_s, u"-"_s, u"mnu_spelling"_s, u"act_glossaries"_s}));
    QCOMPARE(menus[2]->text(), u"&Go"_s);
    QCOMPARE(Entries(menus[2]->menu()->actions()),
             QStringList({u"act_done_next"_s, u"-"_s, u"act_next_untranslated"_s, u"act_prev_untranslated"_s,
                          u"act_next_entry"_s, u"act_prev_entry"_s, u"-"_s, u"act_goto_entry"_s}));
    QCOMPARE(menus[3]->text(), u"&Data"_s);
    QCOMPARE(Entries(menus[3]->menu()->actions()),
             QStringList({u"act_import_xml"_s, u"act_export_xml"_s, u"act_export_all_xml"_s}));
    QCOMPARE(menus[4]->text(), u"&View"_s);
    QCOMPARE(Entries(menus[4]->menu()->actions()),
             QStringList({u"act_zoom_in"_s, u"act_zoom_out"_s, u"act_zoom_reset"_s}));
    QCOMPARE(menus[5]->text(), u"&Help"_s);
    QCOMPARE(Entries(menus[5]->menu()->actions()), QStringList({u"act_open_about"_s}));
    // The project's menu comes after the specified ones.
    QCOMPARE(menus[6]->text(), u"&Project"_s);
    QCOMPARE(Entries(menus[6]->menu()->actions()),
             QStringList({u"act_open_folder"_s, u"act_close_folder"_s, u"-"_s, u"act_project_overview"_s,
                          u"-"_s, u"act_next_in_project"_s}));

    QStringList bar = Entries(e.window().ToolBar1->actions());
    // indexOf finds the first empty name, which is the earlier combo in tool bar order. The second
    // call then finds the remaining one.
    bar.replace(bar.indexOf(QString()), u"cmb_types"_s);  // the combo's own entry has no name
    bar.replace(bar.indexOf(QString()), u"cmb_state"_s);
    // The state filter comes after the specified items.
    QCOMPARE(bar, QStringList({u"act_open_file"_s, u"act_close_file"_s, u"-"_s, u"act_save_file"_s,
                               u"act_save_as_file"_s, u"-"_s, u"act_export_all_xml"_s, u"act_import_xml"_s,
                               u"cmb_types"_s, u"-"_s, u"act_open_about"_s, u"-"_s, u"act_konec"_s, u"-"_s,
                               u"cmb_state"_s}));
    // Confirms that position 8, named cmb_types above, really holds the types combo widget.
    QVERIFY(e.window().ToolBar1->widgetForAction(e.window().ToolBar1->actions()[8]) ==
            static_cast<QWidget*>(e.window().cmb_types));
  }

  void componentsCarryTheirNames() {
    Editor e;
    // QVERIFY2 reports the missing name, so a failure says which component lacks its object name.
    for (const char* name :
         {"ToolBar1", "StatusBar", "pnl_list_view", "ListView_ID", "pnl_progress", "ProgressBar1",
          "Splitter2", "pnl_all", "pnl_edits", "pnl_org_texts", "StaticText1", "memo_org", "Splitter1",
          "pnl_mod_text", "StaticText2", "memo_new", "cmb_types"})
      QVERIFY2(e.window().findChild<QWidget*>(QLatin1String(name)), name);
    QCOMPARE(e.window().StaticText1->text(), u"Original Text"_s);
    QCOMPARE(e.window().StaticText2->text(), u"Translation"_s);
    // Reads every horizontal header caption of the list's model in column order.
    QAbstractItemModel* list = e.window().ListView_ID->model();
    QStringList captions;
    for (int column = 0; column < list->columnCount(); ++column)
      captions.append(list->headerData(column, Qt::Horizontal).toString());
    // The list's four columns, then the warning sign of entries with warnings, then the review
    // columns (the mark's caption is its icon).
    QCOMPARE(captions, QStringList({u"ID"_s, u"*"_s, u"Type"_s, u"ID Name"_s, u"⚠"_s, QString(),
                                    u"Translation"_s, u"ItemID"_s, u"Length"_s}));
  }

  void rulesWithATableLoaded() {
    Editor e;
    // With three rows loaded, Next and Last are enabled but First and Previous are not, along with
    // every file action.
    e.Open(sandbox_->Table("en.std", {"a", "b", "c"}));
    QCOMPARE(EnabledActions(e),
             Sorted(kAlwaysEnabled + QStringList{u"act_import_xml"_s, u"act_export_xml"_s, u"act_konec"_s,
                                                 u"act_close_file"_s, u"act_save_file"_s,
                                                 u"act_save_file_ascii"_s, u"act_save_as_file"_s,
                                                 u"act_next"_s, u"act_last"_s, u"act_post"_s, u"act_cancel"_s,
                                                 u"act_save_as_file_ascii"_s, u"act_export_all_xml"_s}));
    // Ctrl+O does nothing while a table is loaded.
    e.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&e.window()));
    QTest::keyClick(&e.window(), Qt::Key_O, Qt::ControlModifier);
    QVERIFY(e.prompts().unexpected.isEmpty());
    // The single open setup comes from the Open call. The key press adds neither a second one nor
    // an unexpected prompt.
    QCOMPARE(e.prompts().openSetups.size(), std::size_t(1));
  }

  // Backward needs a selected row above 0. Forward needs a row below the selection, or no
  // selection at all with at least one row ("none of 1" is forward, "no rows" is not).
  void rowRules_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("backward");  // First and Previous
    QTest::addColumn<bool>("forward");   // Next and Last
    QTest::newRow("row 0 of 3") << 3 << 0 << false << true;
    QTest::newRow("row 1 of 3") << 3 << 1 << true << true;
    QTest::newRow("row 2 of 3") << 3 << 2 << true << false;
    QTest::newRow("none of 3") << 3 << -1 << false << true;
    QTest::newRow("row 0 of 1") << 1 << 0 << false << false;
    QTest::newRow("none of 1") << 1 << -1 << false << true;
    QTest::newRow("no rows") << 0 << -1 << false << false;
  }
  void rowRules() {
    QFETCH(int, rows);
    QFETCH(int, selected);
    QFETCH(bool, backward);
    QFETCH(bool, forward);
    Editor e;
    TableBuilder builder;
    for (int i = 0; i < rows; ++i) builder.Text("text " + std::to_string(i));
    // Writes a table with exactly the requested number of rows, so row 0 of 1 has nothing on
    // either side.
    e.Open(QString::fromStdString(sandbox_->dir().Write("t.std", builder.Build())));
    if (selected >= 0)
      e.Select(selected);
    else
      e.window().ListView_ID->selectionModel()->clearSelection();
    // Re-evaluates the rules after the selection change so the enabled flags reflect it.
    e.window().ActionList1Update();
    QCOMPARE(e.Action("act_first")->isEnabled(), backward);
    QCOMPARE(e.Action("act_prev")->isEnabled(), backward);
    QCOMPARE(e.Action("act_next")->isEnabled(), forward);
    QCOMPARE(e.Action("act_last")->isEnabled(), forward);
  }

  void whileBusyOnlyAboutAndTheBatchActionsStayEnabled() {
    Editor e;
    const QString path = sandbox_->Table("en.std", {"a", "b"});
    e.Open(path);
    e.Type(u"x"_s);
    // Sets the busy flag directly and re-evaluates. Only the always-enabled actions remain.
    e.window().PROGRESS = true;
    e.window().ActionList1Update();
    QCOMPARE(EnabledActions(e), Sorted(kAlwaysEnabled));

    // An invocation re-evaluates the rules first: even an action that still looks enabled does
    // nothing, and the batch commands refuse to start.
    const std::string before = ReadFile(path);
    // Forces Save to look enabled. The unchanged file, the still-present MainFile and the absence
    // of folder prompts show that no triggered command ran.
    e.Action("act_save_file")->setEnabled(true);
    e.Action("act_save_file")->trigger();
    e.Action("act_batch_process_in")->trigger();
    e.Action("act_batch_process_out")->trigger();
    e.Action("act_batch_process_in_ascii")->trigger();
    e.Action("act_close_file")->trigger();
    QCOMPARE(ReadFile(path), before);
    QVERIFY(e.window().MainFile);
    QVERIFY(e.prompts().folderTitles.empty());

    // About stays usable while busy and shows exactly one dialog.
    e.Action("act_open_about")->trigger();
    QCOMPARE(e.prompts().dialogsShown, 1);
    // The busy flag is cleared before the editor is destroyed at the end of the test.
    e.window().PROGRESS = false;
  }

  // A full stop is added after a letter or digit, including an accented letter. Text ending in
  // '.', ')', a quote, a space or a comma is left as is, and an empty message stays empty.
  void errorBoxAddsAFullStop_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "Unable to save file"
                           << "Unable to save file.";
    QTest::newRow("full stop") << "Done."
                               << "Done.";
    QTest::newRow("parenthesis") << "List index out of bounds (7)"
                                 << "List index out of bounds (7)";
    QTest::newRow("quote") << "Invalid data type for 'LastFile'"
                           << "Invalid data type for 'LastFile'";
    QTest::newRow("space") << "trailing "
                           << "trailing ";
    QTest::newRow("comma") << "a,"
                           << "a,";
    QTest::newRow("digit") << "code 5"
                           << "code 5.";
    QTest::newRow("accented letter") << QString::fromUtf8("chyba souboru č")
                                     << QString::fromUtf8("chyba souboru č.");
    QTest::newRow("empty") << ""
                           << "";
  }
  void errorBoxAddsAFullStop() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(WithFullStop(message), shown);
  }

  void errorBoxShowsTheInnermostMessage_data() {
    QTest::addColumn<QString>("inner");
    QTest::addColumn<QString>("expected");
    QTest::newRow("inner reason") << u"inner reason"_s << u"inner reason"_s;
    // An empty innermost message says nothing: the one around it is shown.
    QTest::newRow("empty inner") << QString() << u"outer"_s;
  }

  // Builds a nested exception, inner wrapped in "outer", and checks which message InnermostMessage
  // picks.
  void errorBoxShowsTheInnermostMessage() {
    QFETCH(QString, inner);
    QFETCH(QString, expected);
    try {
      try {
        throw std::runtime_error(inner.toStdString());
      } catch (...) {
        std::throw_with_nested(std::runtime_error("outer"));
      }
    } catch (const std::exception& error) {
      QCOMPARE(InnermostMessage(error), expected);
    }
  }

  void windowHasItsClientAreaBelowTheMenuBar() {
    Editor e;
    e.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&e.window()));
    const int menuHeight = e.window().menuBar()->height();
    // The client area is 777 by 618 and the menu bar's height is added on top of that.
    QCOMPARE(e.window().size(), QSize(777, 618 + menuHeight));
    QCOMPARE(e.window().ToolBar1->height(), 22);
  }

  void listModelKeepsItsContractThroughACommandCycle() {
    const QString path = sandbox_->Table("en.std", {"zero", "one", "two"});
    Editor e;
    // The tester watches every model signal from before Open until after Close. It reports any
    // contract breach as a QtTest failure through opening, editing, rebuilding the types view and
    // closing.
    QAbstractItemModelTester tester(e.window().ListView_ID->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    e.Open(path);
    QCOMPARE(e.RowCount(), 3);
    e.Select(1);
    e.Type(u"x"_s);
    e.window().BuildTypesView(QString());
    // The typed change makes closing ask first. The queued Yes lets it proceed, after which the
    // list is empty.
    e.prompts().confirmAnswers.push_back(QMessageBox::Yes);
    e.Action("act_close_file")->trigger();
    QCOMPARE(e.RowCount(), 0);
  }

  void errorOfACommandReachesTheErrorBox() {
    Editor e;
    // Opening a missing file shows one error box, titled like the window, that names the file and
    // ends with a full stop.
    e.Open(sandbox_->Path("missing.std"));
    QCOMPARE(e.prompts().boxes.size(), std::size_t(1));
    const ScriptedPrompts::Box box = e.prompts().boxes[0];
    QCOMPARE(box.kind, u"error"_s);
    QCOMPARE(box.caption, u"Dungeon Siege 3 Quorvel"_s);
    QVERIFY2(box.text.contains(u"missing.std"_s), qPrintable(box.text));
    QVERIFY(box.text.endsWith(u'.'));
  }

  // Even with no file ever opened, closing writes all three keys with their empty or zero
  // defaults.
  void firstStartWritesAllThreeSettingsOnClose() {
    {
      Editor e;
      e.window().show();
      QVERIFY(e.window().close());
    }
    QSettings ini(sandbox_->SettingsFile(), QSettings::IniFormat);
    ini.beginGroup("General");
    QCOMPARE(ini.value("LastFile"), QVariant(QString()));
    QCOMPARE(ini.value("XorTable"), QVariant(QString()));
    QCOMPARE(ini.value("LastEntry").toInt(), 0);
  }

  void settingsAreReadAndWrittenBack() {
    {
      // Pre-writes the settings under the application's organization and name before the window
      // reads them.
      QSettings ini(u"Orvandel"_s, u"Dungeon Siege 3 Quorvel"_s);
      ini.beginGroup("General");
      ini.setValue(u"LastFile"_s, u"/old/place/fr.std"_s);
      ini.setValue(u"XorTable"_s, u"/keys/x, y.std"_s);
      ini.setValue("LastEntry", 4);
    }
    const QString path = sandbox_->Table("en.std", {"a", "b", "c"});
    {
      Editor e;
      QCOMPARE(e.window().LastFile(), u"/old/place/fr.std"_s);
      QCOMPARE(e.window().XorTable(), u"/keys/x, y.std"_s);
      QCOMPARE(e.window().LastEntry(), 4);
      e.Open(path);
      // The open dialog was preset from the last file.
      QCOMPARE(e.prompts().openSetups[0].fileName, u"fr.std"_s);
      QCOMPARE(e.prompts().openSetups[0].initialDir, u"/old/place"_s);
      e.Select(2);
      // Closing writes back the opened path and the selected row. XorTable is kept as read.
      QVERIFY(e.window().close());
    }
    QSettings ini(sandbox_->SettingsFile(), QSettings::IniFormat);
    ini.beginGroup("General");
    QCOMPARE(ini.value("LastFile").toString(), path);
    QCOMPARE(ini.value("XorTable").toString(), u"/keys/x, y.std"_s);
    QCOMPARE(ini.value("LastEntry").toInt(), 2);
  }

  // LastEntry is stored as text. A non-number reads as 0 with no error box, and the value is
  // written back as the text of what was read.
  void lastEntryStoredAsText_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("read");
    QTest::newRow("number") << "12" << 12;
    QTest::newRow("not a number") << "abc" << 0;
    QTest::newRow("negative") << "-3" << -3;
  }
  void lastEntryStoredAsText() {
    QFETCH(QString, stored);
    QFETCH(int, read);
    {
      QSettings ini(u"Orvandel"_s, u"Dungeon Siege 3 Quorvel"_s);
      ini.beginGroup("General");
      ini.setValue("LastEntry", stored);
    }
    {
      Editor e;
      QCOMPARE(e.window().LastEntry(), read);
      QVERIFY(e.prompts().boxes.empty());
      QVERIFY(e.window().close());
    }
    QSettings ini(u"Orvandel"_s, u"Dungeon Siege 3 Quorvel"_s);
    ini.beginGroup("General");
    const QVariant written = ini.value("LastEntry");
    QCOMPARE(written.typeId(), int(QMetaType::QString));
    QCOMPARE(written.toString(), QString::number(read));
  }

  // A list where LastFile expects text gives one error. Reading stops there, so even the valid
  // XorTable stays at its default and both status texts stay empty, while Open remains enabled.
  void aValueOfTheWrongKindIsReportedAndTheRestKeepsItsDefaults() {
    {
      QSettings ini(u"Orvandel"_s, u"Dungeon Siege 3 Quorvel"_s);
      ini.beginGroup("General");
      ini.setValue(u"LastFile"_s, QStringList{u"a"_s, u"b"_s});
      ini.setValue(u"XorTable"_s, u"/keys/x.std"_s);
    }
    Editor e;
    QCOMPARE(e.prompts().Errors(), QStringList{u"Invalid data type for 'LastFile'"_s});
    QCOMPARE(e.window().XorTable(), QString());
    QCOMPARE(e.window().StatusText(0), QString());
    QCOMPARE(e.window().StatusText(1), QString());
    QVERIFY(e.Action("act_open_file")->isEnabled());

    // The window works all the same; saving falls back to the default code page.
    const QString path = sandbox_->Table("en.std", {"a"});
    e.Open(path);
    e.Type(u"b"_s);
    e.Action("act_save_file")->trigger();
    // The error count stays at one, so saving raised no new error and cleared the modified flag.
    QCOMPARE(e.prompts().Errors().size(), 1);
    QVERIFY(!e.window().MainFile->Modified());
  }

  void aSettingsFileThatCannotBeWrittenKeepsTheWindowOpen() {
    Editor e;
    e.window().show();
    // A folder where the settings file should be (the sandbox's first settings are read by now):
    // nothing can be written there.
    QFile::remove(sandbox_->SettingsFile());
    // A folder at the settings path makes writing fail. The close is refused, one error is shown
    // and the window stays visible.
    QVERIFY(QDir().mkpath(sandbox_->SettingsFile()));
    QVERIFY(!e.window().close());
    QVERIFY(e.window().isVisible());
    QCOMPARE(e.prompts().Errors().size(), 1);
    // With the folder removed, the next close writes the settings and succeeds. On failure, the
    // joined errors are printed.
    QVERIFY(QDir().rmdir(sandbox_->SettingsFile()));
    const bool closed = e.window().close();
    QVERIFY2(closed, qPrintable(e.prompts().Errors().join(u"|"_s)));
  }

  void aColumnChosenAfterAFailedCloseIsKeptByTheNextClose() {
    Editor e;
    e.window().show();
    QFile::remove(sandbox_->SettingsFile());
    QVERIFY(QDir().mkpath(sandbox_->SettingsFile()));
    QVERIFY(!e.window().close());
    QVERIFY(QDir().rmdir(sandbox_->SettingsFile()));
    // A column shown after the failed close must still be saved by the successful one.
    e.window().findChild<ListColumns*>(u"list_columns"_s)->SetShown(ListColumn::ItemId, true);
    QVERIFY(e.window().close());
    QCOMPARE(QSettings().value(u"General/ListColumns"_s).toStringList(), QStringList{u"ItemID"_s});
  }

  // The confirmation appears only when there are unsaved changes. Answering No keeps the window
  // and the typed text.
  void closeQueryAsksOnlyWhenThereAreUnsavedChanges() {
    const QString path = sandbox_->Table("en.std", {"a", "b"});
    const std::string original = ReadFile(path);
    Editor e;
    e.window().show();
    QVERIFY(e.window().close());  // no table: no question
    QVERIFY(e.prompts().boxes.empty());

    Editor edited;
    edited.window().show();
    edited.Open(path);
    QVERIFY(edited.window().close());  // a table without changes: no question
    QVERIFY(edited.prompts().BoxesOf(u"confirm"_s).empty());

    Editor changed;
    changed.window().show();
    changed.Open(path);
    changed.Type(u"neu"_s);
    changed.prompts().confirmAnswers = {QMessageBox::No};
    QVERIFY(!changed.window().close());
    QVERIFY(changed.window().isVisible());
    QCOMPARE(changed.Stored(0), u"neu"_s);
    const auto confirm = changed.prompts().BoxesOf(u"confirm"_s);
    QCOMPARE(confirm.size(), std::size_t(1));
    QCOMPARE(confirm[0].caption, u"Confirmation"_s);
    QCOMPARE(confirm[0].text, u"Data changed. Discard changes?"_s);

    // Quit goes the same way; Yes ends without writing anything.
    changed.prompts().confirmAnswers = {QMessageBox::Yes};
    // Quit goes through the same question. Yes hides the window and leaves the file byte for byte
    // as it was.
    changed.Action("act_konec")->trigger();
    QVERIFY(!changed.window().isVisible());
    QCOMPARE(ReadFile(path), original);
  }
};

QTEST_MAIN(WindowTest)
#include "test_ui_window.moc"
