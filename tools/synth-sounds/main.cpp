// kelvo-synth-sounds: writes the game's sound clips and music, synthesised from scratch, as
// 44.1 kHz mono files: 16-bit WAV for the effects, Ogg Vorbis for the music. The output is the
// same on every run.
//
//   kelvo-synth-sounds OUT_DIR
#include <cstdio>
#include <string>

#include "sounds.h"
#include "wav_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kelvo-synth-sounds OUT_DIR\n");
    return 2;
  }
  using namespace kelvo::synth;
  struct Clip {
    const char* name;
    Buffer (*make)();
    bool streamed = false;  // the game reads it from its file as it plays
  };
  const Clip clips[] = {
      {"tile", TileSound}, {"button", ButtonSound},         {"win", WinSound},
      {"lost", LostSound}, {"deactivate", DeactivateSound}, {"deactivate2", Deactivate2Sound},
      {"star", StarSound}, {"music", MusicLoop, true},
  };
  for (const Clip& clip : clips) {
    const std::string path =
        std::string(argv[1]) + "/" + clip.name + (clip.streamed ? ".ogg" : ".wav");
    auto written =
        clip.streamed ? WriteOggVorbis(clip.make(), path, 0.3f) : WriteWav(clip.make(), path);
    if (!written) {
      std::fprintf(stderr, "kelvo-synth-sounds: %s\n", written.Error().c_str());
      return 1;
    }
  }
  return 0;
}
