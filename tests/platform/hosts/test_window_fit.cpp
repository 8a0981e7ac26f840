// Where the window opens: the largest 9:16 window whose frame fits the display's work area, or
// where the player left it while that still lies on a display; and the file that remembers it.
#include <gtest/gtest.h>

#include "platform/hosts/window_fit.h"

namespace kelvo {
namespace {

TEST(WindowFitTest, TheLargestPortraitWindowWhoseFrameFitsTheWorkArea) {
  struct Case {
    const char* screen;
    WindowRect area;
    WindowBorders borders;
    WindowRect window;
  };
  const Case cases[] = {
      // A top bar of 27 px and a title bar of 37: the whole frame lies on screen.
      {"1366x768 laptop", {0, 27, 1366, 741}, {37, 0, 0, 0}, {485, 64, 396, 704}},
      {"1920x1080 with a taskbar", {0, 0, 1920, 1032}, {30, 1, 1, 1}, {681, 34, 558, 992}},
      {"1080x1920 portrait", {0, 0, 1080, 1920}, {}, {0, 0, 1080, 1920}},
      {"a wide second display", {1920, 0, 2560, 1080}, {}, {2898, 4, 603, 1072}},
      // Smaller than the smallest window: the minimum, from the top left corner.
      {"800x600", {0, 0, 800, 600}, {20, 0, 0, 0}, {211, 20, 378, 672}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    const WindowRect r = FitPortraitWindow(c.area, c.borders);
    EXPECT_EQ(r, c.window) << r.x << "," << r.y << " " << r.w << "x" << r.h;
    EXPECT_EQ(r.w * 16, r.h * 9) << "9:16";
    EXPECT_GE(r.y - c.borders.top, c.area.y) << "the title bar is on screen";
  }
}

TEST(WindowFitTest, ARememberedWindowOpensWhereItWasWhileItsTitleBarIsOnADisplay) {
  const std::vector<WindowRect> one{{0, 0, 1920, 1032}};
  const std::vector<WindowRect> two{{0, 0, 1920, 1032}, {1920, 0, 1080, 1920}};
  const WindowBorders b{30, 0, 0, 0};
  const WindowRect fitted = FitPortraitWindow(one[0], b);
  struct Case {
    const char* what;
    std::optional<WindowState> remembered;
    std::vector<WindowRect> areas;
    WindowRect window;
  };
  const Case cases[] = {
      {"nothing remembered", std::nullopt, one, fitted},
      {"left at 100,200", WindowState{{100, 200, 500, 800}, false}, one, {100, 200, 500, 800}},
      {"on the second display",
       WindowState{{2000, 100, 800, 1400}, false},
       two,
       {2000, 100, 800, 1400}},
      {"on a display that is gone", WindowState{{2000, 100, 800, 1400}, false}, one, fitted},
      {"title bar above the screen", WindowState{{400, -52, 540, 960}, false}, one, fitted},
      // Too tall for the area and partly past its right edge: shrunk and moved in.
      {"taller than the screen",
       WindowState{{1700, 40, 540, 1200}, false},
       one,
       {1380, 30, 540, 1002}},
      {"smaller than the minimum",
       WindowState{{10, 40, 100, 100}, true},
       one,
       {10, 40, kMinWindowWidth, kMinWindowHeight}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const WindowRect r = ChooseWindow(c.remembered, c.areas, b);
    EXPECT_EQ(r, c.window) << r.x << "," << r.y << " " << r.w << "x" << r.h;
  }
}

TEST(WindowFitTest, TheRememberedStateReadsBackAndABrokenFileIsNone) {
  const WindowState s{{-300, 64, 396, 704}, true};
  EXPECT_EQ(ParseWindowState(WindowStateText(s)), s);
  for (const char* bad : {"", "{", "[]", R"({"x":1,"y":2,"width":3,"height":4})",
                          R"({"x":1,"y":2,"width":0,"height":4,"fullscreen":false})",
                          R"({"x":"1","y":2,"width":3,"height":4,"fullscreen":false})"})
    EXPECT_EQ(ParseWindowState(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace kelvo
