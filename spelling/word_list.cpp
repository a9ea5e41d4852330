/*
 * Locates, reads and appends to word lists kept as UTF-8 text files. AddToWordList reads the list
 * through ReadWordList and then rewrites it whole, so the rewritten file loses blank lines, a
 * leading byte order mark and carriage returns.
 */
#include "spelling/word_list.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "model/atomic_file.h"
#include "model/file_buffer.h"
#include "model/model_errors.h"
#include "model/utf8.h"
#include "spelling/dictionaries.h"

namespace quorvel::spelling {

namespace {

// A word list is a few thousand words; anything far larger is not one.
constexpr std::size_t kLargestList = 64u << 20;

std::string_view WithoutLineEnd(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

std::string PersonalWordListPath(std::string_view dictionary) {
  if (!IsDictionaryName(dictionary))
    throw std::invalid_argument("not a dictionary name: " + std::string(dictionary));
  std::string base;
  // XDG_DATA_HOME counts only when absolute: a value such as "data" falls back to
  // $HOME/.local/share, and with HOME unset or empty the path is empty.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/') {
    base = data;
  } else if (const char* home = std::getenv("HOME"); home && home[0] != '\0') {
    base = std::string(home) + "/.local/share";
  } else {
    return {};
  }
  return base + "/quorvel/words/" + std::string(dictionary) + ".txt";
}

std::vector<std::string> ReadWordList(const std::string& path, bool missingIsEmpty) {
  if (missingIsEmpty) {
    std::error_code ec;
    // When existence cannot be determined (ec set), reading goes ahead so that the read reports
    // the error.
    if (!std::filesystem::exists(path, ec) && !ec) return {};
  }
  const FileBuffer buffer = FileBuffer::ReadFile(path, kLargestList);
  std::string_view rest = buffer.view();
  if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);
  std::vector<std::string> words;
  // Line numbers start at 1 on the first line after the byte order mark; a final line without a
  // newline still counts, and a trailing newline adds no empty line.
  for (std::size_t lineNumber = 1; !rest.empty(); ++lineNumber) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = WithoutLineEnd(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!utf8::IsValid(line))
      throw std::runtime_error(path + ":" + std::to_string(lineNumber) + ": the line is not UTF-8");
    // Lines of only spaces and tabs are skipped; other lines are kept as written, surrounding
    // spaces included.
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    words.emplace_back(line);
  }
  return words;
}

bool IsListableWord(std::string_view word) {
  return !word.empty() && word.find_first_of("\r\n") == std::string_view::npos && utf8::IsValid(word);
}

void AddToWordList(const std::string& path, std::string_view word) {
  if (!IsListableWord(word)) throw std::invalid_argument("cannot add this word to a word list");
  const std::vector<std::string> words = ReadWordList(path, true);
  // Duplicates are byte-exact, so a word that differs only in case or spacing is still added.
  for (const std::string& w : words)
    if (w == word) return;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) throw FileError::CannotCreate(path, ec.value());
  std::string text;
  for (const std::string& w : words) text.append(w).push_back('\n');
  text.append(word).push_back('\n');
  AtomicFile file(path);
  file.Write(text);
  file.Commit();
}

}  // namespace quorvel::spelling
