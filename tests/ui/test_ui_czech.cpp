// The editor in Czech: the language follows the locale (this program runs with
// LANG=cs_CZ.UTF-8), and the setting "Language" overrides it.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

#include "exchange/batch.h"
#include "exchange/xml_exchange.h"
#include "memory/memory_store.h"
#include "model/code_page.h"
#include "model/model_errors.h"
#include "recovery/recovery.h"
#include "ui/core_texts.h"
#include "ui/find_bar.h"
#include "ui/memory_service.h"
#include "ui/translations.h"
#include "window_fixture.h"

using namespace Qt::StringLiterals;

using namespace quorvel;
using namespace quorvel::test;

namespace {

// The single folder handed to every InstallTranslations call here, taken from the
// QUORVEL_BUILD_TRANSLATIONS macro at build time.
const QStringList kFolders = {QStringLiteral(QUORVEL_BUILD_TRANSLATIONS)};

// Returns the top-level menu titles in menu-bar order, with every '&' removed so that comparisons
// ignore mnemonics; for example "&Soubor" becomes "Soubor".
QStringList MenuTitles(Tfrm_main& window) {
  QStringList titles;
  // Without the mnemonic marks (every title has one).
  for (const QAction* menu : window.menuBar()->actions()) titles.append(QString(menu->text()).remove(u'&'));
  return titles;
}

}  // namespace

class CzechTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    InitTestApplication();
    // The locale tests below only mean something under this LANG. Checking it here makes a
    // misconfigured run fail once, up front, instead of giving misleading results later.
    QCOMPARE(qEnvironmentVariable("LANG"), u"cs_CZ.UTF-8"_s);
  }
  // QTest calls this after each test function. Going back to English keeps a Czech install in one
  // test from changing what the next one sees.
  void cleanup() { InstallTranslations(QStringLiteral("en"), kFolders); }

  void theLocaleChoosesCzech() {
    Sandbox sandbox;
    // With nothing stored, the setting is empty. InstallTranslations then follows the locale and
    // reports "cs" as the language it installed.
    QCOMPARE(LanguageSetting(), QString());
    QCOMPARE(InstallTranslations(LanguageSetting(), kFolders), u"cs"_s);
    // Translations must be installed before the Editor is built, because the window takes its
    // texts when it is constructed.
    Editor e;
    QCOMPARE(MenuTitles(e.window()).first(), u"Soubor"_s);
    // The raw title still carries the mnemonic mark on its first letter, which MenuTitles strips.
    QCOMPARE(e.window().menuBar()->actions().first()->text(), u"&Soubor"_s);
    QVERIFY(MenuTitles(e.window()).contains(u"Nápověda"_s));
    QCOMPARE(e.Action("act_open_file")->text(), u"Otevřít soubor"_s);
    QCOMPARE(e.window().StatusText(1), u"Žádný soubor"_s);
    QCOMPARE(e.window().StaticText2->text(), u"Překlad"_s);
    QCOMPARE(e.window().mnu_recent->title(), u"Otevřít nedávný"_s);
    // Texts the English interface already shows in Czech stay as they are.
    QCOMPARE(e.Action("act_cancel")->text(), u"Storno"_s);

    // The scripted prompts hand back this queued path when the open dialog is asked for, so the
    // answer has to be queued before the trigger.
    e.prompts().openAnswers.push_back({sandbox.Table("a.std", {"alpha"})});
    e.Action("act_open_file")->trigger();
    // The file dialog's type filter is translated too, not only the menus.
    QCOMPARE(e.prompts().openSetups.at(0).filter, u"Soubory STD (*.std)"_s);
    QCOMPARE(e.window().ListView_ID->model()->headerData(2, Qt::Horizontal).toString(), u"Typ"_s);
    QCOMPARE(e.window().cmb_types->itemText(0), u"--- Všechny typy ---"_s);
    // Typing marks the table as changed, so closing it must ask first. The queued No keeps the
    // table, and exactly one confirm box is expected.
    e.Type(u"x"_s);
    e.prompts().confirmAnswers = {QMessageBox::No};
    e.Action("act_close_file")->trigger();
    const std::vector<ScriptedPrompts::Box> asked = e.prompts().BoxesOf(u"confirm"_s);
    QCOMPARE(asked.size(), std::size_t(1));
    QCOMPARE(asked[0].caption, u"Potvrzení"_s);
    QCOMPARE(asked[0].text, u"Data byla změněna. Zahodit změny?"_s);
  }

  void coreErrorsAreShownInCzech() {
    Sandbox sandbox;
    // An empty setting means "follow the locale", so this installs Czech.
    InstallTranslations(QString(), kFolders);
    Editor e;
    // This file is never created, so opening it fails and shows exactly one error.
    e.prompts().openAnswers.push_back({sandbox.Path("missing.std")});
    e.Action("act_open_file")->trigger();
    const QStringList errors = e.prompts().Errors();
    QCOMPARE(errors.size(), 1);
    // Only the prefix is compared, because the reason text follows the ". ". QVERIFY2 prints the
    // actual message if the check fails.
    QVERIFY2(errors[0].startsWith(u"Soubor „"_s + sandbox.Path("missing.std") + u"“ nelze otevřít. "_s),
             qPrintable(errors[0]));
    // The same „…“ quoting is used for save, write and create errors, each with its own verb.
    QVERIFY(ErrorText(MyException("/t.std", EFBIG, "")).startsWith(u"Soubor „/t.std“ nelze uložit: "_s));
    QVERIFY(
        ErrorText(FileError::CannotWrite("/t.xml", ENOSPC)).startsWith(u"Soubor „/t.xml“ nelze zapsat. "_s));
    QCOMPARE(BatchDoneText(3), u"Hotovo, počet souborů: 3"_s);
    // A "%2" inside a file name is part of the name.
    QVERIFY(ErrorText(FileError::CannotCreate("/a%2b.std", ENOSPC))
                .startsWith(u"Soubor „/a%2b.std“ nelze vytvořit. "_s));
    // An exception kind with no Czech wording falls through to its own what() text, unchanged.
    QCOMPARE(ErrorText(std::runtime_error("Something else")), u"Something else"_s);

    // The XML import's refusals, the model's messages and the recovery's, worded by kind.
    XmlErrorDetails badId;
    badId.kind = XmlErrorKind::BadId;
    badId.text = "x";
    badId.line = 2;
    QCOMPARE(ErrorText(XmlError(badId)), u"'x' není platné celé číslo (řádek 2)"_s);
    XmlErrorDetails broken;
    broken.kind = XmlErrorKind::NotWellFormed;
    broken.text = "error parsing attribute name";
    broken.line = 3;
    broken.lineText = "<block ID=\"1\" <x/>";
    // NotWellFormed keeps the parser's own English message, then adds "Řádek: 3" and the raw line,
    // joined by newlines.
    QCOMPARE(ErrorText(XmlError(broken)), u"error parsing attribute name\nŘádek: 3\n<block ID=\"1\" <x/>"_s);
    try {
      // The XmlError is thrown and caught so that BatchXmlError is built from a caught exception.
      // The batch form puts the file path and a colon before the same Czech sentence.
      throw XmlError(badId);
    } catch (const XmlError& e) {
      QCOMPARE(ErrorText(BatchXmlError("/d/a.xml", e)), u"/d/a.xml: 'x' není platné celé číslo (řádek 2)"_s);
    }
    // EntriesCut uses the one number, 7, in both places in the sentence.
    QCOMPARE(ModelMessageText({ModelMessage::Kind::EntriesCut, 7, {}}),
             u"Tabulka končí před položkou 7 (index = 7)"_s);
    QCOMPARE(ModelMessageText({ModelMessage::Kind::IdNotFound, 0, "12"}), u"ID 12 nebylo nalezeno."_s);
    // The empty first argument leaves only the heading. Each nested error follows on its own line,
    // worded by its FileReason.
    const recovery::NoPlaceError nowhere(
        "", {std::make_exception_ptr(FileError::CannotCreate("/a", FileReason::OtherOwner)),
             std::make_exception_ptr(FileError::CannotCreate("/b", FileReason::SymbolicLink))});
    QCOMPARE(ErrorText(nowhere),
             u"Soubor obnovy nebylo možné nikam zapsat:\n"
             u"Soubor „/a“ nelze vytvořit. Složka patří jinému uživateli\n"
             u"Soubor „/b“ nelze vytvořit. Symbolický odkaz, nikoli vlastní složka uživatele"_s);
  }

  // Typed into the editor: a lost character and a dropped line break, worded in Czech in the
  // strip, its tool tip, the list's tool tip and the save question, plurals included.
  void warningsAndTheSaveQuestionAreCzech() {
    Sandbox sandbox;
    InstallTranslations(QString(), kFolders);
    Editor e;
    // The original has one CRLF line break, and the typed translation below has none and holds a
    // character that code page 1250 cannot encode. This gives the two warnings the strip shows.
    const QString path = sandbox.Table("en.std", {"One\r\ntwo"});
    e.Open(path);
    e.Type(QString::fromUtf8("Jedna dva 日"));
    const QString strip = e.window().lbl_warnings->text();
    QCOMPARE(strip, QString::fromUtf8("⚠ '日' se uloží jako '?'  ·  Zalomení řádků: v originálu 1, zde 0"));
    // mid(2) drops the leading "⚠ " (sign and space), so the tool tip is the strip's text without
    // the sign.
    QCOMPARE(e.window().lbl_warnings->toolTip(), strip.mid(2));
    QAbstractItemModel* list = e.window().ListView_ID->model();
    // Column 4 of the list row carries the same text as its tool tip.
    QCOMPARE(list->data(list->index(0, 4), Qt::ToolTipRole).toString(), strip.mid(2));

    // The queued answer names its button by the Czech caption.
    e.prompts().chooseAnswers.push_back(u"Zrušit"_s);
    e.Action("act_save_file")->trigger();
    const std::vector<ScriptedPrompts::Box> asked = e.prompts().BoxesOf(u"choose"_s);
    QCOMPARE(asked.size(), std::size_t(1));
    QCOMPARE(asked[0].caption, u"Potvrzení"_s);
    QCOMPARE(asked[0].text, QString::fromUtf8("1 znak v 1 položce nelze zapsat v kódování windows-1250, při "
                                              "uložení se nahradí (první: položka 0, '日' → '?')."));
    // Builds a loss report and keeps only the text before " nelze", so the count phrase, with its
    // plural forms, is compared on its own.
    const auto question = [](std::size_t characters, std::size_t entries) {
      checks::SaveLosses losses;
      losses.characters = characters;
      losses.entries = entries;
      losses.firstEntry = 0;
      losses.firstFrom = U'日';
      losses.firstTo = U'?';
      return SaveLossQuestion(losses, *CodePage::Default()).section(u" nelze"_s, 0, 0);
    };
    // Czech has three forms: 1 takes "znak"/"položce", 2–4 take "znaky", and 5 or more take
    // "znaků". Before 2, "v" becomes "ve".
    QCOMPARE(question(3, 2), u"3 znaky ve 2 položkách"_s);
    QCOMPARE(question(5, 5), u"5 znaků v 5 položkách"_s);
    QCOMPARE(question(1, 1), u"1 znak v 1 položce"_s);
  }

  void theMemorysTextsAreCzechWithTheirPluralForms() {
    Sandbox sandbox;
    InstallTranslations(QString(), kFolders);
    {
      memory::MemoryStore store(memory::MemoryStore::DefaultPath());
      memory::MemoryStore::Writer writer(store);
      writer.Add({"en", "cs", "Yes", "Ano", "menus.std", 1, 0});
      writer.Add({"en", "cs", "No", "Ne", "menus.std", 2, 0});
      writer.Add({"en", "cs", "Quit", "Konec", "menus.std", 3, 0});
      writer.Commit();
    }
    Editor e;
    // One "Yes", two "No" and five "Quit" make the fill counts 1, 2 and 5, which reach all three
    // Czech plural forms.
    e.Open(sandbox.Table("en.std", {"Yes", "No", "No", "Quit", "Quit", "Quit", "Quit", "Quit"}));
    // The memory lookup runs in the background. QTRY_VERIFY keeps processing events and retrying
    // until Working() turns false or it times out.
    QTRY_VERIFY(!e.window().Memory().Working());
    QCOMPARE(e.Action("act_fill_from_memory")->text(), u"Doplnit z paměti"_s);
    e.Action("act_find")->trigger();
    TFindBar* bar = e.window().findChild<TFindBar*>();
    // With only matches shown, each fill below touches just the rows the search text matches,
    // found regardless of case ("yes" finds "Yes").
    bar->chk_only_matches->setChecked(true);
    const auto fill = [&](const QString& find) {
      bar->edt_find->setText(find);
      e.Action("act_fill_from_memory")->trigger();
      return e.window().statusBar()->currentMessage();
    };
    QCOMPARE(fill(u"yes"_s), u"Z paměti doplněna 1 položka"_s);
    QCOMPARE(fill(u"no"_s), u"Z paměti doplněny 2 položky"_s);
    QCOMPARE(fill(u"quit"_s), u"Z paměti doplněno 5 položek"_s);

    bar->chk_only_matches->setChecked(false);
    // Row 3 is the first "Quit", already filled with "Konec". Typing "x" makes it "xKonec", so row
    // 4, with the same original, now warns of the differing translation.
    e.Select(3);
    e.Type(u"x"_s);
    QCOMPARE(WarningsLine(e.window().Session().WarningsOf(4)), u"přeloženo také jako 'xKonec' v položce 3"_s);
  }

  void theWorkingFileAndReviewNoticesAreCzechWithTheirPluralForms() {
    InstallTranslations(QString(), kFolders);
    // Formats a working-file count pair with the currently installed language.
    const auto working = [](std::size_t translations, std::size_t toReview) {
      working::WorkingFileCounts counts;
      counts.translations = translations;
      counts.toReview = toReview;
      return WorkingFileText(counts);
    };
    // 15 takes "přeložených", 1 takes "přeložený" and 3 takes "přeložené". The review count keeps
    // the invariable "ke kontrole".
    QCOMPARE(working(15, 0), u"Pracovní soubor: 15 přeložených, 0 ke kontrole"_s);
    QCOMPARE(working(1, 1), u"Pracovní soubor: 1 přeložený, 1 ke kontrole"_s);
    QCOMPARE(working(3, 2), u"Pracovní soubor: 3 přeložené, 2 ke kontrole"_s);
    QCOMPARE(NeedsReviewText(1), u"1 položka ke kontrole: její originál se liší od originálu tabulky"_s);
    QCOMPARE(NeedsReviewText(4), u"4 položky ke kontrole: jejich originál se liší od originálu tabulky"_s);
    QCOMPARE(NeedsReviewText(12), u"12 položek ke kontrole: jejich originál se liší od originálu tabulky"_s);
    // Switching back to English inside the test shows that the English texts follow their own
    // singular and plural rules.
    InstallTranslations(QStringLiteral("en"), kFolders);
    QCOMPARE(working(1, 1), u"Working file: 1 translation, 1 to review"_s);
    QCOMPARE(NeedsReviewText(2), u"2 entries need review: their original differs from the table's"_s);
  }

  // The further kinds of warnings, with the three plural forms of Czech.
  void spellingAndTermsAreCzech() {
    InstallTranslations(QString(), kFolders);
    const auto words = [](std::vector<std::string> texts) {
      // Builds an unknown-words warning from the given words.
      return ExtraWarningText({ExtraKind::UnknownWords, std::move(texts), -1});
    };
    QCOMPARE(words({"kun"}), QString::fromUtf8("1 neznámé slovo: 'kun'"));
    QCOMPARE(words({"a", "b"}), QString::fromUtf8("2 neznámá slova: 'a', 'b'"));
    // With five words only the first three are listed, followed by an ellipsis.
    QCOMPARE(words({"a", "b", "c", "d", "e"}), QString::fromUtf8("5 neznámých slov: 'a', 'b', 'c', …"));
    // In the terminology kind, the first text is the term and the others are the accepted
    // translations, joined by "nebo".
    QCOMPARE(ExtraWarningText({ExtraKind::Terminology, {"Rook", "Věž", "Havran"}, -1}),
             QString::fromUtf8("Termín 'Rook' není přeložen jako 'Věž' nebo 'Havran'"));
  }

  void qtsOwnButtonsAreCzech() {
    InstallTranslations(QString(), kFolders);
    QDialogButtonBox buttons(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
    // QDialogButtonBox takes its button texts from Qt itself. The test expects InstallTranslations
    // to cover Qt's own strings as well as the program's.
    QCOMPARE(buttons.button(QDialogButtonBox::Yes)->text().remove(u'&'), u"Ano"_s);
    QCOMPARE(buttons.button(QDialogButtonBox::No)->text().remove(u'&'), u"Ne"_s);
  }

  void theSettingOverridesTheLocale_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("fileMenu");
    // Columns: the stored setting, the language InstallTranslations reports, and the first menu
    // title that follows from it.
    QTest::newRow("english") << "en"
                             << "en"
                             << "File";
    QTest::newRow("czech") << "cs"
                           << "cs"
                           << "Soubor";
    // A region suffix is reduced to its language, so "cs_CZ" installs "cs".
    QTest::newRow("czech with a region") << "cs_CZ"
                                         << "cs"
                                         << "Soubor";
    // A language with no translation falls back to English, not to the Czech locale.
    QTest::newRow("no translation") << "fi"
                                    << "en"
                                    << "File";
    // An empty setting, unlike "fi", follows the locale.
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
    // LanguageSetting returns the stored value as is, region included. Only InstallTranslations
    // reduces it.
    QCOMPARE(LanguageSetting(), setting);
    QCOMPARE(InstallTranslations(LanguageSetting(), kFolders), shown);
    Editor e;
    QCOMPARE(MenuTitles(e.window()).first(), fileMenu);
  }

  void englishTextsStayThoseOfTheSource() {
    Sandbox sandbox;
    // An explicit "en" shows the source texts, even under the Czech locale.
    InstallTranslations(QStringLiteral("en"), kFolders);
    Editor e;
    QCOMPARE(MenuTitles(e.window()).first(), u"File"_s);
    QCOMPARE(e.window().StatusText(1), u"No file"_s);
    QCOMPARE(e.Action("act_export_all_xml")->text(), u"Export everything to XML"_s);
  }
};

// QTEST_MAIN supplies main(). The .moc include is needed because the Q_OBJECT class is defined in
// this .cpp file.
QTEST_MAIN(CzechTest)
#include "test_ui_czech.moc"
