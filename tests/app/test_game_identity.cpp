// The game's name reaches the platform: its one-instance socket and what a start hands over
// on it are what they always were, so a running older game and a newer start still meet.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "app/game_app.h"
#include "platform/services/app_identity.h"
#include "platform/services/single_instance.h"

namespace kelvo {
namespace {

// Sets an environment variable for a scope and puts back what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class GameIdentityTest : public ::testing::Test {
 protected:
  void SetUp() override { SetGameIdentity(); }
  void TearDown() override { SetAppIdentity({}); }
};

TEST_F(GameIdentityTest, TheSocketIsNamedAfterTheGame) {
  EXPECT_EQ(CurrentAppIdentity().name, "kelvo");
  {
    ScopedEnv runtime("XDG_RUNTIME_DIR", "/run/user/1000");
    EXPECT_EQ(SingleInstance::DefaultPath(), "/run/user/1000/kelvo.sock");
  }
  ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
  EXPECT_EQ(SingleInstance::DefaultPath(), "/tmp/kelvo-" + std::to_string(getuid()) + ".sock");
}

TEST_F(GameIdentityTest, AMessageInTheLinkFormatOfEarlierVersionsArrives) {
  std::filesystem::create_directories(KELVO_TEST_TMP);
  const std::string path = std::string(KELVO_TEST_TMP) + "/id-" + std::to_string(getpid());
  SingleInstance game;
  ASSERT_TRUE(game.Claim(path));
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  const std::string raw = "kelvo-link\nkelvo://refer?ref=77";
  ASSERT_EQ(send(fd, raw.data(), raw.size(), 0), static_cast<ssize_t>(raw.size()));
  close(fd);
  EXPECT_EQ(game.Poll(), std::vector<std::string>{"kelvo://refer?ref=77"});
}

}  // namespace
}  // namespace kelvo
