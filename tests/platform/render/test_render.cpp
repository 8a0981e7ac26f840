// The draw pass as the headless host runs it: what reaches the pixels, in which order, and
// that a frame is the same every time it is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/shapes.h"
#include "platform/core/sprite.h"
#include "platform/hosts/headless/headless_host.h"
#include "platform/services/paths.h"
#include "platform/ui/ui.h"
#include "state/game_shapes.h"

namespace kelvo {
namespace {

constexpr Color kClear{0.2f, 0.4f, 0.6f, 1};
// kClear as 8-bit ARGB: 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153, or 0x33, 0x66 and 0x99. The
// two constants have to change together.
constexpr std::uint32_t kClearPx = 0xff336699;
constexpr std::uint32_t kRed = 0xffff0000;

// Pixels are ARGB, so shift 16 gives red, 8 green and 0 blue.
int Channel(std::uint32_t px, int shift) {
  return static_cast<int>((px >> shift) & 0xff);
}
// Sum of the differences in red, green and blue, from 0 for equal colours to 765 for black against
// white. Alpha is left out.
int Distance(std::uint32_t a, std::uint32_t b) {
  return std::abs(Channel(a, 16) - Channel(b, 16)) + std::abs(Channel(a, 8) - Channel(b, 8)) +
         std::abs(Channel(a, 0) - Channel(b, 0));
}

std::string TempPath(const std::string& name) {
  std::filesystem::create_directories(KELVO_TEST_TMP);
  return std::string(KELVO_TEST_TMP) + "/" + name;
}

// A file that cannot be opened gives an empty vector, which PngSize then reports as {0, 0}.
std::vector<char> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Width and height from a PNG's header, or {0, 0} if the file is not a PNG.
std::pair<int, int> PngSize(const std::vector<char>& bytes) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // The signature takes 8 bytes, the chunk's length and type 4 each, and width and height 4 each:
  // 24 bytes must be there before they are read.
  if (bytes.size() < 24) return {0, 0};
  for (int i = 0; i < 8; ++i)
    if (static_cast<unsigned char>(bytes[i]) != kSignature[i]) return {0, 0};
  if (std::string(bytes.data() + 12, 4) != "IHDR") return {0, 0};
  // PNG numbers are big-endian: 00 00 04 38 is 1080. The cast to unsigned char keeps a byte of
  // 0x80 or more from spreading its sign over the higher bits.
  auto be32 = [&](int at) {
    int v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  return {be32(16), be32(20)};
}

// A test calls Open, fills the engine and draws; Px and Count then read the frame drawn last. The
// engine lasts for the whole test, while Open may be called again to put a new host in front of
// the same scene.
class RenderTest : public ::testing::Test {
 protected:
  // Most hosts here have no atlas on purpose: keep its warning out of the test output.
  void SetUp() override {
    SetLogSink([](LogLevel, std::string_view) {});
  }
  // Some tests install a sink that captures their local variables; it must not stay in place for
  // the next test.
  void TearDown() override { SetLogSink({}); }
  // Small screens keep the pixel checks quick; the scene test uses the full size.
  void Open(int w = 360, int h = 640, std::string assetDir = "/nonexistent-assets") {
    HostOptions o;
    o.width = w, o.height = h, o.assetDir = std::move(assetDir);
    host = std::make_unique<HeadlessHost>(o);
    // A known background lets tests tell drawn pixels from empty ones by comparing with kClearPx.
    engine.camera().clear = kClear;
  }
  std::uint32_t Px(int x, int y) const { return host->PixelAt(x, y); }
  // Draws, then copies the screen row by row, so pixel (x, y) is at y * width + x. TextTest::Ink
  // depends on this order.
  std::vector<std::uint32_t> Frame() {
    EXPECT_TRUE(host->Draw(engine));
    std::vector<std::uint32_t> px;
    for (int y = 0; y < engine.screenHeight(); ++y)
      for (int x = 0; x < engine.screenWidth(); ++x) px.push_back(Px(x, y));
    return px;
  }
  // Pixels of the last frame in [x0, x1) x [y0, y1) matching pred.
  int Count(int x0, int y0, int x1, int y1, const std::function<bool(std::uint32_t)>& pred) const {
    // Reads the frame already drawn and does not draw, so a draw has to come first. The right and
    // bottom bounds are exclusive.
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += pred(Px(x, y)) ? 1 : 0;
    return n;
  }

  // Position and size are in world units, with the position at the sprite's centre: at 64 px per
  // unit on the small screen, {1, 0} is 64 px right of the middle. The returned reference must not
  // be used once its object is destroyed.
  SpriteRenderer& AddSprite(Sprite sprite, Vec2 pos, Vec2 size, int order = 0,
                            Color c = {1, 1, 1, 1}) {
    GameObject& o = engine.CreateObject("sprite");
    o.transform().SetPosition({pos.x, pos.y, 0});
    auto& s = o.AddComponent<SpriteRenderer>();
    s.sprite = sprite, s.size = size, s.sortingOrder = order, s.color = c;
    return s;
  }
  GameObject& AddCanvas(int order = 0) {
    GameObject& o = engine.CreateObject("canvas");
    o.AddComponent<Canvas>().sortingOrder = order;
    return o;
  }
  // A UI rect by its bottom-left corner and size in canvas units.
  GameObject& AddRect(GameObject& parent, Vec2 corner, Vec2 size) {
    GameObject& o = engine.CreateObject("ui", &parent);
    RectTransform& r = o.AddRectTransform();
    // With anchor and pivot both at the bottom left, the position is the rect's lower left corner
    // and y goes up. Pixel rows go down, so tests have to flip y. On the 360 px screen three
    // canvas units make one pixel.
    r.SetAnchor({0, 0});
    r.pivot = {0, 0};
    r.anchoredPosition = corner;
    r.sizeDelta = size;
    return o;
  }

  // Declared before the host, so it is destroyed after it.
  Engine engine;
  std::unique_ptr<HeadlessHost> host;
};

// A board's worth of tiles on three layers and a header with an image and a text.
void BuildScene(Engine& engine) {
  engine.BeginBatch();
  int icon = 0;
  for (int layer = 0; layer < 3; ++layer) {
    // The middle layer is shifted by half a tile, 0.36 of 0.72. The top layer is not, so it lies
    // exactly over the bottom one and hides most of it.
    const float offset = layer % 2 ? 0.36f : 0;
    for (int r = 0; r < 6; ++r) {
      for (int c = 0; c < 5; ++c) {
        GameObject& tile = engine.CreateObject("tile");
        tile.transform().SetPosition({(c - 2) * 0.72f + offset, (r - 2.5f) * 0.72f + offset, 0});
        auto add = [&](Sprite s, Vec2 size, int order) {
          auto& sr = tile.AddComponent<SpriteRenderer>();
          // Steps of ten keep the layers apart: the parts of layer 0 use orders 0 to 2 and those
          // of layer 1 use 10 to 12, so a whole tile lies above the layer below.
          sr.sprite = s, sr.size = size, sr.sortingOrder = layer * 10 + order;
        };
        add(Sprite::Of(GameShape::TileFrame), {0.72f, 0.72f}, 0);
        // Counts on through the layers, so the 90 tiles get icons 0 to 89 and no two are the same.
        add(Sprite::Icon(icon++), {0.56f, 0.56f}, 1);
        if (layer < 2) add(Sprite::Of(GameShape::TileShade), {0.72f, 0.72f}, 2);
      }
    }
  }
  GameObject& canvas = engine.CreateObject("canvas");
  canvas.AddComponent<Canvas>();
  GameObject& header = engine.CreateObject("header", &canvas);
  RectTransform& hr = header.AddRectTransform();
  // Anchored to the middle of the top edge, so the -120 below moves the header down into the
  // screen.
  hr.SetAnchor({0.5f, 1});
  hr.anchoredPosition = {0, -120};
  hr.sizeDelta = {900, 180};
  auto& image = header.AddComponent<Image>();
  image.sprite = Sprite::Of(Shape::RoundRectShadow);
  image.cornerRadius = 40;
  GameObject& title = engine.CreateObject("title", &header);
  title.AddRectTransform().Stretch(10);
  auto& text = title.AddComponent<Text>();
  text.text = "Level 12 ★";
  text.color = Color::FromHex(0x3a3a5a);
  engine.EndBatch();
}

TEST_F(RenderTest, HeadlessHostRendersWithTheSoftwareRenderer) {
  Open();
  EXPECT_EQ(host->RendererName(), "software");
}

TEST_F(RenderTest, SceneScreenshotIsAFullSizedPictureAndTheSameEveryTime) {
  Open(1080, 1920);
  engine.SetScreenSize(540, 960);  // the screenshot puts the host's own size back
  BuildScene(engine);
  const std::string first = TempPath("render_scene_1.png"), second = TempPath("render_scene_2.png");
  ASSERT_TRUE(host->Screenshot(engine, first));
  EXPECT_EQ(engine.screenWidth(), 1080);
  // The first file is kept in memory as the reference for both later screenshots.
  const std::vector<char> bytes = ReadFile(first);
  EXPECT_EQ(PngSize(bytes), std::make_pair(1080, 1920));

  // Tiles, their shadows, shades, icons and text give a picture of many colours.
  std::unordered_set<std::uint32_t> colours;
  // Every second pixel in both directions is enough for counting colours and reads a quarter of
  // the picture.
  for (int y = 0; y < 1920; y += 2)
    for (int x = 0; x < 1080; x += 2) colours.insert(Px(x, y));
  EXPECT_GT(colours.size(), 500u);
  // The board's centre is covered by a tile, a far corner only by the clear colour.
  EXPECT_NE(Px(540, 960), kClearPx);
  EXPECT_EQ(Px(5, 1800), kClearPx);

  // Again from the caches, and once more from a fresh host: the same bytes.
  ASSERT_TRUE(host->Screenshot(engine, second));
  EXPECT_EQ(ReadFile(second), bytes);
  // Replaces the host but keeps the engine and its scene, so the picture cannot lean on anything
  // the first host had cached.
  Open(1080, 1920);
  ASSERT_TRUE(host->Screenshot(engine, second));
  EXPECT_EQ(ReadFile(second), bytes);
}

TEST_F(RenderTest, SkippingHiddenDrawsChangesNoPixel) {
  Open(1080, 1920);
  BuildScene(engine);
  // The scene suits this check because its top layer covers tiles of the bottom layer, which gives
  // occlusion something to skip. The first frame is drawn with the host's default setting.
  const auto culled = Frame();
  host->SetOcclusion(false);
  EXPECT_TRUE(culled == Frame());
}

TEST_F(RenderTest, EveryShapeDrawsInsideItsBodyAndShadow) {
  Open();
  // The sprites below are 2 units wide, so their bodies are 128 px, from 64 px left of the centre
  // to 64 px right of it.
  const float ppu = engine.camera().PixelsPerUnit(360, 640);  // 64 px per unit
  const std::vector<Shape> shapes = RegisteredShapes();
  for (const Shape s : shapes) {
    SCOPED_TRACE(FindShape(s)->name);
    engine.BeginBatch();
    auto& sprite = AddSprite(Sprite::Of(s), {0, 0}, {2, 2});
    engine.EndBatch();
    host->Draw(engine);
    if (s != Shape::Ring) {
      EXPECT_NE(Px(180, 320), kClearPx);  // the body's centre (a ring has none)
    }
    // 64 x 1.6 cuts to 102 px, so rows 0 to 217 and 422 to 639 must stay clear. The room beside
    // the shape is not checked.
    const int reach = static_cast<int>(ppu * 1.6f);  // body half-size 64 px plus shadow
    EXPECT_EQ(Count(0, 0, 360, 320 - reach, [](auto p) { return p != kClearPx; }), 0);
    EXPECT_EQ(Count(0, 320 + reach, 360, 640, [](auto p) { return p != kClearPx; }), 0);
    // Removes the shape and steps the engine, so that the next one is drawn alone.
    engine.Destroy(&sprite.gameObject());
    engine.Step();
  }
}

TEST_F(RenderTest, TileBodyIsItsSizeWithTheShadowOutside) {
  Open();
  engine.camera().clear = {1, 1, 1, 1};
  engine.BeginBatch();
  AddSprite(Sprite::Of(GameShape::TileFrame), {0, 0}, {2, 2});  // 128 px: x 116..244
  engine.EndBatch();
  host->Draw(engine);
  // Across the middle, the tile's rim starts at the body's edge; the shadow beside it is faint.
  int left = -1, right = -1;
  // Records the first and last pixel of the row that differ strongly from white. The limit of 150
  // leaves out the faint shadow, which would otherwise widen the body.
  for (int x = 0; x < 360; ++x) {
    if (Distance(Px(x, 320), 0xffffffff) > 150) {
      if (left < 0) left = x;
      right = x;
    }
  }
  EXPECT_NEAR(left, 116, 1);
  // The body spans 116 up to but not including 244, so its last pixel is 243.
  EXPECT_NEAR(right, 243, 1);
  // Four pixels left of the body, where at most a faint shadow may show.
  EXPECT_LT(Distance(Px(112, 320), 0xffffffff), 150);
  // The body ends at row 384, 64 px below the centre; row 392 is 8 px further down.
  EXPECT_GT(Distance(Px(180, 320 + 72), 0xffffffff), 10);  // shadow under the body
}

TEST_F(RenderTest, LaterSortingOrderDrawsOnTopAndTiesGoByCreation) {
  struct Case {
    int firstOrder, secondOrder;
    std::uint32_t expected;  // the colour where they overlap
  };
  // The first sprite is red and the second blue. With equal orders the later one wins, so {0, 0}
  // gives blue; {-5, -6} gives red because the higher order wins below zero too.
  const Case cases[] = {{0, 0, 0xff0000ff}, {1, 0, kRed}, {0, 1, 0xff0000ff}, {-5, -6, kRed}};
  Open();
  for (const Case& c : cases) {
    // Folds both orders into one number for the failure message: {1, 0} shows as 100 and {-5, -6}
    // as -506.
    SCOPED_TRACE(c.firstOrder * 100 + c.secondOrder);
    engine.BeginBatch();
    auto& a = AddSprite(Sprite::Of(Shape::RoundRect), {0, 0}, {2, 2}, c.firstOrder, {1, 0, 0, 1});
    auto& b =
        AddSprite(Sprite::Of(Shape::RoundRect), {0.5f, 0}, {2, 2}, c.secondOrder, {0, 0, 1, 1});
    engine.EndBatch();
    host->Draw(engine);
    // Red covers x 116 to 244. Blue sits half a unit, 32 px, to the right and covers 148 to 276,
    // so 190 lies in both.
    EXPECT_EQ(Px(190, 320), c.expected);
    engine.Destroy(&a.gameObject());
    engine.Destroy(&b.gameObject());
    engine.Step();
  }
}

TEST_F(RenderTest, HiddenThingsDrawNothing) {
  struct Scene {
    // Pointers to objects the engine owns. They are good for one case, since its end destroys the
    // board and the canvas.
    GameObject *sprite, *canvas, *panel, *image, *label;
  };
  struct Case {
    const char* name;
    std::function<void(Scene&)> hide;
  };
  const Case cases[] = {
      {"inactive objects",
       [](Scene& s) { s.sprite->SetActive(false), s.canvas->SetActive(false); }},
      {"disabled components",
       [](Scene& s) {
         s.sprite->GetComponent<SpriteRenderer>()->SetEnabled(false);
         s.image->GetComponent<Image>()->SetEnabled(false);
         s.label->GetComponent<Text>()->SetEnabled(false);
       }},
      {"transparent colours",
       [](Scene& s) {
         s.sprite->GetComponent<SpriteRenderer>()->color.a = 0;
         s.image->GetComponent<Image>()->color.a = 0;
         s.label->GetComponent<Text>()->color.a = 0;
       }},
      {"canvas group at 0 on the canvas, sprite scaled to nothing",
       [](Scene& s) {
         // Scales x and y to nothing and leaves z at 1.
         s.sprite->transform().SetLocalScale({0, 0, 1});
         s.canvas->AddComponent<CanvasGroup>().alpha = 0;
       }},
      {"canvas group at 0 on the panel, sprite's parent inactive",
       [](Scene& s) {
         s.sprite->parent()->SetActive(false);
         s.panel->AddComponent<CanvasGroup>().alpha = 0;
       }},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine.BeginBatch();
    Scene s;
    s.sprite = &AddSprite(Sprite::Of(GameShape::TileFrame), {0, 0}, {2, 2}).gameObject();
    // The sprite gets a parent because one of the cases hides it by switching that parent off.
    s.sprite->SetParent(&engine.CreateObject("board"));
    s.canvas = &AddCanvas();
    s.panel = &AddRect(*s.canvas, {100, 100}, {800, 800});
    s.image = &AddRect(*s.panel, {0, 0}, {400, 400});
    s.image->AddComponent<Image>().color = {0, 1, 0, 1};
    s.label = &AddRect(*s.panel, {0, 500}, {800, 200});
    s.label->AddComponent<Text>().text = "Hello";
    engine.EndBatch();
    // Runs after the scene is complete, so each case starts from one that would be visible and
    // differs from it in what its hide function changes.
    c.hide(s);
    host->Draw(engine);
    // Checks the whole frame, so a stray pixel from the sprite, the image or the text fails the
    // case.
    EXPECT_EQ(Count(0, 0, 360, 640, [](auto p) { return p != kClearPx; }), 0);
    engine.Destroy(s.sprite->parent());
    engine.Destroy(s.canvas);
    engine.Step();
  }
}

TEST_F(RenderTest, CanvasGroupAlphaMultipliesDownTheTree) {
  Open();
  engine.BeginBatch();
  GameObject& canvas = AddCanvas();
  canvas.AddComponent<CanvasGroup>().alpha = 0.5f;
  GameObject& panel = AddRect(canvas, {0, 0}, {600, 600});
  panel.AddComponent<CanvasGroup>().alpha = 0.5f;
  GameObject& image = AddRect(panel, {0, 0}, {600, 600});
  auto& img = image.AddComponent<Image>();
  img.color = {1, 1, 1, 1};
  img.cornerRadius = 0;
  engine.EndBatch();
  host->Draw(engine);
  // A quarter of white over the clear colour.
  const std::uint32_t p = Px(100, 540);
  // 0.5 x 0.5 leaves a quarter of white: red goes from 51 to 51 + 204 / 4 = 102, and blue from 153
  // to about 178. If one group were ignored, half of white would give red 153, far beyond the
  // tolerance of 3.
  EXPECT_NEAR(Channel(p, 16), 0x33 + (255 - 0x33) / 4, 3);
  EXPECT_NEAR(Channel(p, 0), 0x99 + (255 - 0x99) / 4, 3);
}

TEST_F(RenderTest, FillsCoverTheirShareOfTheRect) {
  // 600 x 600 canvas units: 200 x 200 px at (80, 220) on a 360 x 640 screen, centre (180, 320).
  struct Case {
    Image::Fill fill;
    float amount;
    std::function<bool(float dx, float dy)> inside;  // from the rect's centre, y down
  };
  // Horizontal fills from the left and vertical from the bottom. Radial starts at the top and goes
  // clockwise, so a quarter is the upper right and three quarters leave out the upper left. A
  // quarter of 200 px is 50 px, from dx -100 to -50.
  const Case cases[] = {
      {Image::Fill::Horizontal, 0.5f, [](float dx, float) { return dx < 0; }},
      {Image::Fill::Horizontal, 0.25f, [](float dx, float) { return dx < -50; }},
      {Image::Fill::Vertical, 0.5f, [](float, float dy) { return dy > 0; }},
      {Image::Fill::Radial, 0.25f, [](float dx, float dy) { return dx > 0 && dy < 0; }},
      {Image::Fill::Radial, 0.5f, [](float dx, float) { return dx > 0; }},
      {Image::Fill::Radial, 0.75f, [](float dx, float dy) { return !(dx < 0 && dy < 0); }},
      {Image::Fill::Radial, 1.0f, [](float, float) { return true; }},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fill) * 1000 + static_cast<int>(c.amount * 100));
    engine.BeginBatch();
    GameObject& canvas = AddCanvas();
    // The corner at 240, 660 is pixel 80 across and 220 up from the bottom. The rect is 200 px
    // high, so on a 640 px screen its top is also at row 220.
    auto& img = AddRect(canvas, {240, 660}, {600, 600}).AddComponent<Image>();
    img.color = {1, 0, 0, 1};
    img.cornerRadius = 0;
    img.fill = c.fill;
    img.fillAmount = c.amount;
    engine.EndBatch();
    host->Draw(engine);
    int wrong = 0;
    for (int y = 220; y < 420; ++y) {
      for (int x = 80; x < 280; ++x) {
        // Half a pixel is added to measure from pixel centres, which keeps dx and dy from being
        // exactly 0.
        const float dx = x + 0.5f - 180, dy = y + 0.5f - 320;
        // These three lines are where the fills of the different cases end. Blended pixels there
        // are neither full red nor clear, so they are skipped in every case.
        if (std::fabs(dx) < 2 || std::fabs(dy) < 2 || std::fabs(dx + 50) < 2) continue;  // edges
        // Counts a pixel as filled when it is exactly red, and as wrong when that disagrees with
        // the expected side.
        wrong += (Px(x, y) == kRed) != c.inside(dx, dy);
      }
    }
    // Allows half a percent for soft edges, far less than a fill of the wrong share or direction
    // would get wrong.
    EXPECT_LT(wrong, 200) << "of 40000 pixels";
    engine.Destroy(&canvas);
    engine.Step();
  }
}

// Draws one text in a 900 x 300 unit box (300 x 100 px at (30, 100)) and returns its pixels.
class TextTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    Open();
    engine.camera().clear = {1, 1, 1, 1};
  }
  std::vector<std::uint32_t> Draw(const std::string& s, float fontSize = 96, Vec2 box = {900, 300},
                                  float minFontSize = 0) {
    engine.BeginBatch();
    GameObject& canvas = AddCanvas();
    auto& t = AddRect(canvas, {90, 1620 - box.y}, box).AddComponent<Text>();
    t.text = s;
    t.fontSize = fontSize;
    t.minFontSize = minFontSize;
    t.color = {0, 0, 0, 1};
    engine.EndBatch();
    std::vector<std::uint32_t> px = Frame();
    engine.Destroy(&canvas);
    engine.Step();
    return px;
  }
  // Bounding box of the non-white pixels: x0, y0, x1, y1 (x1 < x0 if none).
  static std::array<int, 4> Ink(const std::vector<std::uint32_t>& px) {
    std::array<int, 4> box{360, 640, -1, -1};
    for (int i = 0; i < static_cast<int>(px.size()); ++i) {
      if (px[i] == 0xffffffff) continue;
      const int x = i % 360, y = i / 360;
      box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
    }
    return box;
  }
};

TEST_F(TextTest, TextShowsInsideItsRect) {
  const auto ink = Ink(Draw("Level 12"));
  // Has to come first: a blank frame gives 360 and -1, which would pass the left and right limits
  // below.
  ASSERT_GE(ink[2], ink[0]);
  EXPECT_GE(ink[0], 30);
  EXPECT_LE(ink[2], 330);
  EXPECT_GE(ink[1], 100);
  EXPECT_LE(ink[3], 200);
  // Centred both ways.
  EXPECT_NEAR((ink[0] + ink[2]) / 2.0, 180, 4);
  EXPECT_NEAR((ink[1] + ink[3]) / 2.0, 150, 8);
}

TEST_F(TextTest, SymbolsAndEmojiComeFromTheFallbackFonts) {
  // A character no font has draws the letters font's empty box; a symbol must not.
  const auto missing = Draw("\xf4\x8f\xbf\xbd");  // U+10FFFD
  for (const char* symbol : {"★", "♥", "✔", "▶", "⏸", "⟲"}) {
    SCOPED_TRACE(symbol);
    const auto px = Draw(symbol);
    // Something was drawn at all; the next check makes sure it is not the empty box.
    EXPECT_GE(Ink(px)[2], 0);
    EXPECT_NE(px, missing);
  }
  // Emoji keep their own colours even in black text.
  const auto apple = Draw("🍎");
  int red = 0;
  // The text colour is black, so strong red with little green can come from the emoji's own
  // colours and not from the text.
  for (std::uint32_t p : apple) red += Channel(p, 16) > 150 && Channel(p, 8) < 100;
  EXPECT_GT(red, 50);
}

TEST_F(TextTest, LongTextWrapsToTheRectWidth) {
  const auto one = Ink(Draw("Tap", 64));
  const auto wrapped = Ink(Draw("Tap three tiles of a kind to clear them", 64));
  EXPECT_GE(wrapped[0], 30);
  EXPECT_LE(wrapped[2], 330);
  // On one line the long text would be about as tall as "Tap"; more than twice that height takes
  // further lines.
  EXPECT_GT(wrapped[3] - wrapped[1], 2 * (one[3] - one[1]));
}

// A text with a smallest size keeps to one line of its box: a name that fits is drawn as
// without it, a longer one smaller, and one too long even at the smallest size is cut short.
TEST_F(TextTest, FittedTextKeepsToOneLineShrinkingThenCut) {
  const std::string fits = "Level 12";
  EXPECT_EQ(Draw(fits, 96, {900, 300}, 48), Draw(fits, 96, {900, 300}));
  const int lineHeight = [&] {
    const auto ink = Ink(Draw("Tly", 96));
    return ink[3] - ink[1];
  }();
  const std::string longer = "Traveller's Rest";
  const std::string tooLong = "Traveller's Rest by the Old Harbour Wall at Night";
  int lastHeight = lineHeight + 1;
  for (const std::string& s : {longer, tooLong}) {
    SCOPED_TRACE(s);
    const auto ink = Ink(Draw(s, 96, {900, 300}, 48));
    ASSERT_GE(ink[2], ink[0]);
    EXPECT_GE(ink[0], 30);
    EXPECT_LE(ink[2], 330);
    EXPECT_LT(ink[3] - ink[1], lastHeight) << "one line, smaller than the one before";
    lastHeight = ink[3] - ink[1];
  }
  EXPECT_EQ(Draw(tooLong, 96, {900, 300}, 48), Draw(tooLong + " Again", 96, {900, 300}, 48))
      << "what differs lies past the cut";
}

TEST_F(RenderTest, MissingAtlasWarnsOnceAndStillDrawsIcons) {
  int warnings = 0;
  // Replaces the silent sink from SetUp, and does so before Open, so a warning counts whether it
  // comes when the host is created or at the first draw.
  SetLogSink([&](LogLevel level, std::string_view) { warnings += level == LogLevel::Warning; });
  Open();
  engine.BeginBatch();
  // Five columns and four rows, one unit or 64 px apart. Icon 12 lands on the screen's centre: 12
  // % 5 - 2 and 12 / 5 - 2 are both 0.
  for (int i = 0; i < 20; ++i)
    AddSprite(Sprite::Icon(i), {(i % 5 - 2) * 1.f, (i / 5 - 2) * 1.f}, {0.8f, 0.8f});
  engine.EndBatch();
  host->Draw(engine);
  host->Draw(engine);
  // One warning for twenty icons and two frames, not one for each.
  EXPECT_EQ(warnings, 1);
  EXPECT_NE(Px(180, 320), kClearPx);
  // 64 px to the right is the centre of icon 13.
  EXPECT_NE(Px(180, 320), Px(180 + 64, 320));  // each icon a hue of its own
}

TEST_F(RenderTest, AtlasIconsComeFromTheirCells) {
  const std::string assets = Resources().assets;
  // The atlas is a built asset that may be absent, in which case there is nothing to compare.
  if (!std::filesystem::exists(assets + "/tiles.png")) GTEST_SKIP() << "no baked atlas";
  Open(360, 640, assets);
  engine.BeginBatch();
  AddSprite(Sprite::Icon(0), {-1, 0}, {1.5f, 1.5f});
  AddSprite(Sprite::Icon(1), {1, 0}, {1.5f, 1.5f});
  engine.EndBatch();
  const auto px = Frame();
  auto inkIn = [&](int x0, int x1) {
    // The icons are 96 px wide and centred at x 116 and 244, so windows of 100 px from 66 and 194
    // hold each with a margin of 2 px.
    return Count(x0, 270, x1, 370, [](auto p) { return p != kClearPx; });
  };
  EXPECT_GT(inkIn(66, 166), 1000);
  EXPECT_GT(inkIn(194, 294), 1000);
  int differ = 0;
  // Compares the two windows at the same offsets. 500 of the 10,000 pixels must differ, which one
  // icon drawn twice would not reach.
  for (int y = 270; y < 370; ++y)
    for (int x = 0; x < 100; ++x) differ += Px(66 + x, y) != Px(194 + x, y);
  EXPECT_GT(differ, 500);
}

TEST_F(RenderTest, WindowHostOpensOnTheDummyDriverAndShootsAtTheOptionsSize) {
  HostOptions o;
  o.headless = false;
  o.assetDir = "/nonexistent-assets";
  auto window = Host::Create(o);
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->RendererName().empty());
  BuildScene(engine);
  EXPECT_EQ(window->Run(engine, 3), 0);
  // The window's drawable size: portrait, fitted to the dummy display's 768 rows.
  const int w = engine.screenWidth(), h = engine.screenHeight();
  EXPECT_EQ(w * 16, h * 9);
  EXPECT_LE(h, 768);
  EXPECT_LE(engine.frameCount(), 15u);  // at most five catch-up steps a loop
  const std::string path = TempPath("render_window.png");
  ASSERT_TRUE(window->Screenshot(engine, path));
  EXPECT_EQ(PngSize(ReadFile(path)), std::make_pair(1080, 1920));
  EXPECT_EQ(engine.screenWidth(), w);
}

}  // namespace
}  // namespace kelvo
