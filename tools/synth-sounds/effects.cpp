// The short effects. Levels are set by Normalise at the end of each clip so the table's
// volumes stay the one place where loudness is balanced in play.
#include <algorithm>
#include <cmath>

#include "sounds.h"

namespace kelvo::synth {
namespace {

// A warm bell: mostly fundamental, a soft octave and a touch of the twelfth.
const std::vector<Partial> kBell = {
    {1.0, 1.0, 0.45}, {2.0, 0.28, 0.22}, {3.0, 0.10, 0.12}, {4.16, 0.05, 0.07}};
// Marimba-like bar: the 4th and 10th partials of a tuned bar, short-lived.
const std::vector<Partial> kMarimba = {{1.0, 1.0, 0.35}, {3.93, 0.22, 0.06}, {9.2, 0.05, 0.02}};

}  // namespace

Buffer TileSound() {
  Buffer b = Buffer::OfSeconds(0.20);
  // Wooden body: inharmonic partials that die quickly, like a small hardwood block.
  b.Strike(0.0, 560.0, 0.8, {{1.0, 1.0, 0.040}, {2.42, 0.40, 0.020}, {4.6, 0.15, 0.010}}, 0.15,
           0.0015, 0.04);
  // The bubble: a sine whose pitch rises quickly, as a drop does when it pops.
  double phase = 0;
  const long n = static_cast<long>(0.12 * kSampleRate);
  for (long i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double hz = 480.0 * std::pow(2.2, std::min(t / 0.05, 1.0));
    phase += 2.0 * kPi * hz / kSampleRate;
    const double env = Ramp(t, 0.004) * std::exp(-t / 0.028) * (1.0 - Ramp(t - 0.09, 0.03));
    b.Add(i, 0.45 * env * std::sin(phase));
  }
  b.FadeEdges(0.0005, 0.02);
  b.Normalise(0.70);
  return b;
}

Buffer ButtonSound() {
  Buffer b = Buffer::OfSeconds(0.10);
  b.Strike(0.0, 1320.0, 0.6, {{1.0, 1.0, 0.018}, {2.3, 0.35, 0.008}}, 0.07, 0.0012, 0.02);
  // A faint low thump gives the click some body without sharpness.
  b.Strike(0.0, 260.0, 0.35, {{1.0, 1.0, 0.015}}, 0.05, 0.002, 0.02);
  b.FadeEdges(0.0005, 0.02);
  b.Normalise(0.55);
  return b;
}

Buffer WinSound() {
  Buffer b = Buffer::OfSeconds(1.6);
  // C major, rising: C5 E5 G5 C6, then the chord rings with the E6 on top.
  const double notes[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i) b.Strike(0.10 * i, MidiToHz(notes[i]), 0.55, kBell, 1.2);
  const double chord[] = {72, 79, 84, 88};
  for (double note : chord) b.Strike(0.45, MidiToHz(note), 0.42, kBell, 1.0, 0.006, 0.15);
  // A soft pad under the chord keeps the ending warm rather than tinny.
  for (double note : {60.0, 64.0, 67.0}) {
    b.Hold(0.40, MidiToHz(note), 0.10, 0.15, 0.55, 0.45, 0.2, 0.003);
  }
  b.FadeEdges(0.001, 0.25);
  b.Normalise(0.72);
  return b;
}

Buffer LostSound() {
  Buffer b = Buffer::OfSeconds(1.7);
  // G4, E4, D4, C4: a sigh down the pentatonic scale, flute-like and slow to speak.
  const double notes[] = {67, 64, 62, 60};
  const double starts[] = {0.0, 0.30, 0.60, 0.90};
  const double holds[] = {0.16, 0.16, 0.16, 0.45};
  for (int i = 0; i < 4; ++i) {
    b.Hold(starts[i], MidiToHz(notes[i]), 0.5, 0.04, holds[i], 0.22, 0.18);
  }
  b.Strike(0.90, MidiToHz(48), 0.25, kMarimba, 0.6);
  b.FadeEdges(0.001, 0.15);
  b.Normalise(0.48);
  return b;
}

Buffer DeactivateSound() {
  Buffer b = Buffer::OfSeconds(0.40);
  double phase = 0;
  const long n = static_cast<long>(b.samples.size());
  for (long i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double hz = 880.0 * std::pow(0.38, std::min(t / 0.2, 1.0));
    phase += 2.0 * kPi * hz / kSampleRate;
    const double env = Ramp(t, 0.006) * std::exp(-t / 0.09);
    b.Add(i, env * (std::sin(phase) + 0.2 * std::sin(2.0 * phase)));
  }
  b.FadeEdges(0.0005, 0.06);
  b.Normalise(0.60);
  return b;
}

Buffer Deactivate2Sound() {
  Buffer b = Buffer::OfSeconds(0.95);
  Noise noise(0x6b656c76);
  BandPass filter(2.5);
  const long n = static_cast<long>(b.samples.size());
  // The whoosh: noise through a band that sweeps up, swelling and fading like a breath.
  for (long i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double centre = 500.0 * std::pow(9.0, std::min(t / 0.7, 1.0));
    const double env = Ramp(t, 0.28) * (1.0 - Ramp(t - 0.30, 0.55));
    b.Add(i, 0.6 * env * filter.Process(noise.Next(), centre));
  }
  // The sparkles: tiny high pings on the notes of a pentatonic scale, scattered by the seed.
  const double scale[] = {96, 98, 100, 103, 105, 108, 110, 112};
  for (int k = 0; k < 22; ++k) {
    const double start = 0.08 + 0.62 * noise.Unit();
    const double note = scale[static_cast<int>(noise.Unit() * 8) % 8];
    b.Strike(start, MidiToHz(note), 0.16 + 0.10 * noise.Unit(), {{1.0, 1.0, 0.06}}, 0.15, 0.002,
             0.05);
  }
  b.FadeEdges(0.002, 0.1);
  b.Normalise(0.62);
  return b;
}

Buffer StarSound() {
  Buffer b = Buffer::OfSeconds(1.1);
  // E6 then B6: a bright rising fifth, with a glassy high partial for shine.
  const std::vector<Partial> chime = {
      {1.0, 1.0, 0.40}, {2.0, 0.30, 0.20}, {3.0, 0.12, 0.10}, {5.4, 0.05, 0.05}};
  b.Strike(0.0, MidiToHz(88), 0.6, chime, 0.9);
  b.Strike(0.075, MidiToHz(95), 0.5, chime, 0.9);
  b.FadeEdges(0.001, 0.15);
  b.Normalise(0.66);
  return b;
}

}  // namespace kelvo::synth
