// Closing the window leaves at once, with nothing of the quit lost: the final save, the
// reminders still being scheduled and the one-instance socket.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/services/prefs.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;

TEST(WindowQuitTest, TheGameLeavesWithItsSavesRemindersAndSocketInPlace) {
  const fs::path dir = fs::path(KELVO_TEST_TMP) / "window-quit";
  fs::remove_all(dir);
  fs::create_directories(dir / "run");
  fs::permissions(dir / "run", fs::perms::owner_all);
  // A window on SDL's dummy driver, its own data, runtime and home folders (so no user session
  // of systemd is reached), closed after half a second of frames.
  const std::string command = "XDG_DATA_HOME='" + (dir / "data").string() + "' XDG_RUNTIME_DIR='" +
                              (dir / "run").string() + "' HOME='" + dir.string() + "' '" +
                              KELVO_GAME_BINARY + "' --frames 30 >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);

  const fs::path data = dir / "data" / "kelvo";
  auto prefs = Prefs::ReadFrom(data / "prefs.json");
  ASSERT_TRUE(prefs) << prefs.Error();
  EXPECT_EQ(prefs->GetInt("coins"), 500) << "the quit's save of the coins";
  EXPECT_TRUE(fs::exists(data / "reminders.json")) << "the reminders were scheduled to the end";
  EXPECT_FALSE(fs::exists(dir / "run" / "kelvo.sock")) << "the socket went with the game";
}

}  // namespace
}  // namespace kelvo
