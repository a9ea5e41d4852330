/*
 * Finds Hunspell dictionaries by name in a folder list: $DICPATH entries first, then two system
 * folders. FindDictionary checks the name before building paths, then needs both files in one
 * folder. Listing installed dictionaries, choosing one for a language and the RequireDictionary
 * lookup all go through it. Names are also mapped to the Debian package that provides them.
 */
#include "spelling/dictionaries.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "model/ascii.h"

namespace quorvel::spelling {

namespace {

// stat follows links, so a link to a regular file counts; a missing file or a folder does not.
bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

UnusableDictionary::UnusableDictionary(const std::string& name, const std::string& path)
    : std::runtime_error("The spelling dictionary " + name + " cannot be used: \"" + path +
                         "\" is not a Hunspell dictionary"),
      name_(name),
      path_(path) {}

// The message is built from PackageForDictionary, so it names the package even when nothing is
// installed.
MissingDictionary::MissingDictionary(const std::string& name)
    : std::runtime_error("No Hunspell dictionary '" + name + "' is installed (Debian package " +
                         PackageForDictionary(name) + ")"),
      name_(name) {}

std::vector<std::string> DictionaryFolders() {
  std::vector<std::string> folders;
  if (const char* dicpath = std::getenv("DICPATH")) {
    std::string_view rest(dicpath);
    // Empty fields are dropped: "a::b:" gives the folders a and b. $DICPATH folders come before
    // the system ones, so they win in FindDictionary.
    while (!rest.empty()) {
      const std::size_t colon = rest.find(':');
      const std::string_view folder = rest.substr(0, colon);
      if (!folder.empty()) folders.emplace_back(folder);
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
  }
  folders.emplace_back("/usr/share/hunspell");
  folders.emplace_back("/usr/share/myspell/dicts");
  return folders;
}

bool IsDictionaryName(std::string_view name) {
  // At most 64 bytes, no leading "-", and only ASCII letters, digits, "_" and "-". No "/" or "."
  // can reach the path.
  if (name.empty() || name.size() > 64 || name.front() == '-') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

std::optional<DictionaryFiles> FindDictionary(std::string_view name,
                                              const std::vector<std::string>& folders) {
  if (!IsDictionaryName(name)) return std::nullopt;
  for (const std::string& folder : folders) {
    DictionaryFiles files{std::string(name), folder + "/" + std::string(name) + ".aff",
                          folder + "/" + std::string(name) + ".dic"};
    // The first folder holding both files wins, even if a later folder also has them.
    if (IsRegularFile(files.aff) && IsRegularFile(files.dic)) return files;
  }
  return std::nullopt;
}

std::vector<std::string> InstalledDictionaries(const std::vector<std::string>& folders) {
  std::set<std::string> names;
  for (const std::string& folder : folders) {
    std::error_code ec;
    // The error_code form makes a folder that cannot be opened yield no entries instead of
    // throwing.
    for (const auto& item : std::filesystem::directory_iterator(folder, ec)) {
      const std::filesystem::path& path = item.path();
      if (path.extension() != ".dic") continue;
      const std::string name = path.stem().string();
      // A .dic counts only if its .aff is in the same folder. The set removes names found in
      // several folders and sorts them.
      if (IsDictionaryName(name) && FindDictionary(name, {folder})) names.insert(name);
    }
  }
  return {names.begin(), names.end()};
}

std::string DictionaryForLanguage(std::string_view language, const std::vector<std::string>& folders) {
  std::string name(language);
  // "pt-BR" becomes "pt_BR" and is returned without checking it is installed.
  std::replace(name.begin(), name.end(), '-', '_');
  if (name.find('_') != std::string::npos) return name;
  // "de" tries "de_DE" first. "cs" tries "cs_CS", then the first installed "cs_*" name in sorted
  // order, then "cs".
  std::string own = name + "_" + ascii::ToUpper(name);
  if (FindDictionary(own, folders)) return own;
  for (const std::string& installed : InstalledDictionaries(folders))
    if (installed.rfind(name + "_", 0) == 0) return installed;
  if (FindDictionary(name, folders)) return name;
  // Returns a name even when none is installed, so the caller can report it as missing.
  return own;
}

std::string PackageForDictionary(std::string_view name) {
  // "de_DE-frami" cuts at "_": language "de", and the country is the next part, "de", giving
  // hunspell-de-de. "cs_CZ" gives hunspell-cs.
  const std::size_t cut = name.find_first_of("_-");
  const std::string language = ascii::ToLower(name.substr(0, cut));
  // Debian splits these languages by country; the others come in one package each.
  static const std::set<std::string> kByCountry = {"en", "de", "pt"};
  if (cut != std::string_view::npos && kByCountry.count(language)) {
    const std::string_view rest = name.substr(cut + 1);
    return "hunspell-" + language + "-" + ascii::ToLower(rest.substr(0, rest.find_first_of("_-")));
  }
  return "hunspell-" + language;
}

DictionaryFiles RequireDictionary(std::string_view name, const std::vector<std::string>& folders) {
  // An invalid name also throws MissingDictionary, since FindDictionary rejects it before
  // searching.
  if (std::optional<DictionaryFiles> found = FindDictionary(name, folders)) return *found;
  throw MissingDictionary(std::string(name));
}

}  // namespace quorvel::spelling
