// libFuzzer target: any bytes as each file of the local game-services folder (a saved game, a
// leaderboard, the player). Reading never throws or crashes; a record that was read writes out
// as text that reads back as the same record; resolving a saved game's conflicts keeps the
// longest played time, and a score report keeps the better score.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/core/log.h"
#include "platform/services/game_services_files.h"

namespace {

using nlohmann::json;

void Check(bool ok) {
  if (!ok) std::abort();
}

// What the provider writes, as text, read back as it reads it.
template <class Record>
Record Again(const Record& record) {
  return Record::Read(json::parse(record.Write().dump(1)), "again");
}

void SavedGame(const json& file) {
  using kelvo::SavedGameFile;
  const SavedGameFile save = SavedGameFile::Read(file, "save");
  Check(Again(save) == save);

  SavedGameFile resolved = save;
  Check(resolved.ResolveConflicts() == !save.conflicts.empty());
  Check(resolved.conflicts.empty());
  if (!save.conflicts.empty()) {
    double longest = save.version.played;
    for (const auto& c : save.conflicts) longest = std::max(longest, c.played);
    Check(resolved.version.played == longest);
    Check(resolved.revision > save.revision ||
          save.revision == std::numeric_limits<std::int64_t>::max());
  }
  Check(Again(resolved) == resolved);

  // From the open that saw this revision the commit is the saved game; from any other it waits.
  SavedGameFile current = save, stale = save;
  const kelvo::SavedGameVersion next{"next", 1, "bmV4dA=="};
  current.Commit(save.revision, next);
  Check(current.version == next && current.conflicts == save.conflicts);
  stale.Commit(save.revision ^ 1, next);
  Check(stale.version == save.version && stale.conflicts.size() == save.conflicts.size() + 1);
}

void Leaderboard(const json& file) {
  using kelvo::LeaderboardFile;
  const LeaderboardFile board = LeaderboardFile::Read(file, "board");
  Check(Again(board) == board);
  // A first score, or one just below and just above the best of the first row's player.
  const bool first = board.scores.empty();
  const std::string player = first ? "p" : board.scores.front().player;
  const std::int64_t before = first ? 0 : board.scores.front().score;
  for (std::int64_t score : {before - (before > std::numeric_limits<std::int64_t>::min()),
                             before + (before < std::numeric_limits<std::int64_t>::max())}) {
    LeaderboardFile reported = board;
    Check(reported.Report(player, "n", score) == (first || score > before));
    const auto mine = std::find_if(reported.scores.begin(), reported.scores.end(),
                                   [&](const auto& row) { return row.player == player; });
    Check(mine != reported.scores.end() &&
          mine->score == (first ? score : std::max(score, before)));
    Check(Again(reported) == reported);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    kelvo::SetLogSink([](kelvo::LogLevel, std::string_view) {});
    return true;
  }();
  (void)quiet;
  const json file = json::parse(data, data + size, nullptr, false);
  SavedGame(file);
  Leaderboard(file);
  const auto player = kelvo::PlayerFile::Read(file, "player");
  Check(Again(player) == player);
  return 0;
}
