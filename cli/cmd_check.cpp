// check: the editor's warnings for a table or a whole project, as a linter reports them.
#include <cstdio>
#include <iostream>

#include "checks/checks.h"
#include "cli/check_language.h"
#include "cli/cli_common.h"
#include "cli/cmd_project.h"
#include "cli/messages.h"

namespace quorvel::cli {

namespace {
// How many entries the table holds, as its header says; 0 when it cannot be read (loading it
// reports that).
std::size_t PeekEntries(const std::string& path) {
  try {
    return TMainFile::PeekEntryCount(path);
  } catch (const std::exception&) {
    return 0;
  }
}

// What a check found so far, over every table.
struct Findings {
  std::size_t warnings = 0;
  std::size_t entries = 0;
  bool failing = false;  // a finding at or above the level that fails the run
};

// Checks one table and prints its lines (or its JSON objects, each after a comma but the
// first).
void CheckOne(const Args& args, const checks::SaveSettings& settings, LanguageCheck& language,
              TMainFile& table, const std::string& listed, project::Severity failOn, bool json,
              Findings& findings) {
  if (language.Enabled()) {
    Progress progress(args, "Checking");
    language.Run(table, progress);
  }
  std::string out;
  std::int32_t lastId = -1;
  const WarningLine line = [&](std::int32_t id, const std::string& message, project::Severity severity) {
    if (id != lastId) ++findings.entries;
    lastId = id;
    if (severity <= failOn) findings.failing = true;
    if (json) {
      out.append(findings.warnings ? ",\n  {" : "\n  {");
      out.append("\"path\": ").append(JsonString(listed)).append(", \"id\": ").append(std::to_string(id));
      out.append(", \"severity\": \"").append(SeverityName(severity)).append("\", \"message\": ");
      out.append(JsonString(message)).append("}");
    } else {
      out.append(listed).append(":").append(std::to_string(id)).append(": warning: ");
      out.append(message).append("\n");
    }
    ++findings.warnings;
    if (out.size() >= (1u << 16)) {
      std::fwrite(out.data(), 1, out.size(), stdout);
      out.clear();
    }
  };
  checks::CheckTable(table, settings,
                     [&](const TMainEntry& entry, const std::vector<checks::Warning>& found) {
                       language.ReportBefore(entry.ID, line);
                       for (const checks::Warning& w : found)
                         line(entry.ID, WarningText(w), project::SeverityOf(w.kind));
                       language.ReportAt(entry.ID, line);
                     });
  language.ReportRest(line);
  std::fwrite(out.data(), 1, out.size(), stdout);
}
}  // namespace

int RunCheck(const std::vector<std::string>& raw) {
  std::vector<AcceptedOption> accepted = WithWorkingFileOptions(
      {{"--ascii", false}, {"--codepage", true}, {"--fail-on", true}, {"--json", false}});
  AddLanguageOptions(accepted);
  Args args = ParseArgs(WithSpellingValues(raw), accepted);
  if (args.positional.empty()) throw UsageError("check needs a TABLE");
  const checks::SaveSettings settings{CodePageOption(args), args.Has("--ascii")};
  const LanguageOptions languageOptions = ParseLanguageOptions(args);
  const std::string failOnName = args.Value("--fail-on", "cosmetic");
  project::Severity failOn = project::Severity::Cosmetic;
  if (failOnName == "critical")
    failOn = project::Severity::Critical;
  else if (failOnName == "functional")
    failOn = project::Severity::Functional;
  else if (failOnName != "cosmetic")
    throw UsageError("--fail-on takes critical, functional or cosmetic");
  const bool json = args.Has("--json");
  Findings findings;
  bool failed = false;
  if (json) std::fputs("{\"findings\": [", stdout);
  // A linter's convention: 1 means "warnings", so a failure to check at all is 2.
  if (IsProjectCall(args)) {
    bool incomplete = false;
    std::vector<ProjectTable> tables;
    try {
      tables = ProjectTables(args.positional, incomplete);
    } catch (const std::exception& e) {
      std::cerr << ErrorText(e) << '\n';
      return kUsage;
    }
    for (const ProjectTable& project : tables) {
      // A table that cannot be checked is told; the others are checked all the same.
      try {
        LanguageCheck language(languageOptions, PeekEntries(project.path));
        Progress progress(args, "Reading");
        TMainFile table = std::move(
            *OpenDocument(args, project.path, args.Has("--codepage") ? settings.codePage : nullptr, progress)
                 .Release());
        progress.Clear();
        CheckOne(args, settings, language, table, project.listed, failOn, json, findings);
      } catch (const std::exception& e) {
        std::fflush(stdout);
        std::cerr << ErrorText(e) << '\n';
        failed = true;
      }
    }
    failed = failed || incomplete;
  } else {
    try {
      const std::string& tablePath = args.positional[0];
      LanguageCheck language(languageOptions, PeekEntries(tablePath));
      TMainFile table = LoadWithXml(args, 1);
      CheckOne(args, settings, language, table, tablePath, failOn, json, findings);
    } catch (const std::exception& e) {
      std::fflush(stdout);
      std::cerr << ErrorText(e) << '\n';
      return kUsage;
    }
  }
  if (json) std::printf("],\n \"warnings\": %zu, \"entries\": %zu}\n", findings.warnings, findings.entries);
  std::fflush(stdout);
  std::cerr << findings.warnings << " warnings in " << findings.entries << " entries\n";
  if (failed) return kUsage;
  return findings.failing ? kFailure : kOk;
}

}  // namespace quorvel::cli
