/*
 * Acts as a game-services provider on top of JSON files: calls do their file work at once and hand
 * the outcome to the callback through NextFrame. Activate must come before Authenticate, and a
 * successful Authenticate before scores can be reported or saved games opened, read or committed.
 * Saving runs through open, read and commit: the open hands out a revision, the commit compares it
 * with the file's, and a mismatch is stored as a conflict that the next open settles. Saves and
 * scores are read from disk each time, so instances sharing a folder see each other's changes.
 */
#include "platform/services/game_services_local.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/services/base64.h"
#include "platform/services/files.h"
#include "platform/services/leaderboard_screen.h"
#include "platform/services/secure_random.h"
#include "platform/ui/ui_template.h"

namespace kelvo {

using nlohmann::json;

namespace {
std::filesystem::path& FolderOverride() {
  static std::filesystem::path folder;
  return folder;
}

// The result is an object in every case, so callers can use contains() and value() without
// checking. A missing or unreadable file gives an empty one. A file with other content is moved
// aside first, so the next write does not destroy it.
json ReadJson(const std::filesystem::path& file) {
  if (!FileExists(file)) return json::object();
  auto bytes = ReadWholeFile(file);
  if (!bytes) return json::object();
  // The last argument turns exceptions off: broken text gives a discarded value, which fails
  // is_object just as a valid array would.
  json j = json::parse(bytes->begin(), bytes->end(), nullptr, false);
  if (!j.is_object()) {
    MoveAsideCorrupt(file, "not a JSON object");
    return json::object();
  }
  return j;
}

bool WriteJson(const std::filesystem::path& file, const json& j) {
  std::error_code ec;
  // The error code is not looked at, because a folder that could not be made shows up as a failure
  // of the write that follows.
  if (!KeptInMemory(file)) std::filesystem::create_directories(file.parent_path(), ec);
  auto written = WriteFileAtomic(file, j.dump(1));
  if (!written) LogWarning(written.Error());
  return written.IsOk();
}

// Characters that are safe in a file name; anything else becomes "_".
std::string FileSafe(const std::string& name) {
  // "My save.1" becomes "My_save_1". Slashes and dots are replaced too, so a name cannot lead into
  // another folder. Names that differ only in replaced characters share one file.
  std::string out = name;
  for (char& c : out)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') c = '_';
  return out.empty() ? "_" : out;
}

// A game that was never saved comes in as an empty object and gets revision 0. Its first commit
// finds no revision in the file, which also reads as 0, so the two match and revision 1 is
// written.
SavedGameMetadata MetadataOf(const std::string& name, const json& save) {
  SavedGameMetadata m;
  m.filename = name;
  m.description = save.value("description", "");
  m.totalTimePlayedSeconds = save.value("played", 0.0);
  m.revision = save.value("revision", std::int64_t{0});
  m.isOpen = true;
  return m;
}
}  // namespace

// For a data folder "/home/u/.local/share/game" this gives "/home/u/.local/share/kelvo-services".
// Asking for the data folder also creates it when missing.
std::filesystem::path LocalGameServices::DefaultFolder() {
  std::filesystem::path data = DataFolderPath();
  return data.parent_path() / "kelvo-services";
}

void LocalGameServices::SetFolder(const std::filesystem::path& folder) {
  FolderOverride() = folder;
}

// Worked out anew for each path, so SetFolder takes effect with the next file access.
std::filesystem::path LocalGameServices::Folder() {
  return FolderOverride().empty() ? DefaultFolder() : FolderOverride();
}

std::filesystem::path LocalGameServices::SavePath(const std::string& name) {
  return Folder() / "saves" / (FileSafe(name) + ".json");
}

// Needs no sign-in. It returns the main version only, leaving waiting conflicts alone, and treats
// empty content as no save.
std::optional<std::vector<std::uint8_t>> LocalGameServices::PeekSavedGame(const std::string& name) {
  const std::filesystem::path file = SavePath(name);
  if (!FileExists(file)) return std::nullopt;
  auto data = Base64Decode(ReadJson(file).value("data", ""));
  if (!data || data->empty()) return std::nullopt;
  return data;
}

std::filesystem::path LocalGameServices::BoardPath(const std::string& board) const {
  return Folder() / "leaderboards" / (FileSafe(board) + ".json");
}

void LocalGameServices::Activate(bool /*savedGames*/, std::vector<std::string> leaderboards) {
  activated_ = true;
  leaderboards_ = std::move(leaderboards);
}

void LocalGameServices::Authenticate(bool promptOnce, std::function<void(SignInStatus)> done) {
  // A prompt already refused in this run stays refused when only one was allowed.
  const bool mayPrompt = !promptOnce || !prompted_;
  // Set only after `mayPrompt` has been worked out, so the first call may still prompt.
  prompted_ = true;
  SignInStatus status = SignInStatus::Success;
  if (!activated_) {
    status = SignInStatus::InternalError;
  } else if (failSignIn) {
    // With `failSignIn` and `promptOnce` set, the first call reports Canceled and the following
    // ones NotAuthenticated; without `promptOnce` it is Canceled each time.
    status = mayPrompt ? SignInStatus::Canceled : SignInStatus::NotAuthenticated;
  } else {
    const std::filesystem::path file = Folder() / "player.json";
    json player = ReadJson(file);
    if (!player.contains("id") || !player["id"].is_string()) {
      player["id"] = SecureRandomString(16, "0123456789abcdef");
      player["name"] = "Player " + SecureRandomString(4, "0123456789");
      // An id that could not be stored would differ at the next sign-in and lose its scores, so
      // the sign-in fails instead.
      if (!WriteJson(file, player)) status = SignInStatus::InternalError;
    }
    if (status == SignInStatus::Success) {
      playerId_ = player["id"].get<std::string>();
      playerName_ = player.value("name", "Player");
    }
  }
  // Changes at once, a frame before the callback hears of it. A failed attempt also ends an
  // earlier sign-in.
  signedIn_ = status == SignInStatus::Success;
  NextFrame([done = std::move(done), status] {
    if (done) done(status);
  });
}

void LocalGameServices::ReportScore(std::int64_t score, const std::string& board,
                                    std::function<void(bool)> done) {
  bool ok = signedIn_;
  if (ok) {
    const std::filesystem::path file = BoardPath(board);
    json j = ReadJson(file);
    if (!j.contains("scores") || !j["scores"].is_array()) j["scores"] = json::array();
    // Points into the array. A push would make it invalid, but that happens only when it is null.
    json* mine = nullptr;
    for (auto& e : j["scores"])
      if (e.is_object() && e.value("player", "") == playerId_) mine = &e;
    if (!mine) {
      // The first score is stored whatever its value. After that only a higher one is written:
      // with 500 stored, 700 replaces it, while 300 leaves the file alone and still reports true.
      j["scores"].push_back({{"player", playerId_}, {"name", playerName_}, {"score", score}});
      ok = WriteJson(file, j);
    } else if (mine->value("score", std::int64_t{0}) < score) {
      (*mine)["score"] = score;
      ok = WriteJson(file, j);
    }
  }
  NextFrame([done = std::move(done), ok] {
    if (done) done(ok);
  });
}

void LocalGameServices::LoadScores(
    const std::string& board, int count,
    std::function<void(std::vector<LeaderboardEntry>, std::optional<LeaderboardEntry>)> done) {
  std::vector<LeaderboardEntry> all;
  json j = ReadJson(BoardPath(board));
  std::vector<std::pair<std::string, LeaderboardEntry>> rows;
  if (j.contains("scores") && j["scores"].is_array())
    for (const auto& e : j["scores"]) {
      // A row without a whole-number score is skipped and takes up no rank.
      if (!e.is_object() || !e.contains("score") || !e["score"].is_number_integer()) continue;
      LeaderboardEntry entry;
      entry.playerName = e.value("name", "Player");
      entry.score = e["score"].get<std::int64_t>();
      // Scores load without a sign-in too, but then no row counts as the player's.
      entry.isPlayer = signedIn_ && e.value("player", "") == playerId_;
      rows.emplace_back(e.value("player", ""), entry);
    }
  // Equal scores are ordered by player id, so the order does not depend on the file. Ranks are not
  // shared: scores 900, 700 and 700 get ranks 1, 2 and 3.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    return a.second.score != b.second.score ? a.second.score > b.second.score : a.first < b.first;
  });
  std::optional<LeaderboardEntry> player;
  // Goes through all rows even when `count` is reached, because the player may stand further down:
  // with a count of 10 and the player in place 25, the list has ten entries and `player` carries
  // rank 25.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i].second.rank = static_cast<int>(i) + 1;
    if (rows[i].second.isPlayer) player = rows[i].second;
    if (static_cast<int>(all.size()) < count) all.push_back(rows[i].second);
  }
  NextFrame([done = std::move(done), all = std::move(all), player] {
    if (done) done(all, player);
  });
}

void LocalGameServices::ShowLeaderboardUI() {
  if (!signedIn_ || leaderboards_.empty()) return;
  if (GameObject* screen = CreateUiTemplate(engine(), "Leaderboard"))
    if (auto* view = screen->GetComponentInChildren<LeaderboardScreen>())
      view->board = leaderboards_.front();
}

void LocalGameServices::OpenWithAutomaticConflictResolution(
    const std::string& name, DataSource /*source*/, ConflictResolutionStrategy /*strategy*/,
    std::function<void(SavedGameStatus, SavedGameMetadata)> done) {
  SavedGameStatus status = SavedGameStatus::Failure;
  SavedGameMetadata meta;
  if (signedIn_ && !failOpen) {
    const std::filesystem::path file = SavePath(name);
    json save = ReadJson(file);
    // Versions committed from a stale open are resolved here: the longest played time wins.
    if (save.contains("conflicts") && save["conflicts"].is_array() && !save["conflicts"].empty()) {
      // Starts from the file's main version, and a conflict must have a strictly longer time to
      // replace it, so a tie keeps what is there. With 120 seconds in the file and conflicts of 90
      // and 300, the one with 300 wins.
      json best = save;
      best.erase("conflicts");
      for (const auto& c : save["conflicts"])
        if (c.is_object() && c.value("played", 0.0) > best.value("played", 0.0)) {
          best["description"] = c.value("description", "");
          best["played"] = c.value("played", 0.0);
          best["data"] = c.value("data", "");
        }
      // Raised even if the main version won, so a commit from an open made before this point no
      // longer matches and becomes a conflict itself.
      best["revision"] = save.value("revision", std::int64_t{0}) + 1;
      save = best;
      WriteJson(file, save);
    }
    meta = MetadataOf(name, save);
    status = SavedGameStatus::Success;
  }
  NextFrame([done = std::move(done), status, meta] {
    if (done) done(status, meta);
  });
}

void LocalGameServices::ReadBinaryData(
    const SavedGameMetadata& game,
    std::function<void(SavedGameStatus, std::vector<std::uint8_t>)> done) {
  SavedGameStatus status = SavedGameStatus::Failure;
  std::vector<std::uint8_t> bytes;
  if (signedIn_ && game.isOpen) {
    // Read from the file now, so a commit made since the open shows up here.
    json save = ReadJson(SavePath(game.filename));
    if (auto data = Base64Decode(save.value("data", ""))) {
      bytes = std::move(*data);
      status = SavedGameStatus::Success;
    }
  }
  NextFrame([done = std::move(done), status, bytes = std::move(bytes)] {
    if (done) done(status, bytes);
  });
}

void LocalGameServices::CommitUpdate(const SavedGameMetadata& game, const SavedGameUpdate& update,
                                     std::vector<std::uint8_t> data,
                                     std::function<void(SavedGameStatus, SavedGameMetadata)> done) {
  SavedGameStatus status = SavedGameStatus::Failure;
  SavedGameMetadata meta;
  if (signedIn_ && game.isOpen && !failCommit) {
    const std::filesystem::path file = SavePath(game.filename);
    json save = ReadJson(file);
    const json version = {{"description", update.description},
                          {"played", update.totalTimePlayedSeconds},
                          {"data", Base64Encode(data)}};
    const std::int64_t revision = save.value("revision", std::int64_t{0});
    // Two devices open revision 3. The first commit matches and writes revision 4; the second
    // still carries 3, so its version joins the conflicts while the main content and revision
    // stay.
    if (revision == game.revision) {
      // Overwrites just these three keys, so conflicts still waiting in the file are kept.
      for (auto& [k, v] : version.items()) save[k] = v;
      save["revision"] = revision + 1;
    } else {
      // Another device committed since this open: keep both until the next open decides.
      if (!save.contains("conflicts") || !save["conflicts"].is_array())
        save["conflicts"] = json::array();
      save["conflicts"].push_back(version);
    }
    if (WriteJson(file, save)) {
      status = SavedGameStatus::Success;
      // After a conflict this describes the file's main version, not the one just handed in.
      meta = MetadataOf(game.filename, save);
    }
  }
  NextFrame([done = std::move(done), status, meta] {
    if (done) done(status, meta);
  });
}

}  // namespace kelvo
