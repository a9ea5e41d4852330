// The about box: title and version, the links, and the version line's rule.
#include <QPushButton>
#include <QTest>

#include "quorvel_version.h"
#include "ui/ufrm_about.h"
#include "ui/ui_text.h"
#include "window_fixture.h"

using namespace Qt::StringLiterals;

using namespace quorvel;
using namespace quorvel::test;

class AboutTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { InitTestApplication(); }

  // Each trigger of the about action must reach Exec with a Tfrm_about parented to the main
  // window. The callback records the name and version labels, then clicks the button, so the box
  // ends accepted instead of staying open.
  void aboutShowsANewBoxWithTitleAndVersionEachTime() {
    Sandbox sandbox;
    Editor e;
    QStringList seen;
    std::vector<const QDialog*> boxes;
    e.prompts().onExec = [&](QDialog& dialog) {
      auto* about = qobject_cast<Tfrm_about*>(&dialog);
      QVERIFY(about);
      QCOMPARE(about->parent(), &e.window());
      QCOMPARE(about->windowTitle(), u"About"_s);
      seen.append(about->lblName->text() + u"|"_s + about->lbl_Verze->text());
      boxes.push_back(&dialog);
      // A QVERIFY or QCOMPARE inside the lambda returns only from the lambda, so a failed check
      // there does not stop the second trigger from running.
      QTest::mouseClick(about->Button1, Qt::LeftButton);
      QCOMPARE(about->result(), int(QDialog::Accepted));
    };
    e.Action("act_open_about")->trigger();
    e.Action("act_open_about")->trigger();
    QCOMPARE(e.prompts().dialogsShown, 2);
    // Both showings must give the same name and version line, built from the build's version
    // string.
    const QString expected = u"Dungeon Siege 3 Quorvel|"_s + VersionLine(QStringLiteral(QUORVEL_VERSION));
    QCOMPARE(seen, QStringList({expected, expected}));
    QVERIFY(VersionLine(QStringLiteral(QUORVEL_VERSION)).startsWith(u"Version: "_s));
  }

  void linksOpenTheirOwnText() {
    ScriptedPrompts prompts;
    Tfrm_about about(prompts);
    // Each click goes through Prompts::OpenUrl, which the scripted prompts only collect. The
    // e-mail label gets a mailto: prefix, while the web label's text is opened as it stands.
    QTest::mouseClick(about.Label4, Qt::LeftButton);
    QTest::mouseClick(about.Label3, Qt::LeftButton);
    QTest::mouseClick(about.Image1, Qt::LeftButton);
    QCOMPARE(prompts.urls.size(), std::size_t(3));
    QCOMPARE(prompts.urls[0].toString(), u"mailto:"_s + about.Label4->text());
    QCOMPARE(prompts.urls[1].toString(), about.Label3->text());
    QVERIFY(prompts.urls[2].isValid());
    QVERIFY(!about.Image1->pixmap().isNull());
    QCOMPARE(about.Image1->pixmap().size(), QSize(147, 47));
  }

  // The rows set the rule: at most three parts, separated by commas or dots with blanks dropped, a
  // short version padded with zeros, and an empty line for an empty version. For example, "2, 3
  // ,4, 5" becomes 2.3.4 and "7" becomes 7.0.0.
  void versionLine_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("line");
    QTest::newRow("four parts") << "1.0.0.34"
                                << "Version: 1.0.0";
    QTest::newRow("three parts") << "0.1.0"
                                 << "Version: 0.1.0";
    QTest::newRow("commas and blanks") << "2, 3 ,4, 5"
                                       << "Version: 2.3.4";
    QTest::newRow("one part") << "7"
                              << "Version: 7.0.0";
    QTest::newRow("none") << ""
                          << "";
  }
  void versionLine() {
    QFETCH(QString, version);
    QFETCH(QString, line);
    QCOMPARE(VersionLine(version), line);
  }
};

QTEST_MAIN(AboutTest)
#include "test_ui_about.moc"
