// Drawing with the headless host's software renderer at 1080 x 1920: a frame of a 300-tile
// board with its header and bar (target under 20 ms; also without occlusion culling, for the
// ratio), and start-up: a new host drawing its first frame with all 210 icons (target under
// 200 ms). Read the medians.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/sprite.h"
#include "platform/hosts/headless/headless_host.h"
#include "platform/services/paths.h"
#include "platform/ui/ui.h"
#include "state/game_shapes.h"

namespace kelvo {
namespace {

constexpr float kTile = 0.72f;

HostOptions Options() {
  // The same devices the tests use: no display, no GL.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 0);
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
  SetLogSink([](LogLevel, std::string_view) {});
  RegisterGameShapes();
  HostOptions o;
  o.width = 1080, o.height = 1920, o.assetDir = Resources().assets;
  return o;
}

GameObject& UiRect(Engine& e, GameObject& parent, Vec2 anchor, Vec2 pos, Vec2 size) {
  GameObject& o = e.CreateObject("ui", &parent);
  RectTransform& r = o.AddRectTransform();
  r.SetAnchor(anchor);
  r.anchoredPosition = pos;
  r.sizeDelta = size;
  return o;
}

// The level header (card, title, three star slots with a radial fill, coins) and the
// bottom bar of help buttons.
void BuildUi(Engine& e) {
  GameObject& canvas = e.CreateObject("canvas");
  canvas.AddComponent<Canvas>();
  GameObject& header = UiRect(e, canvas, {0.5f, 1}, {0, -130}, {1000, 200});
  auto& card = header.AddComponent<Image>();
  card.sprite = Sprite::Of(Shape::RoundRectShadow);
  card.cornerRadius = 48;
  auto& title = UiRect(e, header, {0.5f, 0.5f}, {-200, 0}, {500, 120}).AddComponent<Text>();
  title.text = "Level 37";
  title.color = Color::FromHex(0x3a3a5a);
  for (int i = 0; i < 3; ++i) {
    GameObject& slot = UiRect(e, header, {0.5f, 0.5f}, {120.f + i * 100, 20}, {90, 90});
    auto& back = slot.AddComponent<Image>();
    back.sprite = Sprite::Of(GameShape::Star);
    back.color = Color::FromHex(0xd8d8e8);
    auto& fill = UiRect(e, slot, {0.5f, 0.5f}, {0, 0}, {90, 90}).AddComponent<Image>();
    fill.sprite = Sprite::Of(GameShape::Star);
    fill.color = Color::FromHex(0xffc83d);
    fill.fill = Image::Fill::Radial;
    fill.fillAmount = i == 2 ? 0.4f : 1.f;
  }
  UiRect(e, header, {0.5f, 0.5f}, {380, -50}, {60, 60}).AddComponent<Image>().sprite =
      Sprite::Of(GameShape::Coin);
  for (int i = 0; i < 4; ++i) {
    GameObject& button = UiRect(e, canvas, {0.5f, 0}, {-375.f + i * 250, 110}, {220, 130});
    auto& pill = button.AddComponent<Image>();
    pill.sprite = Sprite::Of(Shape::Pill);
    pill.color = Color::FromHex(0x5cc16a);
    auto& label = UiRect(e, button, {0.5f, 0.5f}, {0, 6}, {200, 100}).AddComponent<Text>();
    label.text = i == 0 ? "⟲ 50" : i == 1 ? "✦ 50" : i == 2 ? "▶ 50" : "★";
    label.fontSize = 48;
  }
}

// n tiles over 8 layers, each layer a square grid shifted half a tile from the one below; a
// tile overlapped by one of a higher layer carries the shade.
void BuildBoard(Engine& e, int n) {
  struct Spot {
    float x, y;
    int layer;
  };
  std::vector<Spot> spots;
  const int perLayer = (n + 7) / 8;
  int side = 1;
  while (side * side < perLayer) ++side;
  for (int i = 0; i < n; ++i) {
    const int layer = i / perLayer, k = i % perLayer;
    const float half = kTile / 2;
    spots.push_back({((k % side) * 2 + layer % 2 - (side - 0.5f)) * half,
                     ((k / side) * 2 + (layer / 2) % 2 - (side - 0.5f)) * half + 0.4f, layer});
  }
  for (std::size_t i = 0; i < spots.size(); ++i) {
    const Spot& s = spots[i];
    bool covered = false;
    for (const Spot& o : spots)
      covered |= o.layer > s.layer && std::fabs(o.x - s.x) < kTile && std::fabs(o.y - s.y) < kTile;
    GameObject& tile = e.CreateObject("tile");
    tile.transform().SetPosition({s.x, s.y, 0});
    auto add = [&](Sprite sprite, float size, int order) {
      auto& r = tile.AddComponent<SpriteRenderer>();
      r.sprite = sprite, r.size = {size, size}, r.sortingOrder = s.layer * 3 + order;
    };
    add(Sprite::Of(GameShape::TileFrame), kTile, 0);
    add(Sprite::Icon(static_cast<int>(i % 50)), kTile * 0.78f, 1);
    if (covered) add(Sprite::Of(GameShape::TileShade), kTile, 2);
  }
}

// Second argument 0: every draw in full, without skipping what opaque tiles above hide.
void BM_BoardFrame(benchmark::State& state) {
  HeadlessHost host(Options());
  host.SetOcclusion(state.range(1) != 0);
  Engine engine;
  engine.camera().clear = Color::FromHex(0xa8d8ea);
  engine.BeginBatch();
  BuildBoard(engine, static_cast<int>(state.range(0)));
  BuildUi(engine);
  engine.EndBatch();
  host.Draw(engine);  // bakes what the frame needs
  for (auto _ : state) benchmark::DoNotOptimize(host.Draw(engine));
}
BENCHMARK(BM_BoardFrame)
    ->Args({300, 1})
    ->Args({300, 0})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_StartUpFirstFrame(benchmark::State& state) {
  Engine engine;
  engine.BeginBatch();
  for (int i = 0; i < 210; ++i) {
    GameObject& tile = engine.CreateObject("tile");
    tile.transform().SetPosition({(i % 14 - 6.5f) * 0.38f, (i / 14 - 7) * 0.6f, 0});
    auto& frame = tile.AddComponent<SpriteRenderer>();
    frame.sprite = Sprite::Of(GameShape::TileFrame), frame.size = {kTile, kTile};
    auto& icon = tile.AddComponent<SpriteRenderer>();
    icon.sprite = Sprite::Icon(i), icon.size = {kTile * 0.78f, kTile * 0.78f},
    icon.sortingOrder = 1;
  }
  BuildUi(engine);
  engine.EndBatch();
  const HostOptions options = Options();
  for (auto _ : state) {
    HeadlessHost host(options);
    benchmark::DoNotOptimize(host.Draw(engine));
  }
}
BENCHMARK(BM_StartUpFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace kelvo

BENCHMARK_MAIN();
