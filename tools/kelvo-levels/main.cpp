// kelvo-levels: builds level layouts from shapes or their text form, checks level files against
// the loader's and the designers' rules, measures levels by playing them through the real game
// headless, and checks the measured curve. Each command prints its options with --help:
//   kelvo-levels gen     a level file from a shape, the plan or a text form
//   kelvo-levels check   the rules a level file must meet
//   kelvo-levels text    a level file as text
//   kelvo-levels sheet   every level's start as one PNG
//   kelvo-levels measure win rates, proofs and slots by level
//   kelvo-levels curve   the curve's rules over measured win rates
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "board/level_file.h"
#include "layout_text.h"
#include "level_check.h"
#include "level_curve.h"
#include "level_gen.h"
#include "level_measure.h"
#include "level_plan.h"
#include "level_report.h"
#include "level_sheet.h"
#include "platform/core/args.h"
#include "platform/core/file_read.h"
#include "platform/services/files.h"
#include "platform/services/image.h"
#include "state/game_config.h"

namespace {
using namespace kelvo;
using namespace kelvo::levels;

// The upper bound for int options that have no limit of their own; the value still has to fit the
// int it is stored in.
constexpr int kMost = std::numeric_limits<int>::max();

// Exit status 2 is kept for a missing or unknown command. A command that runs and fails, or finds
// faults, gives 1.
int Usage() {
  std::cerr
      << "usage: kelvo-levels gen|check|text|sheet|measure|curve ... (--help after a command for "
         "more)\n";
  return 2;
}

// Returns the exit status as well as printing, so a command can report and leave in one statement.
// The message goes to stderr and stays out of tables and level text redirected from stdout.
int Fail(const std::string& message) {
  std::cerr << "kelvo-levels: " << message << "\n";
  return 1;
}

// Gives 0 on success and the exit status 1 on failure, after printing the reason. Callers test it
// as "if (const int failed = Written(...)) return failed", so a true value means that nothing
// further should be done.
int Written(const std::filesystem::path& file, const std::string& text) {
  auto written = WriteFileAtomic(file, text);
  return written ? 0 : Fail(written.Error());
}

// What the gen options fill in. An empty path means that the option was not given, and Gen picks
// its mode from that: plan first, then fromText, then a single shape.
struct GenArgs {
  LevelSpec spec;
  bool scattered = false, help = false;
  std::string out, plan, fromText;
};

// The reader stores into g while parsing, after this function has returned, so g must outlive the
// reader. The other table functions below work the same way with their own structs. The defaults
// named in the help are plain text; the values themselves come from the structs, so the two must
// be changed together.
ArgReader GenTable(GenArgs& g) {
  ArgReader t("kelvo-levels gen",
              "Builds a layout from a shape on the half-tile grid (a multiple of 3 tiles close to\n"
              "--tiles) and writes it as a level file; --plan writes levels 13 to 200 of the\n"
              "shipped set as level_013.json ... level_200.json.\n"
              "shapes: diamond circle ring square pyramid cross heart stripes hourglass stacks\n"
              "        letter:A (A H I M O T U V W X Y Z)");
  t.Usage(
       "--shape S --layers N --tiles N --kinds N [--next-layer] [--seed S] [--scattered]\n"
       "       --name NAME --out FILE\n"
       "   or: kelvo-levels gen --plan DIR\n"
       "   or: kelvo-levels gen --from-text FILE.txt --out FILE")
      .Text("--shape", g.spec.shape.shape, "S", "the shape")
      .Integer("--layers", g.spec.shape.layers, 1, kMost, "N", "layers (default 3)")
      .Integer("--tiles", g.spec.shape.tiles, 3, kMost, "N", "tiles aimed at (default 60)")
      .Integer("--kinds", g.spec.similarTiles, 1, kMost, "N", "kinds of tile (default 6)")
      .Flag("--next-layer", g.spec.toCheckNextLayer, "a tile is free when the next layer is")
      .Integer("--seed", g.spec.shape.seed, 0, std::numeric_limits<std::uint64_t>::max(), "S",
               "the step pattern (default 1)")
      .Flag("--scattered", g.scattered, "stacks without a mirror")
      .Text("--name", g.spec.name, "NAME", "the level's name (default: the shape)")
      .Path("--out", g.out, "FILE", "the level file to write")
      .Path("--plan", g.plan, "DIR", "write the planned levels into DIR")
      .Path("--from-text", g.fromText, "FILE", "write the layout of a text form (see text)")
      .Flag("--help", g.help, "this text")
      .Alias("-h");
  return t;
}

// Runs one of three modes and returns the exit status. Plan mode ignores --shape, --out and the
// other single-level options; text mode takes the whole layout from the text, so --name and
// --kinds have no effect there.
int Gen(const std::vector<std::string>& argv) {
  GenArgs g;
  const ArgReader table = GenTable(g);
  if (auto parsed = table.Parse(argv); !parsed) return Fail(parsed.Error());
  // The comma operator prints the help and then returns 0. Help is looked at before the required
  // options are, so --help works without --out.
  if (g.help) return std::cout << table.Help(), 0;
  if (!g.plan.empty()) {
    // The hand-made levels are looked up from the folder above DIR, the way Sheet looks up levels
    // from the data folder: for data/levels the list is asked of data.
    const std::filesystem::path dir = g.plan;
    int level = kHandMade;
    // Layout keys taken so far. It starts with the hand-made levels, so a planned level is also
    // compared with those and not just with the planned ones before it. A file that does not load
    // adds no key.
    std::set<std::string> seen;
    const auto files = ListLevelFiles(dir.parent_path().string());
    for (std::size_t i = 0; i < files.size() && i < kHandMade; ++i)
      if (auto hand = LoadLevelFile(files[i])) seen.insert(LayoutKey(*hand));
    for (LevelSpec spec : PlannedLevels()) {
      // The count starts at 12 and is raised before use, so the first planned spec becomes level
      // 13. The order of PlannedLevels therefore decides the file names.
      ++level;
      auto l = BuildLayout(spec);
      // No two levels share a layout: another step pattern, else a few tiles more.
      for (int attempt = 1; l && seen.count(LayoutKey(*l)) && attempt < 40; ++attempt) {
        // The spec is a copy, so these changes stay with this level. Each try moves the seed on by
        // one, and each sixth also asks for three more tiles, which keeps a multiple of 3: at
        // attempt 6 the seed is 6 higher and the tiles 3 more, at attempt 12 they are 12 and 6
        // more. At most 39 tries are made, and a failed build ends the loop early.
        spec.shape.seed += 1;
        if (attempt % 6 == 0) spec.shape.tiles += 3;
        l = BuildLayout(spec);
      }
      // Covers both the first build and a rebuild inside the loop. Levels written before the
      // failure stay on disk, since files are written one at a time as the plan advances.
      if (!l) return Fail("level " + std::to_string(level) + ": " + l.Error());
      // Must come after the retries, when the layout is final, so that later levels are compared
      // with what is really written.
      seen.insert(LayoutKey(*l));
      char name[32];
      // Three digits with leading zeros, so level 13 becomes level_013.json, the form in which the
      // game looks for its levels.
      std::snprintf(name, sizeof name, "level_%03d.json", level);
      if (const int failed = Written(dir / name, LevelFileText(*l))) return failed;
      std::cout << (dir / name).string() << "\t" << l->tiles.size() << " tiles\n";
    }
    return 0;
  }
  if (!g.fromText.empty()) {
    if (g.out.empty()) return Fail("gen --from-text needs --out");
    auto l = LoadLayout(g.fromText);
    if (!l) return Fail(l.Error());
    return Written(g.out, LevelFileText(*l));
  }
  if (g.spec.shape.shape.empty() || g.out.empty())
    return Fail("gen needs --shape and --out (or --plan DIR, or --from-text FILE)");
  // The option is stated the other way round from the field: without --scattered the shape is
  // mirrored. Planned specs never pass here and keep their own setting.
  g.spec.shape.symmetric = !g.scattered;
  // The default name depends on the shape given, so it can be set only after parsing.
  if (g.spec.name.empty()) g.spec.name = g.spec.shape.shape;
  auto l = BuildLayout(g.spec);
  if (!l) return Fail(l.Error());
  // The summary line below is printed only once the file is written, so a line on stdout stands
  // for a file on disk.
  if (const int failed = Written(g.out, LevelFileText(*l))) return failed;
  std::cout << g.out << "\t" << l->tiles.size() << " tiles\t" << LayerCount(*l) << " layers\n";
  return 0;
}

// The rules go to CheckFiles as they are. visible stays outside them because it adds to what is
// printed and has no part in whether a file passes.
struct CheckArgs {
  CheckRules rules;
  std::vector<std::string> files;
  bool help = false, visible = false;
};

// File names are collected in the order given, and options are stored straight into the rules, so
// Check has nothing to translate between parsing and CheckFiles.
ArgReader CheckTable(CheckArgs& c) {
  ArgReader t("kelvo-levels check",
              "Checks each level file: every rule the loader enforces (the board's area among\n"
              "them), symmetry (a board nearly but not quite mirrored is a slip), no tile hidden\n"
              "under more than N layers (default 12), kinds for every difficulty, every free tile\n"
              "showing at least half its face after any order of taps (a tile drawn over it\n"
              "without covering it may stay), no two files with one outline (the cells of all\n"
              "their tiles, shifted), and with --texts DIR each file exactly what its text form\n"
              "DIR/NAME.txt gives. Prints one line per file and a line per fault; exits 1 when\n"
              "any file fails.");
  t.Usage("[--max-hidden N] [--visible] [--texts DIR] FILES")
      .Others("FILES", "",
              [&c](const std::string& f) -> Result<void> {
                c.files.push_back(f);
                return {};
              })
      .Integer("--max-hidden", c.rules.maxHidden, 0, kMost, "N",
               "layers that may cover a tile's whole face (default 12)")
      .Flag("--visible", c.visible, "also count free tiles drawn partly under higher ones")
      .Path("--texts", c.rules.textsDir, "DIR", "the text forms' folder (levels/)")
      .Flag("--help", c.help, "this text")
      .Alias("-h");
  return t;
}

struct TextArgs {
  std::string file;
  bool help = false;
};

// One file is the limit: a second name is refused during parsing instead of silently replacing the
// first.
ArgReader TextTable(TextArgs& a) {
  ArgReader t("kelvo-levels text",
              "Prints a level as text to edit and review: the file's fields, then a grid of\n"
              "half-tile cells per layer ('#' a tile's top-left cell, '+' the rest of its face).\n"
              "gen --from-text turns it back into a level file; check reads it as it is.");
  t.Usage("FILE")
      .Others("FILE", "",
              [&a](const std::string& f) -> Result<void> {
                if (!a.file.empty()) return Failure{"text reads one level file"};
                a.file = f;
                return {};
              })
      .Flag("--help", a.help, "this text")
      .Alias("-h");
  return t;
}

// Prints the bare text form, so that stdout can be redirected into a .txt file and given to gen
// --from-text later. Errors go to stderr and do not end up in that file.
int Text(const std::vector<std::string>& argv) {
  TextArgs a;
  const ArgReader table = TextTable(a);
  if (auto parsed = table.Parse(argv); !parsed) return Fail(parsed.Error());
  if (a.help) return std::cout << table.Help(), 0;
  if (a.file.empty()) return Fail("text needs a level file");
  auto l = LoadLayout(a.file);
  if (!l) return Fail(l.Error());
  std::cout << LayoutText(*l);
  return 0;
}

// Returns 0 when no file has a fault and 1 otherwise. It goes on after a faulty file, so one run
// shows the faults of the whole list.
int Check(const std::vector<std::string>& argv) {
  CheckArgs c;
  const ArgReader table = CheckTable(c);
  if (auto parsed = table.Parse(argv); !parsed) return Fail(parsed.Error());
  if (c.help) return std::cout << table.Help(), 0;
  if (c.files.empty()) return Fail("check needs level files");
  bool ok = true;
  // The files go in as one list, not one by one, because the rule against shared outlines compares
  // files with each other.
  for (const CheckedFile& f : CheckFiles(c.files, c.rules)) {
    const CheckReport& r = f.report;
    // A file that is not named like a level is reported but does not touch ok, so a pattern that
    // also catches other files can still pass.
    if (f.skipped) {
      std::cout << f.file << "\tskipped\tnot a level: the game loads level_NNN.json\n";
      continue;
    }
    std::cout << f.file << "\t" << (r.faults.empty() ? "ok" : "FAIL");
    // The layout is optional, so the counts are printed only when there is one. The faults are
    // printed outside this block and appear either way.
    if (f.layout) {
      std::cout << "\t" << f.layout->tiles.size() << " tiles, " << LayerCount(*f.layout)
                << " layers";
      for (const auto& n : r.notes) std::cout << "; " << n;
      if (c.visible) {
        // Worked out only on request and only for the line printed here. These counts are not
        // added to the faults, so they cannot fail the file.
        const FaceReport faces = FreeFaces(*f.layout);
        std::cout << "; free tiles at the start: " << faces.startOverlapped << " partly under a "
                  << "higher tile, " << faces.startUnderHalf << " under half shown, "
                  << faces.startHidden << " wholly hidden; " << faces.anyOrderUnderHalf
                  << " tiles some order of taps leaves free under half shown";
      }
    }
    std::cout << "\n";
    for (const auto& fault : r.faults) std::cout << "\t" << f.file << ": " << fault << "\n";
    ok = ok && r.faults.empty();
  }
  return ok ? 0 : 1;
}

// The defaults of 10 columns and a shrink of 3 are repeated in the help text of SheetTable.
struct SheetArgs {
  std::string out;
  std::vector<std::string> files;
  int columns = 10, shrink = 3;
  bool help = false;
};

ArgReader SheetTable(SheetArgs& a) {
  ArgReader t("kelvo-levels sheet",
              "Draws each level's start as the game shows it, headless, and writes the frames\n"
              "side by side, level by level, as one PNG (default: every shipped level).");
  // The first bare argument becomes the PNG to write and the later ones the level files: "sheet
  // out.png a.json b.json" sets out to out.png and files to the other two. The conditional
  // evaluates just the branch it takes, so no empty entry is added to files for the first
  // argument.
  t.Usage("[--columns N] [--shrink N] OUT.png [FILES]")
      .Others("OUT.png FILES", "",
              [&a](const std::string& f) -> Result<void> {
                (a.out.empty() ? a.out : a.files.emplace_back()) = f;
                return {};
              })
      .Integer("--columns", a.columns, 1, kMost, "N", "frames to a row (default 10)")
      .Integer("--shrink", a.shrink, 1, 16, "N", "each frame shrunk N times (default 3)")
      .Flag("--help", a.help, "this text")
      .Alias("-h");
  return t;
}

// Draws by level number, not from the files named: a path serves to give its number, and
// LevelSheet has the game load that level itself.
int Sheet(const std::vector<std::string>& argv) {
  SheetArgs a;
  const ArgReader table = SheetTable(a);
  if (auto parsed = table.Parse(argv); !parsed) return Fail(parsed.Error());
  if (a.help) return std::cout << table.Help(), 0;
  if (a.out.empty()) return Fail("sheet needs the PNG to write");
  // No files named means the levels of the game's own data folder, filled in here because the list
  // is needed before the numbers are read.
  if (a.files.empty()) a.files = ListLevelFiles(Config().dataDir);
  std::vector<int> levels;
  for (const std::string& file : a.files) {
    // The numbers are worked out before anything is drawn, so a wrong file name ends the command
    // before the slow part.
    auto number = ShippedLevelNumber(file);
    if (!number) return Fail(number.Error());
    levels.push_back(*number);
  }
  auto sheet = LevelSheet(levels, a.columns, a.shrink);
  if (!sheet) return Fail(sheet.Error());
  if (auto saved = SavePng(*sheet, a.out); !saved) return Fail(saved.Error());
  return 0;
}

// Prints each way the curve breaks its rules; the count of them.
int CurveFaults(const std::map<int, double>& rates, std::ostream& out) {
  const std::vector<std::string> faults = CurveViolations(rates);
  for (const std::string& f : faults) out << "curve: " << f << "\n";
  return static_cast<int>(faults.size());
}

struct CurveArgs {
  std::string table, player = "plain-nohint";
  bool help = false;
};

// The choice of player lets the same rules be tried on another player's win rates in a table that
// was measured with several.
ArgReader CurveTable(CurveArgs& a) {
  ArgReader t("kelvo-levels curve",
              "Checks measured win rates (the table measure prints, Normal rows) against the\n"
              "curve's rules, for the levels measured: within every chapter the rank correlation\n"
              "of place with win rate is at most -0.8 over its ordinary levels (places not a\n"
              "multiple of 5); every breather (places 5 to 35 in fives) wins at least 15 points\n"
              "more than the mean of the four levels before it, or 99% where that is more;\n"
              "chapter means fall from chapter 1 (at least 95%) to chapter 5 (at most 45%); no\n"
              "level wins more than 25 points less than both neighbours, but a chapter's last;\n"
              "each chapter's last level is its hardest. Prints a sentence per violation; exits 1\n"
              "when there is one.");
  t.Usage("[--player NAME] TABLE.tsv")
      .Others("TABLE.tsv", "",
              [&a](const std::string& f) -> Result<void> {
                if (!a.table.empty()) return Failure{"curve reads one table"};
                a.table = f;
                return {};
              })
      .Choice("--player", a.player, {"plain-nohint", "plain", "strong", "sighted"},
              "whose win rates (default plain-nohint)")
      .Flag("--help", a.help, "this text")
      .Alias("-h");
  return t;
}

int Curve(const std::vector<std::string>& argv) {
  CurveArgs a;
  const ArgReader table = CurveTable(a);
  if (auto parsed = table.Parse(argv); !parsed) return Fail(parsed.Error());
  if (a.help) return std::cout << table.Help(), 0;
  if (a.table.empty()) return Fail("curve needs the table measure printed");
  // Reads at most 16 MiB (16 shifted left by 20 bits is 16,777,216 bytes). The size_t makes the
  // shift happen in the type of the limit.
  auto text = ReadRegularTextFile(a.table, std::size_t{16} << 20);
  if (!text) return Fail(a.table + ": " + text.Error());
  auto rates = WinRatesFromTable(*text, a.player);
  if (!rates) return Fail(a.table + ": " + rates.Error());
  // A count above zero becomes exit status 1 here; returning the count itself would clash with the
  // 2 that Usage gives.
  if (CurveFaults(*rates, std::cout)) return 1;
  std::cout << rates->size() << " levels follow the curve\n";
  return 0;
}

// The two rates are optional so that "not given" differs from a rate of 0. expectCurve needs no
// value, and empty markdown and svg paths mean that no such file is written.
struct MeasureArgs {
  MeasureOptions options;
  std::string difficulty = "all", markdown, svg;
  std::optional<double> expectStrong, expectProven;
  bool help = false, expectCurve = false;
};

ArgReader MeasureTable(MeasureArgs& m) {
  // A short name for m.options. The lambdas below capture it by reference and run during parsing,
  // after this function has returned, which works because the struct itself belongs to the caller.
  MeasureOptions& o = m.options;
  ArgReader t(
      "kelvo-levels measure",
      "Plays each level N times (default 20) per difficulty (default all) through the real game\n"
      "headless, in J processes, with each player of --players (default all): the bot's\n"
      "strategy with the hints it buys (plain), the same never asking for one (plain-nohint),\n"
      "the strong search player (strong) and a sighted player who sees every face not wholly\n"
      "hidden, looks three taps ahead and never undoes (sighted). Prints a tab-separated line\n"
      "per level and difficulty: win rate and mean taps of each player, hints the plain\n"
      "strategy bought per play, mean and p95 wall-clock seconds of a play, the shares of the\n"
      "deals an exact search without helps proves winnable, proves lost or leaves unknown at\n"
      "its cap of states (a proven win that does not replay through the game's rules fails the\n"
      "command), and the shares of the winnable ones that need at most 4, 5, 6 and 7 or more\n"
      "slots. --markdown and --svg write the levels page and its curve from the Normal\n"
      "figures; --expect-strong fails (exit 1) when the strong player wins less than RATE of a\n"
      "level's Normal deals, --expect-proven when less than RATE of them are proven winnable,\n"
      "--expect-curve when the plain strategy's Normal win rates without hints break\n"
      "a rule of the curve (see curve --help).");
  t.Usage(
       "[--deals N] [--jobs J] [--difficulty D] [--players LIST] [--budget STATES]\n"
       "       [--prove-states N] [--slot-states N] [--seed S] [--markdown FILE --svg FILE]\n"
       "       [--expect-proven RATE] [--expect-strong RATE] [--expect-curve] FILES")
      .Others("FILES", "",
              [&o](const std::string& f) -> Result<void> {
                o.files.push_back(f);
                return {};
              })
      .Integer("--deals", o.deals, 1, kMost, "N", "deals of each level and difficulty (default 20)")
      .Integer("--jobs", o.jobs, 1, kMost, "J", "processes that play (default 1)")
      .Choice("--difficulty", m.difficulty,
              {"all", "VeryEasy", "Easy", "Normal", "Hard", "VeryHard"},
              "the difficulties to play (default all)")
      .Option("--players", "LIST", "who plays, comma-separated (plain-nohint alone is fast)",
              [&o](const std::string& v) -> Result<void> {
                // Replaces the list of players instead of adding to it, so --players names the
                // whole set that plays.
                auto players = ParsePlayers(v);
                if (!players) return Failure{players.Error()};
                o.players = *players;
                return {};
              })
      .Integer("--budget", o.budget, 1, std::numeric_limits<long>::max(), "STATES",
               "states the strong player may search per plan (default 20000)")
      .Integer("--prove-states", o.proofStates, 1, std::numeric_limits<long>::max(), "N",
               "states the proving solver may expand per deal (default 1000000)")
      .Integer("--slot-states", o.slotStates, 1, std::numeric_limits<long>::max(), "N",
               "the same per try with fewer slots (default 20000)")
      .Integer("--seed", o.seed, 0, std::numeric_limits<std::uint64_t>::max(), "S",
               "the first deal; deal k uses seed S + k")
      .Path("--markdown", m.markdown, "FILE", "write the levels page")
      .Path("--svg", m.svg, "FILE", "write its curve")
      .Option("--expect-strong", "RATE", "the least win rate of the strong player at Normal",
              [&m](const std::string& v) -> Result<void> {
                // Rates are fractions from 0 to 1, as the win rates are: 0.95 stands for 95
                // percent, and 95 is refused.
                auto rate = ArgReader::ReadDecimal("--expect-strong", v, 0, 1);
                if (!rate) return Failure{rate.Error()};
                m.expectStrong = *rate;
                return {};
              })
      .Flag("--expect-curve", m.expectCurve, "the no-hint figures follow the curve's rules")
      .Option("--expect-proven", "RATE", "the least share of Normal deals proven winnable",
              [&m](const std::string& v) -> Result<void> {
                auto rate = ArgReader::ReadDecimal("--expect-proven", v, 0, 1);
                if (!rate) return Failure{rate.Error()};
                m.expectProven = *rate;
                return {};
              })
      .Flag("--help", m.help, "this text")
      .Alias("-h");
  return t;
}

// Checks the options, plays the levels, prints the table, then holds the figures against what was
// expected and writes the page and the picture. Option mistakes are caught before Measure because
// playing is the slow part.
int MeasureCommand(const std::vector<std::string>& argv) {
  MeasureArgs m;
  const ArgReader table = MeasureTable(m);
  auto given = table.Parse(argv);
  if (!given) return Fail(given.Error());
  if (m.help) return std::cout << table.Help(), 0;
  MeasureOptions& o = m.options;
  if (o.files.empty()) return Fail("measure needs level files");
  // Looks at the final list of players, defaults included, so it must be called after parsing.
  auto plays = [&o](Player p) {
    return std::find(o.players.begin(), o.players.end(), p) != o.players.end();
  };
  if (m.expectStrong && !plays(Player::Strong))
    return Fail("--expect-strong needs the strong player among --players");
  if (m.expectCurve && !plays(Player::PlainNoHint))
    return Fail("--expect-curve needs plain-nohint among --players");
  // Turns the name into its level by comparing it with the names of the five difficulties, so the
  // choices in MeasureTable must be spelled as DifficultyName spells them. For "all" the loop does
  // not run and the list stays empty, which the check below treats as including Normal.
  for (int d = 0; d <= 4 && m.difficulty != "all"; ++d)
    if (m.difficulty == DifficultyName(static_cast<DifficultyLevel>(d)))
      o.difficulties.push_back(static_cast<DifficultyLevel>(d));
  const bool page = !m.markdown.empty() || !m.svg.empty();
  if (page && !o.difficulties.empty() &&
      std::find(o.difficulties.begin(), o.difficulties.end(), DifficultyLevel::Normal) ==
          o.difficulties.end())
    return Fail("--markdown and --svg draw the Normal figures: measure Normal too");
  auto measured = Measure(o);
  if (!measured) return Fail(measured.Error());
  const std::vector<LevelFigures>& figures = *measured;
  std::cout << FiguresTable(figures);
  // Counts failures over the three checks that follow, so one level can add more than one. None of
  // them returns early: the remaining checks still run, and the page is still written.
  int below = 0;
  if (m.expectStrong) {
    for (const auto& f : figures)
      if (f.difficulty == DifficultyLevel::Normal &&
          f.Of(Player::Strong).WinRate() < *m.expectStrong) {
        std::cerr << "kelvo-levels: " << f.file << ": the strong player wins "
                  << f.Of(Player::Strong).WinRate() << " of its deals at Normal, below "
                  << *m.expectStrong << "\n";
        ++below;
      }
  }
  if (m.expectProven) {
    for (const auto& f : figures) {
      const double proven = f.proofs.Share(f.proofs.winnable);
      // The comparison is strict, so a share equal to the rate passes: with 0.99 asked for, 0.985
      // is reported and 0.99 is not.
      if (f.difficulty == DifficultyLevel::Normal && proven < *m.expectProven) {
        std::cerr << "kelvo-levels: " << f.file << ": " << proven
                  << " of its deals at Normal are proven winnable, below " << *m.expectProven
                  << "\n";
        ++below;
      }
    }
  }
  if (m.expectCurve) {
    // Keyed by level number, so the rules see the levels in order whatever the order of the files.
    // If two entries carry one number, the later one stays.
    std::map<int, double> rates;
    for (const auto& f : figures)
      if (f.difficulty == DifficultyLevel::Normal)
        rates[f.level] = f.Of(Player::PlainNoHint).WinRate();
    // Written to stderr because stdout already holds the table, which is meant to be saved and
    // read back by the curve command.
    below += CurveFaults(rates, std::cerr);
  }
  if (page) {
    // The page and the curve want one row per level, so the rows of other difficulties are left
    // out here.
    std::vector<LevelFigures> normal;
    for (const auto& f : figures)
      if (f.difficulty == DifficultyLevel::Normal) normal.push_back(f);
    // The command as a developer types it again, options in name order, with the files as
    // their folder's pattern.
    std::map<std::string, std::string> options;
    for (const auto& [key, value] : *given) options[key] = value;
    std::string command = "kelvo-levels measure";
    for (const auto& [key, value] : options) command += " " + key + " " + value;
    // The long list of files is replaced by a pattern over the first file's folder:
    // data/levels/level_007.json gives data/levels/level_*.json.
    command +=
        " " + std::filesystem::path(o.files.front()).parent_path().string() + "/level_*.json";
    // The picture is written first, so a failure there leaves the page untouched. The page links
    // to the picture by its bare file name, so both files belong in one folder.
    if (!m.svg.empty())
      if (const int failed = Written(m.svg, CurveSvg(normal))) return failed;
    if (!m.markdown.empty())
      if (const int failed =
              Written(m.markdown, LevelsMarkdown(normal, ChapterNames(), command,
                                                 std::filesystem::path(m.svg).filename().string())))
        return failed;
  }
  // The count is reduced to 0 or 1, so the number of failures does not show in the exit status.
  return below ? 1 : 0;
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  // A copy, not a reference, because the erase below moves the remaining arguments down into this
  // place. After it, each command sees its own options alone.
  const std::string command = args[0];
  args.erase(args.begin());
  if (command == "gen") return Gen(args);
  if (command == "check") return Check(args);
  if (command == "text") return Text(args);
  if (command == "sheet") return Sheet(args);
  if (command == "measure") return MeasureCommand(args);
  if (command == "curve") return Curve(args);
  if (command == "--help" || command == "-h") {
    // The help texts are made by the option tables, and each table needs a struct to refer to.
    // These are never parsed into; they exist so that the general help and each command's --help
    // print the same text.
    GenArgs g;
    CheckArgs c;
    MeasureArgs m;
    TextArgs x;
    SheetArgs sh;
    CurveArgs cu;
    std::cout << GenTable(g).Help() << "\n"
              << CheckTable(c).Help() << "\n"
              << TextTable(x).Help() << "\n"
              << SheetTable(sh).Help() << "\n"
              << MeasureTable(m).Help() << "\n"
              << CurveTable(cu).Help();
    return 0;
  }
  return Usage();
}
