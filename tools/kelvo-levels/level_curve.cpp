/*
 * Judges whether measured win rates follow the intended difficulty curve over five chapters. A
 * tab-separated table is read into a map from level to win rate, and that map is tested against
 * rules within a chapter, between chapters and between neighbouring levels, each breach giving one
 * sentence. Rules about a chapter need all its levels measured, while the neighbour rule also
 * works on a partial map. Rates are fractions from 0 to 1 and become percentages only in messages.
 */
#include "level_curve.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <sstream>

namespace kelvo::levels {

namespace {
constexpr int kChapters = 5;
// The slack absorbs rounding in sums and means, so a value exactly on a limit is judged as equal
// to it. Equality passes except between chapter means, which must strictly fall.
constexpr double kSlack = 1e-9;  // win rates are counts over deals: compare them exactly

std::string Pct(double rate, int digits = 0) {
  char b[32];
  std::snprintf(b, sizeof b, "%.*f%%", digits, 100 * rate);
  return b;
}

std::string Level(int n) {
  return "level " + std::to_string(n);
}

// Places start at 1; shifting by one before and after the remainder gives a chapter's last level
// the place kChapterLevels instead of 0.
int PlaceOf(int level) {
  return (level - 1) % kChapterLevels + 1;
}
int FirstOf(int chapter) {
  return (chapter - 1) * kChapterLevels + 1;
}

// Ranks start at 1 for the smallest value, and equal values share the mean of the positions they
// fill: {0.9, 0.7, 0.9} gives {2.5, 1, 2.5}. Sharing also makes the order std::sort leaves ties in
// irrelevant.
std::vector<double> Ranks(const std::vector<double>& v) {
  std::vector<std::size_t> order(v.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return v[a] < v[b]; });
  std::vector<double> rank(v.size());
  for (std::size_t i = 0; i < order.size();) {
    std::size_t j = i;
    while (j + 1 < order.size() && v[order[j + 1]] == v[order[i]]) ++j;
    for (std::size_t k = i; k <= j; ++k) rank[order[k]] = (i + j) / 2.0 + 1;
    i = j + 1;
  }
  return rank;
}
}  // namespace

// Interpolates linearly between the two tables by place: place 20 of chapter 1 gives 1.00 - 0.08 *
// 19 / 38 = 0.96. Levels past the fifth chapter reuse its range.
double TargetWinRate(int level) {
  // Places 1 and 39 of each chapter: the ordinary levels' first and last.
  constexpr double kFrom[kChapters] = {1.00, 0.90, 0.78, 0.66, 0.50};
  constexpr double kTo[kChapters] = {0.92, 0.70, 0.56, 0.44, 0.26};
  const int c = std::clamp((level - 1) / kChapterLevels, 0, kChapters - 1);
  return kFrom[c] + (kTo[c] - kFrom[c]) * (PlaceOf(level) - 1) / 38.0;
}

// Spearman's correlation, computed as Pearson's on the ranks so that ties are handled: -1 means y
// falls steadily as x grows. Both vectors must have the same length, since one index walks both.
double RankCorrelation(const std::vector<double>& x, const std::vector<double>& y) {
  const std::vector<double> rx = Ranks(x), ry = Ranks(y);
  const double n = static_cast<double>(x.size());
  const double mx = std::accumulate(rx.begin(), rx.end(), 0.0) / n;
  const double my = std::accumulate(ry.begin(), ry.end(), 0.0) / n;
  double sxy = 0, sxx = 0, syy = 0;
  for (std::size_t i = 0; i < rx.size(); ++i) {
    sxy += (rx[i] - mx) * (ry[i] - my);
    sxx += (rx[i] - mx) * (rx[i] - mx);
    syy += (ry[i] - my) * (ry[i] - my);
  }
  // With all values tied, or no values, there is no spread to divide by. The 0 returned then fails
  // the -0.80 limit, so a flat chapter is reported.
  return sxx > 0 && syy > 0 ? sxy / std::sqrt(sxx * syy) : 0;
}

// An empty result says only that no rule was broken among the levels given, not that every chapter
// was measured.
std::vector<std::string> CurveViolations(const std::map<int, double>& rate) {
  std::vector<std::string> out;
  auto has = [&](int level) { return rate.count(level) > 0; };
  auto wholeChapter = [&](int c) {
    for (int p = 1; p <= kChapterLevels; ++p)
      if (!has(FirstOf(c) + p - 1)) return false;
    return true;
  };
  // Filled for whole chapters only. The later rules test count() before using [], which would
  // otherwise insert a mean of 0 for an absent chapter.
  std::map<int, double> means;
  for (int c = 1; c <= kChapters; ++c) {
    if (!wholeChapter(c)) continue;
    const int first = FirstOf(c), last = first + kChapterLevels - 1;
    const std::string chapter = "chapter " + std::to_string(c);
    std::vector<double> places, rates;
    double sum = 0;
    for (int n = first; n <= last; ++n) {
      sum += rate.at(n);
      // Every fifth place is left out of the correlation, as its rate is meant to jump, but still
      // counts in the chapter's mean.
      if (PlaceOf(n) % 5 != 0) places.push_back(PlaceOf(n)), rates.push_back(rate.at(n));
    }
    means[c] = sum / kChapterLevels;
    const double r = RankCorrelation(places, rates);
    if (r > -0.8 + kSlack) {
      char b[32];
      std::snprintf(b, sizeof b, "%.2f", r);
      out.push_back(chapter + ": the win rate does not fall enough with the place: the rank " +
                    "correlation over its ordinary levels is " + b + " (at most -0.80)");
    }
    for (int p = 5; p < kChapterLevels; p += 5) {
      const int n = first + p - 1;
      // The loop starts at place 5, so the four levels before always lie in the same chapter.
      const double before = (rate.at(n - 1) + rate.at(n - 2) + rate.at(n - 3) + rate.at(n - 4)) / 4;
      // A mean of 0.60 asks for 0.75; a mean of 0.90 would ask for 1.05, which no level can reach,
      // so the cap makes it 0.99.
      const double needed = std::min(before + 0.15, 0.99);
      if (rate.at(n) < needed - kSlack)
        out.push_back(
            Level(n) + ", a breather, wins " + Pct(rate.at(n)) + ": it needs at least " +
            (before + 0.15 > 0.99
                 ? "99% (15 points above the " + Pct(before, 1) + " mean of levels " +
                       std::to_string(n - 4) + " to " + std::to_string(n - 1) + ", capped at 99%)"
                 : Pct(needed, 1) + ", 15 points above the " + Pct(before, 1) + " mean of levels " +
                       std::to_string(n - 4) + " to " + std::to_string(n - 1)));
    }
    // Searches all levels but the last; among equals the earliest is named. A tie with the last
    // level is accepted.
    int hardest = first;
    for (int n = first; n < last; ++n)
      if (rate.at(n) < rate.at(hardest)) hardest = n;
    if (rate.at(hardest) < rate.at(last) - kSlack)
      out.push_back(Level(last) + ", the last of " + chapter + ", is not its hardest: it wins " +
                    Pct(rate.at(last)) + ", " + Level(hardest) + " " + Pct(rate.at(hardest)));
  }
  if (means.count(1) && means[1] < 0.95 - kSlack)
    out.push_back("chapter 1's mean win rate is " + Pct(means[1], 1) + ", below 95%");
  if (means.count(kChapters) && means[kChapters] > 0.45 + kSlack)
    out.push_back("chapter 5's mean win rate is " + Pct(means[kChapters], 1) + ", above 45%");
  for (int c = 2; c <= kChapters; ++c)
    if (means.count(c) && means.count(c - 1) && means[c] >= means[c - 1] - kSlack)
      out.push_back("chapter " + std::to_string(c) + "'s mean win rate " + Pct(means[c], 1) +
                    " does not fall below chapter " + std::to_string(c - 1) + "'s " +
                    Pct(means[c - 1], 1));
  for (const auto& [n, r] : rate) {
    if (PlaceOf(n) == kChapterLevels || !has(n - 1) || !has(n + 1)) continue;
    // Measuring from the lower neighbour means both must be far above. Between 0.80 and 0.60, a
    // level at 0.40 is 0.20 below and passes, while one at 0.30 is reported.
    const double below = std::min(rate.at(n - 1), rate.at(n + 1)) - r;
    if (below > 0.25 + kSlack)
      out.push_back(Level(n) + " wins " + Pct(r) + ", more than 25 points below both " +
                    Level(n - 1) + " (" + Pct(rate.at(n - 1)) + ") and " + Level(n + 1) + " (" +
                    Pct(rate.at(n + 1)) + ")");
  }
  return out;
}

Result<std::map<int, double>> WinRatesFromTable(const std::string& table,
                                                const std::string& player) {
  std::istringstream in(table);
  std::string line;
  auto cells = [](const std::string& l) {
    std::vector<std::string> c;
    std::istringstream s(l);
    // Empty cells between tabs are kept, but nothing is added after a trailing tab, so a row whose
    // last cell is empty comes out one short.
    for (std::string cell; std::getline(s, cell, '\t');) c.push_back(cell);
    return c;
  };
  if (!std::getline(in, line)) return Failure{"the table is empty"};
  const std::vector<std::string> head = cells(line);
  // A name that is not found gives head.size(), which the test below uses as the sign of a missing
  // column.
  auto column = [&](const std::string& name) {
    return static_cast<std::size_t>(std::find(head.begin(), head.end(), name) - head.begin());
  };
  const std::size_t level = column("level"), difficulty = column("difficulty"),
                    win = column(player + "_win");
  if (level == head.size() || difficulty == head.size() || win == head.size())
    return Failure{"the table has no \"level\", \"difficulty\" and \"" + player +
                   "_win\" columns: measure it with that player"};
  std::map<int, double> rates;
  // Counting starts at 2 because the header is row 1.
  for (int row = 2; std::getline(in, line); ++row) {
    const std::vector<std::string> c = cells(line);
    // Checked before any cell is indexed, and for rows of every difficulty. A blank line has 0
    // cells and is refused too.
    if (c.size() != head.size())
      return Failure{"row " + std::to_string(row) + " has " + std::to_string(c.size()) +
                     " cells, the header " + std::to_string(head.size())};
    if (c[difficulty] != "Normal") continue;
    try {
      // A level listed twice under Normal keeps its last rate.
      rates[std::stoi(c[level])] = std::stod(c[win]);
    } catch (const std::exception&) {
      return Failure{"row " + std::to_string(row) + " has no number for its level or win rate"};
    }
  }
  return rates;
}

}  // namespace kelvo::levels
