// A tap goes to what is drawn on top: hit-testing follows the drawing order of canvases
// exactly, equal sorting orders and nested canvases included.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/engine.h"
#include "platform/hosts/headless/headless_host.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_builder.h"

namespace kelvo {
namespace {

// Stacks a few canvases, each filled by one centred button in a colour of its own, then draws a
// headless frame and taps the middle of the screen. The colour read back tells which canvas was
// drawn last there, and the button's callback tells which one took the tap. Both are compared with
// the same expected index, so drawing and hit-testing cannot drift apart unnoticed.
struct CanvasSpec {
  int sortingOrder;
  int parent;  // index of the canvas it is nested in, or -1
};

TEST(HitOrderTest, TheTapGoesToTheCanvasDrawnOnTop) {
  struct Case {
    const char* what;
    std::vector<CanvasSpec> canvases;  // in creation order
    int top;
  };
  const Case cases[] = {
      {"equal orders: the later one", {{50, -1}, {50, -1}}, 1},
      {"equal orders, three of them", {{50, -1}, {50, -1}, {50, -1}}, 2},
      {"a higher order made first", {{60, -1}, {50, -1}}, 0},
      {"a nested canvas of lower order lies below its parent", {{50, -1}, {40, 0}}, 0},
      {"a nested canvas of higher order lies above others", {{50, -1}, {70, 0}, {60, -1}}, 1},
  };
  // Matched by index: canvas i is painted colors[i] and reads back as pixels[i], alpha in the top
  // byte. A case can therefore hold at most three canvases.
  const Color colors[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  const std::uint32_t pixels[] = {0xffff0000, 0xff00ff00, 0xff0000ff};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Engine engine;
    HostOptions o;
    o.width = 90, o.height = 160;
    HeadlessHost host(o);
    engine.SetScreenSize(o.width, o.height);
    // Filled in creation order, so a spec's parent must be an index smaller than its own.
    std::vector<GameObject*> roots;
    int clicked = -1;
    engine.BeginBatch();
    for (std::size_t i = 0; i < c.canvases.size(); ++i) {
      const CanvasSpec& spec = c.canvases[i];
      GameObject& root = CreateCanvas(engine, "Canvas" + std::to_string(i), spec.sortingOrder,
                                      spec.parent >= 0 ? roots[spec.parent] : nullptr);
      GameObject& face = CreateUi(engine, "Face", root, {0.5f, 0.5f}, {0, 0}, {400, 400});
      AddImage(face, colors[i], Sprite::Of(Shape::RoundRect), 0);
      // The index is captured by value because the callback runs after the loop has ended.
      AddButton(face, [&clicked, i] { clicked = static_cast<int>(i); });
      roots.push_back(&root);
    }
    engine.EndBatch();
    ASSERT_TRUE(host.Draw(engine));
    EXPECT_EQ(host.PixelAt(45, 80), pixels[c.top]) << "drawn on top";
    engine.input().Tap({45, 80});
    engine.Step();
    EXPECT_EQ(clicked, c.top) << "tapped";
  }
}

}  // namespace
}  // namespace kelvo
