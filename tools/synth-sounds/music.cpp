// The background track: eight sections of 12 bars at 96 beats a minute (30 s each, 4 minutes
// in all) before it starts over, so a player hears a bar again only minutes later. The first
// section is the theme: a pentatonic melody on a soft bell over warm chord pads, a gentle bass
// and a quiet broken-chord arpeggio. The others move through three keys and four chord
// progressions, with melodies made from the theme's rhythms and a seeded walk over the
// pentatonic scale, and change the instrument of the melody, the bass line and the arpeggio.
// Every layer is written into one circular buffer, so the notes that ring past the last bar
// fold into the first: the loop point is just another moment of the same piece.
#include <algorithm>
#include <array>
#include <cmath>

#include "sounds.h"

namespace kelvo::synth {
namespace {

constexpr double kBeat = 60.0 / 96.0;
constexpr int kBars = 12;  // a section
constexpr double kBar = 4 * kBeat;
constexpr double kEighth = kBeat / 2;

// The chord of each bar as MIDI notes (three voices), root first.
using Chord = std::array<int, 3>;
constexpr Chord kC{60, 64, 67}, kAm{57, 60, 64}, kF{53, 57, 60}, kG{55, 59, 62}, kEm{52, 55, 59},
    kDm{50, 53, 57};
using Progression = std::array<Chord, kBars>;
constexpr Progression kProgressions[] = {
    {kC, kAm, kF, kG, kC, kEm, kF, kG, kAm, kF, kC, kG},
    {kF, kG, kEm, kAm, kF, kG, kC, kC, kDm, kG, kC, kG},
    {kAm, kF, kC, kG, kAm, kF, kC, kEm, kF, kDm, kG, kG},
    {kC, kF, kAm, kG, kC, kF, kDm, kG, kEm, kAm, kF, kG},
};

enum class Voice { Bell, Flute };
enum class Bass { Halves, Pulse, Walk };

struct Section {
  int transpose;    // semitones from C
  int progression;  // into kProgressions
  unsigned seed;    // 0: the theme itself
  Voice voice;
  Bass bass;
  bool arpeggio;
  double level;  // of the melody
};

// C, C, F, F, C, G, G, C: every change of key is a fourth or a fifth, the gentlest there are.
constexpr Section kSections[] = {
    {0, 0, 0, Voice::Bell, Bass::Halves, true, 0.34},
    {0, 1, 11, Voice::Flute, Bass::Pulse, false, 0.30},
    {5, 2, 23, Voice::Bell, Bass::Walk, true, 0.32},
    {5, 3, 37, Voice::Flute, Bass::Halves, true, 0.28},
    {0, 0, 41, Voice::Bell, Bass::Pulse, false, 0.34},
    {-5, 1, 53, Voice::Bell, Bass::Halves, true, 0.32},
    {-5, 3, 67, Voice::Flute, Bass::Walk, false, 0.30},
    {0, 2, 79, Voice::Bell, Bass::Pulse, true, 0.34},
};
constexpr int kSectionCount = static_cast<int>(std::size(kSections));

struct Note {
  int bar;
  int eighth;  // start within the bar, 0..7
  int midi;
  int length;  // in eighths
};

// Only C D E G A, so nothing ever clashes with the pads.
constexpr Note kTheme[] = {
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

// The theme's bar rhythms, in eighths; a made-up bar takes one of them.
constexpr std::array<int, 5> kRhythms[] = {
    {2, 2, 1, 1, 2}, {4, 2, 2, 0, 0}, {3, 1, 2, 2, 0}, {2, 1, 1, 4, 0},
    {2, 2, 2, 1, 1}, {3, 1, 4, 0, 0}, {2, 2, 4, 0, 0}, {1, 1, 2, 2, 2},
};

// The C pentatonic scale from G4 to D6, the melody's range.
constexpr int kScale[] = {67, 69, 72, 74, 76, 79, 81, 84, 86};
constexpr int kScaleSize = static_cast<int>(std::size(kScale));

bool InChord(int midi, const Chord& chord) {
  for (int n : chord)
    if ((midi - n) % 12 == 0) return true;
  return false;
}

// A melody in C for one section: every bar a theme rhythm; the note on each beat of a bar is a
// tone of its chord where the scale has one near, the rest step along the scale, and the
// section ends on a long chord tone.
std::vector<Note> MakeMelody(const Progression& chords, unsigned seed) {
  Noise random(seed);
  std::vector<Note> notes;
  int at = 4;  // index into kScale: E5
  for (int bar = 0; bar < kBars; ++bar) {
    const auto& rhythm = kRhythms[static_cast<int>(random.Unit() * std::size(kRhythms))];
    int eighth = 0;
    for (int length : rhythm) {
      if (length == 0) break;
      const bool last = bar == kBars - 1 && eighth + length >= 8;
      int step = static_cast<int>(random.Unit() * 5) - 2;  // -2..2
      if (at + step < 1 || at + step > kScaleSize - 2) step = -step;
      at = std::clamp(at + step, 0, kScaleSize - 1);
      if (eighth % 2 == 0 || last) {
        // The chord tone nearest to where the walk went.
        for (int d : {0, 1, -1, 2, -2}) {
          const int i = at + d;
          if (i >= 0 && i < kScaleSize && InChord(kScale[i], chords[bar])) {
            at = i;
            break;
          }
        }
      }
      notes.push_back({bar, eighth, kScale[at], last ? 8 - eighth : length});
      eighth += length;
    }
  }
  return notes;
}

const std::vector<Partial> kSoftBell = {{1.0, 1.0, 0.75}, {2.0, 0.22, 0.30}, {3.0, 0.07, 0.14}};
const std::vector<Partial> kPluck = {{1.0, 1.0, 0.30}, {2.0, 0.12, 0.12}};
const std::vector<Partial> kBassTone = {{1.0, 1.0, 0.55}, {2.0, 0.25, 0.25}};

double SectionStart(int section) {
  return section * kBars * kBar;
}

void AddPads(Buffer& b, int section) {
  const Section& s = kSections[section];
  const auto& chords = kProgressions[s.progression];
  for (int bar = 0; bar < kBars; ++bar) {
    for (int note : chords[bar]) {
      // Long attack and a release that overlaps the next bar: the chords melt into each other.
      b.Hold(SectionStart(section) + bar * kBar - 0.15, MidiToHz(note + s.transpose), 0.11, 0.6,
             kBar - 0.45, 0.9, 0.12, 0.0025);
    }
  }
}

void AddBass(Buffer& b, int section) {
  const Section& s = kSections[section];
  const auto& chords = kProgressions[s.progression];
  for (int bar = 0; bar < kBars; ++bar) {
    const int root = chords[bar][0] - 12 + s.transpose;
    const double t = SectionStart(section) + bar * kBar;
    switch (s.bass) {
      case Bass::Halves:
        b.Strike(t, MidiToHz(root), 0.26, kBassTone, 2 * kBeat - 0.1, 0.012, 0.15);
        b.Strike(t + 2 * kBeat, MidiToHz(root), 0.18, kBassTone, 2 * kBeat - 0.1, 0.012, 0.15);
        break;
      case Bass::Pulse:  // root, root, fifth, root on the beats
        for (int beat = 0; beat < 4; ++beat) {
          const int note = beat == 2 ? root + 7 : root;
          b.Strike(t + beat * kBeat, MidiToHz(note), beat == 0 ? 0.24 : 0.16, kBassTone,
                   kBeat - 0.08, 0.012, 0.12);
        }
        break;
      case Bass::Walk: {  // root, third, fifth, and a step towards the next bar's root
        const int next = chords[(bar + 1) % kBars][0] - 12 + s.transpose;
        const int notes[4] = {root, chords[bar][1] - 12 + s.transpose,
                              chords[bar][2] - 12 + s.transpose, next + (next > root ? -2 : 2)};
        for (int beat = 0; beat < 4; ++beat)
          b.Strike(t + beat * kBeat, MidiToHz(notes[beat]), beat == 0 ? 0.22 : 0.15, kBassTone,
                   kBeat - 0.08, 0.012, 0.12);
        break;
      }
    }
  }
}

void AddArpeggio(Buffer& b, int section) {
  const Section& s = kSections[section];
  if (!s.arpeggio) return;
  // Up and down the chord an octave higher, very quiet, from the second phrase on.
  constexpr int kUpDown[8] = {0, 1, 2, 1, 0, 1, 2, 1};
  constexpr int kRolling[8] = {0, 2, 1, 2, 0, 2, 1, 2};
  const int* pattern = section % 2 == 0 ? kUpDown : kRolling;
  const auto& chords = kProgressions[s.progression];
  for (int bar = 4; bar < kBars; ++bar) {
    for (int e = 0; e < 8; ++e) {
      const int note = chords[bar][pattern[e]] + 12 + s.transpose;
      const double level = (e % 2 == 0) ? 0.075 : 0.055;
      b.Strike(SectionStart(section) + bar * kBar + e * kEighth, MidiToHz(note), level, kPluck,
               kEighth * 1.5, 0.004, 0.1);
    }
  }
}

void AddMelody(Buffer& dry, int section) {
  const Section& s = kSections[section];
  const std::vector<Note> notes = s.seed == 0
                                      ? std::vector<Note>(std::begin(kTheme), std::end(kTheme))
                                      : MakeMelody(kProgressions[s.progression], s.seed);
  for (const Note& n : notes) {
    const double t = SectionStart(section) + n.bar * kBar + n.eighth * kEighth;
    const double hz = MidiToHz(n.midi + s.transpose);
    if (s.voice == Voice::Bell) {
      dry.Strike(t, hz, s.level, kSoftBell, n.length * kEighth, 0.005, 0.25);
    } else {
      // A soft flute: a held tone with a little breath of the second harmonic.
      dry.Hold(t, hz, s.level * 0.8, 0.05, n.length * kEighth - 0.1, 0.2, 0.18, 0.0015);
    }
  }
}

// A dotted-eighth echo with feedback, wrapped like everything else.
Buffer WithEcho(const Buffer& dry) {
  Buffer wet = dry;
  const long n = static_cast<long>(dry.samples.size());
  const long delay = std::lround(1.5 * kEighth * kSampleRate);
  for (int repeat = 1; repeat <= 4; ++repeat) {
    const double gain = 0.32 * std::pow(0.45, repeat - 1);
    for (long i = 0; i < n; ++i) wet.Add(i + repeat * delay, gain * dry.samples[i]);
  }
  return wet;
}

}  // namespace

Buffer MusicLoop() {
  const double seconds = kSectionCount * kBars * kBar;
  Buffer b = Buffer::OfSeconds(seconds, true);
  Buffer melody = Buffer::OfSeconds(seconds, true);
  for (int section = 0; section < kSectionCount; ++section) {
    AddPads(b, section);
    AddBass(b, section);
    AddArpeggio(b, section);
    AddMelody(melody, section);
  }
  const Buffer echoed = WithEcho(melody);
  for (std::size_t i = 0; i < b.samples.size(); ++i) b.samples[i] += echoed.samples[i];
  b.Normalise(0.5);
  return b;
}

}  // namespace kelvo::synth
