/*
 * Renders game panels without a window and measures how readable their texts are. A PanelLooker
 * owns a running Bot, lists what can be opened, and for each look reloads a scene, sets the theme,
 * opens the panel and lets its animations end. It then draws the frame twice, with and without the
 * letters, and the pixels that differ show where letters really landed and what lies behind them.
 * Overflow, clearance, fill and contrast all come from that comparison. ContactSheet works apart
 * from the engine and tiles finished looks into one picture.
 */
#include "panel_look.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>

#include "app/game_app.h"
#include "board/canvas_panels.h"
#include "bot.h"
#include "menus/menu_panel_switcher.h"
#include "platform/hosts/headless/headless_host.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_template.h"
#include "state/game_events.h"
#include "state/player_settings.h"
#include "state/progress.h"

namespace kelvo {

namespace {

// Not a template name: Look swaps it for "Icon Panel", then presses a button to reach the shop
// inside.
constexpr const char* kIconShop = "Icon Shop";
// Screen names, and the canvas that holds each screen.
constexpr std::pair<const char*, const char*> kScreens[] = {{"Main Screen", "MainCanvas"},
                                                            {"Level Screen", "UICanvas"}};
// Types tried when a panel opens over a level. Settings and Tutorial are in the menu list too, so
// overLevel decides which list Look raises from.
constexpr PanelType kLevelTypes[] = {
    PanelType::GameEnd,  PanelType::GameWon,  PanelType::GamePaused, PanelType::Settings,
    PanelType::MiniShop, PanelType::Tutorial, PanelType::RateApp,    PanelType::AskReminders};
constexpr PanelType kMenuTypes[] = {PanelType::Settings, PanelType::Exit,      PanelType::Tutorial,
                                    PanelType::Levels,   PanelType::IconPanel, PanelType::Refer,
                                    PanelType::User,     PanelType::AskPanel};

// Undoes the sRGB curve for a channel in 0..1, because luminance weights apply to linear light.
// Near black the curve is a straight line, hence the two branches.
double Linear(double c) {
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Channels run 0..1 for a colour, but the same type also holds running sums, which go past 1 until
// divided by their count.
struct Rgb {
  double r = 0, g = 0, b = 0;
};

// Expects red in bits 16-23, green in 8-15 and blue in 0-7; higher bits are ignored.
Rgb Unpack(std::uint32_t px) {
  return {(px >> 16 & 0xff) / 255.0, (px >> 8 & 0xff) / 255.0, (px & 0xff) / 255.0};
}

double Luminance(Rgb c) {
  return RelativeLuminance(c.r, c.g, c.b);
}

// A channel must move by more than 10 of 255 to count, so 0x10 against 0x1a is the same and 0x10
// against 0x1b differs. The faintest edge pixels of letters therefore drop out.
bool Differs(std::uint32_t a, std::uint32_t b) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>(a >> shift & 0xff) - static_cast<int>(b >> shift & 0xff)) > 10)
      return true;
  return false;
}

// Close colours fall in one bucket: 4 bits a channel.
std::uint32_t Bucket(std::uint32_t px) {
  // Keeps the high half of each channel: 0xABCDEF becomes 0xACE.
  return (px >> 4 & 0xf) | (px >> 8 & 0xf0) | (px >> 12 & 0xf00);
}

// Walks up to and including root. When root is itself nested, as the icon shop is, the path still
// starts at root and not at its canvas.
std::string PathOf(const GameObject& o, const GameObject& root) {
  std::string path = o.name();
  for (const GameObject* p = o.parent(); p && p != root.parent(); p = p->parent())
    path = p->name() + "/" + path;
  return path;
}

// The text's colour as drawn: its own alpha times every fading group above it.
Color DrawnColor(const Text& t) {
  // Reads the live colour, so Look must put back the alpha it zeroes before calling this for
  // contrast.
  Color c = t.color;
  for (const GameObject* p = &t.gameObject(); p; p = p->parent())
    if (auto* g = p->GetComponent<CanvasGroup>()) c.a *= g->alpha;
  return c;
}

// The screen rectangle of the nearest drawn image at or above the text, inside the panel.
Rect CardOf(const GameObject& text, const GameObject& root) {
  for (const GameObject* p = &text; p && p != root.parent(); p = p->parent()) {
    const auto* img = p->GetComponent<Image>();
    // Nearly invisible images are passed over, so the search goes on to a parent that can be seen.
    if (!img || !img->enabled() || img->color.a < 0.05f) continue;
    UiPlacement place;
    if (PlaceUi(*p, place)) return place.ScreenRect();
  }
  return {};
}

// An object holds itself too, so an image on the text's own object counts as holding the text.
bool Holds(const GameObject& outer, const GameObject& inner) {
  for (const GameObject* p = &inner; p; p = p->parent())
    if (p == &outer) return true;
  return false;
}

// Gap between two rectangles (0 when they touch or overlap).
float Gap(const Rect& a, const Rect& b) {
  const float dx = std::max({0.f, b.min.x - a.max.x, a.min.x - b.max.x});
  const float dy = std::max({0.f, b.min.y - a.max.y, a.min.y - b.max.y});
  // The larger of the two axis gaps, not the diagonal: 3 across and 10 down gives 10.
  return std::max(dx, dy);
}

bool HasLetters(const std::string& s) {
  // Digits count as well. Taking unsigned char matters, since isalnum is undefined for negative
  // values, which bytes of UTF-8 text can be as plain char.
  return std::any_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c); });
}

// Row by row from y = 0, so pixel (x, y) is at y * w + x; Look indexes both captures this way.
std::vector<std::uint32_t> Pixels(HeadlessHost& host, int w, int h) {
  std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px[static_cast<std::size_t>(y) * w + x] = host.PixelAt(x, y);
  return px;
}

}  // namespace

double RelativeLuminance(double r, double g, double b) {
  return 0.2126 * Linear(r) + 0.7152 * Linear(g) + 0.0722 * Linear(b);
}

// The order of the arguments does not matter. White on black gives 1.05 / 0.05 = 21, and equal
// colours give 1.
double ContrastRatio(double l1, double l2) {
  return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}

PanelLooker::PanelLooker(int width, int height) {
  BotOptions o;
  o.menu = true;
  o.width = width, o.height = height;
  bot_ = std::make_unique<Bot>(o, out_);
  bot_->Run();
  // A player part-way through the first chapter, so the map shows all three kinds of button.
  if (Progress* progress = bot_->app().engine().Service<Progress>()) {
    progress->currentLevel = 14;
    // Levels before the current one get scores from 500 to 1100 in steps of 50; the size check
    // guards a shorter list.
    for (std::size_t i = 0; i < 13 && i < progress->scores.size(); ++i)
      progress->scores[i] = static_cast<int>(500 + 50 * i);
  }
}

// Defined here, where bot.h has made Bot a complete type, which destroying the unique_ptr
// requires.
PanelLooker::~PanelLooker() = default;

std::vector<std::string> PanelLooker::MenuPanels() {
  std::vector<std::string> out;
  auto* library = UiTemplateLibrary::current;
  for (PanelType t : kMenuTypes)
    if (const char* name = MenuPanelSwitcher::TemplateFor(t);
        name && library && library->Exists(name))
      out.push_back(name);
  // These are added by template name, not by panel type. Where no menu type maps to the name, Look
  // builds the template directly.
  for (const char* name : {"Personalize Ads", "Leaderboard"})
    if (library && library->Exists(name)) out.push_back(name);
  if (library && library->Exists("Icon Panel")) out.push_back(kIconShop);
  return out;
}

std::vector<std::string> PanelLooker::LevelPanels() {
  std::vector<std::string> out;
  auto* library = UiTemplateLibrary::current;
  for (PanelType t : kLevelTypes)
    if (const char* name = CanvasPanels::EntryFor(t).templateName;
        name && library && library->Exists(name))
      out.push_back(name);
  return out;
}

std::vector<std::string> PanelLooker::Screens() {
  std::vector<std::string> out;
  for (auto [name, canvas] : kScreens) out.push_back(name);
  return out;
}

// Returns nullopt when the host is not headless, the panel cannot be opened or found, or the first
// draw fails. For a screen name, the overLevel argument is replaced by what that screen needs.
std::optional<PanelLook> PanelLooker::Look(const std::string& panel, UIColor theme, bool overLevel,
                                           int level) {
  Engine& e = bot_->app().engine();
  auto* host = dynamic_cast<HeadlessHost*>(&bot_->app().host());
  GameEvents* gameEvents = e.Service<GameEvents>();
  Progress* progress = e.Service<Progress>();
  PlayerSettings* settings = e.Service<PlayerSettings>();
  if (!host || !gameEvents) return std::nullopt;
  const char* screenCanvas = nullptr;
  for (auto [name, canvas] : kScreens)
    if (panel == name) screenCanvas = canvas, overLevel = panel == kScreens[1].first;
  // A fresh main screen (or level) in the theme, then the panel over it.
  e.LoadScene(overLevel ? level : 0);
  // The load must take effect before the theme and the coins are set and before object ids are
  // collected, so that all of these apply to the new scene.
  e.ApplyPendingLoads();
  settings->ChangeTheme(static_cast<int>(theme));
  progress->coins = 0;
  e.StepSeconds(1.5f);
  // Ids present before opening; a parentless canvas whose id is not among them is taken to be the
  // panel.
  std::set<std::uint64_t> before;
  for (const auto& o : e.objects()) before.insert(o->id());
  const std::string name = panel == kIconShop ? "Icon Panel" : panel;
  bool raised = false;
  for (PanelType t : kMenuTypes)
    if (const char* n = MenuPanelSwitcher::TemplateFor(t); !overLevel && n && name == n) {
      gameEvents->OpenPanel.Raise(t);
      raised = true;
    }
  for (PanelType t : kLevelTypes)
    if (const char* n = CanvasPanels::EntryFor(t).templateName; overLevel && n && name == n) {
      gameEvents->OpenPanel.Raise(t);
      raised = true;
    }
  // A screen is already there after the load, so nothing is created for it. Other names that no
  // event opened are built from their template.
  if (!raised && !screenCanvas && !CreateUiTemplate(e, name)) return std::nullopt;
  e.StepSeconds(2.5f);  // slides, fades and grow-ins are over
  GameObject* root = nullptr;
  for (const auto& o : e.objects())
    if (screenCanvas ? o->name() == screenCanvas && !o->parent()
                     : !before.count(o->id()) && !o->parent() && o->GetComponent<Canvas>())
      if (!o->destroyed()) root = o.get();
  if (!root) return std::nullopt;
  if (panel == kIconShop) {
    bot_->RunScript("press:PackUnlock3");
    e.StepSeconds(1);
    // Narrowing root to the shop keeps texts and images elsewhere in the icon panel out of the
    // measurements. An inactive shop means the press did not open it.
    root = root->Find("IconShopPanel");
    if (!root || !root->activeInHierarchy()) return std::nullopt;
  }

  const int w = e.screenWidth(), h = e.screenHeight();
  PanelLook look;
  look.panel = panel;
  look.theme = theme;
  if (!host->Draw(e)) return std::nullopt;
  // No engine step may come between the two draws: any animation that moved would be counted as
  // letters.
  const auto with = Pixels(*host, w, h);
  std::vector<Text*> texts, shown;
  root->GetComponentsInChildren(texts);
  std::vector<Color> kept;
  for (Text* t : texts)
    if (t->gameObject().activeInHierarchy() && t->enabled() && HasLetters(t->text) &&
        DrawnColor(*t).a > 0.05f) {
      // shown, kept and later boxes share one index per text, so entries must be added to them
      // together.
      shown.push_back(t);
      kept.push_back(t->color);
      t->color.a = 0;
    }
  host->Draw(e);
  const auto without = Pixels(*host, w, h);
  // Must happen before contrast is worked out below, which reads these colours again.
  for (std::size_t i = 0; i < shown.size(); ++i) shown[i]->color = kept[i];

  look.frame = Bitmap(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint32_t px = with[static_cast<std::size_t>(y) * w + x];
      std::uint8_t* out = look.frame.Pixel(x, y);
      out[0] = px >> 16 & 0xff, out[1] = px >> 8 & 0xff, out[2] = px & 0xff, out[3] = 0xff;
    }

  std::vector<Rect> boxes;
  for (Text* t : shown) {
    UiPlacement place;
    // A text that cannot be placed still gets an entry, keeping boxes in step with shown.
    boxes.push_back(PlaceUi(t->gameObject(), place) ? place.ScreenRect() : Rect{});
  }
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const Rect box = boxes[i];
    if (box.max.x <= 0 || box.max.y <= 0 || box.min.x >= w || box.min.y >= h)
      continue;  // off screen
    TextLook t;
    t.path = PathOf(shown[i]->gameObject(), *root);
    t.text = shown[i]->text;
    t.role = shown[i]->colorRole;
    t.fontSize = shown[i]->fontSize;
    // Letters may spill sideways by their own height, or half of it up and down.
    const float padX = box.Height(), padY = box.Height() / 2;
    // Clamped to the screen so that the pixel index stays in range. A box of x 100..200, y 40..60
    // is searched over x 80..220, y 30..70.
    const int x0 = std::max(0, static_cast<int>(box.min.x - padX));
    const int x1 = std::min(w, static_cast<int>(box.max.x + padX));
    const int y0 = std::max(0, static_cast<int>(box.min.y - padY));
    const int y1 = std::min(h, static_cast<int>(box.max.y + padY));
    auto inBox = [](const Rect& r, int x, int y, float slack) {
      return x >= r.min.x - slack && x < r.max.x + slack && y >= r.min.y - slack &&
             y < r.max.y + slack;
    };
    int outside = 0;
    std::map<std::uint32_t, std::pair<int, Rgb>> fills;  // bucket -> count, sum of colours
    // Starts inside out so the first letter pixel sets all four sides. It stays that way if none
    // is found, so check letterPixels before using it.
    t.letters = {{static_cast<float>(w), static_cast<float>(h)}, {0, 0}};
    t.card = CardOf(shown[i]->gameObject(), *root);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const std::size_t k = static_cast<std::size_t>(y) * w + x;
        if (!Differs(with[k], without[k])) continue;
        // A pixel in this text's own box, with 2 pixels of slack, is counted here even where
        // another text's box overlaps it.
        const bool mine = inBox(box, x, y, 2);
        if (!mine) {
          // Another text's letters are not this one's.
          bool other = false;
          for (std::size_t j = 0; j < boxes.size() && !other; ++j)
            other = j != i && inBox(boxes[j], x, y, 2);
          if (other) continue;
          ++outside;
        }
        ++t.letterPixels;
        t.letters.min.x = std::min(t.letters.min.x, static_cast<float>(x));
        t.letters.min.y = std::min(t.letters.min.y, static_cast<float>(y));
        t.letters.max.x = std::max(t.letters.max.x, static_cast<float>(x + 1));
        t.letters.max.y = std::max(t.letters.max.y, static_cast<float>(y + 1));
        // Keyed by the colour behind the letter, taken from the capture without text. Exact
        // colours are summed, so a bucket's average is not rounded to 4 bits.
        auto& [n, sum] = fills[Bucket(without[k])];
        const Rgb c = Unpack(without[k]);
        ++n, sum.r += c.r, sum.g += c.g, sum.b += c.b;
      }
    // Each counted pixel also adds to fills, so this check keeps the divisions below from zero and
    // max_element from an empty map.
    if (t.letterPixels > 0) {
      std::vector<Image*> images;
      root->GetComponentsInChildren(images);
      for (Image* img : images) {
        const GameObject& o = img->gameObject();
        // Images on the text or above it are its own background, not neighbours.
        if (!o.activeInHierarchy() || !img->enabled() || img->color.a < 0.05f ||
            Holds(o, shown[i]->gameObject()))
          continue;
        UiPlacement place;
        if (!PlaceUi(o, place)) continue;
        const Rect r = place.ScreenRect();
        const bool under = r.min.x <= t.letters.min.x && r.max.x >= t.letters.max.x &&
                           r.min.y <= t.letters.min.y && r.max.y >= t.letters.max.y;
        // Pictures smaller than the letters (stars, coins) decorate a button; boxes count.
        if (under || r.Height() < t.letters.Height()) continue;
        // A partly overlapping image gives 0, and no later one can replace it since the gap must
        // be smaller.
        if (const float gap = Gap(t.letters, r); gap < t.clearance) {
          t.clearance = gap;
          t.nearest = PathOf(o, *root);
        }
      }
      // Share of the letters beyond the text's box: 30 of 200 pixels gives 0.15.
      t.outside = static_cast<float>(outside) / t.letterPixels;
      // The main fill is the commonest colour under the letters, with the shades of its
      // gradient; a share of letters over anything else runs over the fill's edge.
      auto main = std::max_element(fills.begin(), fills.end(), [](auto& a, auto& b) {
        return a.second.first < b.second.first;
      });
      const Rgb fill{main->second.second.r / main->second.first,
                     main->second.second.g / main->second.first,
                     main->second.second.b / main->second.first};
      int near = 0;
      for (auto& [bucket, entry] : fills) {
        const auto& [n, sum] = entry;
        const Rgb c{sum.r / n, sum.g / n, sum.b / n};
        // All three channels must be within 0.12, about 30 of 255 levels, so a gradient split over
        // several buckets still counts as one fill.
        if (std::max({std::fabs(c.r - fill.r), std::fabs(c.g - fill.g), std::fabs(c.b - fill.b)}) <
            0.12)
          near += n;
      }
      // With 150 of 200 letter pixels over the main fill or its shades, this is 0.25.
      t.offFill = 1 - static_cast<float>(near) / t.letterPixels;
      const Color c = DrawnColor(*shown[i]);
      // Half-transparent ink is mixed with the fill first. White at alpha 0.5 on black becomes 0.5
      // grey, with a contrast near 5.3 instead of 21.
      const Rgb ink{c.r * c.a + fill.r * (1 - c.a), c.g * c.a + fill.g * (1 - c.a),
                    c.b * c.a + fill.b * (1 - c.a)};
      t.contrast = ContrastRatio(Luminance(ink), Luminance(fill));
    }
    // A text on screen that changed no pixels, such as one fully covered, is still reported,
    // without the measurements made above.
    look.texts.push_back(t);
  }
  return look;
}

Bitmap ContactSheet(const std::vector<PanelLook>& looks, int columns, int shrink) {
  if (looks.empty() || columns <= 0 || shrink <= 0) return {};
  // The first look sets the cell size for the whole sheet.
  const int cw = looks[0].frame.width / shrink, ch = looks[0].frame.height / shrink;
  const int gap = 8;
  // Rounds up: 7 looks in 3 columns need (7 + 2) / 3 = 3 rows.
  const int rows = (static_cast<int>(looks.size()) + columns - 1) / columns;
  Bitmap sheet(columns * (cw + gap) + gap, rows * (ch + gap) + gap);
  // Opaque dark grey shows in the gaps and in unused cells of the last row.
  for (std::size_t i = 0; i < sheet.rgba.size(); i += 4)
    sheet.rgba[i] = sheet.rgba[i + 1] = sheet.rgba[i + 2] = 0x30, sheet.rgba[i + 3] = 0xff;
  for (std::size_t n = 0; n < looks.size(); ++n) {
    const Bitmap& f = looks[n].frame;
    const int ox = gap + static_cast<int>(n % columns) * (cw + gap);
    const int oy = gap + static_cast<int>(n / columns) * (ch + gap);
    for (int y = 0; y < ch; ++y)
      for (int x = 0; x < cw; ++x) {
        int sum[3] = {0, 0, 0};
        for (int dy = 0; dy < shrink; ++dy)
          for (int dx = 0; dx < shrink; ++dx) {
            // Frames smaller than the first repeat their last column and row instead of being read
            // out of bounds; larger ones are cropped.
            const int sx = std::min(f.width - 1, x * shrink + dx);
            const int sy = std::min(f.height - 1, y * shrink + dy);
            const std::uint8_t* p = f.Pixel(sx, sy);
            for (int c = 0; c < 3; ++c) sum[c] += p[c];
          }
        std::uint8_t* out = sheet.Pixel(ox + x, oy + y);
        // Averages a shrink by shrink block: with shrink 2, values 10, 20, 30 and 40 give 25.
        for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>(sum[c] / (shrink * shrink));
        out[3] = 0xff;
      }
  }
  return sheet;
}

}  // namespace kelvo
