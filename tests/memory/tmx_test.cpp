/*
 * Tests the TMX reader and writer. ReadTmx parses a file and hands each source-target pair to a
 * callback, tagging each pair with the origin name it was given. WriteTmx exports a MemoryStore
 * and reports how many pairs it wrote and how many it could not. One round trip reads a file
 * written in other tools' style into a store, exports it, validates the export against the TMX DTD
 * and reads it back into a second store for comparison. Other tests pin down the inputs that are
 * refused, the exact escaped output and date conversion.
 */
#include "memory/tmx.h"

#include <gtest/gtest.h>

#include "exchange/xml_exchange.h"
#include "quorvel_version.h"
#include "support/run_process.h"
#include "support/temp_dir.h"

namespace quorvel::memory {
namespace {

// Reads the file under the origin name in.tmx and formats each pair as languages, texts, origin:id
// and time, in the order the callback gets them.
std::vector<std::string> PairsOf(const std::string& path) {
  std::vector<std::string> out;
  ReadTmx(path, "in.tmx", [&](const MemoryPair& p) {
    out.push_back(std::string(p.sourceLang) + ">" + std::string(p.targetLang) + " " +
                  std::string(p.original) + " = " + std::string(p.translation) + " @" +
                  std::string(p.originFile) + ":" + std::to_string(p.originId) + " " +
                  std::to_string(p.time));
  });
  return out;
}

// Written the way other tools write TMX: a DOCTYPE naming the DTD, the source language in the
// header or on the unit, notes and properties, inline codes, several target languages.
constexpr const char* kForeign = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE tmx SYSTEM "tmx14.dtd">
<tmx version="1.4">
  <header creationtool="OmegaT" creationtoolversion="6" segtype="sentence" o-tmf="OmegaT TMX"
          adminlang="EN-US" srclang="EN-US" datatype="plaintext"/>
  <body>
    <tu changedate="20240102T030405Z">
      <note>menu</note>
      <prop type="file">menus.std</prop>
      <tuv xml:lang="cs-CZ"><seg>Nová hra</seg></tuv>
      <tuv xml:lang="en-US"><seg>New game</seg></tuv>
      <tuv xml:lang="de-DE"><seg>Neues Spiel</seg></tuv>
    </tu>
    <tu tuid="2" srclang="en-US" creationdate="20230101T000000Z">
      <tuv lang="EN-US"><seg>Deal <ph x="1">%d</ph> damage &amp; <bpt i="1">&lt;b&gt;</bpt>burn<ept i="1">&lt;/b&gt;</ept></seg></tuv>
      <tuv lang="cs-CZ"><seg>Způsob <ph x="1">%d</ph> poškození &amp; <bpt i="1">&lt;b&gt;</bpt>hoř<ept i="1">&lt;/b&gt;</ept></seg></tuv>
    </tu>
    <tu>
      <tuv xml:lang="en-US"><seg>Alone</seg></tuv>
    </tu>
  </body>
</tmx>
)";

TEST(Tmx, ReadsWhatOtherToolsWrite) {
  test::TempDir dir;
  // Each unit gives one pair for each language other than its source, whether the source language
  // comes from the header or from the unit. A unit with only its source gives nothing. Inline
  // codes are reduced to their text, the id is -1, and the time comes from changedate, or from
  // creationdate when changedate is absent.
  EXPECT_EQ(PairsOf(dir.Write("in.tmx", kForeign)),
            (std::vector<std::string>{
                "en-US>cs-CZ New game = Nová hra @in.tmx:-1 1704164645000",
                "en-US>de-DE New game = Neues Spiel @in.tmx:-1 1704164645000",
                "en-US>cs-CZ Deal %d damage & <b>burn</b> = Způsob %d poškození & <b>hoř</b> @in.tmx:-1 "
                "1672531200000",
            }));
}

TEST(Tmx, RefusesWhatCouldChangeOrHideTheText) {
  test::TempDir dir;
  const std::string units =
      R"(<body><tu><tuv xml:lang="en"><seg>&x;</seg></tuv><tuv xml:lang="cs"><seg>y</seg></tuv></tu></body></tmx>)";
  struct Case {
    const char* name;
    std::string document;
  } cases[] = {
      {"internal subset",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE tmx [<!ENTITY x \"expanded\">]>\n<tmx><header srclang=\"en\"/>" +
           units},
      {"undeclared entity",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE tmx SYSTEM \"tmx14.dtd\">\n<tmx><header srclang=\"en\"/>" + units},
      {"not TMX", "<?xml version=\"1.0\"?>\n<strings/>"},
      {"not well-formed", "<?xml version=\"1.0\"?>\n<tmx><body>"},
  };
  // Each document either lets entities change or hide the text, or is not TMX or not well-formed
  // XML, and each must throw XmlError.
  for (const Case& c : cases) {
    std::size_t pairs = 0;
    EXPECT_THROW(ReadTmx(dir.Write("bad.tmx", c.document), "bad.tmx", [&](const MemoryPair&) { ++pairs; }),
                 XmlError)
        << c.name;
  }
}

TEST(Tmx, WritesValidTmxThatReadsBackAsTheSamePairs) {
  test::TempDir dir;
  MemoryStore store(dir.File("memory.sqlite"));
  {
    MemoryStore::Writer w(store);
    const std::string in = dir.Write("in.tmx", kForeign);
    ReadTmx(in, "in.tmx", [&](const MemoryPair& p) { w.Add(p); });
    MemoryPair odd;
    odd.sourceLang = "en";
    odd.targetLang = "cs";
    odd.original = "Line\r\none <&> \"quoted\"\ttab";
    odd.translation = "Řádek\nprvní";
    odd.originFile = "menus.std";
    odd.originId = 17;
    odd.time = 1700000000000;
    w.Add(odd);
    // A control character that XML 1.0 cannot hold. The store keeps the pair, but the export must
    // count it as unwritable.
    odd.original = "bell \a";  // no XML 1.0 document can hold it
    w.Add(odd);
    w.Commit();
  }
  const std::string out = dir.File("out.tmx");
  const TmxExport result = WriteTmx(store, out, {});
  // Four pairs written: the three from the foreign file and the odd pair. The bell pair is the one
  // counted as unwritable.
  EXPECT_EQ(result.written, 4u);
  EXPECT_EQ(result.unwritable, 1u);
  // Validates the export with an external validator, with network access turned off, against the
  // DTD path built into the program.
  const test::ProcessResult lint = test::RunProcess(
      "/usr/bin/xmllint", {"--nonet", "--noout", "--dtdvalid", std::string(QUORVEL_TMX_DTD), out});
  EXPECT_EQ(lint.exitCode, 0) << lint.err;

  MemoryStore copy(dir.File("copy.sqlite"));
  {
    MemoryStore::Writer w(copy);
    ReadTmx(out, "out.tmx", [&](const MemoryPair& p) { w.Add(p); });
    w.Commit();
  }
  const auto rows = [](const MemoryStore& s) {
    std::vector<std::string> rows;
    s.ForEach([&](const StoredPair& p) {
      // Times are compared in whole seconds, since TMX dates hold no milliseconds. The origin file
      // and id must also survive the round trip.
      rows.push_back(std::string(p.sourceLang) + std::string(p.targetLang) + std::string(p.original) + "=" +
                     std::string(p.translation) + std::string(p.originFile) + std::to_string(p.originId) +
                     "@" + std::to_string(p.time / 1000));
    });
    return rows;
  };
  std::vector<std::string> expected = rows(store);
  // The bell pair was added last and is expected last from ForEach, so dropping that row leaves
  // exactly what the copy should hold.
  expected.pop_back();  // the pair with the bell
  EXPECT_EQ(rows(copy), expected);

  // Only the languages asked for.
  EXPECT_EQ(WriteTmx(store, out, {"en", "de"}).written, 1u);
}

// Every character the escaping decides on, in texts, origins and languages, written byte for
// byte as the memory's TMX has always been written.
TEST(Tmx, AwkwardCharactersByteForByte) {
  test::TempDir dir;
  MemoryStore store(dir.File("memory.sqlite"));
  {
    MemoryStore::Writer w(store);
    MemoryPair pair;
    pair.sourceLang = "en";
    pair.targetLang = "cs";
    pair.original = "&<>\"' ]]> tab\there\r\nCR LF\nLF\rCR";
    pair.translation =
        "\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD \xE2\x98\x85 \xF0\x9F\x98\x80 \x7F\xC2\x80 \xEF\xBF\xBD";
    // The origin packs the same awkward characters, so the prop text gets the same escaping as the
    // segments.
    pair.originFile = "dir/a&b<\"c'\t\r\n>.std";
    pair.originId = 7;
    pair.time = 1700000000000;
    w.Add(pair);
    pair.sourceLang = "x-a&b<\"c>";
    pair.originFile = "";
    pair.originId = -1;
    w.Add(pair);
    w.Commit();
  }
  const std::string out = dir.File("out.tmx");
  EXPECT_EQ(WriteTmx(store, out, {}).written, 2u);
  // Text escapes &, < and > but keeps quotes, while attributes also escape double quotes. A CR
  // becomes &#13; so it survives line-end normalization, tabs and LF stay literal, ]]> is broken
  // by escaping >, and non-ASCII bytes pass through unchanged. An empty origin with id -1 writes
  // an empty prop.
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE tmx SYSTEM \"tmx14.dtd\">\n"
      "<tmx version=\"1.4\">\n"
      "  <header creationtool=\"Quorvel\" creationtoolversion=\"" QUORVEL_VERSION
      "\" segtype=\"sentence\" o-tmf=\"Quorvel\" adminlang=\"en\" srclang=\"*all*\" "
      "datatype=\"plaintext\"/>\n"
      "  <body>\n"
      "    <tu srclang=\"en\" creationdate=\"20231114T221320Z\" changedate=\"20231114T221320Z\">\n"
      "      <prop type=\"x-quorvel-origin\">dir/a&amp;b&lt;\"c'\t&#13;\n"
      "&gt;.std:7</prop>\n"
      "      <tuv xml:lang=\"en\"><seg>&amp;&lt;&gt;\"' ]]&gt; tab\there&#13;\n"
      "CR LF\n"
      "LF&#13;CR</seg></tuv>\n"
      "      <tuv xml:lang=\"cs\"><seg>\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD \xE2\x98\x85 \xF0\x9F\x98\x80 "
      "\x7F\xC2\x80 \xEF\xBF\xBD</seg></tuv>\n"
      "    </tu>\n"
      "    <tu srclang=\"x-a&amp;b&lt;&quot;c&gt;\" creationdate=\"20231114T221320Z\" "
      "changedate=\"20231114T221320Z\">\n"
      "      <prop type=\"x-quorvel-origin\"></prop>\n"
      "      <tuv xml:lang=\"x-a&amp;b&lt;&quot;c&gt;\"><seg>&amp;&lt;&gt;\"' ]]&gt; tab\there&#13;\n"
      "CR LF\n"
      "LF&#13;CR</seg></tuv>\n"
      "      <tuv xml:lang=\"cs\"><seg>\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD \xE2\x98\x85 \xF0\x9F\x98\x80 "
      "\x7F\xC2\x80 \xEF\xBF\xBD</seg></tuv>\n"
      "    </tu>\n"
      "  </body>\n"
      "</tmx>\n";
  EXPECT_EQ(test::ReadAll(out), expected);
}

TEST(Tmx, DatesRoundTrip) {
  // Milliseconds round-trip through the compact UTC form. Dates in any other shape, or with a
  // non-digit, parse to 0.
  EXPECT_EQ(ParseTmxDate(TmxDate(1704164645000)), 1704164645000);
  EXPECT_EQ(TmxDate(1704164645000), "20240102T030405Z");
  EXPECT_EQ(ParseTmxDate("2024-01-02"), 0);
  EXPECT_EQ(ParseTmxDate("2024010xT030405Z"), 0);
}

}  // namespace
}  // namespace quorvel::memory
