// Working files merged entry by entry: what each entry, its review mark and its flags become, the
// conflicts, the order and bytes of the result, and files that cannot be merged.
#include "team/working_merge.h"

#include <gtest/gtest.h>

#include <optional>

#include "exchange/po_file.h"
#include "model/byte_sink.h"
#include "model/model_errors.h"
#include "support/table_builder.h"
#include "support/temp_dir.h"
#include "team/apply.h"
#include "working/translation_document.h"

namespace quorvel::team {
namespace {

using test::ReadAll;
using test::TempDir;

// One entry as a translator's tool leaves it.
struct E {
  // An empty E stands for an entry with no English, no translation, no review mark and no flags.
  E() = default;
  // The arguments follow the order a case reads in: English, translation, review mark, the English
  // the translation was made for, then a translator's note. So E{"Sword", "", false, "a note"}
  // sets previous, not note.
  E(std::string english, std::string translation, bool review = false, std::string previousEnglish = {},
    std::string translatorNote = {})
      : msgid(std::move(english)),
        msgstr(std::move(translation)),
        fuzzy(review),
        previous(std::move(previousEnglish)),
        note(std::move(translatorNote)) {}
  std::string msgid;
  std::string msgstr;
  bool fuzzy = false;
  std::string previous;  // "#| msgid", when not empty
  std::string note;      // a translator's comment line, when not empty
  // Written as the entry's flag line, beside fuzzy when that is set. For example {"approved"} or
  // {"no-c-format"}; the merge tests whether these survive.
  std::vector<std::string> flags;
};

using Entries = std::vector<std::pair<std::string, E>>;

// Builds the header entry's msgstr. The key field names ItemID and the table field carries the
// given fingerprint text; extra lines such as "Last-Translator: Ann\n" go after the table field.
std::string Header(const std::string& table, const std::string& extra = {}) {
  return "Project-Id-Version: game\nLanguage: cs\nMIME-Version: 1.0\nContent-Type: text/plain; "
         "charset=UTF-8\n"
         "Content-Transfer-Encoding: 8bit\nX-Quorvel-Key: ItemID\nX-Quorvel-Table: " +
         table + "\n" + extra;
}

// A working file as ours are written: the header, then each entry with its table comments.
std::string Po(const Entries& entries, const std::string& header = Header("40 00000000000000aa")) {
  // PoWriter writes through the sink into bytes, so the returned string is exactly what a working
  // file on disk would hold.
  std::string bytes;
  StringSink sink(bytes);
  PoWriter writer(sink);
  // The header is an entry with no msgctxt, written first; Find skips it for that reason.
  PoEntry head;
  head.msgstr = header;
  writer.Write(head);
  for (const auto& [key, e] : entries) {
    PoEntry entry;
    entry.msgctxt = key;
    entry.msgid = e.msgid;
    entry.msgstr = e.msgstr;
    entry.fuzzy = e.fuzzy;
    // An empty previous writes no "#| msgid" line, which is why the test compares
    // previousMsgid.value_or("") with "".
    if (!e.previous.empty()) entry.previousMsgid = e.previous;
    // The note comment is added before the table's "#." and "#:" lines, so NoteOf must pick it out
    // among them.
    if (!e.note.empty()) entry.AddComment("# " + e.note);
    // Every entry carries the table's comments, and the merge test checks that the "#: game.std:"
    // line stays attached to the merged entry.
    entry.AddComment("#. type: 0");
    entry.AddComment("#: game.std:" + key);
    entry.flags = e.flags;
    writer.Write(entry);
  }
  // Flush runs before bytes is read, so nothing the writer still holds is lost from the result.
  writer.Flush();
  return bytes;
}

// Returns a copy of the first entry whose context equals key. The header and any entry without
// msgctxt never match.
std::optional<PoEntry> Find(const std::vector<PoEntry>& entries, const std::string& key) {
  for (const PoEntry& entry : entries)
    if (entry.msgctxt && *entry.msgctxt == key) return entry;
  return std::nullopt;
}

// For each comment line IsNoteLine accepts, drops the first two characters, or one if the line is
// one character long. For example, "# a short sword" gives "a short sword". Several note lines are
// joined with nothing between them.
std::string NoteOf(const PoEntry& entry) {
  std::string notes;
  for (const std::string& line : entry.CommentLines())
    if (IsNoteLine(line)) notes += line.substr(line.size() > 1 ? 2 : 1);
  return notes;
}

// The entry most cases start from: English "Sword", translated, no mark, no flags.
const E kSword{"Sword", "Meč"};

// A side left as nullopt means the entry is absent from that file, so base nullopt means both
// sides added it.
struct Case {
  const char* name;
  // Base is the common ancestor, mine the local file and theirs the teammate's.
  std::optional<E> base, mine, theirs;
  // Chooses which side wins a conflict; None lists the conflict instead of choosing.
  Prefer prefer = Prefer::None;
  // What the merged entry is: nothing when it is gone.
  std::optional<E> expected;
  std::optional<ConflictPart> conflict;  // the one conflict listed, if any
};

std::vector<Case> Cases() {
  E retranslated = kSword;
  retranslated.msgstr = "Mečík";
  E otherTranslation = kSword;
  otherTranslation.msgstr = "Šavle";
  // What a translation conflict leaves when nothing is preferred: mine's text with the review mark
  // set.
  E conflicted = retranslated;
  conflicted.fuzzy = true;
  // A game patch as the editor leaves it: the new English, the translation to review with the
  // English it was made for.
  const E patched{"Long sword", "Meč", true, "Sword"};
  // The same patch written by a script that marked nothing.
  const E patchedUnmarked{"Long sword", "Meč"};
  const E patchedRetranslated{"Long sword", "Dlouhý meč"};
  E noted = kSword;
  noted.note = "the weapon, not the card";
  E otherNote = kSword;
  otherNote.note = "a short sword";
  E approved = kSword;
  approved.flags = {"approved"};
  E approvedRetranslated = retranslated;
  approvedRetranslated.flags = {"approved"};
  // An entry waiting for review whose English was "Blade". If mine clears the mark and theirs
  // leaves it as in base, the cleared mark wins.
  E toReview = kSword;
  toReview.fuzzy = true;
  toReview.previous = "Blade";
  E formatted = kSword;
  formatted.flags = {"no-c-format"};

  // Each row holds name, base, mine, theirs, prefer, expected entry, expected conflict. A side
  // that changed against base wins over a side that did not. When both change differently, mine's
  // side stands, marked for review, and one conflict is listed, even when mine removed the entry.
  // New English arriving without a mark gains one, with the old English as previous. Approval and
  // flags follow the side whose change is taken.
  return {
      {"unchanged", kSword, kSword, kSword, Prefer::None, kSword, std::nullopt},
      {"mine only", kSword, retranslated, kSword, Prefer::None, retranslated, std::nullopt},
      {"theirs only", kSword, kSword, retranslated, Prefer::None, retranslated, std::nullopt},
      {"same change", kSword, retranslated, retranslated, Prefer::None, retranslated, std::nullopt},
      {"conflict", kSword, retranslated, otherTranslation, Prefer::None, conflicted,
       ConflictPart::Translation},
      {"conflict for theirs", kSword, retranslated, otherTranslation, Prefer::Theirs, otherTranslation,
       std::nullopt},
      {"conflict for mine", kSword, retranslated, otherTranslation, Prefer::Mine, retranslated, std::nullopt},
      {"English changed upstream", kSword, kSword, patched, Prefer::None, patched, std::nullopt},
      {"English changed upstream, mine retranslated", kSword, retranslated, patched, Prefer::None,
       E{"Long sword", "Mečík", true, "Sword"}, std::nullopt},
      {"English changed by a script", kSword, kSword, patchedUnmarked, Prefer::None, patched, std::nullopt},
      {"English changed and retranslated upstream", kSword, kSword, patchedRetranslated, Prefer::None,
       patchedRetranslated, std::nullopt},
      {"English changed on both sides, retranslated by mine", kSword, patchedRetranslated, patched,
       Prefer::None, patchedRetranslated, std::nullopt},
      {"English changed differently", kSword, patchedUnmarked, E{"Broad sword", "Meč"}, Prefer::None,
       E{"Long sword", "Meč", true, "Sword"}, ConflictPart::English},
      {"added by theirs", std::nullopt, std::nullopt, kSword, Prefer::None, kSword, std::nullopt},
      {"added by mine", std::nullopt, kSword, std::nullopt, Prefer::None, kSword, std::nullopt},
      {"added by both alike", std::nullopt, kSword, kSword, Prefer::None, kSword, std::nullopt},
      {"added by both differently", std::nullopt, retranslated, otherTranslation, Prefer::None, conflicted,
       ConflictPart::Translation},
      {"removed by theirs", kSword, kSword, std::nullopt, Prefer::None, std::nullopt, std::nullopt},
      {"removed by mine", kSword, std::nullopt, kSword, Prefer::None, std::nullopt, std::nullopt},
      {"removed by both", kSword, std::nullopt, std::nullopt, Prefer::None, std::nullopt, std::nullopt},
      {"removed by theirs, changed by mine", kSword, retranslated, std::nullopt, Prefer::None, conflicted,
       ConflictPart::Translation},
      {"removed by mine, changed by theirs", kSword, std::nullopt, retranslated, Prefer::None, std::nullopt,
       ConflictPart::Translation},
      {"removed by mine, changed by theirs, for theirs", kSword, std::nullopt, retranslated, Prefer::Theirs,
       retranslated, std::nullopt},
      {"note added by theirs", kSword, kSword, noted, Prefer::None, noted, std::nullopt},
      {"note added by theirs, translation by mine", kSword, retranslated, noted, Prefer::None,
       E{"Sword", "Mečík", false, "", "the weapon, not the card"}, std::nullopt},
      {"notes changed differently", kSword, noted, otherNote, Prefer::None,
       E{"Sword", "Meč", true, "", noted.note}, ConflictPart::Note},
      {"approved by theirs", kSword, kSword, approved, Prefer::None, approved, std::nullopt},
      {"approved by mine, retranslated by theirs", kSword, approved, retranslated, Prefer::None, retranslated,
       std::nullopt},
      {"approved by both sides' same change", kSword, approvedRetranslated, approvedRetranslated,
       Prefer::None, approvedRetranslated, std::nullopt},
      {"approval lost in a conflict", kSword, approvedRetranslated, otherTranslation, Prefer::None,
       conflicted, ConflictPart::Translation},
      {"reviewed by mine", toReview, kSword, toReview, Prefer::None, kSword, std::nullopt},
      {"flag dropped by theirs", formatted, formatted, kSword, Prefer::None, kSword, std::nullopt},
  };
}

// Entry "100" is in every file and never changes, so each case also shows that an untouched
// neighbour survives. "200" is written only when the case has that side.
Entries One(const std::optional<E>& e) {
  Entries entries = {{"100", E{"Gold", "Zlato"}}};
  if (e) entries.emplace_back("200", *e);
  return entries;
}

TEST(WorkingMerge, EachCaseGivesItsEntryAndConflict) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    std::string out;
    MergeOptions options;
    options.prefer = c.prefer;
    // All three files share the default header, so only entry "200" can differ.
    const MergeResult result =
        MergeWorkingFileBytes(Po(One(c.base)), Po(One(c.mine)), Po(One(c.theirs)), out, options);
    const std::vector<PoEntry> merged = ParsePo(out, "OUT");
    const std::optional<PoEntry> untouched = Find(merged, "100");
    ASSERT_TRUE(untouched);
    EXPECT_EQ(untouched->msgstr, "Zlato");
    const std::optional<PoEntry> entry = Find(merged, "200");
    // An absent entry must stay absent, and a present one present. out is printed on failure to
    // show the whole merged file.
    ASSERT_EQ(entry.has_value(), c.expected.has_value()) << out;
    if (c.expected) {
      EXPECT_EQ(entry->msgid, c.expected->msgid);
      EXPECT_EQ(entry->msgstr, c.expected->msgstr);
      EXPECT_EQ(entry->fuzzy, c.expected->fuzzy) << out;
      EXPECT_EQ(entry->previousMsgid.value_or(""), c.expected->previous);
      EXPECT_EQ(NoteOf(*entry), c.expected->note);
      EXPECT_EQ(entry->flags, c.expected->flags);
      // The comments the table's tools wrote stay with the entry.
      EXPECT_NE(entry->comments.find("#: game.std:200"), std::string::npos);
    }
    // Only the case's own conflict may be listed; the untouched "100" must add none.
    ASSERT_EQ(result.conflicts.size(), c.conflict ? 1u : 0u) << out;
    if (c.conflict) {
      EXPECT_EQ(result.conflicts[0].key, "200");
      EXPECT_EQ(result.conflicts[0].part, *c.conflict);
      // A side that had removed the entry shows up as an empty text in the conflict.
      EXPECT_EQ(result.conflicts[0].mine.has_value(), c.mine.has_value());
      EXPECT_EQ(result.conflicts[0].theirs.has_value(), c.theirs.has_value());
    }
  }
}

// The conflict carries both sides' full translations, newline included, and the one conflicted
// entry counts as one to review.
TEST(WorkingMerge, AConflictListsBothTexts) {
  E mine = kSword;
  mine.msgstr = "Mečík\nkrátký";
  E theirs = kSword;
  theirs.msgstr = "Šavle";
  std::string out;
  const MergeResult result = MergeWorkingFileBytes(Po(One(kSword)), Po(One(mine)), Po(One(theirs)), out);
  ASSERT_EQ(result.conflicts.size(), 1u);
  EXPECT_EQ(result.conflicts[0].mine, "Mečík\nkrátký");
  EXPECT_EQ(result.conflicts[0].theirs, "Šavle");
  EXPECT_EQ(result.counts.toReview, 1u);
}

TEST(WorkingMerge, MergingTwiceGivesTheSameBytes) {
  // Entry "300" is untranslated in base and translated differently by each side. Entry "200" is
  // changed by theirs only.
  const Entries base = {{"100", E{"Gold", "Zlato"}}, {"200", kSword}, {"300", E{"Shield", ""}}};
  const Entries mine = {{"100", E{"Gold", "Zlaťák"}}, {"200", kSword}, {"300", E{"Shield", "Štít"}}};
  // Theirs lists its new entries as 50, 40#2, 40.
  const Entries theirs = {{"100", E{"Gold", "Zlato"}},    {"200", E{"Sword", "Šavle"}},
                          {"300", E{"Shield", "Pavéza"}}, {"50", E{"Axe", "Sekera"}},
                          {"40#2", E{"Bow", "Luk"}},      {"40", E{"Bow", "Luk"}}};
  std::string first;
  std::string second;
  // Both merges read the same input, so any difference between them would come from the merge
  // itself and not from the files.
  MergeWorkingFileBytes(Po(base), Po(mine), Po(theirs), first);
  MergeWorkingFileBytes(Po(base), Po(mine), Po(theirs), second);
  EXPECT_EQ(first, second);
  // Mine's order, then what only theirs holds, by ItemID and repeat.
  std::vector<std::string> keys;
  for (const PoEntry& entry : ParsePo(first, "OUT"))
    if (entry.msgctxt) keys.push_back(*entry.msgctxt);
  // Theirs wrote them 50, 40#2, 40, yet they come out 40, 40#2, 50.
  EXPECT_EQ(keys, (std::vector<std::string>{"100", "200", "300", "40", "40#2", "50"}));
  // And merging the result with theirs again changes nothing.
  std::string again;
  // Theirs is the ancestor here too, so theirs changed nothing and the earlier result, conflicted
  // "300" included, passes through as it is with no conflict listed.
  const MergeResult result = MergeWorkingFileBytes(Po(theirs), first, Po(theirs), again);
  EXPECT_EQ(again, first);
  EXPECT_TRUE(result.conflicts.empty());
}

// Enough entries that the held sides' index grows several times over.
TEST(WorkingMerge, ThousandsOfEntries) {
  // Keys run from "1000" to "5999", so index i has key 1000 + i.
  Entries base;
  for (int i = 0; i < 5000; ++i)
    base.emplace_back(std::to_string(1000 + i), E{"Text " + std::to_string(i), "Text"});
  Entries mine = base;
  Entries theirs = base;
  // Mine changes indices 0, 7, 14, …; theirs changes 0, 11, 22, …. Both change multiples of 77
  // differently.
  for (int i = 0; i < 5000; i += 7) mine[static_cast<std::size_t>(i)].second.msgstr = "Mine";
  for (int i = 0; i < 5000; i += 11) theirs[static_cast<std::size_t>(i)].second.msgstr = "Theirs";
  // The one entry only theirs holds, counted as added and making 5001 entries.
  theirs.emplace_back("99999", E{"New", "Nový"});
  std::string out;
  const MergeResult result = MergeWorkingFileBytes(Po(base), Po(mine), Po(theirs), out);
  EXPECT_EQ(result.counts.entries, 5001u);
  EXPECT_EQ(result.conflicts.size(), 65u);  // every 77th entry, from 0 to 4928
  EXPECT_EQ(result.counts.added, 1u);
  const std::vector<PoEntry> merged = ParsePo(out, "OUT");
  // Index 11 was changed by theirs only; index 7 by mine only; index 77 by both, so mine's text
  // stays and carries the review mark.
  EXPECT_EQ(Find(merged, "1011")->msgstr, "Theirs");
  EXPECT_EQ(Find(merged, "1007")->msgstr, "Mine");
  EXPECT_EQ(Find(merged, "1077")->msgstr, "Mine");
  EXPECT_TRUE(Find(merged, "1077")->fuzzy);
}

TEST(WorkingMerge, NothingTheirsChangedLeavesMineByteForByte) {
  const Entries base = {{"100", E{"Gold", "Zlato"}}, {"200", kSword}};
  // Mine's own review marks and previous English must survive untouched, since theirs brings no
  // change.
  const Entries mine = {{"100", E{"Gold", "Zlaťák", true, "Golden"}},
                        {"200", E{"Sword", "", false, "a note"}}};
  std::string out;
  MergeWorkingFileBytes(Po(base), Po(mine), Po(base), out);
  // Theirs equals base, so the result must equal mine's bytes exactly.
  EXPECT_EQ(out, Po(mine));
}

TEST(WorkingMerge, TheHeaderDescribesTheLocalTableAndTakesTheirOtherChanges) {
  // Each side has its own table fingerprint, and theirs also changed Last-Translator and added
  // X-Generator.
  const std::string base = Po(One(kSword), Header("40 00000000000000aa", "Last-Translator: Ann\n"));
  const std::string mine = Po(One(kSword), Header("41 00000000000000bb", "Last-Translator: Ann\n"));
  const std::string theirs =
      Po(One(kSword), Header("42 00000000000000cc", "Last-Translator: Bob\nX-Generator: tool\n"));
  std::string out;
  MergeWorkingFileBytes(base, mine, theirs, out);
  const std::vector<PoEntry> merged = ParsePo(out, "OUT");
  ASSERT_FALSE(merged.empty());
  ASSERT_TRUE(merged[0].IsHeader());
  // The table field follows mine, the local table, not theirs. The other header fields follow
  // theirs' changes.
  EXPECT_EQ(PoHeaderField(merged[0].msgstr, "X-Quorvel-Table"), "41 00000000000000bb");
  EXPECT_EQ(PoHeaderField(merged[0].msgstr, "X-Quorvel-Key"), "ItemID");
  EXPECT_EQ(PoHeaderField(merged[0].msgstr, "Last-Translator"), "Bob");
  EXPECT_EQ(PoHeaderField(merged[0].msgstr, "X-Generator"), "tool");
}

TEST(WorkingMerge, FilesThatCannotBeMergedAreRefused) {
  const std::string good = Po(One(kSword));
  std::string positional = good;
  // The header is one msgstr with escaped newlines, so the field ends in a backslash and n, not in
  // a newline.
  const std::string mark = "X-Quorvel-Key: ItemID\\n";
  // Without its key field, the file no longer says its entries are keyed by ItemID.
  positional.replace(positional.find(mark), mark.size(), "");
  // One() already holds context "100", so this appends a second entry with the same key.
  const std::string repeated = good + "\nmsgctxt \"100\"\nmsgid \"Gold\"\nmsgstr \"\"\n";
  const std::string keyless = good + "\nmsgid \"Gold\"\nmsgstr \"\"\n";
  std::string out;
  // A file without the key field is refused as mine or as theirs with KeyMismatch.
  EXPECT_THROW(MergeWorkingFileBytes(good, good, positional, out), KeyMismatch);
  EXPECT_THROW(MergeWorkingFileBytes(good, positional, good, out), KeyMismatch);
  // A repeated key or an entry without a context is refused as a PoError whichever of the three
  // files holds it.
  for (const std::string* bad : {&repeated, &keyless}) {
    EXPECT_THROW(MergeWorkingFileBytes(good, *bad, good, out), PoError);
    EXPECT_THROW(MergeWorkingFileBytes(good, good, *bad, out), PoError);
    EXPECT_THROW(MergeWorkingFileBytes(*bad, good, good, out), PoError);
  }
}

TEST(WorkingMerge, FilesOnDisk) {
  TempDir dir;
  const std::string mine = dir.Write("mine.po", Po(One(kSword)));
  E theirsEntry = kSword;
  theirsEntry.msgstr = "Šavle";
  const std::string theirs = dir.Write("theirs.po", Po(One(theirsEntry)));
  // No ancestor file: both added everything, and the one difference conflicts.
  MergeResult result = MergeWorkingFiles(dir.File("missing.po"), mine, theirs, dir.File("out.po"));
  EXPECT_EQ(result.conflicts.size(), 1u);
  // Into mine itself, from an empty ancestor.
  const std::string empty = dir.Write("empty.po", "");
  // The output path is mine itself, and theirs is preferred, so the conflict is settled as theirs'
  // "Šavle".
  result = MergeWorkingFiles(empty, mine, theirs, mine, {Prefer::Theirs});
  EXPECT_TRUE(result.conflicts.empty());
  EXPECT_EQ(Find(ParsePo(ReadAll(mine), "mine"), "200")->msgstr, "Šavle");
  // A file that cannot be read leaves the output as it was.
  const std::string before = ReadAll(mine);
  // The msgid string is never closed, so the file cannot be parsed.
  const std::string broken = dir.Write("broken.po", "msgctxt \"1\"\nmsgid \"unclosed\n");
  EXPECT_THROW(MergeWorkingFiles(empty, mine, broken, mine), PoError);
  // A theirs path that does not exist fails with FileError rather than PoError.
  EXPECT_THROW(MergeWorkingFiles(empty, mine, dir.File("nowhere.po"), mine), FileError);
  // Neither failure changed the output file.
  EXPECT_EQ(ReadAll(mine), before);
  // The directory holds only the files the test wrote, so the failed merges created nothing beside
  // them.
  EXPECT_EQ(test::Names(dir.path()),
            (std::vector<std::string>{"broken.po", "empty.po", "mine.po", "out.po", "theirs.po"}));
}

// A table translated here and saved with its working file, and the working file a teammate
// wrote for the same game: their table's fingerprint, entry 1 translated again.
struct TwoClones {
  // Holds the table, its working file, a copy of that file as the ancestor, and the teammate's
  // version.
  TempDir dir;
  std::string table;
  std::string po;
  std::string base;
  std::string theirs;

  // The table gets three texts keyed 7001 to 7003. Entries 0 and 1 are translated and the third is
  // left empty.
  TwoClones() {
    test::TableBuilder builder;
    builder.Text("Sword", 7001).Text("Shield", 7002).Text("Potion", 7003);
    table = dir.Write("game.std", builder.Build());
    po = dir.File("game.po");
    working::TranslationDocument document = working::TranslationDocument::Open(table);
    document.Table().SetString(0, "Meč");
    document.Table().SetString(1, "Štít");
    // Saving writes game.po next to the table, and po is then read back from that path.
    document.Save(table);
    base = dir.Write("base.po", ReadAll(po));
    std::string bytes = ReadAll(po);
    // The teammate's change: entry 1's translation "Štít" becomes "Pavéza".
    Replace(bytes, "msgstr \"Štít\"", "msgstr \"Pavéza\"");
    // The table field ends at the backslash of its escaped newline, so only the field's text is
    // swapped for a fingerprint unlike the local table's.
    const std::size_t field = bytes.find("X-Quorvel-Table: ");
    Replace(bytes, bytes.substr(field, bytes.find('\\', field) - field),
            "X-Quorvel-Table: 99 0123456789abcdef");
    theirs = dir.Write("theirs.po", bytes);
  }

  // Replaces only the first occurrence. If from is absent, the test fails and the text is left
  // unchanged.
  static void Replace(std::string& text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  }
};

// Counts the ids from 0 up to EntriesHeld() that NeedsReview reports.
std::size_t ToReview(const TMainFile& table) {
  std::size_t count = 0;
  for (std::size_t id = 0; id < table.EntriesHeld(); ++id)
    if (table.NeedsReview(static_cast<std::int32_t>(id))) ++count;
  return count;
}

// The merged working file keeps the fingerprint of the table here, so the table opens with the
// teammate's translation as it stands: not a game patch, nothing to review.
TEST(WorkingMerge, TheLocalTableOpensWithTheMergedTranslations) {
  TwoClones clones;
  // Theirs changed only entry 1 against base, so it comes from theirs with no conflict. The output
  // overwrites the local working file.
  const MergeResult result = MergeWorkingFiles(clones.base, clones.po, clones.theirs, clones.po);
  EXPECT_TRUE(result.conflicts.empty());
  EXPECT_EQ(result.counts.fromTheirs, 1u);
  const working::TranslationDocument document = working::TranslationDocument::Open(clones.table);
  // The merged header kept the local fingerprint, so the working file still matches the table.
  EXPECT_TRUE(document.WorkingFile().tableUnchanged);
  EXPECT_EQ(document.Table().EntryAt(1).ItemText, "Shield");
  EXPECT_EQ(document.Table().GetFakeString(1), "Pavéza");
  EXPECT_EQ(document.Table().GetFakeString(0), "Meč");
  EXPECT_EQ(ToReview(document.Table()), 0u);
}

// A pull that only moves forward brings the teammate's file as it is, with their table's
// fingerprint: opened the usual way, the older Czech the table holds waits beside the new
// translation for review; applied, the working file is the truth.
TEST(ApplyAsItStands, ATeammatesWorkingFileIsTheTruthOfTheTable) {
  TwoClones clones;
  // The working file is replaced outright by the teammate's, whose fingerprint does not match the
  // table here.
  clones.dir.Write("game.po", ReadAll(clones.theirs));
  {
    const working::TranslationDocument opened = working::TranslationDocument::Open(clones.table);
    EXPECT_FALSE(opened.WorkingFile().tableUnchanged);
    // Only entry 1 differs between the table and the file, and that entry is the one waiting for
    // review.
    EXPECT_EQ(ToReview(opened.Table()), 1u);
  }
  // The table is opened without its working file, so ApplyAsItStands alone decides what it holds.
  working::DocumentOptions tableOnly;
  tableOnly.workingFile = false;
  working::TranslationDocument document = working::TranslationDocument::Open(clones.table, tableOnly);
  const working::WorkingFileCounts counts = ApplyAsItStands(document.Table(), clones.po);
  // "Meč" and "Pavéza" are applied; the empty "Potion" translation is not counted.
  EXPECT_EQ(counts.translations, 2u);
  EXPECT_EQ(counts.toReview, 0u);
  EXPECT_EQ(document.Table().EntryAt(1).ItemText, "Shield");
  EXPECT_EQ(document.Table().GetFakeString(1), "Pavéza");
  EXPECT_EQ(ToReview(document.Table()), 0u);
  // Saved, the table and its working file are in step again.
  working::DocumentSaveOptions save;
  // Default save options write the working file again with the table's own fingerprint.
  document.Save(clones.table, save);
  const working::TranslationDocument reopened = working::TranslationDocument::Open(clones.table);
  EXPECT_TRUE(reopened.WorkingFile().tableUnchanged);
  EXPECT_EQ(reopened.Table().GetFakeString(1), "Pavéza");
  EXPECT_EQ(ToReview(reopened.Table()), 0u);
  // A review mark in the working file stays one.
  std::string marked = ReadAll(clones.po);
  // The mark goes on the line before the entry's context. Entry 7003 is also given a translation.
  TwoClones::Replace(marked, "msgctxt \"7003\"", "#, fuzzy\nmsgctxt \"7003\"");
  TwoClones::Replace(marked, "msgid \"Potion\"\nmsgstr \"\"", "msgid \"Potion\"\nmsgstr \"Lektvar\"");
  clones.dir.Write("game.po", marked);
  working::TranslationDocument again = working::TranslationDocument::Open(clones.table, tableOnly);
  // The marked entry is applied as one to review, not as plain truth.
  EXPECT_EQ(ApplyAsItStands(again.Table(), clones.po).toReview, 1u);
}

}  // namespace
}  // namespace quorvel::team
