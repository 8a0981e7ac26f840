/*
 * Signs the player in to the platform's game services and uses one saved game there to carry the
 * backend account between devices. A successful sign-in opens and reads that saved game: its bytes
 * are either a progress record, passed to Progress, or "id:password", handed to OnlineAccount.
 * When sign-in, opening or reading fails, or the content is unusable, a new backend user is
 * requested. Loading and saving share one open step, and isSaving and userData tell its callback
 * which of the two it serves. Loads, saves and score reports do nothing until the client is
 * authenticated.
 */
#include "state/game_services_account.h"

#include <cctype>
#include <chrono>
#include <cstdint>
#include <ctime>

#include "platform/core/log.h"
#include "platform/services/game_services_local.h"
#include "state/build_settings.h"
#include "state/game_constants.h"
#include "state/online_account.h"
#include "state/progress.h"
#include "state/save_records.h"

namespace kelvo {

namespace {
std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n\f\v");
  // Blank or empty text ends here, because substr from npos would throw.
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n\f\v");
  return s.substr(first, last - first + 1);
}

std::string UtcNowText() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  // gmtime_r fills the caller's own struct, so no static buffer is shared between threads.
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &utc);
  return text;
}
}  // namespace

void GameServicesAccount::Start() {
  if (!Settings().gameServicesFolder.empty())
    LocalGameServices::SetFolder(Settings().gameServicesFolder);
  GameServices& services = EnsureGameServices(engine());
  services.Activate(true, {Settings().leaderboardId});
  SignIn(true);
}

void GameServicesAccount::OnDestroy() {
  engine().Withdraw(this);
}

void GameServicesAccount::Register() {
  if (OnlineAccount* account = engine().Service<OnlineAccount>()) account->RegisterNewUser();
}

// Looked up on each use and not kept, so callers test for null every time, also in callbacks that
// run long after the request.
GameServices* GameServicesAccount::Services() const {
  return GameServices::Instance;
}

double GameServicesAccount::PlayedTimeNow() {
  using namespace std::chrono;
  // 1 January 2021 00:00 UTC.
  constexpr std::int64_t kEpoch2021 = 1609459200;
  // system_clock counts from 1970, so the 2021 offset is taken off: one day into 2021 gives 86400.
  // The result follows the wall clock, not real play, so under UseLongestPlaytime a later commit
  // outranks an earlier one.
  const auto now = duration_cast<duration<double>>(system_clock::now().time_since_epoch());
  return now.count() - static_cast<double>(kEpoch2021);
}

void GameServicesAccount::SignIn(bool once) {
  if (GameServices* s = Services())
    s->Authenticate(once, [this](SignInStatus status) { OnSignIn(status); });
}

void GameServicesAccount::OnSignIn(SignInStatus status) {
  if (status == SignInStatus::Success) {
    LoadDataFromCloud();
  } else {
    Log("Game services: sign-in failed");
    Register();
  }
}

void GameServicesAccount::LoadDataFromCloud() {
  GameServices* s = Services();
  if (!s || !s->IsAuthenticated()) return;
  // Must be set before OpenCloudData, which copies the flag for its callback.
  isSaving = false;
  OpenCloudData();
}

void GameServicesAccount::SaveDataToCloud(int id, const std::string& password) {
  GameServices* s = Services();
  if (!s || !s->IsAuthenticated()) return;
  // The id goes first because AdoptAccount splits at the first colon: id 42 with " abc " is stored
  // as "42:abc".
  const std::string text = std::to_string(id) + ":" + Trim(password);
  userData.assign(text.begin(), text.end());
  isSaving = true;
  OpenCloudData();
}

void GameServicesAccount::OpenCloudData() {
  GameServices* s = Services();
  if (!s || !s->IsAuthenticated()) return;
  // Each open answers the request it was made for, even when a newer one has started since.
  const bool saving = isSaving;
  const std::vector<std::uint8_t> data = userData;
  s->OpenWithAutomaticConflictResolution(
      GameConstants::CloudGameSave, DataSource::ReadCacheOrNetwork,
      ConflictResolutionStrategy::UseLongestPlaytime,
      [this, saving, data](SavedGameStatus status, SavedGameMetadata meta) {
        // OnSavedGameOpened reads the members, so this request's own values are put back first. If
        // a load starts while a save is still opening, isSaving is false by then, and without this
        // the save would turn into a read.
        isSaving = saving;
        userData = data;
        OnSavedGameOpened(status, meta);
      });
}

void GameServicesAccount::OnSavedGameOpened(SavedGameStatus status, const SavedGameMetadata& meta) {
  GameServices* s = Services();
  if (status == SavedGameStatus::Success && s) {
    if (!isSaving) {
      s->ReadBinaryData(meta, [this](SavedGameStatus st, std::vector<std::uint8_t> bytes) {
        OnSavedGameDataRead(st, bytes);
      });
    } else {
      SaveGame(meta, userData);
    }
  } else if (!isSaving) {
    Register();
  }
  // A failed open for a write waits for the backend client's next periodic try.
}

void GameServicesAccount::SaveGame(const SavedGameMetadata& meta,
                                   const std::vector<std::uint8_t>& data) {
  SavedGameUpdate update;
  update.description = "Saved game at " + UtcNowText();
  update.totalTimePlayedSeconds = PlayedTimeNow();
  if (GameServices* s = Services())
    s->CommitUpdate(meta, update, data,
                    [this](SavedGameStatus st, SavedGameMetadata) { OnSavedGameWritten(st); });
}

void GameServicesAccount::OnSavedGameWritten(SavedGameStatus status) {
  OnlineAccount* account = engine().Service<OnlineAccount>();
  // The account hears only of success, so after a failed commit it still counts as not stored.
  if (status == SavedGameStatus::Success && account) account->GameServicesSaved();
}

void GameServicesAccount::OnSavedGameDataRead(SavedGameStatus status,
                                              const std::vector<std::uint8_t>& data) {
  if (status == SavedGameStatus::Success)
    GameDataLoaded(data);
  else
    Register();
}

void GameServicesAccount::GameDataLoaded(const std::vector<std::uint8_t>& bytes) {
  Progress* progress = engine().Service<Progress>();
  // The two binary forms are tried before the text form, which takes whatever neither decoder
  // accepts. A progress record names no account, so a new user is still requested after it is
  // applied.
  if (auto record = CloudData2::Decode(bytes)) {
    if (progress) progress->UpdateGameData(record.Value());
    Register();
    return;
  }
  if (auto record = CloudData::Decode(bytes)) {
    if (progress) progress->MergeOldCloudRecord(record.Value());
    Register();
    return;
  }
  AdoptAccount(bytes);
}

void GameServicesAccount::AdoptAccount(const std::vector<std::uint8_t>& bytes) {
  const std::string text(bytes.begin(), bytes.end());
  const auto colon = text.find(':');
  if (colon == std::string::npos) {
    Register();
    return;
  }
  const std::string idText = Trim(text.substr(0, colon));
  // The password ends at a second colon, if there is one: "7:secret:x" has colons at 1 and 8, so 8
  // - 1 - 1 = 6 characters are taken, "secret".
  const auto next = text.find(':', colon + 1);
  const std::string password = Trim(
      text.substr(colon + 1, next == std::string::npos ? std::string::npos : next - colon - 1));
  std::int64_t id = 0;
  // Eleven characters is the length of "-2147483648", the longest 32-bit number.
  bool number = !idText.empty() && idText.size() <= 11;
  for (std::size_t i = 0; number && i < idText.size(); ++i)
    number = std::isdigit(static_cast<unsigned char>(idText[i])) || (i == 0 && idText[i] == '-');
  if (number) {
    // A lone "-" passes the digit check above, but stoll throws on it.
    try {
      id = std::stoll(idText);
    } catch (const std::exception&) {
      number = false;
    }
  }
  // Eleven digits such as 99999999999 fit 64 bits but not an int, so the range is checked before
  // the cast below.
  if (!number || id < INT32_MIN || id > INT32_MAX) {
    Register();
    return;
  }
  // Backend ids are positive: a negative one is no account either.
  OnlineAccount* account = engine().Service<OnlineAccount>();
  if (id > 0 && password.size() >= 12 && account)
    account->TakeOverAccount(static_cast<int>(id), password);
  else
    Register();
}

void GameServicesAccount::ReportScore(int score) {
  GameServices* s = Services();
  if (!s || !s->IsAuthenticated()) return;
  s->ReportScore(score, Settings().leaderboardId, nullptr);
}

// Without a signed-in client this only starts a sign-in. Its success leads to OnSignIn, which
// loads the saved game and does not open the leaderboard.
void GameServicesAccount::ShowLeaderboard() {
  GameServices* s = Services();
  if (s && s->IsAuthenticated())
    s->ShowLeaderboardUI();
  else
    SignIn(false);
}

}  // namespace kelvo
