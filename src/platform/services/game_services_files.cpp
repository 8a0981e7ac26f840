/*
 * Turns saved games, leaderboards and player records to and from JSON and holds the rules for
 * changing them. The Read functions take parsed JSON and a source name for log messages. A saved
 * game is guarded by its revision: Commit accepts a version or sets it aside, and ResolveConflicts
 * later picks one. Nothing here touches the disk.
 */
#include "platform/services/game_services_files.h"

#include <limits>

#include "platform/core/json_read.h"
#include "platform/core/log.h"

namespace kelvo {

using nlohmann::json;

namespace {

// The current version sits flat beside "revision" in the file, and each conflict entry has the
// same members, so one reader serves both.
SavedGameVersion ReadVersion(JsonFields& f) {
  SavedGameVersion v;
  v.description = f.String("description");
  v.played = f.Get<double>("played", 0);
  v.data = f.String("data");
  return v;
}

void WriteVersion(const SavedGameVersion& v, json& out) {
  out["description"] = v.description;
  out["played"] = v.played;
  out["data"] = v.data;
}

// The objects of a list member, each with its own name in the log; other entries are dropped.
template <class Each>
void ForEachObject(JsonFields& f, const char* key, const std::string& source, Each each) {
  const json* list = f.Array(key);
  if (!list) return;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const std::string where = source + ": " + key + "[" + std::to_string(i) + "]";
    if (!(*list)[i].is_object()) {
      LogWarning(where + " is no object; it is left out");
      continue;
    }
    JsonFields entry((*list)[i], where);
    each(entry, where);
  }
}

// Stops at the largest value, as signed overflow is undefined.
void Advance(std::int64_t& revision) {
  if (revision < std::numeric_limits<std::int64_t>::max()) ++revision;
}

}  // namespace

SavedGameFile SavedGameFile::Read(const json& file, const std::string& source) {
  JsonFields f(file, source);
  SavedGameFile out;
  out.revision = f.Get<std::int64_t>("revision", 0);
  out.version = ReadVersion(f);
  ForEachObject(f, "conflicts", source, [&out](JsonFields& entry, const std::string&) {
    out.conflicts.push_back(ReadVersion(entry));
  });
  return out;
}

json SavedGameFile::Write() const {
  json out = json::object();
  out["revision"] = revision;
  WriteVersion(version, out);
  if (!conflicts.empty()) {
    json& list = out["conflicts"] = json::array();
    for (const SavedGameVersion& c : conflicts) WriteVersion(c, list.emplace_back());
  }
  return out;
}

// The longest playtime wins and a tie keeps the version already held: 100 against conflicts of
// 120, 90 and 120 ends with the first 120. The revision advances even when the current version
// wins, so a commit opened earlier becomes a conflict.
bool SavedGameFile::ResolveConflicts() {
  if (conflicts.empty()) return false;
  for (SavedGameVersion& c : conflicts)
    if (c.played > version.played) version = std::move(c);
  conflicts.clear();
  Advance(revision);
  return true;
}

// At revision 5, a commit opened at 5 replaces the version and makes it 6; a second one opened at
// 5 then joins the conflicts and leaves the revision at 6.
void SavedGameFile::Commit(std::int64_t openedRevision, SavedGameVersion next) {
  if (openedRevision == revision) {
    version = std::move(next);
    Advance(revision);
  } else {
    conflicts.push_back(std::move(next));
  }
}

LeaderboardFile LeaderboardFile::Read(const json& file, const std::string& source) {
  JsonFields f(file, source);
  LeaderboardFile out;
  ForEachObject(f, "scores", source, [&out](JsonFields& entry, const std::string& where) {
    LeaderboardRow row;
    row.player = entry.String("player");
    row.name = entry.String("name", "Player");
    const auto score = entry.Optional<std::int64_t>("score");
    // A row without a score is dropped rather than given 0, which would pass for a real result.
    if (!score) {
      LogWarning(where + " has no score; it is left out");
      return;
    }
    row.score = *score;
    out.scores.push_back(std::move(row));
  });
  return out;
}

json LeaderboardFile::Write() const {
  json list = json::array();
  for (const LeaderboardRow& row : scores)
    list.push_back({{"player", row.player}, {"name", row.name}, {"score", row.score}});
  return {{"scores", std::move(list)}};
}

// Keeps a player's best score. False means nothing changed, which includes an equal score; a new
// player is appended, so rows are not sorted by score.
bool LeaderboardFile::Report(const std::string& player, const std::string& name,
                             std::int64_t score) {
  for (LeaderboardRow& row : scores) {
    if (row.player != player) continue;
    if (row.score >= score) return false;
    row.score = score;
    return true;
  }
  scores.push_back({player, name, score});
  return true;
}

PlayerFile PlayerFile::Read(const json& file, const std::string& source) {
  JsonFields f(file, source);
  PlayerFile out;
  out.id = f.String("id");
  // At this point out.name still holds its initial value, which serves as the default.
  out.name = f.String("name", out.name);
  return out;
}

json PlayerFile::Write() const {
  return {{"id", id}, {"name", name}};
}

}  // namespace kelvo
