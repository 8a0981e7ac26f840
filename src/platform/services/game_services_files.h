#pragma once
// The files of the local game-services folder (game_services_local.h) as records. They lie on
// disk, where anything may be in them: a member of the wrong type is logged and reads as its
// default, an entry of a list that is no object is dropped, and nothing throws.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace kelvo {

struct SavedGameVersion {
  std::string description;
  double played = 0;  // seconds; the conflict rule keeps the longest
  std::string data;   // Base64 of the content
  bool operator==(const SavedGameVersion&) const = default;
};

// "saves/<name>.json": the saved game's version and its revision, which every commit advances.
struct SavedGameFile {
  std::int64_t revision = 0;
  SavedGameVersion version;
  // Versions committed from a stale open, kept until the next open decides.
  std::vector<SavedGameVersion> conflicts;

  // `source` names the file in the log.
  static SavedGameFile Read(const nlohmann::json& file, const std::string& source);
  nlohmann::json Write() const;
  // The version with the longest played time (the saved one on a tie) becomes the saved game's
  // and the revision advances; false when there was no conflict to resolve.
  bool ResolveConflicts();
  // A commit from the open that saw `openedRevision`: the new version when nothing was committed
  // since, else one more conflict.
  void Commit(std::int64_t openedRevision, SavedGameVersion next);
  bool operator==(const SavedGameFile&) const = default;
};

struct LeaderboardRow {
  std::string player, name;
  std::int64_t score = 0;
  bool operator==(const LeaderboardRow&) const = default;
};

// "leaderboards/<id>.json": the best score of each player, in the order they first scored.
struct LeaderboardFile {
  std::vector<LeaderboardRow> scores;  // a row without a whole-number score is dropped

  static LeaderboardFile Read(const nlohmann::json& file, const std::string& source);
  nlohmann::json Write() const;
  // Keeps the player's score when it beats the one on the board; false when nothing changed.
  bool Report(const std::string& player, const std::string& name, std::int64_t score);
  bool operator==(const LeaderboardFile&) const = default;
};

// "player.json": who is signed in on this folder.
struct PlayerFile {
  std::string id;  // empty: none yet
  std::string name = "Player";

  static PlayerFile Read(const nlohmann::json& file, const std::string& source);
  nlohmann::json Write() const;
  bool operator==(const PlayerFile&) const = default;
};

}  // namespace kelvo
