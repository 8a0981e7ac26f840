#pragma once
// Plays levels of the real game headless, through the real input path: every tap lands at
// the screen position of a tile or a button, as a finger would. Prints one JSON object per line.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board/tap_points.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/result.h"
#include "platform/ui/action_button.h"

namespace kelvo {

class Engine;
class GameApp;
class GameObject;
class LevelScript;

struct BotOptions {
  int level = 1;
  std::uint64_t seed = 1;
  int plays = 1;
  bool trace = false;
  std::string script;      // "tap:12,wait:0.5,hint,..."; empty = the built-in strategy
  std::string screenshot;  // PNG of the last frame
  std::string dataDir;     // the app's private data folder; empty = a fresh one in memory
  float pace = 0;          // game seconds between the strategy's actions (0 = one frame)
  int maxActions = 2000;
  // When the built-in strategy asks for a hint: when every tap is risky, whenever the tray
  // holds a tile, or never.
  enum class Hints { Risky, Always, Never };
  Hints hints = Hints::Risky;
  // Applied before each play when given.
  std::optional<int> coins;
  std::optional<int> referred;  // players this player has referred
  std::optional<int> unlocked;  // the highest level the player may play
  bool adFail = false;          // every ad load fails
  // The backend and the game services.
  std::string server;                     // the backend's base address; empty = the build's
  std::string caFile;                     // CA certificates to trust for it
  std::string services;                   // the game-services folder; empty = the game's default
  std::vector<std::string> servicesFail;  // signin, open, commit: what the services refuse
  bool menu = false;                      // start on the main screen (scene 0) instead of a level
  // What the player answers the consent panel of a start on the main screen: personalised ads,
  // general ones, or nothing yet (the script presses AcceptButton or DeclineButton).
  enum class Consent { Accept, Decline, Ask };
  Consent consent = Consent::Accept;
  int width = 1080;  // the screen and its screenshots, in pixels
  int height = 1920;
  bool help = false;
};

struct BotAction {
  std::string name;  // tap, wait, hint, undo, shuffle, quick, tryagain, skip, restart, next, home,
                     // back, press:NAME (a button by object name), shot:FILE (a screenshot),
                     // watchad (the offer panel's button), closead (waits until it may close),
                     // online (runs in real time until no request is in flight),
                     // open:PANEL (raises OpenPanel with that panel type)
                     // level:N (the level map's button of level N),
                     // drag:NAME:FRACTION (a slider along its track), key:NAME,
                     // play (the built-in strategy plays the open level to its end),
                     // type:TEXT (types into the focused text field),
                     // resize:WIDTHxHEIGHT (the screen takes that size, then one frame runs)
  int tile = -1;
  float seconds = 0;
  std::string text;           // the action as written
  int width = 0, height = 0;  // resize
};

// The script's actions, or which entry is wrong.
Result<std::vector<BotAction>> ParseBotScript(const std::string& script);
// The command-line options, or the reason they are none.
Result<BotOptions> ParseBotArgs(const std::vector<std::string>& args);
// The help text, made from the table that reads the options.
std::string BotUsage();

struct PlayResult {
  std::string outcome;  // won, lost, playing, left (the level's scene was left)
  int taps = 0;
  int hints = 0;
  int coins = 0;
  float seconds = 0;
  std::vector<int> dealt;  // the deal: each tile's kind by tile number, as the play began
};

class Bot {
 public:
  Bot(BotOptions options, std::ostream& out);
  ~Bot();
  // Runs every play; returns the process exit code.
  int Run();
  PlayResult Play(std::uint64_t seed);
  // Performs a script's actions where the game stands now (tracing them when asked); false
  // with the reason printed when the script does not parse.
  bool RunScript(const std::string& script);
  // A play whose taps another player chooses (a tile number; below 0 ends the play).
  PlayResult Play(std::uint64_t seed, const std::function<int()>& chooseTile);
  // Options may change between plays (the level, the coins, the hints).
  BotOptions& options() { return options_; }
  // Whether a finger can reach the tile: some point of it where a tap takes it.
  bool CanTap(int tile) const;
  GameApp& app() { return *app_; }
  // The level being played; null on the menu and between scenes.
  LevelScript* PlayedLevel() const;

 private:
  enum class HelpButton { Hint, Undo, Shuffle, QuickErase, Count };

  void StartLevel(std::uint64_t seed);
  void Perform(const BotAction& action);
  void TapTile(int tile);
  // Taps the on-screen button; false when it is not on screen.
  bool PressButton(HelpButton which);
  GameObject* FindButton(HelpButton which);
  bool ButtonShown(HelpButton which);
  // Runs a panel button's click on a button made for the purpose (no panel open).
  void ClickAction(const ButtonAction& action);

  // --- panels ---
  // Taps a visible UI object through the input path; false when it is not on screen.
  bool TapUi(GameObject& target);
  // The topmost visible button whose object carries this name, or null.
  GameObject* FindNamedButton(const std::string& name);
  // press:NAME. Prints an error line when no such button is on screen.
  void PressNamed(const std::string& name);
  // The visible button of an open panel with the level's action of that name, or null.
  GameObject* PanelButtonFor(std::string_view action);
  // Presses the open panel's button with that action, else runs the click directly.
  void PressPanelOr(std::string_view action);
  void Shot(const std::string& file);
  void Trace(const BotAction& action);

  // --- menus ---
  // A script on the main screen, once.
  int RunMenu();
  // level:N: pages the open map to N's chapter and taps N's button.
  void PickLevel(int level);
  // drag:NAME:FRACTION: presses the slider's handle and drags it through the pointer path.
  void Drag(const std::string& name, float fraction);
  void PressKey(const std::string& name);
  // type:TEXT: one text-input event a character, a frame each, as a keyboard sends them.
  void TypeText(const std::string& text);
  // play: the built-in strategy plays the open level to its end.
  void PlayOut();
  // Settings, themes, packs and, while open, the level map and the icon panel.
  void TraceMenus(nlohmann::json& line) const;

  // --- ads ---
  void ApplyAdOptions();
  // watchad: taps the open offer panel's watch-ad button.
  void WatchAd();
  // closead: waits until the ad on screen may be closed and taps its close button.
  void CloseAd();
  // Before each play, as a player would: closes an ad still on screen.
  void CloseAdIfShown();
  // The ad's load state and whether one covers the screen, for the trace.
  void TraceAds(nlohmann::json& line) const;

  // --- the backend and the game services ---
  void ApplyOnlineOptions();     // before the game starts: where the backend and services are
  void ApplyServicesFailures();  // once it runs: what the services refuse
  // online: steps at the pace of the wall clock until no request is in flight (bounded).
  void Online();
  void OpenPanelNamed(const std::string& name);
  // The account, the pending backup and analytics, the game services, for the trace.
  void TraceOnline(nlohmann::json& line) const;
  // The open referral panel ("refer") and the text field that has the typing ("textField").
  void TraceReferPanel(nlohmann::json& line) const;
  // The best tile to tap and, when asked, its score (below 0: every tap risks the tray).
  int ChooseTile(double* score = nullptr) const;
  BotAction ChooseAction();
  PlayResult Result() const;

  BotOptions options_;
  std::ostream& out_;
  std::unique_ptr<GameApp> app_;
  GameObject* buttons_[static_cast<int>(HelpButton::Count)] = {};
  EventToken sceneToken_ = 0, panelToken_ = 0;
  EventSubscription analyticsSubscription_;
  std::vector<std::string> opened_, analytics_;
  int taps_ = 0;
  int hints_ = 0;
  std::vector<int> dealt_;
  double maxFrameMs_ = 0;  // the longest frame with a request in flight, less CPU waits
  // The last CanTap answer: where the finger goes for that tile in that frame.
  struct Aim {
    int tile = -1;
    std::uint64_t frame = 0;
    std::optional<Vec2> point;
  };
  mutable Aim aim_;
  // The strategy's tables, kept between its choices.
  mutable std::vector<int> inTray_, freeOfKind_;
  mutable std::vector<std::pair<double, int>> ranked_;
};

}  // namespace kelvo
