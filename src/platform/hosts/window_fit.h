#pragma once
// Where a portrait game window opens, for any host that has a desktop around it (the SDL
// window; a browser's popup could ask the same): the largest 9:16 window whose frame fits the
// display's usable work area, or the place the player left it last time when that still lies
// on a display. And the small file that remembers it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

struct WindowRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const WindowRect&) const = default;
};

// The window manager's frame around the client area, in pixels.
struct WindowBorders {
  int top = 0, left = 0, bottom = 0, right = 0;
};

// The smallest window: 9:16, where the smallest text of the game (32 of the canvas's 1920
// units) still stands 11 pixels high.
inline constexpr int kMinWindowWidth = 378;
inline constexpr int kMinWindowHeight = 672;

// The client area of the largest 9:16 window whose frame fits inside the work area, centred
// in it; never smaller than the minimum (a work area smaller than that gets the minimum at its
// top left corner).
WindowRect FitPortraitWindow(const WindowRect& workArea, const WindowBorders& borders);

struct WindowState {
  WindowRect rect;  // the client area while not full screen
  bool fullscreen = false;
  bool operator==(const WindowState&) const = default;
};

// The window to open: the remembered one when its title bar lies on one of the work areas
// (its size clamped to that area and to the minimum), else the fitted window on the first
// work area.
WindowRect ChooseWindow(const std::optional<WindowState>& remembered,
                        const std::vector<WindowRect>& workAreas, const WindowBorders& borders);

// The remembered state as a small JSON text, and back (nothing when it does not read).
std::string WindowStateText(const WindowState& state);
std::optional<WindowState> ParseWindowState(std::string_view text);

}  // namespace kelvo
