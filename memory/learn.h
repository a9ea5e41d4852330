// Where the memory's pairs come from: the files translators already have.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "memory/memory_store.h"
#include "model/unt_translation.h"

namespace quorvel::memory {

// The languages of pairs from files that do not name theirs (XML translation files, tables).
struct DefaultLanguages {
  std::string source = "en";
  std::string target = "cs";
};

// How the memory names the origin of pairs read from `path`: the file's name after the name of
// its folder ("en/menus.std"), so that two tables of one name can be told apart; the name alone
// for a file in the root folder.
std::string OriginName(const std::string& path);

// Hands on every pair `path` holds, by its kind (told by the extension):
//   .xml  an XML translation file: each block with an original and a translation;
//   .std  a table with its working file (NAME.po) or the XML translation file of the same name
//         beside it, or both (the XML file applied over the working file): each translated
//         entry's English and its translation, but not those that need review;
//   .po   a PO file: each entry with a translation that is not fuzzy, into the header's Language;
//   .xlf, .xliff  an XLIFF 1.2 document: each unit whose target is translated;
//   .tmx  a TMX document, with the languages it names.
// Throws FileError, XmlError or MemoryError (a kind it cannot read). What `onPair` throws
// passes through.
void ReadPairs(const std::string& path, const DefaultLanguages& languages,
               const std::function<void(const MemoryPair&)>& onPair, const ProgressFn& progress = {});

// The translated entries of a table that need no review, as pairs from `originFile`.
void TablePairs(const TMainFile& table, std::string_view originFile, const DefaultLanguages& languages,
                const std::function<void(const MemoryPair&)>& onPair);

// Learns the files into the memory in one write: every pair or, when any file fails, none.
// Returns the number of pairs that were new.
std::size_t LearnFiles(MemoryStore& store, const std::vector<std::string>& paths,
                       const DefaultLanguages& languages, const ProgressFn& progress = {});

}  // namespace quorvel::memory
