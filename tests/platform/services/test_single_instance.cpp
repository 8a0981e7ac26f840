// One game per user: a second start hands its link to the first over the socket.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/services/single_instance.h"

namespace kelvo {
namespace {

std::string SocketPath() {
  std::filesystem::create_directories(KELVO_TEST_TMP);
  return std::string(KELVO_TEST_TMP) + "/kelvo-" + std::to_string(getpid()) + ".sock";
}

TEST(SingleInstance, ASecondStartForwardsItsLinkAndTheFirstReceivesIt) {
  const std::string path = SocketPath();
  SingleInstance first;
  ASSERT_TRUE(first.Claim(path));
  SingleInstance second;
  EXPECT_FALSE(second.Claim(path));
  EXPECT_TRUE(SingleInstance::Forward(path, "kelvo://refer?ref=1042"));
  EXPECT_TRUE(SingleInstance::Forward(path, ""));  // a start without a link: just raise
  EXPECT_EQ(first.Poll(), (std::vector<std::string>{"kelvo://refer?ref=1042", ""}));
  EXPECT_TRUE(first.Poll().empty());
}

TEST(SingleInstance, ASocketLeftByAGameThatDiedIsTakenOver) {
  const std::string path = SocketPath();
  {
    // A socket file with nobody listening, as a killed game leaves it.
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strcpy(a.sun_path, path.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    close(fd);
  }
  SingleInstance game;
  EXPECT_TRUE(game.Claim(path));
  EXPECT_TRUE(SingleInstance::Forward(path, "kelvo://refer?ref=7"));
  EXPECT_EQ(game.Poll(), (std::vector<std::string>{"kelvo://refer?ref=7"}));
}

TEST(SingleInstance, NobodyToForwardTo) {
  EXPECT_FALSE(SingleInstance::Forward(SocketPath(), "kelvo://refer?ref=1"));
}

TEST(SingleInstance, AnOverlongMessageIsCut) {
  const std::string path = SocketPath();
  SingleInstance game;
  ASSERT_TRUE(game.Claim(path));
  EXPECT_TRUE(SingleInstance::Forward(path, std::string(100000, 'x')));
  const std::vector<std::string> got = game.Poll();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].size(), 8192u);
}

}  // namespace
}  // namespace kelvo
