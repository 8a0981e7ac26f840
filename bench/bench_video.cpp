// The tutorial's clips: decoding one frame (on the worker, ahead of the frame that shows it)
// and what a frame of the game pays for a playing clip (taking the decoded frame, uploading it
// to a texture and drawing the panel). Target: a frame of the game stays under 16.7 ms.
#include <benchmark/benchmark.h>

#include <sstream>
#include <stdexcept>
#include <string>

#include "app/game_app.h"
#include "bot.h"
#include "platform/hosts/headless/headless_host.h"
#include "platform/services/paths.h"
#include "platform/video/clip_stream.h"
#include "platform/video/webp_clip.h"

namespace kelvo {
namespace {

std::string ClipPath(int page) {
  return Resources().assets + "/clips/Purple/tutorial_" + std::to_string(page) + ".webp";
}

// One frame decoded, in clip order, rewinding at the end.
void BM_DecodeClipFrame(benchmark::State& state) {
  auto clip = WebpClip::Load(ClipPath(static_cast<int>(state.range(0))));
  if (!clip) throw std::runtime_error(clip.Error());
  VideoFrame f;
  for (auto _ : state) {
    if ((*clip)->AtEnd()) (*clip)->Rewind();
    if (!(*clip)->Next(f)) throw std::runtime_error("a frame does not decode");
    benchmark::DoNotOptimize(f.rgba.data());
  }
  state.counters["px"] = f.width * f.height;
}
BENCHMARK(BM_DecodeClipFrame)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

// The game thread's side of a playing clip: the frame for a moment, 1/60 s later each time.
void BM_TakeDecodedFrame(benchmark::State& state) {
  ClipStream stream(ClipPath(4), true);
  std::int64_t ms = 0;
  stream.FrameAt(0, true);
  for (auto _ : state) {
    ms += 17;
    benchmark::DoNotOptimize(stream.FrameAt(ms));
  }
}
BENCHMARK(BM_TakeDecodedFrame)->Unit(benchmark::kMicrosecond);

// A whole frame of the game with the tutorial open and its clip playing (1; 0: the main screen
// alone): a step and a software-rendered 1080x1920 frame that uploads the clip's new picture.
void BM_FrameWithPlayingClip(benchmark::State& state) {
  BotOptions o;
  o.menu = true;
  o.script = state.range(0) ? "press:HowToPlayButton,wait:1.5" : "wait:1.5";
  std::ostringstream out;
  Bot bot(o, out);
  if (bot.Run() != 0) throw std::runtime_error(out.str());
  auto& host = static_cast<HeadlessHost&>(bot.app().host());
  host.Draw(bot.app().engine());  // the first frame bakes every picture
  for (auto _ : state) {
    bot.app().engine().Step();
    host.Draw(bot.app().engine());
  }
}
BENCHMARK(BM_FrameWithPlayingClip)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvo

BENCHMARK_MAIN();
