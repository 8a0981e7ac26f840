#include "app/game_options.h"

#include <charconv>
#include <iostream>

#include "app/game_app.h"
#include "platform/services/paths.h"

namespace kelvo {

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
  HostOptions host;
  host.headless = options.headless;
  GameApp app(host);
  const int status = app.Run(options.frames);
  if (!options.screenshot.empty() && !app.host().Screenshot(app.engine(), options.screenshot)) {
    std::cerr << "kelvo: cannot write the screenshot " << options.screenshot << "\n";
    return 1;
  }
  return status;
}

}  // namespace kelvo
