// The analytics upload and the referral requests.
#include <utility>

#include "online/api_manager.h"
#include "online/api_records.h"
#include "online/referral_link.h"
#include "platform/core/log.h"
#include "platform/services/prefs.h"
#include "state/build_settings.h"
#include "state/game_events.h"

namespace kelvo {

void ApiManager::UpdateAnalyticsData(const std::string& line) {
  user.analyticsData.push_back(line);
  // At most four lines are lost if the game is killed. At the bound the list keeps its
  // length, so there every fifth line dropped counts instead.
  const bool full = TrimAnalytics();
  if (full ? analyticsDropped % 5 == 0 : user.analyticsData.size() % 5 == 0) {
    SaveUser(KeptCommit::Written);  // the level's end puts it on the disk
  } else {
    userUnsaved_ = true;  // stored at the latest when the app quits or goes to the background
  }
  if (user.analyticsData.size() < static_cast<std::size_t>(kAnalyticsBatch)) return;
  if (user.id == 0 || user.token.empty()) {
    analyticsWaitsForToken_ = true;
    return;
  }
  // A new upload starts a fresh round of retries.
  if (analyticsInFlight_ == 0) {
    analyticsFailures_ = 0;
    analyticsRefused_ = false;
  }
  SendAnalytics();
}

// Holds both lists together to kMaxAnalyticsLines and returns whether a line was dropped. Lines in
// savinAnalyticsData are the older ones, so they go first.
bool ApiManager::TrimAnalytics() {
  int dropped = 0;
  while (user.analyticsData.size() + user.savinAnalyticsData.size() > kMaxAnalyticsLines) {
    auto& oldest = user.savinAnalyticsData.empty() ? user.analyticsData : user.savinAnalyticsData;
    // The erased line was part of the upload under way. The count lets the answer handler erase
    // fewer lines, or it would remove some that were never sent.
    if (&oldest == &user.savinAnalyticsData && analyticsInFlight_ > 0) ++droppedWhileSending_;
    oldest.erase(oldest.begin());
    ++dropped;
  }
  if (dropped == 0) return false;
  analyticsDropped += dropped;
  droppedUnsaved_ += dropped;
  Prefs& prefs = Prefs::Instance();
  // With 10 dropped and reported so far, single drops 11 to 14 only update the value in prefs; the
  // 15th saves it and logs five lines.
  prefs.SetInt(_analyticsDropped, analyticsDropped);
  // A line at a time at the bound: stored (and told) with every fifth, like the lines.
  if (dropped == 1 && analyticsDropped % 5 != 0) return true;
  prefs.Save();
  LogWarning("Analytics: dropped " + std::to_string(droppedUnsaved_) + " oldest lines (" +
             std::to_string(analyticsDropped) + " in all)");
  droppedUnsaved_ = 0;
  return true;
}

void ApiManager::SendAnalytics() {
  // One upload at a time: the next one carries whatever this one leaves unacknowledged.
  if (user.id == 0 || user.token.empty() || analyticsInFlight_ > 0) return;
  CancelInvoke("ResendAnalytics");
  analyticsWaitsForToken_ = false;
  auto& sending = user.savinAnalyticsData;
  sending.insert(sending.end(), user.analyticsData.begin(), user.analyticsData.end());
  user.analyticsData.clear();
  if (sending.empty()) return;
  std::string joined;
  for (std::size_t i = 0; i < sending.size(); ++i) joined += (i ? "|" : "") + sending[i];
  const std::string body = WriteDataUpdateStruct("analytics", joined);
  const int id = user.id;
  const std::size_t sent = sending.size();
  analyticsInFlight_ = 1;
  droppedWhileSending_ = 0;
  Send("PUT", "/api/user/" + std::to_string(user.id), TokenCredential(), &body,
       [this, id, sent](const HttpResponse& r) { OnAnalyticsDataResponse(r, id, sent); });
  SaveUser();
}

void ApiManager::OnAnalyticsDataResponse(const HttpResponse& r, int id, std::size_t sent) {
  analyticsInFlight_ = 0;
  if (id != user.id) return;
  const bool refused = r.finished && (r.status == 401 || r.status == 403);
  if (r.finished && r.status == 200 && IsAnalyticsReceipt(r.body, id, sent)) {
    // Only what this upload carried: lines trimmed meanwhile were among them.
    auto& lines = user.savinAnalyticsData;
    const std::size_t done = std::min(lines.size(), sent - std::min(sent, droppedWhileSending_));
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(done));
    analyticsFailures_ = 0;
    analyticsRefused_ = false;
    SaveUser();
    Log("Success ==> ANALYTICS DATA UPLOADED");
  } else if (refused && !analyticsRefused_) {
    // Once: a new token, and the lines go once more with it.
    analyticsRefused_ = true;
    analyticsWaitsForToken_ = true;
    GetTokenWithRefreshToken();
  } else if (refused) {
    // Refused again with a fresh token: the lines stay for the next upload.
    analyticsRefused_ = false;
    Log("Analytics upload refused twice: the lines wait for the next upload");
  } else {
    if (r.finished && r.status == 429) Log("Too Many Request");
    ScheduleRetry("ResendAnalytics", analyticsFailures_, kRetryStep, [this] { SendAnalytics(); });
  }
}

// --- referrals ---

std::string ApiManager::MenuShareText() const {
  const BuildSettings& s = Settings();
  // Without an id there is no account to credit, so the plain store page is shared.
  if (user.id == 0) return s.storePageUrl;
  return ReferralShareText({s.dynamicLinkHost, s.deepLinkHost, s.appPackageId}, user.id, true);
}

void ApiManager::ReferredByUser(int refBy) {
  // Nobody refers themselves: the backend would refuse it at every poll.
  if (refBy == 0 || user.referred || refBy == user.id) return;
  user.referredBy = refBy;
  SaveUser();
  UpdateUserReference();
}

void ApiManager::SendReferralCode(int refBy) {
  if (refBy == user.id) return Tell(ownCode);
  if (user.referred) return Tell(codeAccepted);  // the backend has one already
  if (user.id == 0 || user.token.empty()) {
    ReferredByUser(refBy);
    return Tell(codeAfterSignIn);
  }
  codeAsked_ = true;
  ReferredByUser(refBy);
}

void ApiManager::UpdateUserReference() {
  if (user.referred || user.referredBy == 0 || user.token.empty() || user.id == 0) return;
  const int id = user.id;
  Send("POST", "/api/user/refer/" + std::to_string(user.referredBy), TokenCredential(), nullptr,
       [this, id](const HttpResponse& r) { OnUserReferredResponse(r, id); });
}

void ApiManager::OnUserReferredResponse(const HttpResponse& r, int id) {
  if (id != user.id) return;
  const bool asked = std::exchange(codeAsked_, false);
  if (!r.finished) {
    if (asked) Tell(std::string(noConnection) + " " + codeLater);
  } else if (r.status == 200) {
    user.referred = true;
    ParseTokenData(r.body, false);
    if (GameEvents* gameEvents = engine().Service<GameEvents>())
      gameEvents->ReferrerKnown.Raise(user.referred);
    CancelInvoke("UpdateUserReference");
    if (asked) Tell(codeAccepted);
    Log("Success ==> REFFERED BY USER");
  } else if (r.status == 400 || r.status == 404) {
    // A referrer the backend will never take (unknown, or this player): forgotten, so the
    // repeating run stops sending it.
    user.referredBy = 0;
    SaveUser();
    if (asked) Tell(r.status == 404 ? unknownCode : codeRefused);
  } else {
    if (r.status == 401 || r.status == 403) GetTokenWithRefreshToken();
    if (asked) Tell(codeLater);
  }
}

void ApiManager::GetReferData() {
  if (user.id == 0 || user.token.empty()) return;
  const int id = user.id;
  Send("GET", "/api/user/" + std::to_string(user.id) + "/ref", TokenCredential(), nullptr,
       [this, id](const HttpResponse& r) { OnGetReferDataResponse(r, id); });
}

void ApiManager::OnGetReferDataResponse(const HttpResponse& r, int id) {
  if (id != user.id || !r.finished) return;
  if (r.status == 401 || r.status == 403) {
    GetTokenWithRefreshToken();
    return;
  }
  if (r.status != 200) return;
  auto data = ReadReferResponse(r.body);
  if (!data) return;
  if (data->referred_to > user.referredTo) {
    user.referredTo = data->referred_to;
    user.referred = data->referred;
  } else if (data->referred != user.referred) {
    user.referred = data->referred;
  } else {
    return;
  }
  SaveUser();
  if (GameEvents* gameEvents = engine().Service<GameEvents>()) {
    gameEvents->ReferralsChanged.Raise();
    gameEvents->ReferrerKnown.Raise(user.referred);
  }
  Log("Success ==> REFFERED BY USER SAVED");
}

}  // namespace kelvo
