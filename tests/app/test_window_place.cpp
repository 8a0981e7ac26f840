// The window on SDL's dummy display (1024x768): the first start opens at the largest portrait
// size that fits, and every later start opens where the last one left it, full screen
// included, unless that place is off every display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/hosts/window_fit.h"
#include "platform/services/files.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;

// Starts the game for half a second of frames in its own folders; the window file after it.
std::optional<WindowState> Start(const fs::path& dir) {
  const std::string command = "XDG_DATA_HOME='" + (dir / "data").string() + "' XDG_RUNTIME_DIR='" +
                              (dir / "run").string() + "' HOME='" + dir.string() + "' '" +
                              KELVO_GAME_BINARY + "' --frames 30 >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
  auto bytes = ReadWholeFile(dir / "data" / "kelvo" / "window.json");
  if (!bytes) return std::nullopt;
  return ParseWindowState(std::string(bytes->begin(), bytes->end()));
}

TEST(WindowPlaceTest, TheWindowFitsTheDisplayThenOpensWhereItWasLeft) {
  const fs::path dir = fs::path(KELVO_TEST_TMP) / "window-place";
  fs::remove_all(dir);
  fs::create_directories(dir / "run");
  fs::permissions(dir / "run", fs::perms::owner_all);

  const auto first = Start(dir);
  ASSERT_TRUE(first) << "the first start keeps its window";
  EXPECT_EQ(first->rect.w * 16, first->rect.h * 9) << "9:16";
  EXPECT_GE(first->rect.h, 700) << "as tall as the display allows";
  EXPECT_LE(first->rect.y + first->rect.h, 768);
  EXPECT_GE(first->rect.y, 0);
  EXPECT_FALSE(first->fullscreen);

  struct Case {
    const char* what;
    WindowState left, opened;
  };
  const Case cases[] = {
      {"moved and made smaller", {{30, 60, 400, 700}, false}, {{30, 60, 400, 700}, false}},
      {"full screen", {{30, 60, 400, 700}, true}, {{30, 60, 400, 700}, true}},
      {"above the display", {{300, -52, 540, 960}, false}, {first->rect, false}},
  };
  const fs::path file = dir / "data" / "kelvo" / "window.json";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WriteFileAtomic(file, WindowStateText(c.left)));
    EXPECT_EQ(Start(dir), c.opened);
  }
}

}  // namespace
}  // namespace kelvo
