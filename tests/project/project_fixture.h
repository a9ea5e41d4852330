// A project of three tables with known states, written as the editor writes them (each table
// with its working file), and what its counts must be.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "model/unt_translation.h"
#include "support/table_builder.h"
#include "support/temp_dir.h"
#include "working/translation_document.h"

namespace quorvel::test {

struct FixtureTable {
  std::string path;  // relative to the project's folder
  std::vector<std::string> originals;
  std::map<std::int32_t, std::string> translations;
  std::vector<std::int32_t> toReview;  // translated entries marked to review
  // What its counts are, worked out by hand.
  std::size_t entries, translated, review, untranslated, warnings, words;
};

// a.std: a placeholder that differs (critical) and two untranslated entries (3 words);
// sub/b.std: finished, one translation with white space the original lacks (cosmetic);
// sub/c.std: one translation to review, two untranslated entries (4 words).
inline std::vector<FixtureTable> FixtureTables() {
  return {
      {"a.std",
       {"Sword", "Shield of Legion", "Potion %d", "Bread"},
       {{0, "Mec"}, {2, "Lektvar %s"}},
       {},
       4,
       2,
       0,
       2,
       1,
       4},
      {"sub/b.std", {"Yes", "No"}, {{0, "Ano"}, {1, " Ne"}}, {}, 2, 2, 0, 0, 1, 0},
      {"sub/c.std",
       {"Legion camp", "Open the gate", "Close it"},
       {{0, "Tabor Legie"}},
       {0},
       3,
       1,
       1,
       2,
       0,
       5},
  };
}

// Writes `table` under `root` with its working file, as a save of the editor leaves them.
inline void WriteFixtureTable(const TempDir& root, const FixtureTable& table) {
  TableBuilder builder;
  for (const std::string& text : table.originals) builder.Text(text);
  const std::string path = root.Write(table.path, builder.Build());
  working::TranslationDocument document = working::TranslationDocument::Open(path);
  for (const auto& [id, text] : table.translations) document.Table().SetString(id, text);
  for (const std::int32_t id : table.toReview) document.Table().MarkForReview(id, "Legion tent");
  working::DocumentSaveOptions save;
  save.workingFile = true;
  document.Save(path, save);
}

inline void WriteFixture(const TempDir& root) {
  for (const FixtureTable& table : FixtureTables()) WriteFixtureTable(root, table);
}

}  // namespace quorvel::test
