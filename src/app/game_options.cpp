#include "app/game_options.h"

#include <charconv>
#include <iostream>

#include "app/game_app.h"
#include "platform/services/deep_links.h"
#include "platform/services/paths.h"
#include "platform/services/single_instance.h"

namespace kelvo {
namespace {

// Takes what later starts of the game hand over, inside the frame loop.
class InstanceListener : public Component {
 public:
  InstanceListener(SingleInstance& instance, Host& host) : instance_(instance), host_(host) {}
  void Update() override {
    for (const std::string& link : instance_.Poll()) {
      host_.Raise();
      if (!link.empty()) DeepLinks::Deliver(link);
    }
  }

 private:
  SingleInstance& instance_;
  Host& host_;
};

}  // namespace

std::optional<GameOptions> ParseGameArgs(const std::vector<std::string>& args, std::string& error) {
  GameOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--frames") {
      const std::string* v = hasValue ? &args[++i] : nullptr;
      const auto [end, ec] = v ? std::from_chars(v->data(), v->data() + v->size(), o.frames)
                               : std::from_chars_result{};
      if (!v || ec != std::errc() || end != v->data() + v->size() || o.frames < 1) {
        error = "--frames needs a number of frames above 0";
        return std::nullopt;
      }
    } else if (a == "--screenshot") {
      if (!hasValue || args[i + 1].empty()) {
        error = "--screenshot needs a file name";
        return std::nullopt;
      }
      o.screenshot = args[++i];
    } else if (a.rfind("--", 0) != 0 && a.find("://") != std::string::npos && o.link.empty()) {
      o.link = a;
    } else {
      error = "unknown option " + a;
      return std::nullopt;
    }
  }
  if (o.headless && o.frames == 0 && !o.help) {
    error = "--headless runs until --frames N: nobody could quit it";
    return std::nullopt;
  }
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
    if (!instance.Claim(path) && SingleInstance::Forward(path, options.link)) return 0;
  }
  DeepLinks::SetLaunchLink(options.link);
  HostOptions host;
  host.headless = options.headless;
  GameApp app(host);
  if (!options.headless) {
    GameObject& listener = app.engine().CreateObject("InstanceListener");
    listener.AddComponent<InstanceListener>(instance, app.host());
    app.engine().DontDestroyOnLoad(&listener);
  }
  const int status = app.Run(options.frames);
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
