// The window on a 1366x768 screen under a real window manager (Xvfb and openbox, driven with
// xdotool): it opens whole on the screen with its icon, F11 toggles full screen, it opens
// again where it was left (moved up where its frame would stick out), and minimised it
// holds still until it is restored.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "WindowTestSupport.h"

namespace mftest {
namespace {

// Drives two runs of the game and prints "key values..." lines for the test to check.
constexpr const char* kScript = R"SH(
set -u
app=$1 data=$2 out=$3
exec 2>>"$out/script.err"
Xvfb -displayfd 5 -screen 0 1366x768x24 -nolisten tcp 5>"$out/display" &
xvfb=$!
game= wm=
trap 'kill $game $wm $xvfb 2>/dev/null' EXIT
# Polls until the command holds, every 20 ms for at most 10 s; false when it never did.
until_() { for _ in $(seq 500); do "$@" && return 0; sleep 0.02; done; echo "never: $*" >&2; return 1; }
until_ test -s "$out/display"
export DISPLAY=:$(cat "$out/display")
openbox &
wm=$!
until_ sh -c "xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'"
export SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0
geom() { xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}'; }
# The geometry once it has stopped changing (the same over 50 ms), matching the pattern $2
# and not $3 when they are given.
settled() {
  local wid=$1 want=${2:-.} unwanted=${3:-^$} a b
  for _ in $(seq 100); do
    a=$(geom "$wid"); sleep 0.05; b=$(geom "$wid")
    if [ "$a" = "$b" ] && echo "$a" | grep -Eq "$want" && ! echo "$a" | grep -Eq "$unwanted"; then echo "$a"; return 0; fi
  done
  echo "never settled at '$want' (not '$unwanted'): $b" >&2; echo "$b"
}
# The game's window once the window manager shows it in its frame.
window() {
  local wid
  wid=$(timeout 10 xdotool search --sync --onlyvisible --name '^mergefight$' | head -1)
  until_ sh -c "xprop -id $wid _NET_FRAME_EXTENTS | grep -q '='"
  echo "$wid"
}
finish() { until_ sh -c "! kill -0 $game 2>/dev/null"; wait $game; echo "$1 $?"; }

"$app" --data-dir "$data" >"$out/run1.out" 2>"$out/run1.err" &
game=$!
wid=$(window)
echo "first $(settled $wid)"
echo "frame $(xprop -id $wid _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')"
echo "icon $(xprop -id $wid _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | head -1)"
xdotool key --window $wid F11
echo "fullscreen $(settled $wid '^0 0 1366 768$')"
xdotool key --window $wid F11
echo "windowed $(settled $wid . '^0 0 1366 768$')"
xdotool windowsize $wid 300 540; xdotool windowmove $wid 100 40
echo "moved $(settled $wid ' 300 540$')"
kill -TERM $game
finish run1

# 120 frames are two seconds of play. Minimised, the game holds still: it is still running
# longer than those two seconds after it was minimised (however late that came on a busy
# machine), and once restored it plays the rest out.
"$app" --data-dir "$data" --frames 120 >"$out/run2.out" 2>"$out/run2.err" &
game=$!
wid=$(window)
echo "reopened $(settled $wid)"
xdotool windowminimize $wid
until_ grep -q "Window: minimised" "$out/run2.err"
sleep 2.2
kill -0 $game 2>/dev/null && echo "minimised running" || echo "minimised ended"
xdotool windowactivate $wid 2>/dev/null || xdotool windowmap $wid
finish run2

# Third run: kept as tall as the screen allows and at its foot, the frame would push the
# bottom off the screen; the window moves up instead.
mkdir -p "$data/low"
printf 'x 500\ny 64\nwidth 396\nheight 704\nmaximised 0\n' >"$data/low/window.txt"
"$app" --data-dir "$data/low" >"$out/run3.out" 2>"$out/run3.err" &
game=$!
wid=$(window)
echo "low $(settled $wid)"
kill -TERM $game
finish run3
)SH";

// The shell's own lookup decides: its status is 0 only when the tool is found. Both output streams
// are discarded so the probe leaves nothing in the test's log.
bool Have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

// A file that is missing or empty gives an empty string, so a run that wrote no log just adds
// nothing to the failure text.
std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Position and size of the client area in pixels, without the window manager's frame. All zeros
// means the script gave no reading.
struct Geometry {
  int x = 0, y = 0, w = 0, h = 0;
};

// The script plays all its runs to the end before anything is checked, so the checks below only
// compare recorded lines and their order has no effect on the game.
TEST(WindowManager, WindowFitsTheScreenKeepsItsPlaceAndHoldsStillWhenMinimised) {
  for (const char* tool : {"Xvfb", "openbox", "xdotool", "xprop", "xwininfo", "timeout"})
    if (!Have(tool)) GTEST_SKIP() << tool << " is not installed";
  TempDir dir;
  std::filesystem::path script = std::filesystem::path(dir.Path()) / "drive.sh",
                        data = std::filesystem::path(dir.Path()) / "data";
  // The temporary stream closes at the end of this statement, so the script is fully on disk
  // before bash opens it.
  std::ofstream(script) << kScript;
  // The arguments become $1, $2 and $3 of the script: the game, its data directory and the
  // directory for the logs. The first two runs share the data directory, which is how the second
  // can find the place the first one left.
  std::string command = "bash " + script.string() + " '" + std::string(MF_APP_BINARY) + "' '" + data.string() + "' '" +
                        dir.Path() + "'";
  std::FILE* p = popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::map<std::string, std::string> said;
  char buf[512];
  // End of file comes once every process holding the pipe is gone. The display server and the
  // window manager inherit it, so the script's EXIT trap, which kills them, is what lets this loop
  // finish.
  while (std::fgets(buf, sizeof buf, p)) {
    std::string line(buf);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    size_t space = line.find(' ');
    // The first word is the key and the rest its value: "run1 0" is kept as "run1" with "0". A
    // repeated key would replace the earlier value.
    said[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
  }
  pclose(p);
  // Read only after pclose, when the script has ended and its logs are complete.
  std::string context = "script: " + Slurp(std::filesystem::path(dir.Path()) / "script.err") +
                        "\nrun 1: " + Slurp(std::filesystem::path(dir.Path()) / "run1.err") +
                        "\nrun 2: " + Slurp(std::filesystem::path(dir.Path()) / "run2.err");
  // The script's waits write "never" when they time out. The search covers the game's logs too, so
  // that word in a message of the game would also fail here.
  EXPECT_EQ(context.find("never"), std::string::npos) << "a wait of the script ran out: " << context;
  auto geometry = [&](const std::string& key) {
    Geometry g;
    // A key that was not printed reads as an empty string, the extraction fails and the fields
    // stay 0.
    std::istringstream(said[key]) >> g.x >> g.y >> g.w >> g.h;
    return g;
  };

  // The first window: portrait, large, and all of it (the frame too) on the screen.
  Geometry first = geometry("first");
  int left = 0, right = 0, top = 0, bottom = 0;
  // The property lists its widths in the order left, right, top, bottom. The geometry excludes the
  // frame, so these are added on each side: with a top of 20, a window at y = 20 just passes.
  std::istringstream(said["frame"]) >> left >> right >> top >> bottom;
  ASSERT_GT(first.h, 0) << context;
  SCOPED_TRACE("first window " + said["first"] + ", frame " + said["frame"]);
  // The tolerance allows for whole pixels: at a height of 700 it leaves about 7 px of width either
  // way.
  EXPECT_NEAR(static_cast<double>(first.w) / first.h, 9.0 / 16.0, 0.01);
  EXPECT_GE(first.h, 600) << "the first window uses the screen's height";
  EXPECT_GE(first.x - left, 0);
  EXPECT_GE(first.y - top, 0) << "the title bar is on the screen";
  EXPECT_LE(first.x + first.w + right, 1366);
  EXPECT_LE(first.y + first.h + bottom, 768) << "the bottom is on the screen";

  EXPECT_EQ(said["icon"], "Icon (128 x 128)");

  Geometry full = geometry("fullscreen"), windowed = geometry("windowed");
  EXPECT_EQ(full.w, 1366);
  EXPECT_EQ(full.h, 768);
  EXPECT_EQ(windowed.w, first.w) << "F11 again gives the window back its size";
  EXPECT_EQ(windowed.h, first.h);

  // Moved and resized, closed, opened again: where it was left.
  Geometry moved = geometry("moved"), reopened = geometry("reopened");
  // The first run is ended with SIGTERM, so 0 means the game caught it and closed in order; death
  // by the signal would read 143.
  EXPECT_EQ(said["run1"], "0") << context;
  EXPECT_EQ(moved.w, 300);
  EXPECT_EQ(moved.h, 540);
  // Compared with the measured place, not the requested 100 40, because the frame can shift the
  // client area. Exact equality catches a window that drifts by the frame's thickness at each
  // opening.
  EXPECT_EQ(reopened.x, moved.x);
  EXPECT_EQ(reopened.y, moved.y);
  EXPECT_EQ(reopened.w, moved.w);
  EXPECT_EQ(reopened.h, moved.h);

  Geometry low = geometry("low");
  EXPECT_EQ(said["run3"], "0") << context;
  // The kept place ends at 64 + 704 = 768, so any bottom frame would stick out. The height must
  // stay 704: the window has to move, not shrink.
  EXPECT_EQ(low.h, 704);
  EXPECT_GE(low.y - top, 0);
  EXPECT_LE(low.y + low.h + bottom, 768) << "a kept place at the screen's foot moves up: " << said["low"];

  // 120 frames are two seconds of play; minimised for longer than that, the game had
  // not ended, and once restored it played them out.
  EXPECT_EQ(said["minimised"], "running") << context;
  EXPECT_EQ(said["run2"], "0") << context;
  std::string run2 = Slurp(std::filesystem::path(dir.Path()) / "run2.err");
  // The script waits for the start of this same message before it begins its pause, so a change of
  // wording must be made in both places.
  EXPECT_NE(run2.find("Window: minimised, the game pauses and is muted"), std::string::npos) << run2;
  EXPECT_NE(run2.find("Window: restored, the game goes on"), std::string::npos) << run2;
}

}  // namespace
}  // namespace mftest
