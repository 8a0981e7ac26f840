/*
 * Reads a JSON table without exceptions, so a missing file, bad syntax and a wrong shape all
 * return the same Failure.
 */
#include "state/design_table.h"

#include <fstream>

namespace kelvo {

Result<nlohmann::json> ReadDesignTable(const std::string& path, const char* list) {
  std::ifstream in(path);
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (!j.is_object() || !j.contains(list) || !j[list].is_array())
    return Failure{path + ": missing or malformed"};
  return j;
}

}  // namespace kelvo
