// A burst moves only when it is looked at, and then exactly as if every frame had moved it:
// two bursts side by side, one read at every frame and one at times only, stay equal to the bit,
// through a second burst fired while the first still flies and until both have gone.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/engine.h"
#include "platform/ui/particles.h"

namespace kelvo {
namespace {

bool Same(const std::vector<ParticleSystem::Particle>& a,
          const std::vector<ParticleSystem::Particle>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::memcmp(&a[i].pos, &b[i].pos, sizeof a[i].pos) ||
        std::memcmp(&a[i].vel, &b[i].vel, sizeof a[i].vel) || a[i].age != b[i].age)
      return false;
  return true;
}

TEST(ParticlesTest, ABurstReadNowAndThenMatchesOneReadAtEveryFrame) {
  Engine engine;
  engine.BeginBatch();
  auto& watched = engine.CreateObject("Watched").AddComponent<ParticleSystem>();
  auto& lazy = engine.CreateObject("Lazy").AddComponent<ParticleSystem>();
  engine.EndBatch();
  for (int frame = 1; frame <= 260; ++frame) {
    if (frame == 40) watched.Play(), lazy.Play();  // a second burst while the first flies
    engine.Step();
    const auto& every = watched.particles();
    if (frame % 37 == 0 || frame == 260) {
      SCOPED_TRACE("frame " + std::to_string(frame));
      EXPECT_TRUE(Same(every, lazy.particles()));
    }
  }
  EXPECT_TRUE(lazy.particles().empty()) << "gone after their lifetime";
}

}  // namespace
}  // namespace kelvo
