// A long run of the bot holds what a short one holds: nothing a play leaves behind piles up.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "bot.h"

namespace kelvo {
namespace {

double ResidentMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

TEST(BotMemoryTest, TwentyThousandPlaysHoldWhatAThousandHold) {
  BotOptions o;
  o.level = 1;
  std::ostringstream out;
  Bot bot(o, out);
  std::uint64_t seed = 1;
  auto play = [&](int plays) {
    for (int k = 0; k < plays; ++k) bot.Play(seed++);
  };
  play(1000);
  const double afterThousand = ResidentMiB();
  play(19000);
  const double afterTwentyThousand = ResidentMiB();
  EXPECT_LE(afterTwentyThousand, afterThousand * 1.05)
      << "resident " << afterThousand << " MiB after 1,000 plays, " << afterTwentyThousand
      << " MiB after 20,000";
}

}  // namespace
}  // namespace kelvo
