// Where Hunspell dictionaries are: a dictionary NAME is the pair NAME.aff and NAME.dic in one
// of the folders in $DICPATH (colon-separated, as Hunspell's own tools read it) or the
// system's folders, where Debian's hunspell-* packages put them.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::spelling {

struct DictionaryFiles {
  std::string name;  // "cs_CZ"
  std::string aff;
  std::string dic;
};

// No dictionary of that name is installed. The message names it and the Debian package
// that brings it.
class MissingDictionary : public std::runtime_error {
 public:
  explicit MissingDictionary(const std::string& name);
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
};

// A dictionary's files are there but are no Hunspell dictionary (damaged, truncated or another
// file under its name): with it every word would be unknown. Names the dictionary and the file.
class UnusableDictionary : public std::runtime_error {
 public:
  UnusableDictionary(const std::string& name, const std::string& path);
  const std::string& Name() const { return name_; }
  const std::string& Path() const { return path_; }

 private:
  std::string name_;
  std::string path_;
};

// The folders searched, in order.
std::vector<std::string> DictionaryFolders();

// A dictionary name is letters, digits, "_" and "-" ("cs_CZ", "de_DE-frami"): it is also a
// file name, so nothing else may reach the file system.
bool IsDictionaryName(std::string_view name);

// The first folder holding both files of `name`.
std::optional<DictionaryFiles> FindDictionary(std::string_view name,
                                              const std::vector<std::string>& folders = DictionaryFolders());

// Every dictionary installed, by name, sorted.
std::vector<std::string> InstalledDictionaries(const std::vector<std::string>& folders = DictionaryFolders());

// The dictionary for a language: "cs" is "cs_CZ" (the language's own country first, then any
// installed "cs_*", then "cs" itself); a name with a country ("en_GB", "pt-BR") is kept.
// Names the usual dictionary even when none is installed, so that it can be reported.
std::string DictionaryForLanguage(std::string_view language,
                                  const std::vector<std::string>& folders = DictionaryFolders());

// The Debian package that brings a dictionary: "cs_CZ" is hunspell-cs, "en_GB" hunspell-en-gb.
std::string PackageForDictionary(std::string_view name);

// The dictionary's files, or MissingDictionary.
DictionaryFiles RequireDictionary(std::string_view name,
                                  const std::vector<std::string>& folders = DictionaryFolders());

}  // namespace quorvel::spelling
