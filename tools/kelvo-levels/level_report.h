#pragma once
// What measure prints and draws: a tab-separated table, the levels page and the curve.
#include <string>
#include <vector>

#include "level_measure.h"

namespace kelvo::levels {

std::string FiguresTable(const std::vector<LevelFigures>& figures);
// The levels page: the command that measured it, the curve and a table per chapter.
std::string LevelsMarkdown(const std::vector<LevelFigures>& normal,
                           const std::vector<std::string>& chapters, const std::string& command,
                           const std::string& svgName);
// Both players' win rates by level, as an SVG picture.
std::string CurveSvg(const std::vector<LevelFigures>& normal);

}  // namespace kelvo::levels
