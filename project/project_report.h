// The project's report: one self-contained HTML page a team can publish, with the progress of
// every folder and table as bars, the words left, the warnings by kind and the date.
#pragma once

#include <array>
#include <exception>
#include <functional>
#include <string>

#include "project/project_counts.h"

namespace quorvel::project {

struct ReportTexts {
  std::string title;  // the project's name
  std::string date;   // as the page shows it
  // Words a row's error (the front end's wording).
  std::function<std::string(const std::exception_ptr&)> errorText;
  // Names a kind of warning and its severity.
  std::function<std::string(checks::WarningKind)> kindName;
  std::function<std::string(checks::WarningKind)> severityName;
  // The headings: "Warnings", "Tables".
  std::string warningsHeading, tablesHeading;
  // The warnings' columns: kind, severity, count.
  std::array<std::string, 3> warningColumns;
  // The tables' columns: table, translated, entries, to review, untranslated, warnings, words left.
  std::array<std::string, 7> tableColumns;
  // The line under the project's bar: (translated, entries, to review, words left).
  std::function<std::string(const TableCounts& total)> summary;
};

// The page, in UTF-8. Rows are grouped by folder (paths relative to `root`); every text on it
// is escaped.
std::string ReportHtml(const std::string& root, const ReadResult& counts, const ReportTexts& texts);

// `text` with the characters HTML gives a meaning to written as references.
std::string HtmlEscape(std::string_view text);

}  // namespace quorvel::project
