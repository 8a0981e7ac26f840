// The audio device: headless play log, the SDL mixer through the dummy driver, the silent
// fallback when no device opens, and the resampling behind the pitch.
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "asset_paths.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/hosts/host.h"
#include "platform/services/audio.h"

namespace kelvo::testing {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied into a string before the overwrite, because setenv may invalidate the pointer that
    // getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    // An empty optional means the variable did not exist before, so it is removed again rather
    // than left behind set to an empty string.
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name has to outlive the object; the callers pass string
  // literals.
  const char* name_;
  std::optional<std::string> old_;
};

// Writes a mono 16-bit WAV of the given samples.
void WriteWav(const fs::path& path, const std::vector<std::int16_t>& samples, int rate = 44100) {
  std::ofstream out(path, std::ios::binary);
  // Integers go out in the host's byte order, which matches the little-endian WAV format only on a
  // little-endian machine.
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
  out << "RIFF";
  // The RIFF size leaves out its own 8-byte chunk header: 36 more header bytes plus the data. 4410
  // samples make 8820 data bytes, so 8856 is written.
  u32(36 + bytes);
  out << "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(static_cast<std::uint32_t>(rate));
  // Bytes per second: one 2-byte sample per frame, so 88200 at 44100 Hz. The two fields after it,
  // bytes per frame and bits per sample, must agree with that.
  u32(static_cast<std::uint32_t>(rate * 2));
  u16(2);
  u16(16);
  out << "data";
  u32(bytes);
  out.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Test processes run in parallel: each writes its own clips.
    dir_ = fs::path(KELVO_TEST_TMP) / ("audio-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    std::vector<std::int16_t> tone(4410);  // 0.1 s
    for (std::size_t i = 0; i < tone.size(); ++i) {
      // 440 Hz for 0.1 s is 44 whole cycles, so the tone ends close to zero, and its peak of 8000
      // stays far below full scale.
      tone[i] = static_cast<std::int16_t>(8000 * std::sin(i * 2 * 3.14159265 * 440 / 44100));
    }
    for (const char* name : {"tap", "chime", "tune"})
      WriteWav(dir_ / (std::string(name) + ".wav"), tone);
    // The sink captures this fixture, so TearDown has to remove it before the fixture is
    // destroyed.
    SetLogSink([this](LogLevel level, std::string_view line) {
      if (level == LogLevel::Warning) warnings_.emplace_back(line);
    });
  }
  void TearDown() override {
    // The device goes first, while the sink and the list it writes to are still in place.
    AudioDevice::Shutdown();
    SetLogSink({});
  }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  // EXPECT is used because ASSERT cannot leave a function that returns a value. A clip that failed
  // to load is passed on as null and gives a null player, so callers assert on the result before
  // using it.
  std::unique_ptr<AudioPlayer> Player(const char* file, bool loop = false) {
    auto clip = AudioDevice::Instance().LoadClip(Path(file));
    EXPECT_NE(clip, nullptr) << file;
    return AudioDevice::Instance().CreatePlayer(clip, 0.8f, 1.0f, loop);
  }

  fs::path dir_;
  std::vector<std::string> warnings_;
};

TEST_F(AudioTest, HeadlessLogsEveryPlayInOrderAndRestarts) {
  AudioDevice::Init(true);
  EXPECT_FALSE(AudioDevice::Instance().IsAudible());
  auto tap = Player("tap.wav");
  auto chime = Player("chime.wav");
  ASSERT_TRUE(tap && chime);
  tap->Play();
  chime->Play();
  AudioDevice::Instance().Advance(0.05);
  tap->Play();  // a second tap restarts its own sound only
  // The tap is now 0.07 s into its second run. Without the restart it would have ended at 0.1 s
  // like the chime, so this step tells a restart from an ignored Play.
  AudioDevice::Instance().Advance(0.07);
  EXPECT_TRUE(tap->IsPlaying()) << "the restart began the clip again";
  EXPECT_FALSE(chime->IsPlaying()) << "0.12 s passed; the 0.1 s chime is over";
  EXPECT_EQ(AudioDevice::Instance().PlayLog(), (std::vector<std::string>{"tap", "chime", "tap"}));
  AudioDevice::Instance().ClearPlayLog();
  EXPECT_TRUE(AudioDevice::Instance().PlayLog().empty());
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(AudioTest, PlayLogKeepsOnlyTheLatestPlaysOnEveryDevice) {
  for (bool headless : {true, false}) {
    SCOPED_TRACE(headless ? "headless" : "sdl");
    // Has to be set before Init, which is where the device picks its driver. The old value comes
    // back at the end of each pass.
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    AudioDevice::Init(headless);
    ASSERT_EQ(AudioDevice::Instance().IsAudible(), !headless);
    auto tap = Player("tap.wav");
    auto chime = Player("chime.wav");
    ASSERT_TRUE(tap && chime);
    const std::size_t kept = AudioDevice::kPlayLogKept;
    // Ten times the cap plus the chime overflows the log: the oldest 9 * kept + 1 entries must be
    // gone, leaving kept - 1 taps and the chime.
    for (std::size_t i = 0; i < 10 * kept; ++i) tap->Play();
    chime->Play();
    const auto log = AudioDevice::Instance().PlayLog();
    ASSERT_EQ(log.size(), kept);
    EXPECT_EQ(log.back(), "chime") << "the newest play is last";
    EXPECT_EQ(log.front(), "tap");
    tap.reset();
    chime.reset();
  }
}

TEST_F(AudioTest, HeadlessLoopPlaysUntilStopped) {
  AudioDevice::Init(true);
  auto tune = Player("tune.wav", true);
  EXPECT_FALSE(tune->IsPlaying());
  tune->Play();
  // 600 times the clip's length, so a player that did not loop would have ended long ago.
  AudioDevice::Instance().Advance(60);
  EXPECT_TRUE(tune->IsPlaying());
  tune->Stop();
  EXPECT_FALSE(tune->IsPlaying());
}

TEST_F(AudioTest, BadFilesGiveNoClipAndAWarning) {
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before anything loads it.
  std::ofstream(dir_ / "text.wav") << "hello, not a sound";
  for (bool headless : {true, false}) {
    SCOPED_TRACE(headless ? "headless" : "sdl");
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    AudioDevice::Init(headless);
    // Cleared after Init so that the count below covers the two loads alone, one warning each. The
    // null clip is tried after the count and is not part of it.
    warnings_.clear();
    EXPECT_EQ(AudioDevice::Instance().LoadClip(Path("missing.wav")), nullptr);
    EXPECT_EQ(AudioDevice::Instance().LoadClip(Path("text.wav")), nullptr);
    EXPECT_EQ(warnings_.size(), 2u);
    EXPECT_EQ(AudioDevice::Instance().CreatePlayer(nullptr, 1, 1, false), nullptr);
  }
}

TEST_F(AudioTest, SdlDeviceOpensAndPlaysThroughTheDummyDriver) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  AudioDevice::Init(false);
  ASSERT_TRUE(AudioDevice::Instance().IsAudible());
  auto clip = AudioDevice::Instance().LoadClip(Path("tap.wav"));
  ASSERT_NE(clip, nullptr);
  EXPECT_FALSE(clip->samples.empty());
  EXPECT_NEAR(clip->seconds, 0.1, 0.005);
  // More players than the mixer starts with, so channels must be added as they come.
  std::vector<std::unique_ptr<AudioPlayer>> players;
  for (int i = 0; i < 40; ++i)
    players.push_back(AudioDevice::Instance().CreatePlayer(clip, 0.5f, 1.0f, false));
  auto high = AudioDevice::Instance().CreatePlayer(clip, 1.0f, 1.5f, false);
  auto loop = AudioDevice::Instance().CreatePlayer(clip, 0.3f, 1.0f, true);
  for (auto& p : players) p->Play();
  high->Play();
  loop->Play();
  players[0]->Play();  // restart while playing
  for (auto& p : players) EXPECT_TRUE(p->IsPlaying());
  EXPECT_TRUE(loop->IsPlaying());
  loop->Stop();
  EXPECT_FALSE(loop->IsPlaying());
  // 40 players, the high one and the loop make 42 plays; restarting the first player is logged as
  // one more.
  EXPECT_EQ(AudioDevice::Instance().PlayLog().size(), 43u);
  // A player destroyed while it plays frees its channel for the next one.
  players.clear();
  auto again = AudioDevice::Instance().CreatePlayer(clip, 1.0f, 1.0f, false);
  again->Play();
  EXPECT_TRUE(again->IsPlaying());
  // Players that outlive the device go quiet and stay safe.
  AudioDevice::Shutdown();
  EXPECT_FALSE(again->IsPlaying());
  again->Play();
  again->Stop();
}

TEST_F(AudioTest, FailedDeviceLeavesTheGameSilentButWorking) {
  // A driver name SDL does not know makes opening fail on any machine, with or without sound
  // hardware.
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  AudioDevice::Init(false);
  EXPECT_FALSE(AudioDevice::Instance().IsAudible());
  ASSERT_EQ(warnings_.size(), 1u);
  auto tap = Player("tap.wav");
  auto tune = Player("tune.wav", true);
  ASSERT_TRUE(tap && tune);
  tap->Play();
  tune->Play();
  // The loop is the one to ask: without a device it must still report that it plays until it is
  // stopped.
  EXPECT_TRUE(tune->IsPlaying());
  tune->Stop();
  EXPECT_EQ(AudioDevice::Instance().PlayLog(), (std::vector<std::string>{"tap", "tune"}));
  EXPECT_EQ(warnings_.size(), 1u) << "one warning for the device, none per clip";
}

TEST_F(AudioTest, WindowOpensItsAudioOnlyOnceItsFirstFrameIsShown) {
  const struct {
    const char* driver;
    bool audible;
  } cases[] = {{"dummy", true}, {"no-such-driver", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.driver);
    ScopedEnv driver("SDL_AUDIODRIVER", c.driver);
    warnings_.clear();
    // With openLater, Init opens no device yet. The players are made and the tune started before
    // there is one, so their state has to carry over when it opens.
    AudioDevice::Init(false, /*openLater=*/true);
    auto tune = Player("tune.wav", true);
    auto tap = Player("tap.wav");
    ASSERT_TRUE(tune && tap);
    tune->Play();
    HostOptions o;
    o.headless = false;
    o.assetDir = "/nonexistent-assets";
    auto window = Host::Create(o);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(AudioDevice::Instance().IsAudible()) << "the window comes first";
    EXPECT_TRUE(warnings_.empty()) << "no device was asked for yet";
    EXPECT_TRUE(tune->IsPlaying());

    Engine engine;
    // Runs a single frame, which is enough for the pending device to be opened, or to fail with
    // its one warning.
    ASSERT_EQ(window->Run(engine, 1), 0);
    EXPECT_EQ(AudioDevice::Instance().IsAudible(), c.audible);
    EXPECT_EQ(warnings_.size(), c.audible ? 0u : 1u);
    EXPECT_TRUE(tune->IsPlaying()) << "the music goes on, on the device it now has";
    tap->Play();
    EXPECT_TRUE(tap->IsPlaying());
    // Players go before the window and the device, and the driver variable is restored last, so
    // the next case starts from nothing.
    tune.reset();
    tap.reset();
    window.reset();
    AudioDevice::Shutdown();
  }
}

TEST_F(AudioTest, InstanceBeforeInitIsHeadless) {
  // Drops any device first, so that Instance has to provide one without an Init before it.
  AudioDevice::Shutdown();
  EXPECT_FALSE(AudioDevice::Instance().IsAudible());
  EXPECT_NE(AudioDevice::Instance().LoadClip(Path("tap.wav")), nullptr);
}

// Zero crossings per second of channel 0: twice the frequency of a sine.
double Crossings(const std::vector<std::int16_t>& s, int channels, int rate) {
  // Zero counts as positive, so a wave that lands exactly on zero on its way up is counted once,
  // not twice.
  int n = 0;
  for (std::size_t i = channels; i < s.size(); i += channels)
    n += (s[i - channels] < 0) != (s[i] < 0);
  return n * rate / static_cast<double>(s.size() / channels);
}

TEST(ResampleClip, PitchAndFormatChanges) {
  AudioClip mono;
  mono.sampleRate = 22050;
  mono.channels = 1;
  for (int i = 0; i < 22050; ++i)
    mono.samples.push_back(
        static_cast<std::int16_t>(10000 * std::sin(i * 2 * M_PI * 300 / 22050.0)));
  // The frames follow from 22050 * (rate / 22050) / pitch and the frequency from 300 * pitch. A
  // fifth down at 44100 Hz: 44100 / (2/3) = 66150 frames at 200 Hz.
  const struct {
    const char* what;
    int rate, channels;
    float pitch;
    std::size_t frames;
    double hz;
  } cases[] = {
      {"rate doubled, mono to stereo", 44100, 2, 1.0f, 44100, 300},
      {"an octave up", 22050, 1, 2.0f, 11025, 600},
      {"a fifth down at the device rate", 44100, 2, 2.0f / 3.0f, 66150, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto out = ResampleClip(mono, c.rate, c.channels, c.pitch);
    ASSERT_EQ(out.size() % c.channels, 0u);
    // One frame of slack allows for rounding of the length.
    EXPECT_NEAR(static_cast<double>(out.size() / c.channels), static_cast<double>(c.frames), 1.0);
    EXPECT_NEAR(Crossings(out, c.channels, c.rate) / 2, c.hz, c.hz * 0.01);
    if (c.channels == 2) {
      // Both channels must carry the same mono sample. The last frame looked at, 65802 of 66150 in
      // the longest case, stays clear of the end even if the output is one frame short.
      for (std::size_t f = 0; f < c.frames; f += 997) EXPECT_EQ(out[2 * f], out[2 * f + 1]);
    }
  }
  AudioClip stereo;
  stereo.sampleRate = 44100;
  stereo.channels = 2;
  stereo.samples = {1000, 3000, -2000, 0};
  // Stereo to mono takes the mean of each pair: (1000 + 3000) / 2 = 2000 and (-2000 + 0) / 2 =
  // -1000. Rate and pitch are unchanged, so two frames stay two.
  EXPECT_EQ(ResampleClip(stereo, 44100, 1, 1.0f), (std::vector<std::int16_t>{2000, -1000}));
}

}  // namespace
}  // namespace kelvo::testing
