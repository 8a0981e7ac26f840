#pragma once
// Design-data tables (icons, sounds): a JSON object with one list the table is about.
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/result.h"

namespace kelvo {

// The file's object when it is one and its `list` member is an array; else "PATH: missing or
// malformed".
Result<nlohmann::json> ReadDesignTable(const std::string& path, const char* list);

}  // namespace kelvo
