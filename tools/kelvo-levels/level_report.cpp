/*
 * Turns measured level figures into three texts: a tab-separated table, a Markdown page with a
 * table per chapter, and an SVG picture of win rates by level. Each is built in a string stream
 * and returned, so writing it to a file is the caller's work. The small helpers above the builders
 * average, round and sort deals by slots needed, and give zero or a dash for an empty sample
 * instead of dividing by zero. The page and the curve split chapters by position in the list, so
 * they expect one entry per level, in order, starting at a chapter's first level.
 */
#include "level_report.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "level_curve.h"

namespace kelvo::levels {

namespace {
double Mean(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  return v.empty() ? 0 : s / v.size();
}

// Takes a copy because the sort must not reorder the caller's list. The index is the size times
// 0.95, cut to a whole number: 200 values give index 190, and 10 give index 9, the largest. The
// min keeps the index inside the list.
double P95(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(v.size() * 0.95))];
}

// Text beyond 31 characters is cut, not written past the buffer. The value is rounded, not
// truncated: 98.6 with no digits gives 99.
std::string Fixed(double v, int digits) {
  char b[32];
  std::snprintf(b, sizeof b, "%.*f", digits, v);
  return b;
}

double PerPlay(const PlayerFigures& p, double total) {
  return p.plays ? total / p.plays : 0.0;
}

// Shares of the winnable deals by the fewest slots they need: 4 or fewer, 5, 6, 7 or more.
std::vector<double> SlotShares(const ProofFigures& p) {
  std::vector<double> share(4, 0);
  const auto& n = p.slotsNeeded;
  // The index into slotsNeeded is the number of slots. Clamping it to 4..7 and taking off 4
  // gathers both ends: deals that need 3 slots join those that need 4 in share 0, and deals that
  // need 9 join those that need 7 in share 3.
  for (std::size_t slots = 0; slots < n.size(); ++slots)
    share[std::clamp<std::size_t>(slots, 4, 7) - 4] += n[slots];
  // Counts become fractions of the winnable deals: 30 of 40 give 0.75. With none winnable the four
  // shares are 0.
  for (double& s : share) s = p.winnable ? s / p.winnable : 0;
  return share;
}

// A win rate in whole percent, or a dash for a player that did not play.
std::string Percent(const PlayerFigures& p) {
  return p.plays ? Fixed(100 * p.WinRate(), 0) + "%" : "-";
}
}  // namespace

// The first entry decides which players get columns and in what order, and each row looks up those
// same players, so cells stay under their headings. A new column must go at the same place in the
// heading and in the row. An empty list gives the heading alone, without player columns.
std::string FiguresTable(const std::vector<LevelFigures>& figures) {
  std::ostringstream o;
  std::vector<Player> players;
  if (!figures.empty())
    for (const auto& [player, f] : figures.front().players) players.push_back(player);
  o << "level\tfile\tdifficulty\ttiles\tlayers\tkinds\tnext";
  for (Player p : players) o << '\t' << PlayerName(p) << "_win\t" << PlayerName(p) << "_taps";
  o << "\thints\tmean_s\tp95_s\tproven_win\tproven_lost\tunknown\tslots_4\tslots_5\tslots_6\t"
       "slots_7\n";
  for (const auto& f : figures) {
    // The seconds of the entry's players are pooled, so mean_s and p95_s describe a play by
    // whoever took part, not by one player.
    std::vector<double> secs;
    for (const auto& [player, p] : f.players)
      secs.insert(secs.end(), p.seconds.begin(), p.seconds.end());
    o << f.level << '\t' << f.file << '\t' << DifficultyName(f.difficulty) << '\t' << f.tiles
      << '\t' << f.layers << '\t' << f.kinds << '\t' << (f.nextLayer ? "yes" : "no");
    for (Player player : players) {
      const PlayerFigures& p = f.Of(player);
      o << '\t' << Fixed(p.WinRate(), 3) << '\t' << Fixed(PerPlay(p, p.taps), 1);
    }
    o << '\t' << Fixed(PerPlay(f.Of(Player::Plain), f.Of(Player::Plain).hints), 2) << '\t'
      << Fixed(Mean(secs), 4) << '\t' << Fixed(P95(secs), 4) << '\t'
      << Fixed(f.proofs.Share(f.proofs.winnable), 3) << '\t'
      << Fixed(f.proofs.Share(f.proofs.lost), 3) << '\t'
      << Fixed(f.proofs.Share(f.proofs.unknown), 3);
    for (double share : SlotShares(f.proofs)) o << '\t' << Fixed(share, 3);
    o << '\n';
  }
  return o.str();
}

// The prose is fixed text, so numbers in it such as 200 deals or 100 coins do not follow the
// options of a run; the command printed after it comes from the caller.
std::string LevelsMarkdown(const std::vector<LevelFigures>& normal,
                           const std::vector<std::string>& chapters, const std::string& command,
                           const std::string& svgName) {
  std::ostringstream o;
  o << "# Levels\n\n"
       "Two hundred levels in five chapters of forty. A level's source is its text form, "
       "`levels/level_NNN.txt`; the game loads `data/levels/level_NNN.json`, made from it.\n\n"
       "## Making a level\n\n"
       "The text form starts with the level file's fields, then draws each layer as a grid of "
       "half-tile cells (18 wide, 22 high: columns -8 to 8, rows 10 down to -10), where `#` is "
       "a tile's top-left cell, `+` the rest of its face and `.` an empty cell. A board within "
       "the middle 7 by 8 tiles (columns -6 to 6, rows -7 to 7) is drawn at full size; a wider "
       "or taller one is drawn smaller so that it fits below the tray.\n\n"
       "```\n"
       "kelvo-levels text data/levels/level_007.json > levels/level_007.txt   # a level as text\n"
       "kelvo-levels gen --from-text levels/level_007.txt --out data/levels/level_007.json\n"
       "kelvo-levels check --texts levels data/levels/level_*.json\n"
       "kelvo-levels sheet --shrink 5 docs/levels-sheet.png                    # every start\n"
       "```\n\n"
       "`check` refuses a level that breaks a rule, in a sentence naming the level and the "
       "tile: every free tile shows at least half its face after any order of taps (a tile two "
       "or more layers up, or three with `toCheckNextLayer`, is drawn over a lower one without "
       "covering it and need not leave before it is free), no two levels share an outline (the "
       "cells of all their tiles, shifted), and each level file is exactly what its text gives. "
       "The content test (`ctest -R content`) runs it on every level.\n\n"
       "![Every level's start](levels-sheet.png)\n\n"
       "## Measuring a level\n\n"
       "Every level is played through the real game headless at Normal difficulty, 200 deals "
       "each: by the bot's own strategy with no hints (\"plain, no hints\": how hard the level "
       "feels, the figure the curve is drawn from), by the same strategy buying the hints it "
       "wants with the 100 coins each play starts with (\"plain\", and the hints it bought in "
       "all its plays), and by a sighted player who sees every face not wholly hidden, looks "
       "three taps ahead among them and never undoes or backtracks. \"proven\" is the share of "
       "the deals an exact search without helps proves winnable; a level ships only at 100%. "
       "\"slots\" gives the shares of those deals that need at most 4, 5, 6 and 7 or more "
       "slots of the tray with the best play the search finds. The fast figure while drawing: "
       "`kelvo-levels measure --players plain-nohint --difficulty Normal --deals 200 FILES`; "
       "`kelvo-levels measure ... > figures.tsv` then `kelvo-levels curve figures.tsv` checks "
       "the curve's rules (`measure --expect-curve` does both) and prints each violation.\n\n"
       "Made with:\n\n```\n"
    << command << "\n```\n\n![Win rates by level](" << svgName << ")\n\n";
  // Chapters are cut by position, not by level number. With forty levels to a chapter, 45 entries
  // give two tables, the second with five rows; the min in the inner loop stops it at the end of
  // the list.
  for (std::size_t c = 0; c * kChapterLevels < normal.size(); ++c) {
    o << "## Chapter " << c + 1;
    if (c < chapters.size()) o << ": " << chapters[c];
    o << "\n\n| # | name | tiles | layers | kinds | two up | proven | plain, no hints | plain | "
         "hints bought | sighted | slots 4/5/6/7 |\n"
         "|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    for (std::size_t i = c * kChapterLevels;
         i < std::min<std::size_t>(normal.size(), (c + 1) * kChapterLevels); ++i) {
      const auto& f = normal[i];
      // Four percentages in the order of the column's heading, as in 75/20/5/0. Each is rounded
      // alone, so they need not add up to 100. The hints written in this row are the total over
      // the plain player's plays, while FiguresTable gives them per play.
      std::string slots;
      for (double share : SlotShares(f.proofs))
        slots += (slots.empty() ? "" : "/") + Fixed(100 * share, 0);
      o << "| " << f.level << " | " << f.name << " | " << f.tiles << " | " << f.layers << " | "
        << f.kinds << " | " << (f.nextLayer ? "yes" : "no") << " | "
        << Fixed(100 * f.proofs.Share(f.proofs.winnable), 0) << "% | "
        << Percent(f.Of(Player::PlainNoHint)) << " | " << Percent(f.Of(Player::Plain)) << " | "
        << Fixed(f.Of(Player::Plain).hints, 0) << " | " << Percent(f.Of(Player::Sighted)) << " | "
        << slots << " |\n";
    }
    o << "\n";
  }
  return o.str();
}

std::string CurveSvg(const std::vector<LevelFigures>& normal) {
  const int w = 1000, h = 360, left = 50, right = 20, top = 20, bottom = 40;
  const double n = std::max<std::size_t>(normal.size(), 1);
  // Index 0 lands on the left edge, 50, and the last index on the right one, 980. The divisor is
  // at least 1, so a single level does not divide by zero.
  auto x = [&](double i) { return left + (w - left - right) * i / std::max(1.0, n - 1); };
  // SVG's y grows downward, so the rate is turned over: 1 gives 20, 0.5 gives 170 and 0 gives 320.
  auto y = [&](double rate) { return top + (h - top - bottom) * (1 - rate); };
  std::ostringstream o;
  o << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << w << "\" height=\"" << h
    << "\" font-family=\"sans-serif\" font-size=\"12\">\n"
    << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  for (int p = 0; p <= 100; p += 25)
    o << "<line x1=\"" << left << "\" x2=\"" << w - right << "\" y1=\"" << y(p / 100.0)
      << "\" y2=\"" << y(p / 100.0) << "\" stroke=\"#ddd\"/><text x=\"" << left - 6 << "\" y=\""
      << y(p / 100.0) + 4 << "\" text-anchor=\"end\">" << p << "%</text>\n";
  // Half a step back puts the divider between chapters: c = 40 draws it midway between indexes 39
  // and 40.
  for (std::size_t c = 40; c < normal.size(); c += 40)
    o << "<line x1=\"" << x(c - 0.5) << "\" x2=\"" << x(c - 0.5) << "\" y1=\"" << top << "\" y2=\""
      << h - bottom << "\" stroke=\"#bbb\" stroke-dasharray=\"4 3\"/>\n";
  auto line = [&](auto rate, const char* colour) {
    o << "<polyline fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"1.5\" points=\"";
    for (std::size_t i = 0; i < normal.size(); ++i)
      o << Fixed(x(i), 1) << ',' << Fixed(y(rate(normal[i])), 1) << ' ';
    o << "\"/>\n";
  };
  // The ordinary levels' target, chapter by chapter.
  for (std::size_t c = 0; c * kChapterLevels < normal.size(); ++c) {
    // The target is asked for by level number but placed by index. The segment ends 38 levels
    // after the first, at place 39, because place 40 is a multiple of 5 and so not an ordinary
    // level.
    const int first = normal[c * kChapterLevels].level;
    o << "<line x1=\"" << Fixed(x(c * kChapterLevels), 1) << "\" y1=\""
      << Fixed(y(TargetWinRate(first)), 1) << "\" x2=\"" << Fixed(x(c * kChapterLevels + 38), 1)
      << "\" y2=\"" << Fixed(y(TargetWinRate(first + 38)), 1)
      << "\" stroke=\"#999\" stroke-dasharray=\"2 4\"/>\n";
  }
  // SVG paints in document order, so the plain curve lies over the sighted one where they cross.
  line([](const LevelFigures& f) { return f.Of(Player::Sighted).WinRate(); }, "#2a7de1");
  line([](const LevelFigures& f) { return f.Of(Player::PlainNoHint).WinRate(); }, "#e8733a");
  // The legend under the plot, beside the axis' name.
  o << "<text x=\"" << w - right << "\" y=\"" << h - 8
    << "\" text-anchor=\"end\">level (chapters of 40)</text>\n"
    << "<text x=\"" << left << "\" y=\"" << h - 8
    << "\" fill=\"#e8733a\">plain strategy, no hints</text>\n"
    << "<text x=\"" << left + 170 << "\" y=\"" << h - 8
    << "\" fill=\"#2a7de1\">sighted player</text>\n"
    << "<text x=\"" << left + 290 << "\" y=\"" << h - 8
    << "\" fill=\"#999\">target of the ordinary levels</text>\n</svg>\n";
  return o.str();
}

}  // namespace kelvo::levels
