#pragma once
// The save records as JSON: {"class": "ScoresData", "members": {"data": [120, 340]}}, lists as
// arrays of their valid entries, null as null.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/nrbf/nrbf.h"

namespace kelvo::save_tool {

nlohmann::ordered_json GraphToJson(const NrbfObject& object);

// For one of the game's six records: why the record code cannot read the object, or "".
// Other classes give "" too; `known` says whether the class is one of the six.
std::string CheckRecord(const NrbfObject& object, bool& known);

// Encodes a record of `className` from a JSON object of its members, through the record's own
// encoder where the game has one. Absent members take their defaults.
Result<std::vector<std::uint8_t>> EncodeRecord(std::string_view className,
                                               const nlohmann::json& members);

}  // namespace kelvo::save_tool
