/*
 * Turns the command line into GameOptions and runs the game from them. One argument table feeds
 * both the parser and the help text. RunGame checks the resource folders, claims the single
 * instance or hands its link to the running game, then builds a GameApp and runs it. In a window,
 * a listener component takes in the links of later starts; that run normally ends in ExitProcess,
 * a headless one by returning its status.
 */
#include "app/game_options.h"

#include <iostream>
#include <limits>

#include "app/game_app.h"
#include "platform/core/args.h"
#include "platform/services/deep_links.h"
#include "platform/services/paths.h"
#include "platform/services/single_instance.h"

namespace kelvo {
namespace {

// Takes what later starts of the game hand over, inside the frame loop.
class InstanceListener : public Component {
 public:
  // Holds references only: the instance and the host must outlive the engine that owns this
  // component.
  InstanceListener(SingleInstance& instance, Host& host) : instance_(instance), host_(host) {}
  void Update() override {
    for (const std::string& link : instance_.Poll()) {
      // A later start without a link arrives as an empty string; it still raises the window but
      // delivers nothing.
      host_.Raise();
      if (!link.empty()) DeepLinks::Deliver(link);
    }
  }

 private:
  SingleInstance& instance_;
  Host& host_;
};

// The table writes straight into o and its link handler captures o by reference, so o must outlive
// the returned reader.
ArgReader GameArgs(GameOptions& o) {
  ArgReader t("kelvo");
  t.Usage("[--headless] [--frames N] [--screenshot FILE.png] [LINK]")
      .Others("LINK", "a kelvo:// or https referral link; a running game takes it over",
              [&o](const std::string& a) -> Result<void> {
                if (a.find("://") == std::string::npos || !o.link.empty())
                  return Failure{"unexpected argument " + a};
                o.link = a;
                return {};
              })
      .Flag("--headless", o.headless, "run without a window or sound (needs --frames)")
      .Integer("--frames", o.frames, 1, std::numeric_limits<long>::max(), "N",
               "stop after N frames (60 a second)")
      .Path("--screenshot", o.screenshot, "FILE",
            "write the last frame as a PNG (1080x1920 headless)")
      .Flag("--help", o.help, "this text")
      .Alias("-h")
      .Note("KELVO_DATA=DIR", "read levels, panels and palette from DIR")
      .Note("--reminder TITLE BODY ICON", "show one reminder (what the reminders' timers run)");
  return t;
}

}  // namespace

std::string GameUsage() {
  GameOptions unused;
  return GameArgs(unused).Help();
}

Result<GameOptions> ParseGameArgs(const std::vector<std::string>& args) {
  GameOptions o;
  if (auto parsed = GameArgs(o).Parse(args); !parsed) return Failure{parsed.Error()};
  // Zero can only mean that --frames was not given, since the table accepts 1 and up. Help is let
  // through because it never starts the game.
  if (o.headless && o.frames == 0 && !o.help)
    return Failure{"--headless runs until --frames N: nobody could quit it"};
  return o;
}

int RunGame(const GameOptions& options) {
  if (const ResourceFolders& found = Resources(); !found.error.empty()) {
    std::cerr << "kelvo: " << found.error << "\n";
    return 1;
  }
  // One game per user: a second start hands its link to the running one and goes.
  SingleInstance instance;
  if (!options.headless) {
    const std::string path = SingleInstance::DefaultPath();
    // Forwarding is tried only when the claim fails; if that fails too, this start carries on as a
    // game of its own.
    if (!instance.Claim(path) && SingleInstance::Forward(path, options.link)) return 0;
  }
  DeepLinks::SetLaunchLink(options.link);
  HostOptions host;
  host.headless = options.headless;
  GameApp app(host);
  if (!options.headless) {
    GameObject& listener = app.engine().CreateObject("InstanceListener");
    listener.AddComponent<InstanceListener>(instance, app.host());
    // Scene 0 is already loaded here; the listener has to survive later scene changes to keep
    // taking links.
    app.engine().DontDestroyOnLoad(&listener);
  }
  const int status = app.Run(options.frames);
  // The screenshot needs the engine, so it comes before Finish.
  if (!options.screenshot.empty() && !app.host().Screenshot(app.engine(), options.screenshot)) {
    std::cerr << "kelvo: cannot write the screenshot " << options.screenshot << "\n";
    return 1;
  }
  if (options.headless) return status;
  app.Finish();  // the listener goes with the engine, before the socket it reads
  instance.Release();
  app.ExitProcess(status);
}

}  // namespace kelvo
