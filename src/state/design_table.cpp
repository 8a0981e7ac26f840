/*
 * Reads a JSON file and passes it on only when the named member is an array, so callers can loop
 * over it unchecked.
 */
#include "state/design_table.h"

#include "platform/core/file_read.h"
#include "platform/core/json_read.h"

namespace kelvo {

Result<nlohmann::json> ReadDesignTable(const std::string& path, const char* list) {
  auto j = ReadJsonFile(path, kMaxDesignFileBytes);
  if (!j) return Failure{j.Error()};
  if (!j->is_object() || !j->contains(list) || !(*j)[list].is_array())
    return Failure{path + ": missing or malformed"};
  return j;
}

}  // namespace kelvo
