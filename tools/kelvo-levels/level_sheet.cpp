#include "level_sheet.h"

#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "bot.h"
#include "panel_look.h"
#include "platform/core/log.h"

namespace kelvo::levels {

Result<Bitmap> LevelSheet(const std::vector<int>& levels, int columns, int shrink) {
  SetLogSink([](LogLevel, std::string_view) {});
  std::ostringstream quiet;
  BotOptions o;
  o.width = 540, o.height = 960;  // half a phone's screen: enough to tell the tiles apart
  Bot bot(o, quiet);
  const std::string frameFile = (std::filesystem::temp_directory_path() /
                                 ("kelvo-sheet-" + std::to_string(::getpid()) + ".png"))
                                    .string();
  std::vector<PanelLook> frames;
  for (int level : levels) {
    bot.options().level = level;
    std::optional<Bitmap> frame;
    // At the first choice of a tile the level is on screen; its tiles settle in a moment.
    bot.Play(1, [&] {
      bot.RunScript("wait:2,shot:" + frameFile);
      frame = LoadPng(frameFile);
      return -1;
    });
    if (!frame) return Failure{"cannot draw level " + std::to_string(level)};
    PanelLook look;
    look.frame = std::move(*frame);
    frames.push_back(std::move(look));
  }
  std::error_code ec;
  std::filesystem::remove(frameFile, ec);
  return ContactSheet(frames, columns, shrink);
}

}  // namespace kelvo::levels
