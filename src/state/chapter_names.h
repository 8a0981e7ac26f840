#pragma once
// The chapters' names, one design file beside the level files (levels/chapters.json): the
// level map shows them and the level tool writes them into the levels page.
#include <string>
#include <vector>

#include "platform/core/result.h"

namespace kelvo {

inline constexpr int kLevelsPerChapter = 40;

// {"format": 1, "chapters": ["Garden Path", "Harbour Letters", ...]}, chapter 1 first. A
// file that is missing, is no such object or has another format fails with a sentence naming
// it; an entry that is not a text is reported and reads as a chapter without a name.
Result<std::vector<std::string>> LoadChapterNames(const std::string& levelsDir);

// The shipped names, or none (with a warning) when the file is missing or damaged: the map
// then shows the chapters' numbers alone.
std::vector<std::string> ChapterNamesOrNone(const std::string& levelsDir);

// Chapter n's name (n from 1), empty when it has none.
std::string ChapterName(const std::vector<std::string>& names, int chapter);

}  // namespace kelvo
