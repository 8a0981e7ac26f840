/*
 * Renders tones by summing sine waves into a float sample buffer. Strike and Hold turn times in
 * seconds into sample indices, compute envelope times sine for each sample, and pass the result to
 * Add, which decides whether an index outside the buffer wraps or is dropped. Because notes are
 * added on top of each other, sums can exceed 1, so Normalise belongs after the last layer. Noise
 * and BandPass keep state between calls, so their output depends on call order.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace kelvo::synth {
namespace {

// Partials are dropped once they are this far below their start (about -80 dB).
constexpr double kSilentFactor = 1e-4;

long ToIndex(double seconds) {
  return std::lround(seconds * kSampleRate);
}

}  // namespace

double MidiToHz(double note) {
  return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

double Ramp(double t, double length) {
  // Testing both ends first keeps a zero length away from the division: t = 0 gives 0 and a
  // positive t gives 1.
  if (t <= 0) return 0;
  if (t >= length) return 1;
  return 0.5 - 0.5 * std::cos(kPi * t / length);
}

Buffer Buffer::OfSeconds(double seconds, bool circular) {
  Buffer b;
  b.samples.assign(static_cast<std::size_t>(ToIndex(seconds)), 0.0f);
  b.circular = circular;
  return b;
}

void Buffer::Add(long index, double value) {
  const long n = static_cast<long>(samples.size());
  if (n == 0) return;
  if (circular) {
    index %= n;
    // The remainder keeps the sign of a negative index. A note starting at -0.15 s begins at -6615
    // and lands 6615 samples before the end.
    if (index < 0) index += n;
  } else if (index < 0 || index >= n) {
    return;
  }
  samples[static_cast<std::size_t>(index)] += static_cast<float>(value);
}

void Buffer::Strike(double start, double hz, double level, const std::vector<Partial>& partials,
                    double length, double attack, double release) {
  const long first = ToIndex(start);
  for (const Partial& p : partials) {
    const double f = hz * p.ratio;
    // A partial at or above half the sample rate (22050 Hz) would alias to a wrong, lower pitch.
    if (f >= kSampleRate / 2.0) continue;
    // Where this partial has died away on its own, or the release has ended.
    const double natural = -std::log(kSilentFactor) * p.decay;
    // The natural end is about 9.21 times the decay: 2.76 s for a decay of 0.3. With length 0.4
    // and release 0.1, rendering stops at 0.5 s instead.
    const double end = std::min(natural, length + release);
    const long count = ToIndex(end);
    const double w = 2.0 * kPi * f / kSampleRate;
    for (long i = 0; i < count; ++i) {
      const double t = static_cast<double>(i) / kSampleRate;
      double env = Ramp(t, attack) * std::exp(-t / p.decay);
      if (t > length) env *= 1.0 - Ramp(t - length, release);
      Add(first + i, level * p.level * env * std::sin(w * i));
    }
  }
}

void Buffer::Hold(double start, double hz, double level, double attack, double hold, double release,
                  double secondHarmonic, double detune) {
  const long first = ToIndex(start);
  const long count = ToIndex(attack + hold + release);
  const double w1 = 2.0 * kPi * hz / kSampleRate;
  const double w2 = w1 * (1.0 + detune);
  // Halving two voices keeps their combined peak no higher than that of one.
  const double voices = detune > 0 ? 0.5 : 1.0;
  for (long i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double env = Ramp(t, attack) * (1.0 - Ramp(t - attack - hold, release));
    double v = std::sin(w1 * i) + secondHarmonic * std::sin(2.0 * w1 * i);
    // The voices drift in and out of phase: at 440 Hz a detune of 0.0025 beats about 1.1 times a
    // second.
    if (detune > 0) v += std::sin(w2 * i) + secondHarmonic * std::sin(2.0 * w2 * i);
    Add(first + i, level * voices * env * v);
  }
}

void Buffer::Normalise(double peak) {
  float largest = 0;
  for (float s : samples) largest = std::max(largest, std::fabs(s));
  // Silence has no peak to scale by and would divide by zero.
  if (largest <= 0) return;
  const float factor = static_cast<float>(peak / largest);
  for (float& s : samples) s *= factor;
}

void Buffer::FadeEdges(double in, double out) {
  const long n = static_cast<long>(samples.size());
  const long fadeIn = std::min(n, ToIndex(in));
  const long fadeOut = std::min(n, ToIndex(out));
  for (long i = 0; i < fadeIn; ++i) {
    samples[i] *= static_cast<float>(Ramp(static_cast<double>(i), static_cast<double>(fadeIn)));
  }
  for (long i = 0; i < fadeOut; ++i) {
    // Counts back from the last sample, which becomes exactly 0. Where the two fades overlap, both
    // gains apply.
    samples[n - 1 - i] *=
        static_cast<float>(Ramp(static_cast<double>(i), static_cast<double>(fadeOut)));
  }
}

double Noise::Next() {
  return Unit() * 2.0 - 1.0;
}

// The state must be nonzero, since shifts and xors map zero to itself.
double Noise::Unit() {
  // xorshift32: tiny, fast and the same on every machine.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<double>(state_) / 4294967296.0;
}

double BandPass::Process(double in, double centreHz) {
  // The cap of 7350 Hz limits f to 2 sin(pi/6) = 1, which bounds the filter's feedback step.
  const double f = 2.0 * std::sin(kPi * std::min(centreHz, kSampleRate / 6.0) / kSampleRate);
  low_ += f * band_;
  const double high = in - low_ - damping_ * band_;
  band_ += f * high;
  return band_;
}

}  // namespace kelvo::synth
