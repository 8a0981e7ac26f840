/*
 * Plays a game service out of JSON files in one folder: sign-in, leaderboards and saved games.
 * Activate comes first, then Authenticate, whose success sets signedIn_ and the player's id and
 * name; reporting scores and opening, reading or committing saved games fail without it. An
 * operation reads its file afresh, changes the record and writes it whole, so two programs sharing
 * the folder can see each other's changes. Results go to the caller through NextFrame.
 */
#include "platform/services/game_services_local.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/services/base64.h"
#include "platform/services/files.h"
#include "platform/services/game_services_files.h"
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

// A missing file gives an empty object, so a first run needs no special case. One that cannot be
// read or parsed is moved aside first, so the next write does not overwrite the damaged content.
json ReadJson(const std::filesystem::path& file) {
  if (!FileExists(file)) return json::object();
  auto bytes = ReadWholeFile(file);
  if (!bytes) {
    MoveAsideCorrupt(file, bytes.Error());
    return json::object();
  }
  json j = json::parse(bytes->begin(), bytes->end(), nullptr, false);
  if (!j.is_object()) {
    MoveAsideCorrupt(file, "not a JSON object");
    return json::object();
  }
  return j;
}

bool WriteJson(const std::filesystem::path& file, const json& j) {
  std::error_code ec;
  // The error code is dropped because a folder that could not be made shows up as the failed write
  // below.
  if (!KeptInMemory(file)) std::filesystem::create_directories(file.parent_path(), ec);
  auto written = WriteFileAtomic(file, j.dump(1));
  if (!written) LogWarning(written.Error());
  return written.IsOk();
}

// Characters that are safe in a file name; anything else becomes "_".
std::string FileSafe(const std::string& name) {
  std::string out = name;
  for (char& c : out)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') c = '_';
  // "slot 1/a" becomes "slot_1_a"; with dots and slashes gone, a name cannot lead out of its
  // folder. An empty name still needs a file.
  return out.empty() ? "_" : out;
}

SavedGameFile ReadSave(const std::filesystem::path& file) {
  return SavedGameFile::Read(ReadJson(file), file.string());
}

SavedGameMetadata MetadataOf(const std::string& name, const SavedGameFile& save) {
  SavedGameMetadata m;
  m.filename = name;
  m.description = save.version.description;
  m.totalTimePlayedSeconds = save.version.played;
  m.revision = save.revision;
  // ReadBinaryData and CommitUpdate refuse metadata without this mark, so a caller has to come
  // through an open or an earlier commit.
  m.isOpen = true;
  return m;
}
}  // namespace

std::filesystem::path LocalGameServices::DefaultFolder() {
  std::filesystem::path data = DataFolderPath();
  return data.parent_path() / "kelvo-services";
}

void LocalGameServices::SetFolder(const std::filesystem::path& folder) {
  FolderOverride() = folder;
}

std::filesystem::path LocalGameServices::Folder() {
  return FolderOverride().empty() ? DefaultFolder() : FolderOverride();
}

std::filesystem::path LocalGameServices::SavePath(const std::string& name) {
  return Folder() / "saves" / (FileSafe(name) + ".json");
}

std::optional<std::vector<std::uint8_t>> LocalGameServices::PeekSavedGame(const std::string& name) {
  const std::filesystem::path file = SavePath(name);
  if (!FileExists(file)) return std::nullopt;
  // Only the saved version counts here: conflicts still waiting are neither resolved nor looked
  // at. Content that does not decode, or is empty, is reported as nothing.
  auto data = Base64Decode(ReadSave(file).version.data);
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
  // Set after mayPrompt was taken, and on every call. With failSignIn set and promptOnce true, the
  // first call ends as Canceled and the second as NotAuthenticated.
  prompted_ = true;
  SignInStatus status = SignInStatus::Success;
  if (!activated_) {
    status = SignInStatus::InternalError;
  } else if (failSignIn) {
    status = mayPrompt ? SignInStatus::Canceled : SignInStatus::NotAuthenticated;
  } else {
    const std::filesystem::path file = Folder() / "player.json";
    PlayerFile player = PlayerFile::Read(ReadJson(file), file.string());
    // No id means that nobody has signed in on this folder yet. The new player is written before
    // being accepted: an id that was not stored would be a different one at the next sign-in.
    if (player.id.empty()) {
      player.id = SecureRandomString(16, "0123456789abcdef");
      player.name = "Player " + SecureRandomString(4, "0123456789");
      if (!WriteJson(file, player.Write())) status = SignInStatus::InternalError;
    }
    if (status == SignInStatus::Success) {
      playerId_ = player.id;
      playerName_ = player.name;
    }
  }
  // A failed attempt also ends an earlier sign-in.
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
    LeaderboardFile scores = LeaderboardFile::Read(ReadJson(file), file.string());
    // A score that does not beat the player's best leaves the file alone and still counts as
    // reported; done gets false when nobody is signed in or the write fails.
    if (scores.Report(playerId_, playerName_, score)) ok = WriteJson(file, scores.Write());
  }
  NextFrame([done = std::move(done), ok] {
    if (done) done(ok);
  });
}

void LocalGameServices::LoadScores(
    const std::string& board, int count,
    std::function<void(std::vector<LeaderboardEntry>, std::optional<LeaderboardEntry>)> done) {
  std::vector<LeaderboardEntry> all;
  const std::filesystem::path file = BoardPath(board);
  std::vector<std::pair<std::string, LeaderboardEntry>> rows;
  for (const LeaderboardRow& row : LeaderboardFile::Read(ReadJson(file), file.string()).scores) {
    LeaderboardEntry entry;
    entry.playerName = row.name;
    entry.score = row.score;
    entry.isPlayer = signedIn_ && row.player == playerId_;
    rows.emplace_back(row.player, entry);
  }
  // Highest score first, equal scores by player id, so the order does not depend on who scored
  // first. Scores of 50, 80 and 80 get the ranks 3, 1 and 2: a tie does not share a rank.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    return a.second.score != b.second.score ? a.second.score > b.second.score : a.first < b.first;
  });
  std::optional<LeaderboardEntry> player;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i].second.rank = static_cast<int>(i) + 1;
    // The player's own entry is taken from the whole board: with a count of 2 and the player
    // third, all holds two rows and player has rank 3.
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
    SavedGameFile save = ReadSave(file);
    // Versions committed from a stale open are resolved here: the longest played time wins.
    if (save.ResolveConflicts()) WriteJson(file, save.Write());
    // The revision handed out marks what the caller has seen. If two devices open at revision 3
    // and both commit, the second commit no longer matches the file and is kept as a conflict.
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
    if (auto data = Base64Decode(ReadSave(SavePath(game.filename)).version.data)) {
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
    // Read again instead of reusing what the open saw: a commit made since then shows only in the
    // file.
    SavedGameFile save = ReadSave(file);
    // Another device committed since this open: both are kept until the next open decides.
    save.Commit(game.revision,
                {update.description, update.totalTimePlayedSeconds, Base64Encode(data)});
    if (WriteJson(file, save.Write())) {
      status = SavedGameStatus::Success;
      meta = MetadataOf(game.filename, save);
    }
  }
  NextFrame([done = std::move(done), status, meta] {
    if (done) done(status, meta);
  });
}

}  // namespace kelvo
