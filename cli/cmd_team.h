// Translating as a team: merging working files, git's merge driver, setting a work tree up,
// and bringing tables up to date with the working files a pull brought.
#pragma once

#include <string>
#include <vector>

namespace quorvel::cli {

int RunMerge(const std::vector<std::string>& raw);
int RunMergeDriver(const std::vector<std::string>& raw);
int RunTeam(const std::vector<std::string>& raw);
int RunApply(const std::vector<std::string>& raw);

}  // namespace quorvel::cli
