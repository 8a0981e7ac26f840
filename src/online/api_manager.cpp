/*
 * Keeps the account record on disk, builds and sends its authenticated requests, and applies the
 * token and progress replies. Init has to run first, because it creates the HTTP client and loads
 * the record that every credential is built from. Update then polls that client, and the token
 * handlers drop a reply whose captured id no longer matches the record. A good reply goes through
 * a Parse method, which changes the record, saves it and raises events. A fresh token also
 * releases work that was waiting for one, while failed token requests go through ScheduleRetry or
 * fall back from the refresh token to the password.
 */
#include "online/api_manager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "online/api_records.h"
#include "platform/core/json_read.h"
#include "platform/core/log.h"
#include "platform/services/base64.h"
#include "platform/services/files.h"
#include "platform/services/kept_file.h"
#include "platform/services/prefs.h"
#include "platform/services/secrets.h"
#include "state/build_settings.h"
#include "state/game_events.h"
#include "state/progress.h"
#include "state/toast.h"

namespace kelvo {

ApiManager::ApiManager() = default;
ApiManager::~ApiManager() = default;

void ApiManager::Awake() {
  Init();
}

void ApiManager::Start() {
  // Work that an earlier run left undone carries on: a takeover that did not get its answer,
  // and a backup that did not reach the backend.
  if (takeoverPending && user.id != 0) {
    Invoke("GetTokenAndUserData", 1, [this] { GetTokenAndUserData(); });
  } else if (backupPending && user.id != 0) {
    // Reached only when no takeover is open, so a pending backup cannot go out ahead of the
    // account's own progress.
    Invoke("ResendBackup", 10, [this] { ResendBackup(); });
  }
}

void ApiManager::Update() {
  if (http_) http_->Poll();
}

// Timers and response handlers capture this, so both are stopped before the object goes away. The
// object is withdrawn under both types, OnlineAccount and ApiManager.
void ApiManager::OnDestroy() {
  CancelInvoke();
  if (http_) http_->AbortAll();
  engine().Withdraw<OnlineAccount>(this);
  engine().Withdraw(this);
}

void ApiManager::OnApplicationQuit() {
  CancelInvoke();
  if (http_) http_->AbortAll();
  if (userUnsaved_) SaveUser();
}

void ApiManager::OnApplicationPause(bool paused) {
  // Going to the background saves only when analytics lines are still unwritten; coming back
  // (paused false) writes nothing.
  if (paused && userUnsaved_) SaveUser();
}

int ApiManager::Referrals(const Engine& engine) {
  const ApiManager* api = engine.Service<ApiManager>();
  return api ? api->user.referredTo : 0;
}

std::string ApiManager::UserFilePath() {
  return DataFolderPath() + "/" + _uad;
}

// There is no separator here: a folder /x/data gives /x/datauad.save, where UserFilePath gives
// /x/data/uad.save.
std::string ApiManager::OldUserFilePath() {
  return DataFolderPath() + _uad;
}

namespace {
// The credential members as one secret.
std::string SecretOf(const UserApiData& u) {
  // The JSON object keeps its keys sorted, so equal credentials always give equal text. SaveUser
  // relies on that when it compares the result with storedSecret_.
  return nlohmann::json{
      {"password", u.password}, {"token", u.token}, {"refreshToken", u.refreshToken}}
      .dump();
}
}  // namespace

void ApiManager::Init() {
  HttpOptions options;
  options.caFile = Settings().caFile;
  http_ = std::make_unique<HttpClient>(options);
  secrets_ = SecretStore::OpenDesktop();

  Prefs& prefs = Prefs::Instance();
  savedInGameServices = prefs.GetInt(_savedInGameServices) == 1;
  backupPending = prefs.GetInt(_backupPending) == 1;
  takeoverPending = prefs.GetInt(_takeoverPending) == 1;
  analyticsDropped = prefs.GetInt(_analyticsDropped);

  // The record starts from defaults and is replaced only after a full decode, so a missing or
  // unreadable file leaves a blank account with id 0.
  user = UserApiData{};
  const std::string path = UserFilePath();
  // Earlier builds kept the file beside the folder, its name glued to the folder's.
  MoveKeptFile(OldUserFilePath(), path);
  // A broken file is kept aside for a look; its last good copy, if any, takes its place.
  ReadKeptFile(path, [this](std::span<const std::uint8_t> bytes) -> Result<void> {
    auto decoded = UserApiData::Decode(bytes);
    if (!decoded) return Failure{decoded.Error()};
    user = std::move(decoded).Value();
    return {};
  });
  // A file with the credentials in plain form is read as it is; otherwise they are in the
  // secret store.
  if (secrets_ && user.password.empty() && user.token.empty() && user.refreshToken.empty()) {
    // The file path is the lookup key, the same one SaveUser stores under. When the file held
    // plain credentials this block is skipped and storedSecret_ stays empty, so the next SaveUser
    // tries to move them into the store.
    if (auto secret = secrets_->Lookup(path)) {
      // With exceptions off, text that does not parse gives a discarded value. That is not an
      // object, so the credentials simply stay empty.
      auto j = nlohmann::json::parse(*secret, nullptr, false);
      if (j.is_object()) {
        JsonFields fields(j, "the account's secret");
        user.password = fields.String("password");
        user.token = fields.String("token");
        user.refreshToken = fields.String("refreshToken");
        storedSecret_ = *secret;
      }
    }
  }
  // Needs the loaded record and the stored drop count: a file holding more lines than the bound is
  // cut here.
  TrimAnalytics();

  // Started even when no referrer is set: UpdateUserReference returns at once until there is one,
  // so a code entered later is picked up by this run.
  if (!user.referred)
    InvokeRepeating("UpdateUserReference", 10, 180, [this] { UpdateUserReference(); });
  InvokeRepeating("GetReferData", 20, 180, [this] { GetReferData(); });
  if (!savedInGameServices)
    InvokeRepeating("SaveToGameServices", 60, 180, [this] { SaveToGameServices(); });
}

// Tries the secret store first, because its outcome decides what the file holds. If there is no
// store or it refuses, the credentials are encoded into the file instead, so they are not lost.
void ApiManager::SaveUser(KeptCommit commit) {
  // Credentials the secret store holds stay out of the file.
  bool inSecrets = false;
  if (secrets_) {
    const std::string secret = SecretOf(user);
    // An unchanged secret short-circuits the Store call, so frequent saves of analytics lines do
    // not rewrite the secret.
    if (secret == storedSecret_ || secrets_->Store(UserFilePath(), "Kelvo account", secret)) {
      storedSecret_ = secret;
      inSecrets = true;
    }
  }
  WriteKeptFile(UserFilePath(), user.Encode(!inSecrets), commit);
  userUnsaved_ = false;
}

std::string ApiManager::TokenCredential() const {
  return "Bearer " + user.token;
}

std::string ApiManager::RefreshCredential() const {
  return "Refresh " + user.refreshToken;
}

std::string ApiManager::BasicUserCredential() const {
  return "Basic " + Base64Encode(WriteBasicCredential(user.id, Settings().gameName, user.password));
}

void ApiManager::Send(const std::string& method, const std::string& path,
                      const std::string& credential, const std::string* jsonBody,
                      HttpClient::Handler handler) {
  HttpRequest request(method, Settings().apiBaseUrl + path);
  request.AddHeader("token", Settings().apiToken);
  request.AddHeader("Authorization", credential);
  // A null body leaves out the Content-Type too, as the token requests do.
  if (jsonBody) {
    request.SetHeader("Content-Type", "application/json; charset=UTF-8");
    request.SetBody(*jsonBody);
  }
  http_->Send(request, std::move(handler));
}

void ApiManager::RaiseResult(const std::string& message, bool success, bool asked) {
  backupRestoreResult.Raise(message, success);
  if (asked && !UserPanelOpen()) Tell(message);
}

bool ApiManager::UserPanelOpen() const {
  GameEvents* gameEvents = engine().Service<GameEvents>();
  // Without a GameEvents service the panel counts as closed, so a player who asked still gets the
  // toast.
  return gameEvents && std::find(gameEvents->panelTypes.begin(), gameEvents->panelTypes.end(),
                                 PanelType::User) != gameEvents->panelTypes.end();
}

void ApiManager::Tell(const std::string& message) {
  Toast::Show(engine(), message);
}

namespace {
std::string RetryNote(std::optional<float> wait) {
  if (!wait) return " Please try again later.";
  const int seconds = static_cast<int>(*wait);
  // Whole minutes, rounded down: 90 gives "90 s", 120 gives "2 min" and 150 also gives "2 min".
  return seconds < 120 ? " Trying again in " + std::to_string(seconds) + " s."
                       : " Trying again in " + std::to_string(seconds / 60) + " min.";
}
}  // namespace

std::string ApiManager::FailureReason(const HttpResponse& r) {
  if (!r.finished) return noConnection;
  return r.status == 429 ? "The server is busy." : "The server had a problem.";
}

void ApiManager::TellRetry(bool asked, std::optional<float> wait, const std::string& what) {
  if (asked) Tell(what + RetryNote(wait));
}

void ApiManager::RaiseRetry(bool asked, const std::string& message, std::optional<float> wait,
                            const std::string& reason) {
  // The player watching the account panel reads why and when on its strip; otherwise the
  // strip keeps its text and the player who asked gets a toast.
  if (asked && UserPanelOpen()) return backupRestoreResult.Raise(reason + RetryNote(wait), false);
  backupRestoreResult.Raise(message, false);
  TellRetry(asked, wait, reason);
}

std::optional<float> ApiManager::RetryWait(int failures, float step) {
  // With a step of 30 the waits run 30, 60, 90, 120, 150, 180. With 120 they run 120, 240, 360,
  // 480, 600, and the sixth, 720, is capped at 600. The seventh failure gets none. A count of 0 is
  // treated as 1.
  if (failures > kMaxRetries) return std::nullopt;
  return std::min(step * static_cast<float>(std::max(failures, 1)), kRetryCap);
}

std::optional<float> ApiManager::ScheduleRetry(const std::string& name, int& failures, float step,
                                               std::function<void()> run) {
  // The caller's counter is raised in place, so each caller must zero it on success or the next
  // failure starts with a longer wait.
  auto wait = RetryWait(++failures, step);
  if (wait) {
    Invoke(name, *wait, std::move(run));
  } else {
    // Starting again from zero gives the next trigger a full set of retries.
    failures = 0;
    LogWarning(name + ": no more retries until the next try starts afresh");
  }
  return wait;
}

// --- applying responses ---

bool ApiManager::ParseTokenData(const std::string& body, bool newUser) {
  auto data = ReadTokenDataResponse(body);
  // A reply without a token is no token reply, whatever its status said.
  if (!data || data->token.empty() || (newUser && data->id <= 0)) return false;
  user.token = data->token;
  user.refreshToken = data->refresh_token;
  // The id is taken only at registration; a token reply for an existing account leaves it alone.
  if (newUser) user.id = data->id;
  SaveUser();
  signInSuccess.Raise();
  accountChanged.Raise();
  // Comes after the new token is in the record, because a resend builds its Authorization header
  // from user.token.
  OnTokenStored();
  return true;
}

bool ApiManager::ParseTokenUserData(const std::string& body) {
  auto data = ReadTokenUserDataResponse(body);
  if (!data || !data->token || data->token->token.empty()) return false;
  user.token = data->token->token;
  user.refreshToken = data->token->refresh_token;
  // A false from here on leaves the new token in memory, but the events and the save below are not
  // reached.
  if (!data->user) return false;
  user.referredTo = data->user->referred_to;
  user.referred = data->user->referred;
  if (!data->user->gamedata) return false;
  // Empty data means there is no progress to load and still counts as success, whereas a reply
  // without gamedata fails.
  if (!data->user->gamedata->data.empty()) {
    auto bytes = Base64Decode(data->user->gamedata->data);
    if (!bytes) return false;
    if (Progress* progress = engine().Service<Progress>()) progress->UpdateGameData(*bytes);
  }
  signInSuccess.Raise();
  accountChanged.Raise();
  if (GameEvents* gameEvents = engine().Service<GameEvents>())
    gameEvents->ReferrerKnown.Raise(user.referred);
  SaveUser();
  return true;
}

// Works like ParseTokenUserData for a reply without a token, so it raises neither signInSuccess
// nor accountChanged. replaceLevel chooses RestoreGameData over UpdateGameData.
bool ApiManager::ParseGameData(const std::string& body, bool replaceLevel) {
  auto data = ReadGameDataResponse(body);
  if (!data) return false;
  user.referredTo = data->referred_to;
  user.referred = data->referred;
  if (!data->gamedata) return false;
  if (!data->gamedata->data.empty()) {
    auto bytes = Base64Decode(data->gamedata->data);
    if (!bytes) return false;
    if (Progress* progress = engine().Service<Progress>())
      replaceLevel ? progress->RestoreGameData(*bytes) : progress->UpdateGameData(*bytes);
  }
  if (GameEvents* gameEvents = engine().Service<GameEvents>())
    gameEvents->ReferrerKnown.Raise(user.referred);
  SaveUser();
  return true;
}

// --- token upkeep ---

void ApiManager::GetToken() {
  // A direct call replaces a scheduled retry, which would otherwise send a second request later.
  CancelInvoke("GetToken");
  if (user.id == 0) return;
  const int id = user.id;
  Send("POST", "/api/user/token", BasicUserCredential(), nullptr,
       [this, id](const HttpResponse& r) { OnTokenResponse(r, id); });
}

void ApiManager::OnTokenResponse(const HttpResponse& r, int id) {
  // An answer for an account this device no longer holds changes nothing.
  if (id != user.id) return;
  // A successful status whose body holds no usable token counts as a failure and is retried.
  if (r.IsSuccess() && ParseTokenData(r.body, false)) {
    tokenFailures_ = 0;
    Log("Success ==> TOKEN GENERATED");
    return;
  }
  Log("Error");
  ScheduleRetry("GetToken", tokenFailures_, kTokenRetryStep, [this] { GetToken(); });
}

void ApiManager::GetTokenWithRefreshToken() {
  CancelInvoke("GetTokenWithRefreshToken");
  if (user.id == 0) return;
  if (user.refreshToken.empty()) {
    GetToken();
    return;
  }
  const int id = user.id;
  Send("POST", "/api/user/token", RefreshCredential(), nullptr,
       [this, id](const HttpResponse& r) { OnTokenWithRefreshTokenResponse(r, id); });
}

// No answer, or a 429, says nothing about the refresh token, so the same request is retried with
// it. Other outcomes, such as a 401, a 500 or a 200 without a token, go to the password at once.
void ApiManager::OnTokenWithRefreshTokenResponse(const HttpResponse& r, int id) {
  if (id != user.id) return;
  auto retry = [this] {
    ScheduleRetry("GetTokenWithRefreshToken", refreshFailures_, kTokenRetryStep,
                  [this] { GetTokenWithRefreshToken(); });
  };
  if (!r.finished) {
    Log("Error");
    retry();
  } else if (r.status == 429) {
    Log("=====> TOO MANY REQUESTS");
    retry();
  } else if (r.status == 200 && ParseTokenData(r.body, false)) {
    refreshFailures_ = 0;
    Log("Success ==> TOKEN GENERATED");
  } else {
    // GetToken counts its own failures in tokenFailures_, so this count ends here.
    refreshFailures_ = 0;
    // A refused refresh token (or a reply that does not read) goes back to the password.
    GetToken();
  }
}

void ApiManager::OnTokenStored() {
  if (takeoverPending) return;  // the takeover's own answer decides what follows
  // Only what asked for this token goes: a token got for anything else resends nothing, so a
  // backend that refuses the account cannot keep a resend going.
  if (backupWaitsForToken_) ResendBackup();
  // Checked separately from the backup, so one token can release both.
  if (analyticsWaitsForToken_) SendAnalytics();
}

}  // namespace kelvo
