// Records the tutorial's clips from the game itself, once in every theme (THEME/tutorial_N.webp,
// so the tutorial shows the board as the player will see it): for each page the bot plays a
// short demonstration headless (tiles tapped into the tray, a triple vanishing, a help, a win),
// every fourth frame is drawn offscreen, cut to the tray and the board, and the frames are
// encoded as an animated WebP. The same game always gives the same files.
//   kelvo-record-clips OUTPUT_FOLDER [--sheet FILE]
// --sheet also writes a PNG of every clip's frames read back from the files, six a clip, the
// themes one under another.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "board/level_script.h"
#include "bot.h"
#include "platform/core/args.h"
#include "platform/core/log.h"
#include "platform/render/sdl_offscreen.h"
#include "platform/services/files.h"
#include "platform/services/image.h"
#include "platform/services/paths.h"
#include "platform/video/webp_clip.h"
#include "platform/video/webp_clip_encoder.h"
#include "state/player_settings.h"

namespace kelvo {
namespace {

// The game is drawn at 432x768 (9:16, as the phone) and the clip is the square from the tray
// down over the board.
constexpr int kScreenW = 432, kScreenH = 768;
constexpr int kClip = 420, kClipX = 6, kClipY = 110;
constexpr int kEvery = 4;  // 15 frames a second
constexpr float kQuality = 70;
constexpr int kLevel = 1;
constexpr std::uint64_t kSeed = 1;

// Draws the game every few frames while recording is on.
class FrameGrab : public Component {
 public:
  std::function<void()> grab;
  void Update() override {
    if (grab && engine().frameCount() % kEvery == 0) grab();
  }
};

struct Recorder {
  Bot& bot;
  sdl::OffscreenTarget target;
  std::vector<std::vector<std::uint8_t>> frames;
  bool on = false;
  std::string error;

  explicit Recorder(Bot& b) : bot(b), target(kScreenW, kScreenH, Resources().assets) {
    Engine& e = bot.app().engine();
    GameObject& o = e.CreateObject("ClipGrab");
    e.DontDestroyOnLoad(&o);
    o.AddComponent<FrameGrab>().grab = [this] { Grab(); };
  }

  void Grab() {
    if (!on || !error.empty()) return;
    if (!target.Draw(bot.app().engine())) {
      error = "drawing a frame failed";
      return;
    }
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kClip) * kClip * 4);
    std::size_t i = 0;
    for (int y = 0; y < kClip; ++y)
      for (int x = 0; x < kClip; ++x) {
        const std::uint32_t argb = target.PixelAt(kClipX + x, kClipY + y);
        rgba[i++] = static_cast<std::uint8_t>(argb >> 16);
        rgba[i++] = static_cast<std::uint8_t>(argb >> 8);
        rgba[i++] = static_cast<std::uint8_t>(argb);
        rgba[i++] = 255;
      }
    frames.push_back(std::move(rgba));
  }
};

LevelScript& Level(const Bot& bot) {
  return *bot.PlayedLevel();
}

// Free tiles a finger can reach now, by kind.
std::map<int, std::vector<int>> FreeByKind(Bot& bot) {
  std::map<int, std::vector<int>> out;
  const auto& units = Level(bot).tileUnits;
  for (int t = 0; t < static_cast<int>(units.size()); ++t)
    if (units[t].tileState == TileState::Active && bot.CanTap(t))
      out[units[t].spriteNumber].push_back(t);
  return out;
}

void Tap(Bot& bot, int tile, float after) {
  bot.RunScript("tap:" + std::to_string(tile) + ",wait:" + std::to_string(after));
}

// Three tiles of different kinds fly into the tray.
void TapIntoTray(Bot& bot) {
  bot.RunScript("wait:0.6");
  std::vector<int> kindsDone;
  for (int n = 0; n < 3; ++n) {
    for (auto& [kind, tiles] : FreeByKind(bot))
      if (std::find(kindsDone.begin(), kindsDone.end(), kind) == kindsDone.end()) {
        kindsDone.push_back(kind);
        Tap(bot, tiles.front(), n == 2 ? 1.4f : 0.7f);
        break;
      }
  }
}

// Three of one kind: the third tap makes them vanish.
void MatchThree(Bot& bot) {
  bot.RunScript("wait:0.6");
  auto free = FreeByKind(bot);
  int kind = free.begin()->first;
  for (auto& [k, tiles] : free)
    if (tiles.size() > free[kind].size()) kind = k;
  for (int n = 0; n < 3; ++n) {
    auto now = FreeByKind(bot);
    if (now[kind].empty()) break;
    Tap(bot, now[kind].front(), n == 2 ? 1.6f : 0.7f);
  }
}

// Helps: with a tile in the tray the hint brings in the two that complete it; then a shuffle.
void UseHelp(Bot& bot) {
  bot.RunScript("wait:0.5");
  Tap(bot, FreeByKind(bot).begin()->second.front(), 0.8f);
  bot.RunScript("hint,wait:2.2,shuffle,wait:1.5");
}

// The last tiles of the level and the win.
void Win(Bot& bot, Recorder& rec) {
  rec.on = false;
  // Played without recording up to the last two kinds on the board.
  for (int n = 0; n < 200 && Level(bot).gamePlaying; ++n) {
    int left = 0;
    for (const TileUnit& u : Level(bot).tileUnits) left += u.tileState != TileState::Removed;
    if (left <= 6 && Level(bot).trayItems.empty()) break;
    auto free = FreeByKind(bot);
    // The kind the tray already holds, else the kind with the most free tiles.
    int kind = -1;
    if (!Level(bot).trayItems.empty())
      kind = Level(bot).tileUnits[Level(bot).trayItems.front()].spriteNumber;
    if (kind < 0 || free[kind].empty()) {
      std::size_t most = 0;
      for (auto& [k, tiles] : free)
        if (tiles.size() > most) kind = k, most = tiles.size();
    }
    if (free[kind].empty()) break;
    Tap(bot, free[kind].front(), 0.5f);
  }
  rec.on = true;
  bot.RunScript("wait:0.5");
  for (int n = 0; n < 12 && Level(bot).gamePlaying; ++n) {
    auto free = FreeByKind(bot);
    int kind = -1;
    if (!Level(bot).trayItems.empty())
      kind = Level(bot).tileUnits[Level(bot).trayItems.front()].spriteNumber;
    if (kind < 0 || free[kind].empty()) kind = free.begin()->first;
    Tap(bot, free[kind].front(), 0.45f);
  }
  bot.RunScript("wait:2.2");
}

// Every clip read back from its file, six frames of each in a row.
std::filesystem::path ClipFile(const std::filesystem::path& folder, int theme, int page) {
  return folder / ToString(static_cast<UIColor>(theme)) /
         ("tutorial_" + std::to_string(page + 1) + ".webp");
}

Result<void> WriteSheet(const std::filesystem::path& folder, const std::string& sheet) {
  constexpr int kShown = 6, kCell = kClip / 2;
  Bitmap out(kShown * kCell, kThemeCount * 4 * kCell);
  for (int row = 0; row < kThemeCount * 4; ++row) {
    auto clip = WebpClip::Load(ClipFile(folder, row / 4, row % 4).string());
    if (!clip) return Failure{clip.Error()};
    const int step = std::max(1, (*clip)->frameCount() / kShown);
    VideoFrame f;
    for (int i = 0, shown = 0; !(*clip)->AtEnd() && shown < kShown; ++i) {
      if (auto next = (*clip)->Next(f); !next) return next;
      if (i % step != 0) continue;
      for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x)
          std::copy_n(&f.rgba[(static_cast<std::size_t>(2 * y) * f.width + 2 * x) * 4], 4,
                      out.Pixel(shown * kCell + x, row * kCell + y));
      ++shown;
    }
  }
  return SavePng(out, sheet);
}

int Record(const std::filesystem::path& folder) {
  const std::function<void(Bot&, Recorder&)> pages[] = {
      [](Bot& b, Recorder&) { TapIntoTray(b); },
      [](Bot& b, Recorder&) { MatchThree(b); },
      [](Bot& b, Recorder&) { UseHelp(b); },
      Win,
  };
  std::error_code ec;
  for (int theme = 0; theme < kThemeCount; ++theme)
    for (int p = 0; p < 4; ++p) {
      std::filesystem::create_directories(ClipFile(folder, theme, p).parent_path(), ec);
      std::ostringstream quiet;
      BotOptions options;
      options.level = kLevel;
      options.coins = 1000;
      Bot bot(options, quiet);
      bot.app().engine().SetScreenSize(kScreenW, kScreenH);
      if (PlayerSettings* settings = bot.app().engine().Service<PlayerSettings>())
        settings->ChangeTheme(theme);
      Recorder rec(bot);
      bot.Play(kSeed, [] { return -1; });  // the board is dealt and waits
      if (!bot.PlayedLevel()) {
        std::cerr << "kelvo-record-clips: level " << kLevel << " did not start\n";
        return 1;
      }
      bot.RunScript("wait:1");  // the tiles pop in
      rec.on = true;
      pages[p](bot, rec);
      rec.on = false;
      if (!rec.error.empty() || rec.frames.empty()) {
        std::cerr << "kelvo-record-clips: page " << p + 1 << ": "
                  << (rec.error.empty() ? "no frames" : rec.error) << '\n';
        return 1;
      }
      ClipEncoder encoder(kClip, kClip, kQuality);
      const int frameMs = 1000 * kEvery / 60;
      for (std::size_t i = 0; i < rec.frames.size(); ++i)
        if (auto added = encoder.Add(rec.frames[i], static_cast<int>(i) * frameMs); !added) {
          std::cerr << "kelvo-record-clips: " << added.Error() << '\n';
          return 1;
        }
      auto bytes = encoder.Finish(static_cast<int>(rec.frames.size()) * frameMs);
      const auto file = ClipFile(folder, theme, p);
      Result<void> written =
          bytes ? WriteFileAtomic(file, *bytes) : Result<void>(Failure{bytes.Error()});
      if (!written) {
        std::cerr << "kelvo-record-clips: " << file.string() << ": " << written.Error() << '\n';
        return 1;
      }
      std::filesystem::permissions(
          file,
          std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
              std::filesystem::perms::group_read | std::filesystem::perms::others_read,
          ec);
    }
  return 0;
}

}  // namespace
}  // namespace kelvo

int main(int argc, char** argv) {
  std::string folder, sheet;
  kelvo::ArgReader args("kelvo-record-clips");
  args.Others("OUTPUT_FOLDER", "where the clips go",
              [&folder](const std::string& f) -> kelvo::Result<void> {
                if (!folder.empty()) return kelvo::Failure{"unexpected argument " + f};
                folder = f;
                return {};
              })
      .Path("--sheet", sheet, "FILE", "also a PNG of every clip's frames read back from the files");
  if (auto parsed = args.Parse({argv + 1, argv + argc}); !parsed || folder.empty()) {
    if (!parsed) std::cerr << "kelvo-record-clips: " << parsed.Error() << "\n";
    std::cerr << args.Help();
    return 2;
  }
  // The game's developer log (ads, the backend it cannot reach) is no part of a build's output.
  kelvo::SetLogSink([](kelvo::LogLevel, std::string_view) {});
  if (const int failed = kelvo::Record(folder)) return failed;
  if (!sheet.empty())
    if (auto written = kelvo::WriteSheet(folder, sheet); !written) {
      std::cerr << "kelvo-record-clips: " << written.Error() << '\n';
      return 1;
    }
  return 0;
}
