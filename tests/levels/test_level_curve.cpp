// The curve's rules over made-up win rates: a set that follows them, and one fault at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "level_curve.h"

namespace kelvo::levels {
namespace {

// Every level at its target; breathers 20 points above their four predecessors (99% at
// most); each finale 4 points below the chapter's last ordinary level.
std::map<int, double> Following() {
  std::map<int, double> r;
  for (int n = 1; n <= 200; ++n) {
    // Place within a chapter of 40 levels: 41 gives 1, 80 gives 40, 200 gives 40.
    const int place = (n - 1) % 40 + 1;
    if (place == 40) {
      // Place 40 is tested before the breathers because it divides by 5 as well. The level before
      // it, place 39, is an ordinary one.
      r[n] = r[n - 1] - 0.04;
    } else if (place % 5 == 0) {
      // Reads the four rates before it, so the levels must be filled in rising order. For places 5
      // to 35 those four are all ordinary levels.
      r[n] = std::min((r[n - 1] + r[n - 2] + r[n - 3] + r[n - 4]) / 4 + 0.20, 0.99);
    } else {
      r[n] = TargetWinRate(n);
    }
  }
  return r;
}

bool Says(const std::vector<std::string>& faults, const std::string& part) {
  return std::any_of(faults.begin(), faults.end(),
                     [&](const std::string& f) { return f.find(part) != std::string::npos; });
}

// Lists all faults, one on each line, for the message of a failed expectation.
std::string All(const std::vector<std::string>& faults) {
  std::string s;
  for (const auto& f : faults) s += "\n  " + f;
  return s;
}

TEST(Curve, EachRuleNamesTheLevelsThatBreakIt) {
  using Change = std::function<void(std::map<int, double>&)>;
  // Each change is applied to a fresh set that follows the rules, so what is said comes from that
  // change alone.
  struct Case {
    const char* what;
    Change change;
    std::string fault;   // a sentence said; empty: none at all
    std::string absent;  // a sentence not said
  };
  // Some limits are tested on both sides. A breather passes at exactly 15 points above the mean,
  // and a dip must be more than 25 points. Level 62 set 25 below its lower neighbour is therefore
  // no dip, but it becomes harder than level 80 and breaks the finale's rule instead. In chapter 1
  // the mean plus 15 would pass 99%, so 99% is asked.
  const Case cases[] = {
      {"the targets", [](auto&) {}, "", ""},
      {"a chapter that does not fall",
       [](auto& r) {
         // All ordinary levels of chapter 3 get one rate. Equal rates share one rank, so the
         // correlation is 0.00; the breathers keep their values.
         for (int n = 81; n < 120; ++n)
           if (n % 5 != 0) r[n] = 0.70;
       },
       "chapter 3: the win rate does not fall enough with the place: the rank correlation over "
       "its ordinary levels is 0.00 (at most -0.80)",
       ""},
      {"a breather 10 points above its predecessors",
       [](auto& r) { r[95] = (r[91] + r[92] + r[93] + r[94]) / 4 + 0.10; },
       "level 95, a breather, wins 81%: it needs at least 86.3%, 15 points above the 71.3% mean "
       "of levels 91 to 94",
       ""},
      {"a breather exactly 15 points above",
       [](auto& r) { r[125] = (r[121] + r[122] + r[123] + r[124]) / 4 + 0.15; }, "", ""},
      {"a breather of chapter 1 below 99%", [](auto& r) { r[10] = 0.97; },
       "level 10, a breather, wins 97%: it needs at least 99% (15 points above the", ""},
      {"chapter 1 too hard",
       [](auto& r) {
         for (int n = 1; n <= 39; ++n) r[n] -= 0.05;
       },
       "chapter 1's mean win rate is 91.", ""},
      {"chapter 5 too easy",
       [](auto& r) {
         for (int n = 161; n <= 200; ++n) r[n] += 0.08;
       },
       "chapter 5's mean win rate is 49.", ""},
      {"a chapter easier than the one before",
       [](auto& r) {
         // The whole chapter moves by the same amount, so its order, its breathers' lead and its
         // finale stay as they were, and the mean rises above that of chapter 2.
         for (int n = 81; n <= 120; ++n) r[n] += 0.15;
       },
       "chapter 3's mean win rate 85.4% does not fall below chapter 2's 82.8%", ""},
      {"a dip", [](auto& r) { r[62] = 0.30; },
       "level 62 wins 30%, more than 25 points below both level 61 (79%) and level 63 (78%)", ""},
      {"a dip of 25 points", [](auto& r) { r[62] = std::min(r[61], r[63]) - 0.25; },
       "level 80, the last of chapter 2, is not its hardest", "level 62 wins"},
      {"a finale easier than a level before it", [](auto& r) { r[120] = 0.60; },
       "level 120, the last of chapter 3, is not its hardest: it wins 60%, level 119 56%", ""},
      {"a finale far below its neighbours", [](auto& r) { r[160] = 0.05; }, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<int, double> rates = Following();
    c.change(rates);
    const std::vector<std::string> faults = CurveViolations(rates);
    // An empty fault asks for no violation of any rule, not merely for the absence of one
    // sentence.
    if (c.fault.empty()) {
      EXPECT_TRUE(faults.empty()) << All(faults);
    } else {
      EXPECT_TRUE(Says(faults, c.fault)) << All(faults);
    }
    if (!c.absent.empty()) {
      EXPECT_FALSE(Says(faults, c.absent)) << All(faults);
    }
  }
}

TEST(Curve, RulesApplyWhereTheirLevelsAreMeasured) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> measured;  // ranges of levels kept
    std::map<int, double> changes;
    std::string fault;
  };
  // Chapter rules need all the chapter's levels, the dip rule only a level and its two neighbours.
  // With level 60 missing, level 62 is still judged against 61 and 63, while level 41 at 0% goes
  // unnoticed: level 40 is not there to compare with. Chapters 2 and 4 are not compared, as 3 lies
  // between them.
  const Case cases[] = {
      {"one chapter", {{41, 80}}, {}, ""},
      {"one chapter with a dip", {{41, 80}}, {{62, 0.30}}, "level 62 wins 30%"},
      {"one chapter that does not fall", {{41, 80}}, {{41, 0.0}, {42, 0.0}}, "chapter 2: "},
      // Without level 60 chapter 2's own rules wait; the dip between measured neighbours not.
      {"a chapter with a gap", {{41, 59}, {61, 80}}, {{41, 0.0}, {62, 0.30}}, "level 62 wins"},
      {"a chapter with a gap breaks no chapter rule", {{41, 59}, {61, 80}}, {{41, 0.0}}, ""},
      {"chapter 1 alone too hard", {{1, 40}}, {{1, 0.2}, {2, 0.2}, {3, 0.2}}, "chapter 1's mean"},
      {"chapters 2 and 4: no rise between them is asked", {{41, 80}, {121, 160}}, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::map<int, double> all = Following();
    // A level that is not in the map counts as not measured, so only the kept ranges are copied.
    std::map<int, double> rates;
    for (auto [from, to] : c.measured)
      for (int n = from; n <= to; ++n) rates[n] = all.at(n);
    // Comes after the copy, which would otherwise overwrite the changes.
    for (auto [n, r] : c.changes) rates[n] = r;
    const std::vector<std::string> faults = CurveViolations(rates);
    if (c.fault.empty()) {
      EXPECT_TRUE(faults.empty()) << All(faults);
    } else {
      EXPECT_TRUE(Says(faults, c.fault)) << All(faults);
    }
  }
}

TEST(Curve, RankCorrelation) {
  struct Case {
    std::vector<double> x, y;
    double r;
  };
  // The last case by hand: y = {1, 1, 0} has ranks 2.5, 2.5 and 1, against 1, 2 and 3 for x. The
  // products of the distances from the mean rank 2 add up to -1.5, and -1.5 / sqrt(2 * 1.5) is
  // -0.866.
  const Case cases[] = {
      {{1, 2, 3, 4}, {0.9, 0.8, 0.7, 0.1}, -1},  // only the order counts
      {{1, 2, 3, 4}, {1, 2, 3, 4}, 1},
      {{1, 2, 3, 4}, {0.5, 0.5, 0.5, 0.5}, 0},  // constant: no correlation
      {{1, 2, 3}, {1, 1, 0}, -0.8660254},       // ties share their mean rank
  };
  for (const Case& c : cases) EXPECT_NEAR(RankCorrelation(c.x, c.y), c.r, 1e-6);
}

TEST(Curve, WinRatesAreReadFromMeasuresTable) {
  const std::string table =
      "level\tfile\tdifficulty\tplain-nohint_win\tsighted_win\n"
      "1\tlevel_001.json\tNormal\t1.000\t1.000\n"
      "1\tlevel_001.json\tHard\t0.500\t0.900\n"
      "2\tlevel_002.json\tNormal\t0.955\t1.000\n";
  // The name given is the column without its "_win". Level 1 keeps its Normal rate of 1.0; the
  // Hard row's 0.5 neither replaces it nor is averaged in.
  auto rates = WinRatesFromTable(table, "plain-nohint");
  ASSERT_TRUE(rates) << rates.Error();
  EXPECT_EQ(*rates, (std::map<int, double>{{1, 1.0}, {2, 0.955}}));
  auto strong = WinRatesFromTable(table, "strong");
  ASSERT_FALSE(strong);
  EXPECT_NE(strong.Error().find("no \"level\", \"difficulty\" and \"strong_win\" columns"),
            std::string::npos);
  // A row cut off after two cells makes the whole table fail, even though the rows before it are
  // complete.
  EXPECT_FALSE(WinRatesFromTable(table + "3\tlevel_003.json\n", "sighted"));
}

}  // namespace
}  // namespace kelvo::levels
