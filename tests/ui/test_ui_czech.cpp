// The editor in Czech: the language follows the locale (this program runs with
// LANG=cs_CZ.UTF-8), and the setting "Language" overrides it.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTest>

#include "ui/translations.h"
#include "window_fixture.h"

using namespace quorvel;
using namespace quorvel::test;

namespace {

const QStringList kFolders = {QStringLiteral(QUORVEL_BUILD_TRANSLATIONS)};

QStringList MenuTitles(Tfrm_main& window) {
  QStringList titles;
  // Without the mnemonic marks (every title has one).
  for (const QAction* menu : window.menuBar()->actions()) titles.append(QString(menu->text()).remove('&'));
  return titles;
}

}  // namespace

class CzechTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    InitTestApplication();
    QCOMPARE(qEnvironmentVariable("LANG"), QString("cs_CZ.UTF-8"));
  }
  void cleanup() { InstallTranslations(QStringLiteral("en"), kFolders); }

  void theLocaleChoosesCzech() {
    Sandbox sandbox;
    QCOMPARE(LanguageSetting(), QString());
    QCOMPARE(InstallTranslations(LanguageSetting(), kFolders), QString("cs"));
    Editor e;
    QCOMPARE(MenuTitles(e.window()).first(), QString("Soubor"));
    QCOMPARE(e.window().menuBar()->actions().first()->text(), QString("&Soubor"));
    QVERIFY(MenuTitles(e.window()).contains("Nápověda"));
    QCOMPARE(e.Action("act_open_file")->text(), QString("Otevřít soubor"));
    QCOMPARE(e.window().StatusText(1), QString("Žádný soubor"));
    QCOMPARE(e.window().StaticText2->text(), QString("Překlad"));
    QCOMPARE(e.window().mnu_recent->title(), QString("Otevřít nedávný"));
    // Texts the English interface already shows in Czech stay as they are.
    QCOMPARE(e.Action("act_cancel")->text(), QString("Storno"));

    e.prompts().openAnswers.push_back({sandbox.Table("a.std", {"alpha"})});
    e.Action("act_open_file")->trigger();
    QCOMPARE(e.prompts().openSetups.at(0).filter, QString("STD soubory (*.std)"));
    QCOMPARE(e.window().ListView_ID->model()->headerData(2, Qt::Horizontal).toString(), QString("Typ"));
    QCOMPARE(e.window().cmb_types->itemText(0), QString("--- Všechny typy ---"));
    e.Type("x");
    e.prompts().confirmAnswers = {QMessageBox::No};
    e.Action("act_close_file")->trigger();
    const std::vector<ScriptedPrompts::Box> asked = e.prompts().BoxesOf("confirm");
    QCOMPARE(asked.size(), std::size_t(1));
    QCOMPARE(asked[0].caption, QString("Potvrzení"));
    QCOMPARE(asked[0].text, QString("Data byla změněna. Zahodit změny?"));
  }

  void coreErrorsAreShownInCzech() {
    Sandbox sandbox;
    InstallTranslations(QString(), kFolders);
    Editor e;
    e.prompts().openAnswers.push_back({sandbox.Path("missing.std")});
    e.Action("act_open_file")->trigger();
    const QStringList errors = e.prompts().Errors();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].startsWith("Soubor „" + sandbox.Path("missing.std") + "“ nelze otevřít. "),
             qPrintable(errors[0]));
    QCOMPARE(TranslatedCoreMessage("Unable to save file"), QString("Soubor nelze uložit"));
    QCOMPARE(TranslatedCoreMessage("Done : 3 files"), QString("Hotovo, počet souborů: 3"));
    // A "%2" inside a file name is part of the name.
    QCOMPARE(TranslatedCoreMessage("Cannot create file \"/a%2b.std\". No space left on device"),
             QString("Soubor „/a%2b.std“ nelze vytvořit. No space left on device"));
    QCOMPARE(TranslatedCoreMessage("Something else"), QString("Something else"));
  }

  void qtsOwnButtonsAreCzech() {
    InstallTranslations(QString(), kFolders);
    QDialogButtonBox buttons(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Yes)->text().remove('&'), QString("Ano"));
    QCOMPARE(buttons.button(QDialogButtonBox::No)->text().remove('&'), QString("Ne"));
  }

  void theSettingOverridesTheLocale_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("fileMenu");
    QTest::newRow("english") << "en"
                             << "en"
                             << "File";
    QTest::newRow("czech") << "cs"
                           << "cs"
                           << "Soubor";
    QTest::newRow("czech with a region") << "cs_CZ"
                                         << "cs"
                                         << "Soubor";
    QTest::newRow("no translation") << "fi"
                                    << "en"
                                    << "File";
    QTest::newRow("empty: the locale") << ""
                                       << "cs"
                                       << "Soubor";
  }
  void theSettingOverridesTheLocale() {
    QFETCH(QString, setting);
    QFETCH(QString, shown);
    QFETCH(QString, fileMenu);
    Sandbox sandbox;
    QSettings().setValue("General/Language", setting);
    QCOMPARE(LanguageSetting(), setting);
    QCOMPARE(InstallTranslations(LanguageSetting(), kFolders), shown);
    Editor e;
    QCOMPARE(MenuTitles(e.window()).first(), fileMenu);
  }

  void englishTextsStayThoseOfTheSource() {
    Sandbox sandbox;
    InstallTranslations(QStringLiteral("en"), kFolders);
    Editor e;
    QCOMPARE(MenuTitles(e.window()).first(), QString("File"));
    QCOMPARE(e.window().StatusText(1), QString("No file"));
    QCOMPARE(e.Action("act_export_all_xml")->text(), QString("Export everything to XML"));
  }
};

QTEST_MAIN(CzechTest)
#include "test_ui_czech.moc"
