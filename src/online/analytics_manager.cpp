/*
 * Turns each gameplay action into one colon-separated line and gives it to the ApiManager service,
 * if there is one, and to the recorded event. The public methods choose the code and whether the
 * referred field is included; Record finds the account, and Line does the formatting without
 * touching any state.
 */
#include "online/analytics_manager.h"

#include "online/api_manager.h"

namespace kelvo {

void AnalyticsManager::OnDestroy() {
  engine().Withdraw(this);
}

std::string AnalyticsManager::Line(const UserApiData* user, const std::string& code, int levelNum,
                                   bool withReferred) {
  // User 42 with referredTo 3 on level 7 gives "0:42:ls:7" for a start and "0:42:gh:3:7" for a
  // hint.
  std::string line = "0:" + std::to_string(user ? user->id : 0) + ":" + code + ":";
  if (withReferred) line += std::to_string(user ? user->referredTo : 0) + ":";
  return line + std::to_string(levelNum);
}

void AnalyticsManager::Record(const std::string& code, int levelNum, bool withReferred) {
  // Before the account exists (or without a backend client) the id reads as 0.
  ApiManager* backend = engine().Service<ApiManager>();
  const std::string line = Line(backend ? &backend->user : nullptr, code, levelNum, withReferred);
  if (backend) backend->UpdateAnalyticsData(line);
  // Raised without a backend too, so listeners still get the line.
  recorded.Raise(line);
}

void AnalyticsManager::RecordLevelStart(int levelNum) {
  Record("ls", levelNum);
}
void AnalyticsManager::RecordLevelFail(int levelNum) {
  Record("lf", levelNum);
}
void AnalyticsManager::RecordLevelComplete(int levelNum) {
  Record("lc", levelNum);
}
void AnalyticsManager::RecordLevelSkip(int levelNum) {
  Record("lsk", levelNum);
}
void AnalyticsManager::RecordLevelQuit(int levelNum) {
  Record("lq", levelNum);
}
void AnalyticsManager::RecordExtraChance(int levelNum) {
  Record("ec", levelNum);
}
void AnalyticsManager::RecordRestart(int levelNum) {
  Record("re", levelNum);
}
void AnalyticsManager::RecordHint(int levelNum) {
  // Hint, shuffle and undo pass true, which makes their lines one field longer than the others.
  Record("gh", levelNum, true);
}
void AnalyticsManager::RecordShuffle(int levelNum) {
  Record("gs", levelNum, true);
}
void AnalyticsManager::RecordUndo(int levelNum) {
  Record("gu", levelNum, true);
}

}  // namespace kelvo
