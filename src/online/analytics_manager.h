#pragma once
// The gameplay log: turns what the player does in a level into one event line each and hands
// the line to the backend client, which keeps and uploads it.
#include <string>

#include "online/user_api_data.h"
#include "platform/core/engine.h"
#include "platform/core/event.h"

namespace kelvo {

class AnalyticsManager : public Component {
 public:
  // Every line as it is recorded; tools and tests watch the log through it.
  Event<std::string> recorded;

  void OnDestroy() override;

  void RecordLevelStart(int levelNum);
  void RecordLevelFail(int levelNum);
  void RecordLevelComplete(int levelNum);
  void RecordLevelSkip(int levelNum);
  void RecordLevelQuit(int levelNum);
  void RecordExtraChance(int levelNum);
  void RecordRestart(int levelNum);
  void RecordHint(int levelNum);
  void RecordShuffle(int levelNum);
  void RecordUndo(int levelNum);

  // "0:<user id>:<code>:[<referred count>:]<level>" for the account (none yet: id 0).
  static std::string Line(const UserApiData* user, const std::string& code, int levelNum,
                          bool withReferred);

 private:
  void Record(const std::string& code, int levelNum, bool withReferred = false);
};

}  // namespace kelvo
