// The commands over a project (a folder of tables, or several tables): stats, check and find
// over folders, replace, report.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_common.h"
#include "project/project_counts.h"

namespace quorvel::cli {

// Whether the command was given a project rather than one table and its translation files: a
// folder among the paths, or only tables (.std), more than one.
bool IsProjectCall(const Args& args);

bool IsFolder(const std::string& path);

// One table of the project, as a command names it.
struct ProjectTable {
  std::string path;    // to open
  std::string listed;  // as printed: relative to the folder given, or as given
};
// Every table under the paths given, in order; a folder that cannot be listed throws, a
// subfolder that cannot be is told on stderr and makes `incomplete` true.
std::vector<ProjectTable> ProjectTables(const std::vector<std::string>& paths, bool& incomplete);

// `text` as a JSON string, quotes included.
std::string JsonString(std::string_view text);

// "critical", "functional", "cosmetic"
const char* SeverityName(project::Severity severity);

// stats over a project.
int RunProjectStats(const Args& args);
// find over a project, or with --regex or --whole-words; each line starts with the table's path
// when `prefixPaths`.
int RunProjectFind(const Args& args, bool prefixPaths);

int RunReplace(const std::vector<std::string>& raw);
int RunReport(const std::vector<std::string>& raw);

}  // namespace quorvel::cli
