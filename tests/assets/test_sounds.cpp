// The sound table and the synthesised clips it names, decoded by the real audio device.
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdlib>
#include <set>

#include "asset_paths.h"
#include "platform/services/audio.h"
#include "state/game_types.h"

namespace kelvo::testing {
namespace {

TEST(SoundTable, OneEntryPerEffectWithSaneLevels) {
  const nlohmann::json doc = ReadJson(DataPath("sounds.json"));
  ASSERT_TRUE(doc.is_object());
  EXPECT_EQ(doc["format"], 1);
  std::set<std::string> names;
  for (const auto& clip : doc["clips"]) {
    const std::string name = clip["name"].get<std::string>();
    EXPECT_TRUE(names.insert(name).second) << name << " appears twice";
    EXPECT_EQ(clip["file"].get<std::string>(), "sounds/" + name + ".wav");
    EXPECT_GT(clip["volume"].get<double>(), 0.0) << name;
    EXPECT_LE(clip["volume"].get<double>(), 1.0) << name;
    EXPECT_GT(clip["pitch"].get<double>(), 0.0) << name;
  }
  std::set<std::string> effects;
  // This list is kept by hand: a new effect has to be added here as well as to the table.
  for (SoundEnum s : {SoundEnum::tile, SoundEnum::button, SoundEnum::win, SoundEnum::lost,
                      SoundEnum::deactivate, SoundEnum::deactivate2, SoundEnum::star}) {
    effects.insert(ToString(s));
  }
  // Comparing whole sets fails both ways, for an effect without an entry and for an entry that no
  // effect uses.
  EXPECT_EQ(names, effects);
  const auto& music = doc["backgroundMusic"];
  EXPECT_EQ(music["file"], "sounds/music.ogg");
  EXPECT_GT(music["volume"].get<double>(), 0.0);
  EXPECT_LE(music["volume"].get<double>(), 1.0);
}

struct Levels {
  double peak = 0;  // 0..1 of full scale
  double rms = 0;
  int clipped = 0;  // samples at full scale
};

Levels Measure(const AudioClip& clip) {
  Levels l;
  double sum = 0;
  for (std::int16_t s : clip.samples) {
    // Dividing by 32768 makes the lowest sample, -32768, exactly 1.0, while the highest, 32767,
    // comes out just below it.
    const double v = std::abs(static_cast<int>(s)) / 32768.0;
    l.peak = std::max(l.peak, v);
    sum += v * v;
    // Takes in -32767 too, so a wave clipped at the same height on both sides is counted on both.
    if (s >= 32767 || s <= -32767) ++l.clipped;
  }
  // An empty clip gives 0 / 0 here. Comparisons with the resulting NaN are false, so the callers'
  // rms check fails instead of passing.
  l.rms = std::sqrt(sum / static_cast<double>(clip.samples.size()));
  return l;
}

class ClipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last argument, 0, keeps a driver already set in the environment; the dummy is only the
    // default.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    AudioDevice::Init(false);
    ASSERT_TRUE(AudioDevice::Instance().IsAudible()) << "the dummy audio driver did not open";
  }
  void TearDown() override { AudioDevice::Shutdown(); }

  std::shared_ptr<AudioClip> Load(const std::string& file) {
    const std::string path = AssetPath(file);
    // Records the missing file with a hint and carries on, since ASSERT cannot be used in a
    // function that returns a value. The caller's null check ends the test.
    EXPECT_TRUE(std::filesystem::exists(path))
        << path << " is missing: build the kelvo_assets target";
    return AudioDevice::Instance().LoadClip(path);
  }
};

struct ClipCase {
  const char* file;
  double minSeconds, maxSeconds;
};

TEST_F(ClipTest, EveryClipDecodesAudiblyWithoutClippingOrClicks) {
  const ClipCase cases[] = {
      {"sounds/tile.wav", 0.05, 0.4},      {"sounds/button.wav", 0.03, 0.3},
      {"sounds/win.wav", 1.0, 2.0},        {"sounds/lost.wav", 0.6, 2.5},
      {"sounds/deactivate.wav", 0.1, 1.0}, {"sounds/deactivate2.wav", 0.3, 1.5},
      {"sounds/star.wav", 0.3, 1.5},
  };
  for (const ClipCase& c : cases) {
    SCOPED_TRACE(c.file);
    const auto clip = Load(c.file);
    ASSERT_NE(clip, nullptr);
    EXPECT_GE(clip->seconds, c.minSeconds);
    EXPECT_LE(clip->seconds, c.maxSeconds);
    const Levels l = Measure(*clip);
    // The peak has to lie between a quarter of full scale and 0.95 of it, about 8190 to 31130 in
    // sample values.
    EXPECT_GT(l.peak, 0.25) << "too quiet";
    EXPECT_LT(l.peak, 0.95) << "no headroom";
    EXPECT_GT(l.rms, 0.02) << "nearly silent";
    EXPECT_EQ(l.clipped, 0);
    // An effect that starts or stops away from zero clicks.
    EXPECT_LT(std::abs(clip->samples.front()), 300);
    EXPECT_LT(std::abs(clip->samples.back()), 300);
  }
}

// The music as the player hears it: the file decoded whole (the game streams it).
AudioClip DecodeMusic() {
  AudioClip clip;
  const std::string path = AssetPath("sounds/music.ogg");
  OggVorbis_File file;
  // When opening fails there is nothing to clear, so the empty clip is returned at once with the
  // failure already recorded.
  if (ov_fopen(path.c_str(), &file) != 0) {
    ADD_FAILURE() << path << " does not open as Ogg Vorbis: build the kelvo_assets target";
    return clip;
  }
  const vorbis_info* info = ov_info(&file, -1);
  clip.sampleRate = static_cast<int>(info->rate);
  clip.channels = info->channels;
  char buffer[8192];
  int section = 0;
  // The arguments ask for little-endian, 2-byte, signed samples. ov_read returns bytes, hence n /
  // 2 samples, often fewer than the buffer holds. It returns 0 at the end and a negative number on
  // an error, and both end the loop.
  for (long n; (n = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section)) > 0;) {
    const auto* s = reinterpret_cast<const std::int16_t*>(buffer);
    clip.samples.insert(clip.samples.end(), s, s + n / 2);
  }
  ov_clear(&file);
  // The samples of all channels are interleaved in one vector, so the count is divided by the
  // channels before the rate.
  clip.seconds = static_cast<double>(clip.samples.size()) / clip.channels / clip.sampleRate;
  return clip;
}

TEST(Music, LevelsAndALoopWhoseEndJoinsItsStart) {
  const AudioClip clip = DecodeMusic();
  // One channel is required because the code below takes each sample index as a frame.
  ASSERT_EQ(clip.channels, 1);
  const Levels l = Measure(clip);
  EXPECT_GT(l.peak, 0.25) << "too quiet";
  EXPECT_LT(l.peak, 0.95) << "no headroom";
  EXPECT_GT(l.rms, 0.02) << "nearly silent";
  EXPECT_EQ(l.clipped, 0);

  const auto& s = clip.samples;
  const std::size_t frames = s.size();
  ASSERT_GT(frames, 1000u);
  // The step from the last frame back to the first must look like any other step of the
  // track, not a jump: compare it with the largest step inside the track.
  int largestStep = 0;
  // The samples are promoted to int before the subtraction, so even a step from -32768 to 32767
  // does not overflow.
  for (std::size_t f = 1; f < frames; ++f)
    largestStep = std::max(largestStep, std::abs(s[f] - s[f - 1]));
  const int seam = std::abs(s[0] - s[frames - 1]);
  // The seam may be at most half the largest step: if that is 2000, the jump back to the start can
  // be 1000.
  EXPECT_LE(seam, largestStep / 2) << "the loop point jumps";
  // And the level carries on across the seam: no fade-out or fade-in there.
  const std::size_t window = clip.sampleRate / 10;
  double endSum = 0, startSum = 0;
  for (std::size_t i = 0; i < window; ++i) {
    endSum += std::abs(s[frames - 1 - i]);
    startSum += std::abs(s[i]);
  }
  // The mean absolute level over the last and the first tenth of a second; 500 is about 1.5% of
  // full scale.
  EXPECT_GT(endSum / window, 500.0);
  EXPECT_GT(startSum / window, 500.0);
}

// Ten minutes of play must not hear the same bar every half-minute: the loop is long, and no
// bar (2.5 s) comes back unchanged 30, 60, 90 ... seconds later within it.
TEST(Music, NoBarComesBackUnchangedHalfAMinuteLater) {
  const AudioClip clip = DecodeMusic();
  ASSERT_EQ(clip.channels, 1);
  EXPECT_GE(clip.seconds, 180.0) << "a bar comes back every " << clip.seconds << " s";
  const auto barFrames = static_cast<std::size_t>(2.5 * clip.sampleRate);
  // Only whole bars are compared and a shorter rest at the end is left out. A loop of 180 s has 72
  // bars.
  const std::size_t bars = clip.samples.size() / barFrames;
  // 24 bars are 60 s, enough for each bar of the first half to have one 30 s later to be compared
  // with.
  ASSERT_GE(bars, 24u);
  // Normalised correlation: 1 for the same audio, near 0 for unrelated music.
  auto likeness = [&](std::size_t a, std::size_t b) {
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < barFrames; ++i) {
      const double x = clip.samples[a * barFrames + i], y = clip.samples[b * barFrames + i];
      ab += x * y, aa += x * x, bb += y * y;
    }
    // Dividing by both energies takes loudness out, so a bar repeated at half the volume still
    // scores 1.
    return ab / std::sqrt(aa * bb);
  };
  double most = 0;
  // 12 bars of 2.5 s are 30 s. With 72 bars, bar 0 is compared with bars 12, 24, 36, 48 and 60;
  // earlier bars need no second look because likeness is symmetric.
  for (std::size_t bar = 0; bar < bars; ++bar)
    for (std::size_t later = bar + 12; later < bars; later += 12)
      most = std::max(most, likeness(bar, later));
  EXPECT_LT(most, 0.8) << "a bar sounds again half a minute (or a multiple) later";
}

TEST(Music, StreamsFromItsFileOnEveryDevice) {
  // The full decode gives the length to hold the streamed clip against, which must report it
  // without holding any samples.
  const double seconds = DecodeMusic().seconds;
  for (bool headless : {true, false}) {
    SCOPED_TRACE(headless ? "headless" : "sdl");
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    AudioDevice::Init(headless);
    ASSERT_EQ(AudioDevice::Instance().IsAudible(), !headless);
    const auto clip = AudioDevice::Instance().LoadClip(AssetPath("sounds/music.ogg"));
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->streamed);
    EXPECT_TRUE(clip->samples.empty()) << "never held decoded";
    EXPECT_NEAR(clip->seconds, seconds, 0.01) << "its length without decoding it";
    auto music = AudioDevice::Instance().CreatePlayer(clip, 0.4f, 1.0f, true);
    ASSERT_NE(music, nullptr);
    music->Play();
    EXPECT_TRUE(music->IsPlaying());
    music->Stop();
    EXPECT_FALSE(music->IsPlaying());
    music->Play();
    // Destroying the player has to end its stream by itself, while the device is still there.
    music.reset();  // while it plays
    AudioDevice::Shutdown();
  }
}

}  // namespace
}  // namespace kelvo::testing
