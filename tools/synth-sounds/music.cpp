// The background track: 12 bars at 96 beats a minute (30 s), a pentatonic melody on a soft
// bell over warm chord pads, a gentle bass and a quiet broken-chord arpeggio. Every layer
// is written into a circular buffer, so the notes that ring past the last bar fold into the
// first: the loop point is just another moment of the same piece.
#include <algorithm>
#include <array>
#include <cmath>

#include "sounds.h"

namespace kelvo::synth {
namespace {

constexpr double kBeat = 60.0 / 96.0;
constexpr int kBars = 12;
constexpr double kBar = 4 * kBeat;
constexpr double kEighth = kBeat / 2;

// The chord of each bar as MIDI notes (three voices), root first.
using Chord = std::array<int, 3>;
constexpr Chord kC{60, 64, 67}, kAm{57, 60, 64}, kF{53, 57, 60}, kG{55, 59, 62}, kEm{52, 55, 59};
constexpr std::array<Chord, kBars> kChords = {kC, kAm, kF, kG, kC, kEm, kF, kG, kAm, kF, kC, kG};

struct Note {
  int bar;
  int eighth;  // start within the bar, 0..7
  int midi;
  int length;  // in eighths
};

// Only C D E G A, so nothing ever clashes with the pads.
constexpr Note kMelody[] = {
    {0, 0, 76, 2},  {0, 2, 79, 2},  {0, 4, 81, 1},  {0, 5, 79, 1},  {0, 6, 76, 2},   // C
    {1, 0, 72, 4},  {1, 4, 74, 2},  {1, 6, 76, 2},                                   // Am
    {2, 0, 81, 3},  {2, 3, 79, 1},  {2, 4, 81, 2},  {2, 6, 84, 2},                   // F
    {3, 0, 86, 2},  {3, 2, 84, 1},  {3, 3, 81, 1},  {3, 4, 79, 4},                   // G
    {4, 0, 76, 2},  {4, 2, 79, 2},  {4, 4, 84, 2},  {4, 6, 86, 1},  {4, 7, 84, 1},   // C
    {5, 0, 79, 4},  {5, 4, 76, 2},  {5, 6, 74, 2},                                   // Em
    {6, 0, 72, 2},  {6, 2, 74, 1},  {6, 3, 76, 1},  {6, 4, 81, 4},                   // F
    {7, 0, 79, 3},  {7, 3, 81, 1},  {7, 4, 79, 2},  {7, 6, 74, 2},                   // G
    {8, 0, 76, 2},  {8, 2, 81, 2},  {8, 4, 84, 2},  {8, 6, 81, 2},                   // Am
    {9, 0, 84, 3},  {9, 3, 86, 1},  {9, 4, 84, 2},  {9, 6, 81, 2},                   // F
    {10, 0, 79, 2}, {10, 2, 76, 2}, {10, 4, 79, 1}, {10, 5, 81, 1}, {10, 6, 79, 2},  // C
    {11, 0, 74, 4}, {11, 6, 67, 2},                                                  // G
};

const std::vector<Partial> kSoftBell = {{1.0, 1.0, 0.75}, {2.0, 0.22, 0.30}, {3.0, 0.07, 0.14}};
const std::vector<Partial> kPluck = {{1.0, 1.0, 0.30}, {2.0, 0.12, 0.12}};

void AddPads(Buffer& b) {
  for (int bar = 0; bar < kBars; ++bar) {
    for (int note : kChords[bar]) {
      // Long attack and a release that overlaps the next bar: the chords melt into each other.
      b.Hold(bar * kBar - 0.15, MidiToHz(note), 0.11, 0.6, kBar - 0.45, 0.9, 0.12, 0.0025);
    }
  }
}

void AddBass(Buffer& b) {
  const std::vector<Partial> bass = {{1.0, 1.0, 0.55}, {2.0, 0.25, 0.25}};
  for (int bar = 0; bar < kBars; ++bar) {
    const double hz = MidiToHz(kChords[bar][0] - 12);
    b.Strike(bar * kBar, hz, 0.26, bass, 2 * kBeat - 0.1, 0.012, 0.15);
    b.Strike(bar * kBar + 2 * kBeat, hz, 0.18, bass, 2 * kBeat - 0.1, 0.012, 0.15);
  }
}

void AddArpeggio(Buffer& b) {
  // Up and down the chord an octave higher, very quiet, from the second phrase on.
  constexpr int kPattern[8] = {0, 1, 2, 1, 0, 1, 2, 1};
  for (int bar = 4; bar < kBars; ++bar) {
    for (int e = 0; e < 8; ++e) {
      const int note = kChords[bar][kPattern[e]] + 12;
      const double level = (e % 2 == 0) ? 0.075 : 0.055;
      b.Strike(bar * kBar + e * kEighth, MidiToHz(note), level, kPluck, kEighth * 1.5, 0.004, 0.1);
    }
  }
}

Buffer MelodyWithEcho(double seconds) {
  Buffer dry = Buffer::OfSeconds(seconds, true);
  for (const Note& n : kMelody) {
    dry.Strike(n.bar * kBar + n.eighth * kEighth, MidiToHz(n.midi), 0.34, kSoftBell,
               n.length * kEighth, 0.005, 0.25);
  }
  // A dotted-eighth echo with feedback, wrapped like everything else.
  Buffer wet = dry;
  const long n = static_cast<long>(dry.samples.size());
  const long delay = std::lround(1.5 * kEighth * kSampleRate);
  std::vector<float> line(dry.samples);
  for (int repeat = 1; repeat <= 4; ++repeat) {
    const double gain = 0.32 * std::pow(0.45, repeat - 1);
    for (long i = 0; i < n; ++i) wet.Add(i + repeat * delay, gain * line[i]);
  }
  return wet;
}

}  // namespace

Buffer MusicLoop() {
  const double seconds = kBars * kBar;
  Buffer b = Buffer::OfSeconds(seconds, true);
  AddPads(b);
  AddBass(b);
  AddArpeggio(b);
  const Buffer melody = MelodyWithEcho(seconds);
  for (std::size_t i = 0; i < b.samples.size(); ++i) b.samples[i] += melody.samples[i];
  b.Normalise(0.5);
  return b;
}

}  // namespace kelvo::synth
