/*
 * Measures levels by playing them in forked worker processes and having a solver decide their
 * deals. Measure checks the files, makes one task of each file and difficulty, and shares the
 * tasks out; a worker plays every deal with each chosen player, hands the deal to the solver, and
 * writes one line of JSON per finished task to its pipe. The parent reads all pipes together,
 * files the lines by task number and builds the figures in task order. The task list must be
 * complete before the first fork, since both sides use its indexes.
 */
#include "level_measure.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <streambuf>

#include "app/game_app.h"
#include "board/level_file.h"
#include "board/level_script.h"
#include "board/tile.h"
#include "bot.h"
#include "level_check.h"
#include "platform/core/log.h"
#include "proving_solver.h"
#include "sighted_player.h"
#include "state/game_config.h"
#include "state/player_settings.h"
#include "strong_player.h"

namespace kelvo::levels {

// The figures a worker process hands back to the one that gathers them, one JSON line a task.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(PlayerFigures, plays, won, taps, helps, hints, seconds)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(ProofFigures, winnable, lost, unknown, faults, slotsNeeded)

namespace {
using nlohmann::json;

// A task's index in the list is its identity: workers send it back with their figures. The file
// index serves the layouts and level numbers as well.
struct Task {
  int level;
  std::size_t file;  // index into the options' files
  DifficultyLevel difficulty;
};

// Returning the character reports it as written, so a stream over this buffer stays good while its
// output is dropped.
class NullBuffer : public std::streambuf {
  int overflow(int c) override { return c; }
};

// The board as the game stands: each tile's kind, whether it is still on the board, and the
// tray's kinds from the left.
struct BoardNow {
  std::vector<int> kinds, tray;
  std::vector<bool> onBoard;
};
// Tiles that have left the board keep their entry, so an index into kinds and onBoard is the
// tile's index in the level. The tray lists tile indexes in the game and is turned into kinds
// here.
BoardNow ReadBoard(const LevelScript& level) {
  BoardNow b;
  for (const auto& u : level.tileUnits) {
    b.kinds.push_back(u.spriteNumber);
    b.onBoard.push_back(u.tileState == TileState::Active || u.tileState == TileState::Inactive);
  }
  for (int t : level.trayItems) b.tray.push_back(level.tileUnits[t].spriteNumber);
  return b;
}

// The strong player for one play: a plan from the search, followed while the game agrees,
// searched again from where the game stands when it does not.
class Planner {
 public:
  Planner(const BoardModel& board, long budget, const Bot& bot)
      : board_(board), budget_(budget), bot_(bot) {}

  // Gives the next tile to tap, or -1 when there is none. The plan's next tap is used if the game
  // allows it now; otherwise a new search starts from the present board, at most six a play, so a
  // budget of 20000 states means 120000 at worst. A search without a result stops further
  // searching in this play, and Greedy fills in. This state belongs to one play, so each play
  // needs a new Planner.
  int operator()() {
    const LevelScript* level = bot_.PlayedLevel();
    if (!level) return -1;
    auto active = [&](int t) {
      return level->tileUnits[t].tileState == TileState::Active && bot_.CanTap(t);
    };
    if (next_ < plan_.size() && active(plan_[next_])) return plan_[next_++];
    if (!gaveUp_ && searches_ < 6) {
      ++searches_;
      const BoardNow now = ReadBoard(*level);
      SearchResult r = SolveDeal(board_, now.kinds, now.onBoard, now.tray, budget_);
      if (r.taps) {
        plan_ = *r.taps;
        next_ = 0;
        if (next_ < plan_.size() && active(plan_[next_])) return plan_[next_++];
      } else {
        gaveUp_ = true;
      }
    }
    return Greedy(*level, bot_);
  }

 private:
  // Without a plan: finish a kind in the tray, else add to one, else the highest free tile.
  static int Greedy(const LevelScript& level, const Bot& bot) {
    // The weight of 1000 puts tray matches before height: a kind held twice on layer 0 scores
    // 2000, one held once on layer 9 scores 1009, one not held on layer 12 scores 12. Equal scores
    // go to the tile listed first.
    std::map<int, int> tray;
    for (int t : level.trayItems) ++tray[level.tileUnits[t].spriteNumber];
    int best = -1, bestScore = -1;
    for (const auto& u : level.tileUnits) {
      if (u.tileState != TileState::Active || !bot.CanTap(u.tileNumber)) continue;
      const int have = tray.count(u.spriteNumber) ? tray.at(u.spriteNumber) : 0;
      const int score = have * 1000 + u.tileScript->layer;
      if (score > bestScore) bestScore = score, best = u.tileNumber;
    }
    return best;
  }

  const BoardModel& board_;
  long budget_;
  const Bot& bot_;
  std::vector<int> plan_;
  std::size_t next_ = 0;
  int searches_ = 0;
  bool gaveUp_ = false;
};

// The sighted player's taps through the game: it reads the board as the screen shows it.
std::function<int()> SightedTaps(const SightedPlayer& player, const Bot& bot) {
  // Nothing is remembered between taps; the board is read anew each time. The player and the bot
  // are held by reference and must outlive the returned function.
  return [&player, &bot] {
    const LevelScript* level = bot.PlayedLevel();
    if (!level) return -1;
    const BoardNow now = ReadBoard(*level);
    return player.Choose({now.kinds, now.onBoard, now.tray, [&](int t) {
                            return level->tileUnits[t].tileState == TileState::Active &&
                                   bot.CanTap(t);
                          }});
  };
}

// The slots a line of taps needs: a tray with one more than the most tiles it ever holds
// without a triple (the tap that completes a triple always fits).
int SlotsOf(const std::vector<int>& kinds, const std::vector<int>& taps) {
  // The third tile of a kind is never counted as held, so a triple takes away just the two before
  // it. For kinds A A B A B B the count runs 1, 2, 3, 1, 2, 0; the most is 3, and the answer is 4.
  std::map<int, int> have;
  int held = 0, most = 0;
  for (int t : taps) {
    int& h = have[kinds[t]];
    if (h == 2) {
      h = 0, held -= 2;
    } else {
      ++h, most = std::max(most, ++held);
    }
  }
  return most + 1;
}

// Proves the deal as dealt (kinds by tile number) and checks a win against the game's rules;
// a winnable deal is tried with ever fewer slots until the search finds no way through.
void Prove(const BoardModel& board, const std::vector<int>& kinds, const MeasureOptions& o,
           ProofFigures& f) {
  const ProofResult r = ProveDeal(board.rules, kinds, board.capacity, o.proofStates);
  switch (r.proof) {
    case Proof::Winnable: {
      ++f.winnable;
      f.faults += !WinsInPlay(board.rules, kinds, board.capacity, r.taps);
      int slots = SlotsOf(kinds, r.taps);
      // A triple alone needs 3 slots, so the search stops there. The line found for a smaller tray
      // may need less than that tray offers: from 6, a try with 5 may find a line needing 4, and
      // the next try is with 3. Running out of states ends the loop just as a lost deal does.
      while (slots > 3) {
        const ProofResult fewer = ProveDeal(board.rules, kinds, slots - 1, o.slotStates);
        if (fewer.proof != Proof::Winnable) break;
        slots = std::min(slots - 1, SlotsOf(kinds, fewer.taps));
      }
      ++f.slotsNeeded[static_cast<std::size_t>(slots)];
      break;
    }
    case Proof::Lost:
      ++f.lost;
      break;
    case Proof::Unknown:
      ++f.unknown;
      break;
  }
}

// One worker: plays its share of the tasks and writes a line of figures per task.
void Work(const MeasureOptions& o, const std::vector<LevelLayout>& layouts,
          const std::vector<Task>& tasks, int worker, int jobs, FILE* out) {
  SetLogSink([](LogLevel, std::string_view) {});
  NullBuffer sink;
  std::ostream quiet(&sink);
  BotOptions bo;
  Bot bot(bo, quiet);
  // Kept per file, as the same file comes back for each difficulty. Planner and SightedTaps hold
  // references into these maps, which stay valid when std::map grows.
  std::map<std::size_t, BoardModel> models;
  std::map<std::size_t, SightedPlayer> sighted;
  // Workers share the tasks without talking to each other: with 3 jobs, worker 1 takes tasks 1, 4,
  // 7 and so on.
  for (std::size_t i = static_cast<std::size_t>(worker); i < tasks.size();
       i += static_cast<std::size_t>(jobs)) {
    const Task& task = tasks[i];
    auto model = models.find(task.file);
    if (model == models.end())
      model = models.emplace(task.file, BoardModel::Of(layouts[task.file])).first;
    auto seer = sighted.find(task.file);
    if (seer == sighted.end())
      seer = sighted.emplace(task.file, SightedPlayer(model->second.rules, model->second.capacity))
                 .first;
    bot.options().level = task.level;
    std::map<Player, PlayerFigures> figures;
    ProofFigures proofs;
    for (int k = 0; k < o.deals; ++k) {
      std::vector<int> dealt;
      for (Player player : o.players) {
        // One bot serves all players in turn, so its options are set again before each play;
        // otherwise the hint setting of the player before would carry over.
        bot.options().coins = o.coins;
        bot.options().hints =
            player == Player::PlainNoHint ? BotOptions::Hints::Never : BotOptions::Hints::Risky;
        if (PlayerSettings* settings = bot.app().engine().Service<PlayerSettings>())
          settings->difficultyLevel = task.difficulty;
        const auto start = std::chrono::steady_clock::now();
        const PlayResult r =
            player == Player::Strong ? bot.Play(o.seed + k, Planner(model->second, o.budget, bot))
            : player == Player::Sighted ? bot.Play(o.seed + k, SightedTaps(seer->second, bot))
                                        : bot.Play(o.seed + k);
        const double secs =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        dealt = r.dealt;  // every player of a seed is dealt the same
        PlayerFigures& f = figures[player];
        ++f.plays;
        f.won += r.outcome == "won";
        f.taps += r.taps;
        f.helps += bot.PlayedLevel() ? bot.PlayedLevel()->helpUsed : 0;
        f.hints += r.hints;
        f.seconds.push_back(secs);
      }
      if (dealt.empty()) {
        // No one played: the deal is read from the level's start alone.
        bot.options().coins = o.coins;
        if (PlayerSettings* settings = bot.app().engine().Service<PlayerSettings>())
          settings->difficultyLevel = task.difficulty;
        dealt = bot.Play(o.seed + k, [] { return -1; }).dealt;
      }
      // The proof depends on the deal and not on who played it, so it runs once per deal.
      Prove(model->second, dealt, o, proofs);
    }
    json players = json::object();
    for (const auto& [player, f] : figures) players[PlayerName(player)] = f;
    const json line = {{"task", i}, {"players", players}, {"proofs", proofs}};
    // The dumped JSON holds no raw newline, so one line is one task, which the parent relies on to
    // split the stream. Flushing hands the line over as soon as the task is done.
    std::fprintf(out, "%s\n", line.dump().c_str());
    std::fflush(out);
  }
}
}  // namespace

const char* PlayerName(Player p) {
  switch (p) {
    case Player::Plain:
      return "plain";
    case Player::PlainNoHint:
      return "plain-nohint";
    case Player::Strong:
      return "strong";
    case Player::Sighted:
      return "sighted";
  }
  return "?";
}

// Keeps the order given and drops repeats. The loop also runs when from equals the length, so an
// empty list or a trailing comma yields an empty name and fails: in "plain," the second name
// starts at 6, the length.
Result<std::vector<Player>> ParsePlayers(const std::string& list) {
  std::vector<Player> players;
  std::size_t from = 0;
  while (from <= list.size()) {
    const std::size_t comma = std::min(list.find(',', from), list.size());
    const std::string name = list.substr(from, comma - from);
    const auto* found = std::find_if(std::begin(kPlayers), std::end(kPlayers),
                                     [&](Player p) { return name == PlayerName(p); });
    if (found == std::end(kPlayers)) {
      std::string names;
      for (Player p : kPlayers) names += std::string(names.empty() ? "" : ", ") + PlayerName(p);
      return Failure{"--players needs names among " + names + ", not \"" + name + "\""};
    }
    if (std::find(players.begin(), players.end(), *found) == players.end())
      players.push_back(*found);
    from = comma + 1;
  }
  return players;
}

// The shared empty figures give the returned reference something lasting to point to, and their
// win rate is 0.
const PlayerFigures& LevelFigures::Of(Player p) const {
  static const PlayerFigures none;
  const auto it = players.find(p);
  return it == players.end() ? none : it->second;
}

const char* DifficultyName(DifficultyLevel d) {
  switch (d) {
    case DifficultyLevel::VeryEasy:
      return "VeryEasy";
    case DifficultyLevel::Easy:
      return "Easy";
    case DifficultyLevel::Normal:
      return "Normal";
    case DifficultyLevel::Hard:
      return "Hard";
    case DifficultyLevel::VeryHard:
      return "VeryHard";
  }
  return "?";
}

// The number is the file's position in the game's list, counted from 1. Files are compared by
// identity and not by spelling, so a relative path or a link matches too; with the error code, a
// missing file counts as no match and does not throw.
Result<int> ShippedLevelNumber(const std::string& file) {
  const std::vector<std::string> shipped = ListLevelFiles(Config().dataDir);
  std::error_code ec;
  for (std::size_t i = 0; i < shipped.size(); ++i)
    if (std::filesystem::equivalent(file, shipped[i], ec)) return static_cast<int>(i) + 1;
  return Failure{file + " is not one of the game's levels (" + Config().dataDir + "/levels)"};
}

Result<std::vector<LevelFigures>> Measure(const MeasureOptions& o) {
  namespace fs = std::filesystem;
  std::vector<LevelLayout> layouts;
  std::vector<int> numbers;
  for (const std::string& file : o.files) {
    auto number = ShippedLevelNumber(file);
    if (!number) return Failure{number.Error()};
    auto layout = LoadLevelFile(file);
    if (!layout) return Failure{layout.Error()};
    layouts.push_back(*layout);
    numbers.push_back(*number);
  }
  std::vector<DifficultyLevel> difficulties = o.difficulties;
  if (difficulties.empty())
    difficulties = {DifficultyLevel::VeryEasy, DifficultyLevel::Easy, DifficultyLevel::Normal,
                    DifficultyLevel::Hard, DifficultyLevel::VeryHard};
  std::vector<Task> tasks;
  for (std::size_t f = 0; f < layouts.size(); ++f)
    for (DifficultyLevel d : difficulties) tasks.push_back({numbers[f], f, d});

  // No more workers than tasks, but at least one: with no tasks it writes nothing, and the result
  // is an empty list.
  const int jobs = std::max(1, std::min<int>(o.jobs, static_cast<int>(tasks.size())));
  std::vector<pid_t> children;
  std::vector<FILE*> pipes;
  // A worker that cannot start stops those already started: none is left playing unread.
  auto stopStarted = [&](const char* why) {
    for (pid_t pid : children) ::kill(pid, SIGKILL);
    for (pid_t pid : children) ::waitpid(pid, nullptr, 0);
    for (FILE* f : pipes) std::fclose(f);
    return Failure{why};
  };
  for (int w = 0; w < jobs; ++w) {
    int fds[2];
    // The parent closes its write end before the next fork, so the worker is its pipe's only
    // writer and the parent reads end of file once it exits. A write end left open would keep the
    // read loop waiting for ever.
    if (::pipe(fds) != 0) return stopStarted("cannot make a pipe for a worker");
    const pid_t pid = ::fork();
    if (pid < 0) {
      ::close(fds[0]);
      ::close(fds[1]);
      return stopStarted("cannot start a worker");
    }
    if (pid == 0) {
      ::close(fds[0]);
      FILE* w_out = ::fdopen(fds[1], "w");
      Work(o, layouts, tasks, w, jobs, w_out);
      // The child leaves through _exit, which runs no exit handlers and does not flush stdio
      // buffers copied from the parent, so its own stream is closed first.
      std::fclose(w_out);
      ::_exit(0);
    }
    ::close(fds[1]);
    children.push_back(pid);
    pipes.push_back(::fdopen(fds[0], "r"));
  }

  // Read every worker as its lines come, so none waits on a full pipe.
  std::vector<std::string> partial(pipes.size());
  std::map<std::size_t, json> results;
  std::size_t open = pipes.size();
  std::vector<bool> done(pipes.size(), false);
  while (open > 0) {
    std::vector<pollfd> polls;
    std::vector<std::size_t> which;
    for (std::size_t i = 0; i < pipes.size(); ++i)
      if (!done[i]) polls.push_back({::fileno(pipes[i]), POLLIN, 0}), which.push_back(i);
    if (::poll(polls.data(), polls.size(), -1) < 0) continue;
    for (std::size_t p = 0; p < polls.size(); ++p) {
      // A finished worker may show up as a hang-up alone; passing over it would leave its pipe
      // open in the count and the loop without an end.
      if (!(polls[p].revents & (POLLIN | POLLHUP))) continue;
      char buffer[4096];
      const ssize_t n = ::read(polls[p].fd, buffer, sizeof buffer);
      const std::size_t i = which[p];
      if (n <= 0) {
        done[i] = true;
        --open;
        continue;
      }
      partial[i].append(buffer, static_cast<std::size_t>(n));
      // A read may end in the middle of a line or bring several, so text gathers per pipe and is
      // cut at each newline. A line that does not parse is dropped and shows later as a missing
      // task.
      for (std::size_t nl; (nl = partial[i].find('\n')) != std::string::npos;) {
        const json line = json::parse(partial[i].substr(0, nl), nullptr, false);
        partial[i].erase(0, nl + 1);
        if (!line.is_discarded()) results[line.at("task").get<std::size_t>()] = line;
      }
    }
  }
  bool workersOk = true;
  // Waiting comes after every pipe has ended, so no worker can still be blocked on writing. A
  // worker killed by a signal counts as failed, like one with a nonzero status.
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    workersOk = workersOk && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  for (FILE* f : pipes) std::fclose(f);
  if (!workersOk || results.size() != tasks.size())
    return Failure{"a worker stopped before it had played its levels"};
  std::vector<LevelFigures> out;
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    const LevelLayout& l = layouts[tasks[i].file];
    LevelFigures f;
    f.level = tasks[i].level;
    f.file = fs::path(o.files[tasks[i].file]).filename().string();
    f.name = l.name;
    f.tiles = static_cast<int>(l.tiles.size());
    f.layers = LayerCount(l);
    f.kinds = l.similarTiles;
    f.nextLayer = l.toCheckNextLayer;
    f.difficulty = tasks[i].difficulty;
    for (Player player : o.players)
      f.players[player] = results[i].at("players").at(PlayerName(player)).get<PlayerFigures>();
    f.proofs = results[i].at("proofs").get<ProofFigures>();
    if (f.proofs.faults)
      return Failure{f.file + ": a move list the solver proved winning lost in the game's rules"};
    out.push_back(std::move(f));
  }
  return out;
}

}  // namespace kelvo::levels
