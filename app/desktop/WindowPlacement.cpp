/*
 * Chooses, checks and stores the window's rectangle. A load reads a small text file and passes it
 * through ParsePlacement, whose limits keep absurd numbers out of the arithmetic in FitToDisplays;
 * a save formats the same five keys and swaps the file in by rename. Functions that fill an `out`
 * parameter leave it alone when they return false.
 */
#include "app/desktop/WindowPlacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

namespace app {

namespace {

constexpr int kMaxSide = 16384;  // larger than any display; guards the parsed numbers

// The right and bottom edges are exclusive, so a point on the border of two adjoining displays
// belongs to just one.
bool Contains(const WindowRect& r, int x, int y) { return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h; }

bool Inside(const WindowRect& in, const WindowRect& out) {
  return in.x >= out.x && in.y >= out.y && in.x + in.w <= out.x + out.w && in.y + in.h <= out.y + out.h;
}

}  // namespace

WindowRect FirstWindowRect(const WindowRect& usable) {
  // Height from the room left over, limited by the width the 9:16 shape needs.
  double h = std::min({1920.0, static_cast<double>(usable.h - kDecorationH), (usable.w - kDecorationW) * 16.0 / 9.0});
  WindowRect r;
  // The minimum wins over the fit, so on a very small area the window may be larger than `usable`.
  // For 1366x768 at 0,0 the height is min(1920, 704, 2371) = 704, the width 396, and the corner
  // 485,32.
  r.h = std::max(kMinWindowH, static_cast<int>(std::floor(h)));
  r.w = std::max(kMinWindowW, static_cast<int>(std::floor(r.h * 9.0 / 16.0 + 0.5)));
  r.x = usable.x + (usable.w - r.w) / 2;
  // Centred, with the title bar's share of the room above the window.
  r.y = usable.y + (usable.h - r.h) / 2;
  return r;
}

bool FitToDisplays(const WindowRect& saved, const std::vector<WindowRect>& usable, WindowRect& out) {
  // The middle of the top edge decides which display is home, whatever share of the window lies
  // elsewhere.
  const int topX = saved.x + saved.w / 2, topY = saved.y;
  const WindowRect* home = nullptr;
  for (const WindowRect& u : usable)
    if (Contains(u, topX, topY)) {
      home = &u;
      break;
    }
  if (!home) return false;
  out = saved;
  if (Inside(saved, *home)) return true;
  // The inner max keeps each upper bound from falling below its lower one, which std::clamp
  // requires. On 1366x768 at 0,0, a saved 500x900 at 1000,100 becomes 500x704 and moves to 866,64.
  out.w = std::clamp(saved.w, kMinWindowW, std::max(kMinWindowW, home->w - kDecorationW));
  out.h = std::clamp(saved.h, kMinWindowH, std::max(kMinWindowH, home->h - kDecorationH));
  // Position is clamped after size because its upper bound depends on the size just chosen.
  out.x = std::clamp(saved.x, home->x, std::max(home->x, home->x + home->w - out.w));
  out.y = std::clamp(saved.y, home->y, std::max(home->y, home->y + home->h - out.h));
  return true;
}

std::string FormatPlacement(const WindowPlacement& p) {
  return "x " + std::to_string(p.rect.x) + "\ny " + std::to_string(p.rect.y) + "\nwidth " + std::to_string(p.rect.w) +
         "\nheight " + std::to_string(p.rect.h) + "\nmaximised " + (p.maximised ? "1" : "0") + "\n";
}

bool ParsePlacement(std::string_view text, WindowPlacement& out) {
  std::map<std::string, int, std::less<>> values;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    size_t space = line.find(' ');
    if (space == std::string_view::npos) return false;
    std::string_view key = line.substr(0, space), value = line.substr(space + 1);
    int n = 0;
    auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    // The whole value must be a number, so "12px" fails, and so does a non-numeric value under an
    // unknown key.
    if (ec != std::errc() || ptr != value.data() + value.size()) return false;
    // When a key appears twice, the later line wins.
    values[std::string(key)] = n;
  }
  for (const char* key : {"x", "y", "width", "height", "maximised"})
    if (values.find(key) == values.end()) return false;
  WindowPlacement p;
  p.rect = {values["x"], values["y"], values["width"], values["height"]};
  if (p.rect.w < kMinWindowW || p.rect.h < kMinWindowH || p.rect.w > kMaxSide || p.rect.h > kMaxSide) return false;
  if (std::abs(p.rect.x) > 4 * kMaxSide || std::abs(p.rect.y) > 4 * kMaxSide) return false;
  if (values["maximised"] != 0 && values["maximised"] != 1) return false;
  p.maximised = values["maximised"] == 1;
  // Assigned only after every check has passed, so a rejected text never leaves a half-filled
  // placement.
  out = p;
  return true;
}

std::string PlacementPath(const std::string& dataDir) { return (std::filesystem::path(dataDir) / "window.txt").string(); }

bool LoadPlacement(const std::string& path, WindowPlacement& out) {
  // Opened without blocking and checked before reading: a FIFO or a device in the file's
  // place must not stall the start.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st;
  // The check is made on the open descriptor, so it concerns the very file that is read below.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  std::string text;
  char buf[512];
  // A placement is a few dozen bytes; a larger file is not one.
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    // A read interrupted by a signal is tried again rather than taken for the end.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
    // Tested after each block of at most 512 bytes, so the text never grows beyond 4608 bytes.
    if (text.size() > 4096) {
      ::close(fd);
      return false;
    }
  }
  ::close(fd);
  return ParsePlacement(text, out);
}

bool SavePlacement(const std::string& path, const WindowPlacement& placement, std::string& error) {
  std::error_code ec;
  std::filesystem::path target(path);
  // A failure here is not reported at once; it shows when the temporary file cannot be written.
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  std::filesystem::path temp = target;
  // The temporary file sits beside the target, since a rename cannot cross file systems.
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << FormatPlacement(placement);
    // Flushed before the test so that a failure to write out the buffered text, such as a full
    // disk, is noticed while the old file is still in place.
    out.flush();
    if (!out) {
      error = "cannot write " + temp.string();
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    // The message is built before the clean-up, which reuses `ec` and would overwrite the reason.
    error = "cannot replace " + target.string() + ": " + ec.message();
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace app
