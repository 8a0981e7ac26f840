#include "level_report.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace kelvo::levels {

namespace {
double Mean(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  return v.empty() ? 0 : s / v.size();
}

double P95(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(v.size() * 0.95))];
}

std::string Fixed(double v, int digits) {
  char b[32];
  std::snprintf(b, sizeof b, "%.*f", digits, v);
  return b;
}

double PerPlay(const PlayerFigures& p, double total) {
  return p.plays ? total / p.plays : 0.0;
}

// A win rate in whole percent, or a dash for a player that did not play.
std::string Percent(const PlayerFigures& p) {
  return p.plays ? Fixed(100 * p.WinRate(), 0) + "%" : "-";
}
}  // namespace

std::string FiguresTable(const std::vector<LevelFigures>& figures) {
  std::ostringstream o;
  std::vector<Player> players;
  if (!figures.empty())
    for (const auto& [player, f] : figures.front().players) players.push_back(player);
  o << "level\tfile\tdifficulty\ttiles\tlayers\tkinds\tnext";
  for (Player p : players) o << '\t' << PlayerName(p) << "_win\t" << PlayerName(p) << "_taps";
  o << "\thints\tmean_s\tp95_s\tproven_win\tproven_lost\tunknown\n";
  for (const auto& f : figures) {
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
      << Fixed(f.proofs.Share(f.proofs.unknown), 3) << '\n';
  }
  return o.str();
}

std::string LevelsMarkdown(const std::vector<LevelFigures>& normal,
                           const std::vector<std::string>& chapters, const std::string& command,
                           const std::string& svgName) {
  std::ostringstream o;
  o << "# Levels\n\n"
       "Two hundred levels in five chapters of forty. The figures are measured, not guessed: "
       "every level is played through the real game headless at Normal difficulty, by the "
       "bot's own strategy (\"plain\": how hard the level feels) and by the strong player, a "
       "search through free tiles and the tray (whether skill wins it). Both start each play "
       "with 100 coins; only the plain strategy spends them on hints. \"proven\" is the share of "
       "the deals an exact search without helps proves winnable (the rest it proves lost or "
       "leaves unknown at its cap).\n\n"
       "Made with:\n\n```\n"
    << command << "\n```\n\n![Win rates by level](" << svgName
    << ")\n\n"
       "To work on a layout: `kelvo-levels text FILE.json` prints it as a grid of half-tile "
       "cells per layer, `kelvo-levels gen --from-text FILE.txt --out FILE.json` writes it back "
       "and `check` reads the text as it is; `kelvo-levels sheet OUT.png` draws every level's "
       "start through the game; `kelvo-levels check --visible` counts free tiles drawn under "
       "higher ones.\n\n";
  for (std::size_t c = 0; c * 40 < normal.size(); ++c) {
    o << "## Chapter " << c + 1;
    if (c < chapters.size()) o << ": " << chapters[c];
    o << "\n\n| # | name | tiles | layers | kinds | toCheckNextLayer | plain, no hints | plain "
         "| hints bought | strong | proven |\n|---|---|---|---|---|---|---|---|---|---|---|\n";
    for (std::size_t i = c * 40; i < std::min(normal.size(), (c + 1) * 40); ++i) {
      const auto& f = normal[i];
      o << "| " << f.level << " | " << f.name << " | " << f.tiles << " | " << f.layers << " | "
        << f.kinds << " | " << (f.nextLayer ? "yes" : "no") << " | "
        << Percent(f.Of(Player::PlainNoHint)) << " | " << Percent(f.Of(Player::Plain)) << " | "
        << f.Of(Player::Plain).hints << " | " << Percent(f.Of(Player::Strong)) << " | "
        << Fixed(100 * f.proofs.Share(f.proofs.winnable), 0) << "% |\n";
    }
    o << "\n";
  }
  return o.str();
}

std::string CurveSvg(const std::vector<LevelFigures>& normal) {
  const int w = 1000, h = 360, left = 50, right = 20, top = 20, bottom = 40;
  const double n = std::max<std::size_t>(normal.size(), 1);
  auto x = [&](double i) { return left + (w - left - right) * i / std::max(1.0, n - 1); };
  auto y = [&](double rate) { return top + (h - top - bottom) * (1 - rate); };
  std::ostringstream o;
  o << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << w << "\" height=\"" << h
    << "\" font-family=\"sans-serif\" font-size=\"12\">\n"
    << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  for (int p = 0; p <= 100; p += 25)
    o << "<line x1=\"" << left << "\" x2=\"" << w - right << "\" y1=\"" << y(p / 100.0)
      << "\" y2=\"" << y(p / 100.0) << "\" stroke=\"#ddd\"/><text x=\"" << left - 6 << "\" y=\""
      << y(p / 100.0) + 4 << "\" text-anchor=\"end\">" << p << "%</text>\n";
  for (std::size_t c = 40; c < normal.size(); c += 40)
    o << "<line x1=\"" << x(c - 0.5) << "\" x2=\"" << x(c - 0.5) << "\" y1=\"" << top << "\" y2=\""
      << h - bottom << "\" stroke=\"#bbb\" stroke-dasharray=\"4 3\"/>\n";
  auto line = [&](auto rate, const char* colour) {
    o << "<polyline fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"1.5\" points=\"";
    for (std::size_t i = 0; i < normal.size(); ++i)
      o << Fixed(x(i), 1) << ',' << Fixed(y(rate(normal[i])), 1) << ' ';
    o << "\"/>\n";
  };
  line([](const LevelFigures& f) { return f.Of(Player::Strong).WinRate(); }, "#2a7de1");
  line([](const LevelFigures& f) { return f.Of(Player::PlainNoHint).WinRate(); }, "#e8733a");
  o << "<line x1=\"" << left << "\" x2=\"" << w - right << "\" y1=\"" << y(0.35) << "\" y2=\""
    << y(0.35) << "\" stroke=\"#e8733a\" stroke-dasharray=\"2 4\"/>\n"
    << "<text x=\"" << w / 2 << "\" y=\"" << h - 8
    << "\" text-anchor=\"middle\">level (chapters of 40)</text>\n"
    << "<text x=\"" << left + 10 << "\" y=\"" << top + 14
    << "\" fill=\"#2a7de1\">strong player</text>\n"
    << "<text x=\"" << left + 120 << "\" y=\"" << top + 14
    << "\" fill=\"#e8733a\">plain strategy, no hints (dotted: 35%)</text>\n</svg>\n";
  return o.str();
}

}  // namespace kelvo::levels
