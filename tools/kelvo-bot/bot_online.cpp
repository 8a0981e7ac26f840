// The bot and the network: where the backend and the game services are, what the services
// refuse, waiting in real time for answers, and the account's state in the trace.
#include <chrono>
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <thread>

#include "app/game_app.h"
#include "bot.h"
#include "online/api_manager.h"
#include "online/refer_panel_one_ability_script.h"
#include "online/refer_panel_script.h"
#include "platform/services/deep_links.h"
#include "platform/services/files.h"
#include "platform/services/game_services_local.h"
#include "platform/ui/input_field.h"
#include "state/build_settings.h"
#include "state/game_constants.h"
#include "state/game_events.h"
#include "state/save_records.h"

namespace kelvo {
namespace {

// Nanoseconds this thread has been ready to run but waited for a CPU (0 where the kernel does not
// say).
std::int64_t RunQueueWaitNs() {
  std::ifstream in("/proc/thread-self/schedstat");
  std::int64_t ranNs = 0, waitedNs = 0;
  if (!(in >> ranNs >> waitedNs)) return 0;
  return waitedNs;
}

}  // namespace

void Bot::ApplyOnlineOptions() {
  BuildSettings& settings = MutableSettings();
  if (!options_.server.empty()) settings.apiBaseUrl = options_.server;
  if (!options_.caFile.empty()) settings.caFile = options_.caFile;
  if (!options_.services.empty()) settings.gameServicesFolder = options_.services;
}

void Bot::ApplyServicesFailures() {
  if (options_.servicesFail.empty()) return;
  auto* local = dynamic_cast<LocalGameServices*>(&EnsureGameServices(app_->engine()));
  if (!local) return;
  for (const std::string& f : options_.servicesFail) {
    if (f == "signin") local->failSignIn = true;
    if (f == "open") local->failOpen = true;
    if (f == "commit") local->failCommit = true;
  }
}

void Bot::Online() {
  using Clock = std::chrono::steady_clock;
  Engine& e = app_->engine();
  ApiManager* api = e.Service<ApiManager>();
  const auto deadline = Clock::now() + std::chrono::seconds(45);
  // A few frames first: game-services answers come a frame later and may start requests.
  int quiet = 0;
  while (Clock::now() < deadline && quiet < 5) {
    const bool waiting = api && api->http().InFlight() > 0;
    const std::int64_t queuedBefore = RunQueueWaitNs();
    const std::int64_t flushedBefore = FlushWaitNs();
    const auto start = Clock::now();
    e.Step();
    const auto end = Clock::now();
    // Time spent waiting for a CPU on a loaded machine, or for a save to reach a busy disk, is
    // not the network's; time blocked on a socket or a lock still is.
    const double queuedMs = static_cast<double>(RunQueueWaitNs() - queuedBefore) / 1e6;
    const double flushedMs = static_cast<double>(FlushWaitNs() - flushedBefore) / 1e6;
    const double ms =
        std::chrono::duration<double, std::milli>(end - start).count() - queuedMs - flushedMs;
    if (waiting) maxFrameMs_ = std::max(maxFrameMs_, ms);
    api = e.Service<ApiManager>();
    quiet = api && api->http().InFlight() > 0 ? 0 : quiet + 1;
    // Game time keeps pace with the wall clock, so no retry timer fires early.
    const auto next = start + std::chrono::microseconds(16667);
    if (Clock::now() < next) std::this_thread::sleep_until(next);
  }
}

bool Bot::RunScript(const std::string& script) {
  auto actions = ParseBotScript(script);
  if (!actions) {
    out_ << nlohmann::json{{"error", actions.Error()}}.dump() << '\n';
    return false;
  }
  for (const auto& a : *actions) {
    Perform(a);
    if (options_.trace) Trace(a);
  }
  return true;
}

void Bot::OpenPanelNamed(const std::string& name) {
  Engine& e = app_->engine();
  GameEvents* gameEvents = app_->engine().Service<GameEvents>();
  for (int i = 0; gameEvents && i <= static_cast<int>(PanelType::AskReminders); ++i)
    if (name == ToString(static_cast<PanelType>(i))) {
      gameEvents->OpenPanel.Raise(static_cast<PanelType>(i));
      e.StepSeconds(1);  // the panel slides in
      return;
    }
  out_ << nlohmann::json{{"error", "no panel type " + name}}.dump() << '\n';
  e.Step();
}

void Bot::TraceReferPanel(nlohmann::json& line) const {
  Engine& e = app_->engine();
  // The text field that has the typing.
  for (const auto& o : e.objects())
    if (!o->destroyed() && o->id() == e.input().textFocus())
      if (auto* f = o->GetComponent<InputField>())
        line["textField"] = {
            {"name", o->name()}, {"text", f->text()}, {"caret", f->caretPosition()}};
  const ReferPanelScript* panel = nullptr;
  std::vector<int> ticked;
  for (const auto& o : e.objects()) {
    if (o->destroyed() || !o->activeInHierarchy()) continue;
    if (auto* p = o->GetComponent<ReferPanelScript>()) panel = p;
    if (auto* row = o->GetComponent<ReferPanelOneAbilityScript>();
        row && row->checkmark && row->checkmark->activeInHierarchy())
      ticked.push_back(row->unlocksAt);
  }
  if (!panel) return;
  auto shown = [](const GameObject* o) { return o && o->activeInHierarchy(); };
  line["refer"] = {{"count", panel->referralCount ? panel->referralCount->text : ""},
                   {"code", panel->inputFieldText ? panel->inputFieldText->text() : ""},
                   {"sendUsable", panel->codeButton && panel->codeButton->interactable},
                   {"codeShown", shown(panel->codeObj)},
                   {"success", shown(panel->successNote)},
                   {"help", shown(panel->helpObj)},
                   {"ticked", ticked}};
}

void Bot::TraceOnline(nlohmann::json& line) const {
  const ApiManager* api = app_->engine().Service<ApiManager>();
  nlohmann::json account = {{"id", 0}, {"hasToken", false}, {"referred", false}, {"referredTo", 0}};
  if (api) {
    account = {{"id", api->user.id},
               {"hasToken", !api->user.token.empty()},
               {"referred", api->user.referred},
               {"referredTo", api->user.referredTo}};
  }
  line["account"] = account;
  line["referredBy"] = api ? api->user.referredBy : 0;
  line["shareText"] = app_->engine().clipboard().lastSet();
  TraceReferPanel(line);
  line["backupPending"] = api && api->backupPending;
  line["analyticsPending"] =
      api ? api->user.analyticsData.size() + api->user.savinAnalyticsData.size() : 0;
  std::string saved = "none";
  if (auto bytes = LocalGameServices::PeekSavedGame(GameConstants::CloudGameSave)) {
    const bool progress = CloudData2::Decode(*bytes) || CloudData::Decode(*bytes);
    saved = progress ? "progress" : "account";
  }
  line["services"] = {
      {"signedIn", GameServices::Instance && GameServices::Instance->IsAuthenticated()},
      {"savedGame", saved}};
  line["maxFrameMs"] = maxFrameMs_;
}

}  // namespace kelvo
