/*
 * Works out the client rectangle a window opens with, and turns the remembered state into JSON and
 * back. Sizes and positions are of the client area, so the borders are taken off the work area
 * before fitting and added back when placing. A remembered place that fails its test falls through
 * to the fitted window.
 */
#include "platform/hosts/window_fit.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace kelvo {

WindowRect FitPortraitWindow(const WindowRect& area, const WindowBorders& b) {
  // For a 1920x1080 area with a 30 pixel top border only, steps is min(213, 65) = 65, giving
  // 585x1040 at (667, 35).
  const int roomW = area.w - b.left - b.right, roomH = area.h - b.top - b.bottom;
  // 9:16 exactly: the height in whole steps of 16 pixels.
  const int steps = std::min(roomW / 9, roomH / 16);
  WindowRect r;
  // The minimum is itself 42 steps, so both limits take hold together and the shape stays 9:16.
  r.w = std::max(kMinWindowWidth, steps * 9);
  r.h = std::max(kMinWindowHeight, steps * 16);
  const int frameW = r.w + b.left + b.right, frameH = r.h + b.top + b.bottom;
  r.x = area.x + b.left + std::max(0, (area.w - frameW) / 2);
  r.y = area.y + b.top + std::max(0, (area.h - frameH) / 2);
  return r;
}

WindowRect ChooseWindow(const std::optional<WindowState>& remembered,
                        const std::vector<WindowRect>& workAreas, const WindowBorders& b) {
  if (workAreas.empty()) return {0, 0, kMinWindowWidth, kMinWindowHeight};
  if (remembered) {
    const WindowRect& s = remembered->rect;
    for (const WindowRect& a : workAreas) {
      // The title bar, where the player grabs the window, must be reachable.
      const int barY = s.y - b.top;
      const bool barOn = barY >= a.y && barY < a.y + a.h && s.x + s.w > a.x && s.x < a.x + a.w;
      if (!barOn || s.w <= 0 || s.h <= 0) continue;
      WindowRect r = s;
      // The inner max keeps the upper bound from falling below the lower one, which std::clamp
      // requires.
      r.w = std::clamp(s.w, kMinWindowWidth, std::max(kMinWindowWidth, a.w - b.left - b.right));
      r.h = std::clamp(s.h, kMinWindowHeight, std::max(kMinWindowHeight, a.h - b.top - b.bottom));
      // Moved in so that the whole frame lies on that area.
      r.x = std::clamp(r.x, a.x + b.left, std::max(a.x + b.left, a.x + a.w - b.right - r.w));
      // Uses the clamped height, so the size has to be settled before the position.
      r.y = std::clamp(r.y, a.y + b.top, std::max(a.y + b.top, a.y + a.h - b.bottom - r.h));
      return r;
    }
  }
  return FitPortraitWindow(workAreas.front(), b);
}

std::string WindowStateText(const WindowState& s) {
  return nlohmann::json{{"format", 1},       {"x", s.rect.x},      {"y", s.rect.y},
                        {"width", s.rect.w}, {"height", s.rect.h}, {"fullscreen", s.fullscreen}}
             .dump(1) +
         "\n";
}

std::optional<WindowState> ParseWindowState(std::string_view text) {
  // Broken text gives a discarded value, which the object test below turns away.
  const auto j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!j.is_object()) return std::nullopt;
  auto number = [&j](const char* key) -> std::optional<int> {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return std::nullopt;
    const auto v = it->get<long long>();
    // Checked before narrowing to int; the bound also keeps later sums of position and size from
    // overflowing.
    if (v < -1000000 || v > 1000000) return std::nullopt;
    return static_cast<int>(v);
  };
  const auto x = number("x"), y = number("y"), w = number("width"), h = number("height");
  const auto full = j.find("fullscreen");
  if (!x || !y || !w || !h || *w <= 0 || *h <= 0 || full == j.end() || !full->is_boolean())
    return std::nullopt;
  return WindowState{{*x, *y, *w, *h}, full->get<bool>()};
}

}  // namespace kelvo
