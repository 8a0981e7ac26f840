/*
 * Loads the chapter names as a list in which chapter n sits at index n - 1. LoadChapterNames
 * reports a failure to its caller, while ChapterNamesOrNone turns it into a warning and an empty
 * list, for which ChapterName gives an empty text.
 */
#include "state/chapter_names.h"

#include "platform/core/json_read.h"
#include "platform/core/log.h"
#include "state/design_table.h"

namespace kelvo {

Result<std::vector<std::string>> LoadChapterNames(const std::string& levelsDir) {
  const std::string path = levelsDir + "/chapters.json";
  auto table = ReadDesignTable(path, "chapters");
  if (!table) return Failure{table.Error()};
  if (const auto format = JsonFields(*table, path).Get<int>("format", 1); format != 1)
    return Failure{path + ": format " + std::to_string(format) + " is newer than this game reads"};
  std::vector<std::string> names;
  for (const auto& entry : (*table)["chapters"]) {
    auto name = JsonAs<std::string>(entry);
    if (!name)
      LogWarning(path + ": chapter " + std::to_string(names.size() + 1) +
                 " has no text for a name");
    // A bad entry still takes its place, so later names do not shift: in ["A", 5, "B"], "B" stays
    // chapter 3.
    names.push_back(name.value_or(""));
  }
  return names;
}

std::vector<std::string> ChapterNamesOrNone(const std::string& levelsDir) {
  auto names = LoadChapterNames(levelsDir);
  if (names) return std::move(names).Value();
  LogWarning(names.Error() + "; the chapters show their numbers only");
  return {};
}

std::string ChapterName(const std::vector<std::string>& names, int chapter) {
  return chapter >= 1 && chapter <= static_cast<int>(names.size()) ? names[chapter - 1] : "";
}

}  // namespace kelvo
