#pragma once
// Where the window opens: the first time, a portrait window as large as the display's usable
// area allows (room left for the title bar, so the whole window shows, also on a 1366x768
// laptop); afterwards the size and place it had when it was last closed, kept in a small
// text file in the data directory and moved back onto a display if that one is gone.
// Pure logic, no SDL: the window front end supplies the displays' usable areas.
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct WindowRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const WindowRect&) const = default;
};

struct WindowPlacement {
  // In desktop pixels: the size of the window's inside, and the corner where the window is
  // asked to open (under X, where the window manager puts the frame's top-left corner).
  WindowRect rect;
  bool maximised = false;  // opened maximised; `rect` is its size when not maximised
  bool operator==(const WindowPlacement&) const = default;
};

// The smallest window the game allows, and the room the first size leaves in the usable area
// for the window manager's decorations (title bar, borders).
inline constexpr int kMinWindowW = 180, kMinWindowH = 320;
inline constexpr int kDecorationW = 32, kDecorationH = 64;

// The first window: the largest 9:16 portrait rectangle (at most 1080x1920) that fits
// `usable` with the decorations' room, centred in it.
WindowRect FirstWindowRect(const WindowRect& usable);

// A saved rectangle made to fit the displays now attached: kept as it is when it lies inside
// one display's usable area; shrunk and moved inside the display under its top edge's middle
// when it sticks out; false when that point is on no display (the display is gone: use
// FirstWindowRect).
bool FitToDisplays(const WindowRect& saved, const std::vector<WindowRect>& usable, WindowRect& out);

// The file's text form: one "key value" line each of x, y, width, height, maximised.
std::string FormatPlacement(const WindowPlacement& placement);
// False for a text that is not a whole placement (missing or malformed keys, sizes below
// the minimum or absurdly large); unknown keys are ignored.
bool ParsePlacement(std::string_view text, WindowPlacement& out);

// "<dataDir>/window.txt".
std::string PlacementPath(const std::string& dataDir);
// False when the file is missing or not a placement.
bool LoadPlacement(const std::string& path, WindowPlacement& out);
// Writes through a temporary file and a rename, so a crash leaves the old file or the new.
bool SavePlacement(const std::string& path, const WindowPlacement& placement, std::string& error);

}  // namespace app
