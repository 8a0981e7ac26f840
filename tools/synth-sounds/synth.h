#pragma once
// Small building blocks for the game's synthesised sounds: a mono float buffer, tones made
// of decaying partials, envelopes and a seeded noise source. Everything is deterministic.
#include <cstdint>
#include <vector>

namespace kelvo::synth {

inline constexpr int kSampleRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;

double MidiToHz(double note);

// One sine component of a tone: frequency ratio to the fundamental, level, and the time in
// seconds its level takes to fall to 1/e.
struct Partial {
  double ratio;
  double level;
  double decay;
};

struct Buffer {
  std::vector<float> samples;
  // Circular buffers wrap what is written past the end back to the start, so a loop made
  // of them has no seam.
  bool circular = false;

  static Buffer OfSeconds(double seconds, bool circular = false);
  double Seconds() const { return static_cast<double>(samples.size()) / kSampleRate; }
  void Add(long index, double value);

  // A struck tone (bell, marimba, wood) starting at `start` seconds: the partials decay on
  // their own; `length` seconds after the start a short release damps what is left.
  // `attack` seconds of raised-cosine onset keep the start free of clicks.
  void Strike(double start, double hz, double level, const std::vector<Partial>& partials,
              double length, double attack = 0.004, double release = 0.08);

  // A held tone (pad, flute): attack, steady level, release, all raised-cosine shaped.
  // `detune` adds a second voice that far above in frequency (as a factor, e.g. 0.002).
  void Hold(double start, double hz, double level, double attack, double hold, double release,
            double secondHarmonic = 0.0, double detune = 0.0);

  // Scales the whole buffer so its largest magnitude is `peak`.
  void Normalise(double peak);
  // Half-cosine fades over the first and last `seconds`.
  void FadeEdges(double in, double out);
};

// A raised-cosine ramp from 0 to 1 over `length` (0 at t <= 0, 1 at t >= length).
double Ramp(double t, double length);

// Reproducible white noise in [-1, 1].
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed) {}
  double Next();
  // Uniform in [0, 1).
  double Unit();

 private:
  std::uint32_t state_;
};

// State-variable filter; its centre frequency may change every sample.
class BandPass {
 public:
  explicit BandPass(double q) : damping_(1.0 / q) {}
  double Process(double in, double centreHz);

 private:
  double damping_;
  double low_ = 0, band_ = 0;
};

}  // namespace kelvo::synth
