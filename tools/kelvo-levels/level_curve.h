#pragma once
// The difficulty curve the levels must follow, checked from measured win rates. Chapters are
// forty levels; within one, place 5, 10, ..., 35 is a breather and place 40 the finale, the
// rest are ordinary levels.
#include <map>
#include <string>
#include <vector>

#include "platform/core/result.h"

namespace kelvo::levels {

inline constexpr int kChapterLevels = 40;

// Win rates (0 to 1) by level number. Every rule is checked where its levels are measured:
// a chapter's rules once all forty are, the rise from chapter to chapter between whole
// chapters, a dip between two measured neighbours.
//  - within a chapter, the rank correlation of place with win rate over the ordinary levels
//    is at most -0.8;
//  - a breather wins at least 15 points more than the mean of the four levels before it, or
//    99% where that is more;
//  - chapter means fall from chapter 1 to chapter 5, chapter 1's at least 95%, chapter 5's
//    at most 45%;
//  - no level wins more than 25 points less than both its neighbours, but a chapter's last;
//  - a chapter's last level is its hardest.
// Each violation is a sentence naming the levels.
std::vector<std::string> CurveViolations(const std::map<int, double>& winRates);

// The win rate an ordinary level aims at, within 5 points: linear in its place from chapter
// 1's 100% to 92% down to chapter 5's 50% to 26%.
double TargetWinRate(int level);

// Spearman's rank correlation (ties share their mean rank); 0 when either side is constant.
double RankCorrelation(const std::vector<double>& x, const std::vector<double>& y);

// The win rates of one player at Normal from the table `measure` prints ("level",
// "difficulty" and "PLAYER_win" columns).
Result<std::map<int, double>> WinRatesFromTable(const std::string& table,
                                                const std::string& player);

}  // namespace kelvo::levels
