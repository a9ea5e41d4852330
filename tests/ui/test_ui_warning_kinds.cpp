// Further kinds of warnings joining the session's cache: found on open by a pass between
// events, refreshed for an entry as it is stored and for all when their settings change, kept
// apart from the checks' own kinds, and worded with the rest.
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <string>

#include "support/exchange_fixtures.h"
#include "ui/core_texts.h"
#include "ui/table_session.h"

using namespace quorvel;

namespace {

// Flags every word of a translation that holds `mark`.
class MarkedWords final : public WarningSource {
 public:
  // Substring looked for inside each word; a test changes it and then calls RecheckWarnings to act
  // as a changed setting.
  std::string mark = "zz";
  // Counts calls to Check, which gives the number of entries the session asked this source about.
  int asked = 0;

  // Splits the translation at single spaces and collects each word that contains mark. At most one
  // warning is added per entry, and only if some word matched. For example, "jedna zzz" gives the
  // words "jedna" and "zzz", and texts becomes {"zzz"}.
  void Check(const TMainFile& file, std::int32_t id, std::vector<ExtraWarning>& out) override {
    ++asked;
    ExtraWarning warning;
    warning.kind = ExtraKind::UnknownWords;
    const std::string_view text = file.GetFakeString(id);
    std::size_t start = 0;
    // The `<=` lets the last word (the one after the final space) be read. For "dva" (size 3): end
    // is 3, the word is "dva", start becomes 4 and the loop stops. Two spaces in a row give an
    // empty word.
    while (start <= text.size()) {
      // find returns npos when no space is left, so min clamps it to the end of the text.
      const std::size_t end = std::min(text.find(' ', start), text.size());
      const std::string_view word = text.substr(start, end - start);
      if (word.find(mark) != std::string_view::npos) warning.texts.emplace_back(word);
      start = end + 1;
    }
    if (!warning.texts.empty()) out.push_back(std::move(warning));
  }
};

// Joins every warning the session holds for the entry, of both kinds, into the single line the
// user sees.
QString Line(const TableSession& session, std::int32_t id) {
  return WarningsLine(session.WarningsOf(id));
}

}  // namespace

class WarningKindsTest : public QObject {
  Q_OBJECT

 private:
  // Registers the source before Open so the opening pass uses it. Entry 0 holds a marked word,
  // entry 1 holds none, entry 2 lacks its placeholder, and entry 3 stays untranslated.
  std::unique_ptr<TableSession> Opened(const std::shared_ptr<MarkedWords>& source) {
    auto session = std::make_unique<TableSession>();
    session->SetWorkingFiles(false);
    session->AddWarningSource(source);
    auto file = std::make_unique<TMainFile>(test::TableOf({"one", "two", "three %s", "four"}));
    file->SetString(0, "jedna zzz");
    file->SetString(1, "dva");
    file->SetString(2, "tři");  // lacks the placeholder: the checks' own kind
    session->Open(std::move(file));
    return session;
  }

 private Q_SLOTS:
  // The extra kinds wait for the event loop. So asked counts only the three translated entries,
  // and entry 3 is never asked about.
  void theOpeningPassRunsBetweenEvents() {
    auto source = std::make_shared<MarkedWords>();
    auto session = Opened(source);
    QSignalSpy changed(session.get(), &TableSession::WarningsChanged);
    // The checks' own kinds are there at once; the further kinds come with the event loop.
    QCOMPARE(Line(*session, 2), QString::fromUtf8("Placeholders: '%s' missing here"));
    // Spins the event loop until the pass reports completion. The signal may fire more than once,
    // so only a lower bound is checked.
    QTRY_VERIFY(session->WarningsComplete());
    QVERIFY(changed.count() >= 1);
    QVERIFY(session->HasWarnings(0));
    QCOMPARE(Line(*session, 0), QStringLiteral("1 unknown word: 'zzz'"));
    QVERIFY(!session->HasWarnings(1));
    QVERIFY(!session->HasWarnings(3));  // not translated: never asked about
    QCOMPARE(source->asked, 3);
  }

  // FinishWarnings runs the rest of the pass at once, without the event loop.
  void finishWarningsCompletesThePassAtOnce() {
    auto source = std::make_shared<MarkedWords>();
    auto session = Opened(source);
    QVERIFY(!session->WarningsComplete());
    session->FinishWarnings();
    QVERIFY(session->WarningsComplete());
    QVERIFY(session->HasWarnings(0));
  }

  void aStoredEntryIsCheckedAgainAtOnce() {
    auto source = std::make_shared<MarkedWords>();
    auto session = Opened(source);
    session->FinishWarnings();
    // Four of the five words contain "zz". The line names the first three and ends in an ellipsis.
    session->StoreTranslation(1, "dva zzdva zzzdva zztri zzctyri");
    QCOMPARE(Line(*session, 1), QStringLiteral("4 unknown words: 'zzdva', 'zzzdva', 'zztri', …"));
    session->StoreTranslation(0, "jedna");
    QVERIFY(!session->HasWarnings(0));
    // Both kinds in one line, the checks' own first.
    session->StoreTranslation(2, "tři zz");
    QCOMPARE(Line(*session, 2),
             QString::fromUtf8("Placeholders: '%s' missing here  ·  1 unknown word: 'zz'"));
    // Clearing the translation drops both kinds for that entry.
    session->ClearTranslation(2);
    QVERIFY(!session->HasWarnings(2));
  }

  void aChangedSettingChecksEveryEntryAgain() {
    auto source = std::make_shared<MarkedWords>();
    auto session = Opened(source);
    session->FinishWarnings();
    // "jedna zzz" holds no "dv", so entry 0 loses its warning, while "dva" matches. Entry 2 keeps
    // only the checks' own kind.
    source->mark = "dv";
    session->RecheckWarnings();
    QTRY_VERIFY(session->WarningsComplete());
    QVERIFY(!session->HasWarnings(0));
    QCOMPARE(Line(*session, 1), QStringLiteral("1 unknown word: 'dva'"));
    QCOMPARE(Line(*session, 2), QString::fromUtf8("Placeholders: '%s' missing here"));
  }

  void aNewCodePageKeepsTheFurtherKinds() {
    auto source = std::make_shared<MarkedWords>();
    auto session = Opened(source);
    session->FinishWarnings();
    // Changing the code page must not drop the extra kinds already found.
    session->SetCodePage(CodePage::Default());
    QCOMPARE(Line(*session, 0), QStringLiteral("1 unknown word: 'zzz'"));
    QCOMPARE(Line(*session, 2), QString::fromUtf8("Placeholders: '%s' missing here"));
  }

  void closingStopsThePass() {
    auto source = std::make_shared<MarkedWords>();
    auto session = Opened(source);
    // Close comes before the event loop runs. The wait lets any queued pass step run, and asked
    // staying at 0 shows none did.
    session->Close();
    QVERIFY(session->WarningsComplete());
    QTest::qWait(20);
    QCOMPARE(source->asked, 0);
  }

  void terminologyIsWorded() {
    // The first text is the term and the rest are the accepted translations, joined with "or" when
    // there are more than one.
    ExtraWarning one{ExtraKind::Terminology, {"Legion", "Legie"}, -1};
    QCOMPARE(ExtraWarningText(one), QStringLiteral("Term 'Legion' is not translated as 'Legie'"));
    ExtraWarning two{ExtraKind::Terminology, {"Rook", "Věž", "Havran"}, -1};
    QCOMPARE(ExtraWarningText(two), QString::fromUtf8("Term 'Rook' is not translated as 'Věž' or 'Havran'"));
  }
};

QTEST_GUILESS_MAIN(WarningKindsTest)
#include "test_ui_warning_kinds.moc"
