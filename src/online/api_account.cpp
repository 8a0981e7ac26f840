// Registration, the account in the game-services saved game, takeover, backup and restore.
#include <utility>

#include "online/api_manager.h"
#include "online/api_records.h"
#include "platform/core/log.h"
#include "platform/services/base64.h"
#include "platform/services/prefs.h"
#include "platform/services/secure_random.h"
#include "state/game_services_account.h"
#include "state/progress.h"

namespace kelvo {

std::string ApiManager::GenerateRandomAlphanumericString(int length) {
  return SecureRandomString(length, "abcdefghijklmnopqrstuvwxyz0123456789");
}

void ApiManager::RegisterNewUser() {
  // One registration at a time: a second one could pair the first one's id with its password.
  if (user.id != 0 || registering_) return;
  CancelInvoke("RegisterNewUser");
  const std::string password = GenerateRandomAlphanumericString(12);
  // The credential is built from user.password, so it is set before Send; the handler's own copy
  // makes sure that the new id is paired with the password that was sent.
  user.password = password;
  registering_ = true;
  Send("POST", "/api/user", BasicUserCredential(), nullptr,
       [this, password](const HttpResponse& r) { OnNewUserRegistered(r, password); });
}

void ApiManager::SignIn() {
  if (user.id != 0) {
    signInSuccess.Raise();
    return Tell(signedIn);
  }
  signInAsked_ = true;
  registerFailures_ = 0;  // the player's press starts a fresh round of retries
  Tell(signingIn);
  RegisterNewUser();
  accountChanged.Raise();
}

std::string ApiManager::SignInState() const {
  if (user.id != 0) return std::to_string(user.id);
  if (registering_) return signingIn;
  return "Not signed in";
}

void ApiManager::OnNewUserRegistered(const HttpResponse& r, const std::string& password) {
  registering_ = false;
  // An account taken over while this was under way stays.
  if (user.id != 0) return;
  user.password = password;
  const bool asked = std::exchange(signInAsked_, false);
  if (r.IsSuccess() && ParseTokenData(r.body, true)) {
    registerFailures_ = 0;
    if (asked) Tell(signedIn);
    SaveToGameServices();
    Log("Success ==> REGISTERED NEW USER");
    return;
  }
  Log("Error ==> NOT REGISTERED NEW USER");
  TellRetry(asked,
            ScheduleRetry("RegisterNewUser", registerFailures_, kTokenRetryStep,
                          [this] { RegisterNewUser(); }),
            r.finished ? signInRefused : noConnection);
  accountChanged.Raise();
}

void ApiManager::SaveToGameServices() {
  if (auto* services = engine().Service<GameServicesAccount>(); services && user.id != 0)
    services->SaveDataToCloud(user.id, user.password);
}

void ApiManager::GameServicesSaved() {
  Prefs& prefs = Prefs::Instance();
  prefs.SetInt(_savedInGameServices, 1);
  prefs.Save();
  savedInGameServices = true;
  CancelInvoke("SaveToGameServices");
}

// Stored at once on a change, so that a run which ends before the backend answers leaves the flag
// for Start to find.
void ApiManager::SetBackupPending(bool pending) {
  if (backupPending == pending) return;
  backupPending = pending;
  Prefs& prefs = Prefs::Instance();
  prefs.SetInt(_backupPending, pending ? 1 : 0);
  prefs.Save();
}

void ApiManager::SetTakeoverPending(bool pending) {
  if (takeoverPending == pending) return;
  takeoverPending = pending;
  Prefs& prefs = Prefs::Instance();
  prefs.SetInt(_takeoverPending, pending ? 1 : 0);
  prefs.Save();
}

void ApiManager::TakeOverAccount(int id, const std::string& password) {
  if (id == 0 || id == user.id) return;
  CancelInvoke("SaveToGameServices");
  CancelInvoke("RegisterNewUser");
  user.id = id;
  user.password = password;
  // The old account's tokens would act for the wrong account.
  user.token.clear();
  user.refreshToken.clear();
  takeoverFailures = 0;
  SetTakeoverPending(true);
  SaveUser();
  GetTokenAndUserData();
}

void ApiManager::GetTokenAndUserData() {
  if (user.id == 0) return;
  CancelInvoke("GetTokenAndUserData");
  // The handler carries the id it asked for, so an answer that arrives after a change of account
  // is dropped.
  const int id = user.id;
  Send("POST", "/api/user/token/data", BasicUserCredential(), nullptr,
       [this, id](const HttpResponse& r) { OnTokenUserDataResponse(r, id); });
}

void ApiManager::OnTokenUserDataResponse(const HttpResponse& r, int id) {
  if (id != user.id) return;
  const bool asked = std::exchange(restoreAsked_, false);
  // Spent retries leave the takeover pending for the next start or a press of RESTORE.
  auto retry = [this, asked, &r](const char* message) {
    RaiseRetry(asked, message,
               ScheduleRetry("GetTokenAndUserData", takeoverFailures, kRetryStep,
                             [this] { GetTokenAndUserData(); }),
               FailureReason(r));
  };
  if (!r.finished) {
    retry(serverError);
  } else if (r.status == 200) {
    if (!ParseTokenUserData(r.body)) {
      retry(serverError);
      return;
    }
    takeoverFailures = 0;
    RaiseResult(restoreSuccess, true, asked);
    SetTakeoverPending(false);
    // The adopted account's progress is merged in: from now on backups may go.
    backupWaitsForToken_ = backupPending;
    OnTokenStored();
  } else if (r.status == 401 || r.status == 403) {
    retry(restoreFail);
  } else if (r.status == 429) {
    retry(tooManyRequests);
  } else if (r.status >= 500) {
    retry(serverError);
  } else {
    RaiseResult(restoreFail, false, asked);
  }
}

void ApiManager::GetUserData() {
  if (user.id == 0) return;
  // Without a token the password request is used instead; it brings back a token and the user data
  // together.
  if (user.token.empty()) {
    GetTokenAndUserData();
    return;
  }
  const int id = user.id;
  Send("GET", "/api/user/" + std::to_string(user.id), TokenCredential(), nullptr,
       [this, id](const HttpResponse& r) { OnUserDataResponse(r, id); });
}

void ApiManager::RestoreByPlayer() {
  restoreAsked_ = true;
  GetUserData();
}

namespace {
// Levels completed on this device and in the backup a reply carries, when the device is ahead.
std::optional<std::pair<int, int>> DeviceAhead(const Engine& engine, const std::string& body) {
  const Progress* progress = engine.Service<Progress>();
  auto data = ReadGameDataResponse(body);
  if (!progress || !data || !data->gamedata || data->gamedata->data.empty()) return std::nullopt;
  auto bytes = Base64Decode(data->gamedata->data);
  auto record = bytes ? progress->DecodeCloudRecord(*bytes) : std::nullopt;
  const int here = progress->currentLevel - 1;
  if (!record || record->levelCompleted >= here) return std::nullopt;
  return std::pair{here, record->levelCompleted};
}
}  // namespace

void ApiManager::OnUserDataResponse(const HttpResponse& r, int id) {
  if (id != user.id) return;
  const bool asked = std::exchange(restoreAsked_, false);
  if (!r.finished) {
    RaiseResult(serverError, false, asked);
  } else if (r.status == 200 && asked && UserPanelOpen() && DeviceAhead(engine(), r.body)) {
    // The player decides whether the backup goes over the progress made since.
    const auto [here, backup] = *DeviceAhead(engine(), r.body);
    heldRestore_ = r.body;
    restoreBehind.Raise(here, backup);
  } else if (r.status == 200) {
    if (ParseGameData(r.body))
      RaiseResult(restoreSuccess, true, asked);
    else
      RaiseResult(serverError, false, asked);
  } else if (r.status == 401 || r.status == 403) {
    GetTokenWithRefreshToken();
    RaiseResult(restoreFail, false, asked);
  } else if (r.status == 429) {
    RaiseResult(tooManyRequests, false, asked);
  } else if (r.status >= 500) {
    RaiseResult(serverError, false, asked);
  } else {
    RaiseResult(restoreFail, false, asked);
  }
}

void ApiManager::ConfirmRestore() {
  if (heldRestore_.empty()) return;
  const std::string body = std::exchange(heldRestore_, {});
  if (ParseGameData(body, true))
    RaiseResult(restoreSuccess, true, true);
  else
    RaiseResult(serverError, false, true);
}

void ApiManager::CancelRestore() {
  if (heldRestore_.empty()) return;
  heldRestore_.clear();
  RaiseResult(restoreCancelled, true, true);
}

void ApiManager::BackupByPlayer() {
  backupAsked_ = true;
  if (Progress* progress = engine().Service<Progress>()) progress->BackupGameData();
}

void ApiManager::UpdateGameData(const std::vector<std::uint8_t>& data) {
  // A new backup starts a fresh round of retries.
  backupFailures_ = 0;
  backupRefused_ = false;
  CancelInvoke("ResendBackup");
  SendBackup(data);
}

void ApiManager::SendBackup(const std::vector<std::uint8_t>& data) {
  // Whatever happens below, this progress is not on the backend until its receipt says so.
  SetBackupPending(true);
  backupWaitsForToken_ = false;
  if (user.id == 0) {
    backupWaitsForToken_ = true;  // the registration's token sends it
    return;
  }
  if (takeoverPending) {
    // The adopted account's own progress has not come back yet: sending now would replace it.
    RaiseResult(backupFail, false, std::exchange(backupAsked_, false));
    return;
  }
  if (user.token.empty()) {
    backupWaitsForToken_ = true;
    GetToken();
    RaiseResult(backupFail, false, std::exchange(backupAsked_, false));
    return;
  }
  const int id = user.id;
  const int seq = ++backupSeq_;
  const std::string body = WriteDataUpdateStruct("gamedata", Base64Encode(data));
  Send("PUT", "/api/user/" + std::to_string(user.id), TokenCredential(), &body,
       [this, id, seq](const HttpResponse& r) { OnGameDataResponse(r, id, seq); });
}

void ApiManager::ResendBackup() {
  CancelInvoke("ResendBackup");
  const Progress* progress = engine().Service<Progress>();
  if (!backupPending || !progress) return;
  SendBackup(progress->EncodeCloudRecord());
}

void ApiManager::OnGameDataResponse(const HttpResponse& r, int id, int seq) {
  if (id != user.id) return;
  const bool receipt = r.finished && r.status == 200 && IsBackupReceipt(r.body, id);
  // Every backup carries the whole progress: only the latest one decides whether it arrived.
  if (seq != backupSeq_) {
    RaiseResult(receipt ? backupSuccess : backupFail, receipt);
    return;
  }
  const bool asked = std::exchange(backupAsked_, false);
  const bool refused = r.finished && (r.status == 401 || r.status == 403);
  if (receipt) {
    backupFailures_ = 0;
    backupRefused_ = false;
    CancelInvoke("ResendBackup");
    SetBackupPending(false);
    RaiseResult(backupSuccess, true, asked);
  } else if (refused && !backupRefused_) {
    // Once: a new token, and the backup goes once more with it, still on the player's behalf.
    backupRefused_ = true;
    backupWaitsForToken_ = true;
    backupAsked_ = asked;
    GetTokenWithRefreshToken();
    if (!asked) RaiseResult(backupFail, false);
  } else if (refused) {
    // Refused again with a fresh token: this try ends; the backup stays pending for the next.
    backupRefused_ = false;
    Log("Backup refused twice: it waits for the next backup");
    RaiseResult(backupFail, false, asked);
  } else {
    // No answer, a busy or broken server, or an answer that is no receipt: all retried alike.
    const bool busy = r.finished && r.status == 429;
    const bool known = !r.finished || r.status == 200 || r.status >= 500;
    RaiseRetry(
        asked,
        busy    ? tooManyRequests
        : known ? serverError
                : backupFail,
        ScheduleRetry("ResendBackup", backupFailures_, kRetryStep, [this] { ResendBackup(); }),
        FailureReason(r));
  }
}

}  // namespace kelvo
