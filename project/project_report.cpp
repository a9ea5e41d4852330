/*
 * Builds the project's report page from a ReadResult. Each table row is placed under its folder
 * relative to the root, and every folder, up to the root "", sums the counts of the rows under it.
 * The page then gives the project bar and summary, a table of warnings by kind, and a table of
 * folders, each followed by its own tables. Every caller-supplied text goes through HtmlEscape;
 * the only unescaped markup is the fixed tags and style.
 */
#include "project/project_report.h"

#include <map>

#include "search/stats.h"

namespace quorvel::project {

std::string HtmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

namespace {

constexpr const char* kStyle =
    "body{font-family:sans-serif;margin:2em;color:#222}"
    "table{border-collapse:collapse;width:100%}"
    "th,td{padding:4px 8px;text-align:right;border-bottom:1px solid #ddd}"
    "th:first-child,td:first-child{text-align:left}"
    "tr.folder td{font-weight:bold;background:#f3f3f3}"
    "tr.error td{color:#a00;text-align:left}"
    ".bar{display:inline-block;width:10em;height:0.9em;background:#e5e5e5;vertical-align:middle}"
    ".bar span{display:block;height:100%;background:#3a8f3a}"
    ".pct{display:inline-block;width:3.5em;margin-right:0.5em}";

// The percentage is used twice: as the visible number and as the width of the inner span that
// fills the grey bar.
std::string Bar(std::size_t part, std::size_t whole) {
  const int percent = search::PercentOf(part, whole);
  return "<span class=\"pct\">" + std::to_string(percent) +
         " %</span><span class=\"bar\"><span style=\"width:" + std::to_string(percent) + "%\"></span></span>";
}

// Cell order is entries, to review, untranslated, warnings and words left, matching tableColumns
// after the name and the translated bar.
std::string CountCells(const TableCounts& c) {
  std::string cells;
  for (const std::uint64_t n : {std::uint64_t{c.entries}, std::uint64_t{c.toReview},
                                std::uint64_t{c.untranslated}, std::uint64_t{c.Warnings()}, c.words})
    cells += "<td>" + std::to_string(n) + "</td>";
  return cells;
}

// Indentation grows 1.5 em per level from 0.5 em; std::to_string of the double writes depth 2 as
// "3.500000em".
std::string Row(const char* rowClass, const std::string& name, const TableCounts& c, int depth) {
  return std::string("<tr class=\"") + rowClass +
         "\"><td style=\"padding-left:" + std::to_string(0.5 + 1.5 * depth) + "em\">" + HtmlEscape(name) +
         "</td><td>" + Bar(c.translated, c.entries) + "</td>" + CountCells(c) + "</tr>\n";
}

// "a/b/c.std" gives "a/b"; a name without a slash gives "", the root folder.
std::string FolderOf(const std::string& relative) {
  const std::size_t slash = relative.rfind('/');
  return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

template <std::size_t N>
std::string HeadingRow(const std::array<std::string, N>& columns) {
  std::string row = "<tr>";
  for (const std::string& column : columns) row += "<th>" + HtmlEscape(column) + "</th>";
  return row + "</tr>";
}

// The number of path components: "" is 0, "a" is 1, "a/b" is 2.
int Depth(const std::string& folder) {
  if (folder.empty()) return 0;
  int depth = 1;
  for (const char c : folder) depth += c == '/';
  return depth;
}

}  // namespace

std::string ReportHtml(const std::string& root, const ReadResult& counts, const ReportTexts& texts) {
  // Every folder sums the tables under it, its subfolders' included.
  std::map<std::string, TableCounts> folders;
  std::map<std::string, std::vector<std::size_t>> tablesIn;
  for (std::size_t i = 0; i < counts.rows.size(); ++i) {
    const std::string relative = RelativePath(root, counts.rows[i].path);
    const std::string folder = FolderOf(relative);
    tablesIn[folder].push_back(i);
    // Walks from the row's own folder up through each parent to "". A failed row still creates its
    // folders' entries, so its folder gets a heading, but it adds nothing to their sums.
    for (std::string f = folder;; f = FolderOf(f)) {
      TableCounts& sum = folders[f];
      if (!counts.rows[i].Failed()) sum += counts.rows[i].counts;
      if (f.empty()) break;
    }
  }

  const TableCounts total = counts.Total();
  std::string page = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" +
                     HtmlEscape(texts.title) + "</title><style>" + kStyle + "</style></head><body>\n<h1>" +
                     HtmlEscape(texts.title) + "</h1>\n<p>" + HtmlEscape(texts.date) + "</p>\n";
  page += "<p>" + Bar(total.translated, total.entries) + " " + HtmlEscape(texts.summary(total)) + "</p>\n";

  page +=
      "<h2>" + HtmlEscape(texts.warningsHeading) + "</h2>\n<table>" + HeadingRow(texts.warningColumns) + "\n";
  for (std::size_t k = 0; k < kWarningKinds; ++k) {
    const auto kind = static_cast<checks::WarningKind>(k);
    page += "<tr><td>" + HtmlEscape(texts.kindName(kind)) + "</td><td>" +
            HtmlEscape(texts.severityName(kind)) + "</td><td>" + std::to_string(total.warnings[k]) +
            "</td></tr>\n";
  }
  page += "</table>\n";

  page += "<h2>" + HtmlEscape(texts.tablesHeading) + "</h2>\n<table>" + HeadingRow(texts.tableColumns) + "\n";
  // Folders come in the map's byte order, so "a" comes before "a/b" and the root "" comes first,
  // shown as "/".
  for (const auto& [folder, sum] : folders) {
    page += Row("folder", folder.empty() ? std::string("/") : folder + "/", sum, Depth(folder));
    const auto tables = tablesIn.find(folder);
    // A folder that holds only subfolders has no entry in tablesIn and shows just its summed row.
    if (tables == tablesIn.end()) continue;
    for (const std::size_t i : tables->second) {
      const TableRow& row = counts.rows[i];
      const std::string relative = RelativePath(root, row.path);
      // Strips the folder and its slash, leaving the table's file name within that folder.
      const std::string name = relative.substr(folder.empty() ? 0 : folder.size() + 1);
      // The error cell spans the six columns after the name, so an error row is as wide as a
      // counted row.
      if (row.Failed())
        page += "<tr class=\"error\"><td style=\"padding-left:" +
                std::to_string(0.5 + 1.5 * (Depth(folder) + 1)) + "em\">" + HtmlEscape(name) +
                "</td><td colspan=\"6\">" + HtmlEscape(texts.errorText(row.error)) + "</td></tr>\n";
      else
        page += Row("table", name, row.counts, Depth(folder) + 1);
    }
  }
  page += "</table>\n</body></html>\n";
  return page;
}

}  // namespace quorvel::project
