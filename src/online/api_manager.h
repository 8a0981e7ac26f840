#pragma once
// The backend client. It owns the account record and its file uad.save, builds the
// authenticated requests of the nine endpoints, applies their answers to the record and keeps
// the access token usable. Requests go through the platform's HTTPS client, which this
// manager drives once a frame; every answer is handled on the game thread.
//
// Beyond the plain flows it keeps five promises: one registration at a time; an account taken
// over from the saved game is never overwritten by a backup before its own progress has come
// back; a backup counts as delivered only on the backend's receipt, and one that did not reach
// the backend is sent again (the flag survives a restart); every retry has a growing wait and
// a bound, and a refused credential is refreshed once and the request resent once; and the
// unsent analytics lines never grow past kMaxAnalyticsLines.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/user_api_data.h"
#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/services/http.h"
#include "platform/services/kept_file.h"
#include "state/online_account.h"

namespace kelvo {

class SecretStore;

class ApiManager : public Component, public OnlineAccount {
 public:
  static constexpr const char* _uad = "uad.save";
  static constexpr const char* _savedInGameServices = "gpgs_save";
  // Our own flags, in the preference store beside "gpgs_save".
  static constexpr const char* _backupPending = "api_backup_pending";
  static constexpr const char* _takeoverPending = "api_takeover_pending";
  static constexpr const char* _analyticsDropped = "api_analytics_dropped";

  static constexpr const char* backupSuccess = "Success : Data BackUp Successful";
  static constexpr const char* restoreSuccess = "Success : Data Restore Successful";
  static constexpr const char* backupFail = "Failed : Unable to BackUp Data";
  static constexpr const char* restoreFail = "Failed : Unable to Restore Data";
  static constexpr const char* tooManyRequests = "Too Many Requests. Try Again Later.";
  static constexpr const char* serverError = "Server Error. Try Again Later.";
  // What the player is told of the actions they started, beside the texts above.
  static constexpr const char* signingIn = "Signing in...";
  static constexpr const char* signedIn = "Signed in";
  static constexpr const char* noConnection = "No connection to the server.";
  static constexpr const char* signInRefused = "The server did not sign you in.";
  static constexpr const char* backingUp = "Backing up...";
  static constexpr const char* restoring = "Restoring...";
  static constexpr const char* ownCode = "That is your own code: share it with a friend.";
  static constexpr const char* unknownCode = "No player has that code.";
  static constexpr const char* codeRefused = "That code cannot be used.";
  static constexpr const char* codeAccepted = "Code accepted. Thank you!";
  static constexpr const char* codeLater = "The code will be sent when the server answers.";
  static constexpr const char* codeAfterSignIn = "The code will be sent once you are signed in.";

  // Both lists together; the oldest lines go first.
  static constexpr std::size_t kMaxAnalyticsLines = 1000;
  static constexpr int kAnalyticsBatch = 100;
  // Waits between retries grow by a step per failure in a row, up to the cap; after
  // kMaxRetries the work waits for its next trigger (a player's action, a new token, the
  // next start).
  static constexpr float kRetryStep = 30;
  static constexpr float kTokenRetryStep = 120;  // token and registration requests
  static constexpr float kRetryCap = 600;
  static constexpr int kMaxRetries = 6;

  UserApiData user;
  bool savedInGameServices = false;
  int takeoverFailures = 0;  // failed takeover attempts since the last success
  bool backupPending = false;
  bool takeoverPending = false;
  int analyticsDropped = 0;  // lines dropped because the lists were full, ever

  Event<> accountChanged;  // its id, tokens or referral state: what the account panel shows
  Event<> signInSuccess;
  // The outcome of a backup or a restore: what the account panel says, and whether it worked.
  Event<std::string, bool> backupRestoreResult;
  // A restore the player asked for found a backup behind this device (levels completed here,
  // in the backup): it waits for ConfirmRestore or CancelRestore.
  Event<int, int> restoreBehind;

  ApiManager();
  ~ApiManager() override;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;
  void OnApplicationPause(bool paused) override;

  void Init();
  void SaveUser(KeptCommit commit = KeptCommit::Synced);
  // The data folder path with "uad.save" appended directly: the file lies beside the folder.
  static std::string UserFilePath();  // the data folder's uad.save
  // Where builds before this one wrote it: the folder's path with "uad.save" glued on.
  static std::string OldUserFilePath();

  std::string TokenCredential() const;
  std::string RefreshCredential() const;
  std::string BasicUserCredential() const;

  // Apply a response body; false when it does not read or a step fails (later steps skipped).
  bool ParseTokenData(const std::string& body, bool newUser);
  bool ParseTokenUserData(const std::string& body);
  bool ParseGameData(const std::string& body, bool replaceLevel = false);

  void GetToken();
  void GetTokenWithRefreshToken();

  // The actions a player starts; each ends in something the player is told.
  void SignIn();
  void BackupByPlayer();
  void RestoreByPlayer();
  void ConfirmRestore();
  void CancelRestore();
  static constexpr const char* restoreCancelled = "Restore cancelled: your progress stays.";
  void SendReferralCode(int refBy);
  // Why the account has no id yet, for the account panel.
  std::string SignInState() const;

  // Account, backup and restore.
  void RegisterNewUser() override;
  static std::string GenerateRandomAlphanumericString(int length);
  void TakeOverAccount(int id, const std::string& password) override;
  void GetTokenAndUserData();
  void GetUserData();
  void UpdateGameData(const std::vector<std::uint8_t>& data) override;
  void SaveToGameServices();
  void GameServicesSaved() override;

  // Analytics.
  void UpdateAnalyticsData(const std::string& line);

  // Referrals.
  // The referral link once the account has an id, the store page before.
  std::string MenuShareText() const override;
  void ReferredByUser(int refBy);
  void UpdateUserReference();
  void GetReferData();

  // The wait before the retry after this many failures in a row, or nothing once the retries
  // are spent.
  static std::optional<float> RetryWait(int failures, float step = kRetryStep);
  // Players this player has referred; none without a backend client.
  static int Referrals(const Engine& engine);

  HttpClient& http() { return *http_; }
  bool registering() const { return registering_; }

 private:
  // Sends a request of the given endpoint path with the credential; the handler gets the answer.
  void Send(const std::string& method, const std::string& path, const std::string& credential,
            const std::string* jsonBody, HttpClient::Handler handler);
  // A backup or restore result for the account panel; one the player asked for is told even
  // with the panel closed.
  void RaiseResult(const std::string& message, bool success, bool asked = false);
  bool UserPanelOpen() const;
  // A short notice over everything.
  void Tell(const std::string& message);
  // Tells the player, who asked for it, what failed and when it is tried again.
  void TellRetry(bool asked, std::optional<float> wait, const std::string& what);
  // A backup or restore result (`message`) that is tried again after `wait`.
  void RaiseRetry(bool asked, const std::string& message, std::optional<float> wait,
                  const std::string& reason);
  // Why a request failed, in a player's words.
  static std::string FailureReason(const HttpResponse& r);

  void OnNewUserRegistered(const HttpResponse& r, const std::string& password);
  void OnTokenResponse(const HttpResponse& r, int id);
  void OnTokenWithRefreshTokenResponse(const HttpResponse& r, int id);
  void OnTokenUserDataResponse(const HttpResponse& r, int id);
  void OnUserDataResponse(const HttpResponse& r, int id);
  void OnGameDataResponse(const HttpResponse& r, int id, int seq);
  void OnAnalyticsDataResponse(const HttpResponse& r, int id, std::size_t sent);
  void OnUserReferredResponse(const HttpResponse& r, int id);
  void OnGetReferDataResponse(const HttpResponse& r, int id);

  void SendAnalytics();
  // Drops the oldest lines past the bound; true when it dropped any.
  bool TrimAnalytics();
  // A token has just been stored: what waited for one goes out.
  void OnTokenStored();
  void SetBackupPending(bool pending);
  void SetTakeoverPending(bool pending);
  void SendBackup(const std::vector<std::uint8_t>& data);
  void ResendBackup();
  // Schedules the named retry after `failures` (counted up here) failures in a row; its wait,
  // or nothing once the retries are spent, and the count starts again.
  std::optional<float> ScheduleRetry(const std::string& name, int& failures, float step,
                                     std::function<void()> run);

  std::unique_ptr<HttpClient> http_;
  std::unique_ptr<SecretStore> secrets_;
  std::string storedSecret_;  // what the secret store holds, to skip rewriting it
  bool registering_ = false;
  bool signInAsked_ = false;  // the player pressed SIGN IN and waits for its outcome
  bool backupAsked_ = false, restoreAsked_ = false, codeAsked_ = false;
  std::string heldRestore_;  // the backup's reply while the player decides
  int registerFailures_ = 0;
  int tokenFailures_ = 0;
  int refreshFailures_ = 0;
  int backupFailures_ = 0;
  int backupSeq_ = 0;
  // A backup, or an upload, that a refused credential sent for a new token: the token sends it
  // once more; a second refusal ends the attempt.
  bool backupWaitsForToken_ = false;
  bool backupRefused_ = false;
  bool analyticsWaitsForToken_ = false;
  bool analyticsRefused_ = false;
  int analyticsFailures_ = 0;
  int analyticsInFlight_ = 0;
  std::size_t droppedWhileSending_ = 0;  // unacknowledged lines trimmed during an upload
  int droppedUnsaved_ = 0;               // dropped since the count was last stored
  bool userUnsaved_ = false;             // lines recorded since uad.save was last written
};

}  // namespace kelvo
