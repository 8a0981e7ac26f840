// kelvo-levels: builds level layouts from shapes, checks level files against the loader's and
// the designers' rules, and measures levels by playing them through the real game headless.
//   kelvo-levels gen --shape S --layers N --tiles N --kinds N [--next-layer] [--seed S]
//                    [--scattered] --name NAME --out FILE
//   kelvo-levels gen --plan DIR          writes levels 13 to 200 of the shipped set into DIR
//   kelvo-levels check [--max-hidden N] FILES
//   kelvo-levels measure [--deals N] [--jobs J] [--difficulty D] [--budget N] [--seed S]
//                        [--markdown FILE --svg FILE] FILES
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "board/level_file.h"
#include "level_check.h"
#include "level_gen.h"
#include "level_measure.h"
#include "level_plan.h"
#include "level_report.h"
#include "platform/services/files.h"

namespace {
using namespace kelvo;
using namespace kelvo::levels;

const char* kGenHelp =
    "usage: kelvo-levels gen --shape S --layers N --tiles N --kinds N [--next-layer]\n"
    "                        [--seed S] [--scattered] --name NAME --out FILE\n"
    "       kelvo-levels gen --plan DIR\n"
    "Builds a layout from a shape on the half-tile grid (a multiple of 3 tiles close to\n"
    "--tiles) and writes it as a level file; --plan writes levels 13 to 200 of the shipped\n"
    "set as level_013.json ... level_200.json.\n"
    "shapes: diamond circle ring square pyramid cross heart stripes hourglass stacks\n"
    "        letter:A (A H I M O T U V W X Y Z)\n";
const char* kCheckHelp =
    "usage: kelvo-levels check [--max-hidden N] FILES\n"
    "Checks each level file: every rule the loader enforces, the playfield and the box\n"
    "(\"numberOfTiles\" leaves room above the board), symmetry (a board nearly but not\n"
    "quite mirrored is a slip), no tile hidden under more than N layers (default 12), kinds\n"
    "for every difficulty, and no two files with the same layout. Prints one line per file;\n"
    "exits 1 when any file fails.\n";
const char* kMeasureHelp =
    "usage: kelvo-levels measure [--deals N] [--jobs J] [--difficulty all|VeryEasy|Easy|\n"
    "                            Normal|Hard|VeryHard] [--budget STATES] [--seed S]\n"
    "                            [--markdown FILE --svg FILE] [--expect-strong RATE] FILES\n"
    "Plays each level N times (default 20) per difficulty (default all) through the real game\n"
    "headless, with the bot's strategy and with the strong search player, in J processes.\n"
    "Prints a tab-separated line per level and difficulty: win rate of each player, mean taps,\n"
    "helps used by the plain strategy, mean and p95 wall-clock seconds of a play. --markdown\n"
    "and --svg write the levels page and its curve from the Normal figures; --expect-strong\n"
    "fails (exit 1) when the strong player wins less than RATE of a level's Normal deals.\n";

int Usage() {
  std::cerr << "usage: kelvo-levels gen|check|measure ... (--help after a command for more)\n";
  return 2;
}

int Fail(const std::string& message) {
  std::cerr << "kelvo-levels: " << message << "\n";
  return 1;
}

bool WantsHelp(const std::vector<std::string>& args) {
  for (const auto& a : args)
    if (a == "--help" || a == "-h") return true;
  return false;
}

// The options of a command and its other arguments, as the bot reads its own.
struct Args {
  std::map<std::string, std::string> values;
  std::vector<std::string> flags, files;
};

std::optional<Args> Parse(const std::vector<std::string>& args,
                          const std::vector<std::string>& withValue,
                          const std::vector<std::string>& flags, std::string& error) {
  Args out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.rfind("--", 0) != 0) {
      out.files.push_back(a);
    } else if (std::find(withValue.begin(), withValue.end(), a) != withValue.end()) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return std::nullopt;
      }
      out.values[a] = args[++i];
    } else if (std::find(flags.begin(), flags.end(), a) != flags.end()) {
      out.flags.push_back(a);
    } else {
      error = "unknown option " + a;
      return std::nullopt;
    }
  }
  return out;
}

bool Number(const Args& a, const std::string& key, long long& out, std::string& error) {
  auto it = a.values.find(key);
  if (it == a.values.end()) return true;
  const std::string& v = it->second;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  if (ec != std::errc() || end != v.data() + v.size() || out < 0) {
    error = key + " needs a whole number, not \"" + v + "\"";
    return false;
  }
  return true;
}

bool Has(const Args& a, const std::string& flag) {
  return std::find(a.flags.begin(), a.flags.end(), flag) != a.flags.end();
}

bool Write(const std::filesystem::path& file, const std::string& text, std::string& error) {
  auto written = WriteFileAtomic(file, text);
  if (!written) error = written.Error();
  return written.IsOk();
}

int Gen(const std::vector<std::string>& argv) {
  if (WantsHelp(argv)) return std::cout << kGenHelp, 0;
  std::string error;
  auto a = Parse(
      argv, {"--shape", "--layers", "--tiles", "--kinds", "--seed", "--name", "--out", "--plan"},
      {"--next-layer", "--scattered"}, error);
  if (!a) return Fail(error);
  if (a->values.count("--plan")) {
    const std::filesystem::path dir = a->values["--plan"];
    int level = kHandMade;
    std::set<std::string> seen;
    const auto files = ListLevelFiles(dir.parent_path().string());
    for (std::size_t i = 0; i < files.size() && i < kHandMade; ++i)
      if (auto hand = LoadLevelFile(files[i])) seen.insert(LayoutKey(*hand));
    for (LevelSpec spec : PlannedLevels()) {
      ++level;
      LevelLayout l = BuildLayout(spec, error);
      // No two levels share a layout: another step pattern, else a few tiles more.
      for (int attempt = 1; error.empty() && seen.count(LayoutKey(l)) && attempt < 40; ++attempt) {
        spec.shape.seed += 1;
        if (attempt % 6 == 0) spec.shape.tiles += 3;
        l = BuildLayout(spec, error);
      }
      if (!error.empty()) return Fail("level " + std::to_string(level) + ": " + error);
      seen.insert(LayoutKey(l));
      char name[32];
      std::snprintf(name, sizeof name, "level_%03d.json", level);
      if (!Write(dir / name, LevelFileText(l), error)) return Fail(error);
      std::cout << (dir / name).string() << "\t" << l.tiles.size() << " tiles\n";
    }
    return 0;
  }
  LevelSpec spec;
  long long layers = 3, tiles = 60, kinds = 6, seed = 1;
  if (!Number(*a, "--layers", layers, error) || !Number(*a, "--tiles", tiles, error) ||
      !Number(*a, "--kinds", kinds, error) || !Number(*a, "--seed", seed, error))
    return Fail(error);
  if (!a->values.count("--shape") || !a->values.count("--out"))
    return Fail("gen needs --shape and --out (or --plan DIR)");
  spec.shape.shape = a->values["--shape"];
  spec.shape.layers = static_cast<int>(layers);
  spec.shape.tiles = static_cast<int>(tiles);
  spec.shape.seed = static_cast<std::uint64_t>(seed);
  spec.shape.symmetric = !Has(*a, "--scattered");
  spec.similarTiles = static_cast<int>(kinds);
  spec.toCheckNextLayer = Has(*a, "--next-layer");
  spec.name = a->values.count("--name") ? a->values["--name"] : spec.shape.shape;
  LevelLayout l = BuildLayout(spec, error);
  if (!error.empty()) return Fail(error);
  if (!Write(a->values["--out"], LevelFileText(l), error)) return Fail(error);
  std::cout << a->values["--out"] << "\t" << l.tiles.size() << " tiles\t" << LayerCount(l)
            << " layers\n";
  return 0;
}

int Check(const std::vector<std::string>& argv) {
  if (WantsHelp(argv)) return std::cout << kCheckHelp, 0;
  std::string error;
  auto a = Parse(argv, {"--max-hidden"}, {}, error);
  if (!a) return Fail(error);
  CheckRules rules;
  long long hidden = rules.maxHidden;
  if (!Number(*a, "--max-hidden", hidden, error)) return Fail(error);
  rules.maxHidden = static_cast<int>(hidden);
  if (a->files.empty()) return Fail("check needs level files");
  bool ok = true;
  std::map<std::string, std::string> layouts;  // layout key -> first file
  for (const std::string& file : a->files) {
    auto l = LoadLevelFile(file);
    if (!l) {
      std::cout << file << "\tFAIL\t" << l.Error() << "\n";
      ok = false;
      continue;
    }
    CheckReport r = CheckLayout(*l, rules);
    auto [it, fresh] = layouts.emplace(LayoutKey(*l), file);
    if (!fresh) r.faults.push_back("same layout as " + it->second);
    std::cout << file << "\t" << (r.faults.empty() ? "ok" : "FAIL") << "\t" << l->tiles.size()
              << " tiles, " << LayerCount(*l) << " layers";
    for (const auto& n : r.notes) std::cout << "; " << n;
    std::cout << "\n";
    for (const auto& f : r.faults) std::cout << "\t" << f << "\n";
    ok = ok && r.faults.empty();
  }
  return ok ? 0 : 1;
}

int MeasureCommand(const std::vector<std::string>& argv) {
  if (WantsHelp(argv)) return std::cout << kMeasureHelp, 0;
  std::string error;
  auto a = Parse(argv,
                 {"--deals", "--jobs", "--difficulty", "--budget", "--seed", "--markdown", "--svg",
                  "--expect-strong"},
                 {}, error);
  if (!a) return Fail(error);
  MeasureOptions o;
  long long deals = o.deals, jobs = o.jobs, budget = o.budget, seed = 1;
  if (!Number(*a, "--deals", deals, error) || !Number(*a, "--jobs", jobs, error) ||
      !Number(*a, "--budget", budget, error) || !Number(*a, "--seed", seed, error))
    return Fail(error);
  o.deals = static_cast<int>(deals);
  o.jobs = static_cast<int>(jobs);
  o.budget = static_cast<long>(budget);
  o.seed = static_cast<std::uint64_t>(seed);
  o.files = a->files;
  if (o.files.empty()) return Fail("measure needs level files");
  if (a->values.count("--difficulty") && a->values["--difficulty"] != "all") {
    bool known = false;
    for (int d = 0; d <= 4; ++d)
      if (a->values["--difficulty"] == DifficultyName(static_cast<DifficultyLevel>(d))) {
        o.difficulties.push_back(static_cast<DifficultyLevel>(d));
        known = true;
      }
    if (!known) return Fail("--difficulty is all, VeryEasy, Easy, Normal, Hard or VeryHard");
  }
  const bool page = a->values.count("--markdown") || a->values.count("--svg");
  if (page && !o.difficulties.empty() &&
      std::find(o.difficulties.begin(), o.difficulties.end(), DifficultyLevel::Normal) ==
          o.difficulties.end())
    return Fail("--markdown and --svg draw the Normal figures: measure Normal too");
  std::vector<LevelFigures> figures;
  if (!Measure(o, figures, error)) return Fail(error);
  std::cout << FiguresTable(figures);
  int below = 0;
  if (a->values.count("--expect-strong")) {
    const double want = std::atof(a->values["--expect-strong"].c_str());
    for (const auto& f : figures)
      if (f.difficulty == DifficultyLevel::Normal && f.strong.WinRate() < want) {
        std::cerr << "kelvo-levels: " << f.file << ": the strong player wins " << f.strong.WinRate()
                  << " of its deals at Normal, below " << want << "\n";
        ++below;
      }
  }
  if (page) {
    std::vector<LevelFigures> normal;
    for (const auto& f : figures)
      if (f.difficulty == DifficultyLevel::Normal) normal.push_back(f);
    // The command as a developer types it again, with the files as their folder's pattern.
    std::string command = "kelvo-levels measure";
    for (const auto& [key, value] : a->values) command += " " + key + " " + value;
    command += " " + std::filesystem::path(o.files.front()).parent_path().string() + "/*.json";
    const std::string svg = a->values.count("--svg") ? a->values["--svg"] : "";
    if (!svg.empty() && !Write(svg, CurveSvg(normal), error)) return Fail(error);
    if (a->values.count("--markdown") &&
        !Write(a->values["--markdown"],
               LevelsMarkdown(normal, ChapterNames(), command,
                              std::filesystem::path(svg).filename().string()),
               error))
      return Fail(error);
  }
  return below ? 1 : 0;
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  const std::string command = args[0];
  args.erase(args.begin());
  if (command == "gen") return Gen(args);
  if (command == "check") return Check(args);
  if (command == "measure") return MeasureCommand(args);
  if (command == "--help" || command == "-h") {
    std::cout << kGenHelp << "\n" << kCheckHelp << "\n" << kMeasureHelp;
    return 0;
  }
  return Usage();
}
