#pragma once
// The bot prints one JSON object per line; tests read them back.
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace kelvo::testing {

inline std::vector<nlohmann::json> BotLines(const std::string& out) {
  std::vector<nlohmann::json> lines;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
  return lines;
}

}  // namespace kelvo::testing
