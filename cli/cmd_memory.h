// The translation memory's commands: memory (add, export, stats), suggest, fill, consistency.
#pragma once

#include <string>
#include <vector>

namespace quorvel::cli {

int RunMemory(const std::vector<std::string>& raw);
int RunSuggest(const std::vector<std::string>& raw);
int RunFill(const std::vector<std::string>& raw);
int RunConsistency(const std::vector<std::string>& raw);

}  // namespace quorvel::cli
