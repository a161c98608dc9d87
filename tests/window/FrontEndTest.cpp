// The program's front ends: the headless `screenshot` command, the demo that runs when
// there is no display, the window under a virtual X server, and the letterbox mapping.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "WindowTestSupport.h"
#include "app/demo/Demo.h"
#include "app/desktop/Letterbox.h"
#include "app/desktop/WindowPlacement.h"

namespace mftest {
namespace {

struct Result {
  int code = -1;
  std::string out;
};

// Runs a shell command line; stdout captured, stderr left alone.
Result Shell(const std::string& command) {
  Result r;
  std::FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::filesystem::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

struct PngSize {
  int w = 0, h = 0;
};
PngSize SizeOf(const std::filesystem::path& p) {
  PngSize s;
  if (SDL_Surface* img = IMG_Load(p.string().c_str())) {
    s = {img->w, img->h};
    SDL_FreeSurface(img);
  }
  return s;
}

const std::string kApp = MF_APP_BINARY;

TEST(FrontEnd, ScreenshotCommandWritesTheSamePngEveryRun) {
  TempDir dir;
  std::string shots[2];
  for (int i = 0; i < 2; ++i) {
    std::filesystem::path data = std::filesystem::path(dir.Path()) / ("run" + std::to_string(i));
    std::filesystem::path png = std::filesystem::path(dir.Path()) / ("lobby" + std::to_string(i) + ".png");
    std::filesystem::path script = std::filesystem::path(dir.Path()) / "script.txt";
    WriteFile(script, std::string(kToLobby) + "screenshot " + png.string() + "\n");
    Result r = Shell(Quote(kApp) + " --headless --seed 3 --data-dir " + Quote(data.string()) + " --script " +
                     Quote(script.string()));
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("\"error\""), std::string::npos) << r.out;
    PngSize size = SizeOf(png);
    EXPECT_EQ(size.w, 1080);
    EXPECT_EQ(size.h, 1920);
    shots[i] = ReadFile(png);
  }
  ASSERT_FALSE(shots[0].empty());
  EXPECT_TRUE(shots[0] == shots[1]) << "two runs of one scenario gave different screenshots";
}

TEST(FrontEnd, ScreenshotToAnUnwritablePlaceFailsTheScenario) {
  TempDir dir;
  std::filesystem::path script = std::filesystem::path(dir.Path()) / "script.txt";
  WriteFile(script,
            std::string(kToLobby) + "screenshot " + (std::filesystem::path(dir.Path()) / "file.txt" / "x.png").string() + "\n");
  WriteFile(std::filesystem::path(dir.Path()) / "file.txt", "a file, not a folder");
  Result r = Shell(Quote(kApp) + " --headless --data-dir " + Quote((std::filesystem::path(dir.Path()) / "data").string()) +
                   " --script " + Quote(script.string()));
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("\"error\""), std::string::npos) << r.out;
}

TEST(FrontEnd, WithoutADisplayTheDemoPlaysOffscreen) {
  TempDir dir;
  Result r = Shell("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy " + Quote(kApp) + " --data-dir " +
                   Quote(dir.Path()));
  ASSERT_EQ(r.code, 0) << r.out;
  std::istringstream lines(r.out);
  std::string first;
  std::getline(lines, first);
  EXPECT_NE(first.find("no display"), std::string::npos) << first;
  std::filesystem::path folder = std::filesystem::path(dir.Path()) / "demo";
  EXPECT_NE(first.find(folder.string()), std::string::npos) << "the line does not name the folder: " << first;
  size_t steps = app::DemoSteps().size();
  ASSERT_GE(steps, 8u);
  for (size_t i = 1; i <= steps; ++i)
    EXPECT_NE(r.out.find("step " + std::to_string(i) + "/" + std::to_string(steps) + ":"), std::string::npos) << "step " << i;
  int pngs = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().extension() == ".png") {
      ++pngs;
      EXPECT_EQ(SizeOf(e.path()).w, 540) << e.path();
    }
  EXPECT_EQ(pngs, static_cast<int>(steps));
  // The first-time path really reaches the second level's result.
  EXPECT_NE(r.out.find("state Result"), std::string::npos);
  EXPECT_NE(r.out.find("level 2"), std::string::npos);
}

bool HaveXvfb() { return Shell("command -v xvfb-run >/dev/null 2>&1").code == 0; }

// The X server's client libraries (libX11, D-Bus) keep allocations until the process ends;
// leak checking in a sanitizer build would count them against the game, so the window's
// process runs with it off. Everything else the sanitizer checks stays on.
constexpr const char* kWindowEnv = "SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 ";

TEST(FrontEnd, WindowRunsAScenarioUnderXvfb) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  TempDir dir;
  std::filesystem::path png = std::filesystem::path(dir.Path()) / "window.png";
  std::filesystem::path script = std::filesystem::path(dir.Path()) / "script.txt";
  WriteFile(script, std::string(kToLobby) + "press BuyFighterButton\nframes 10\nscreenshot " + png.string() + "\ndump state\n");
  Result r = Shell(std::string(kWindowEnv) + "xvfb-run -a -s '-screen 0 1024x1280x24' " + Quote(kApp) + " --unpaced --data-dir " +
                   Quote((std::filesystem::path(dir.Path()) / "data").string()) + " --script " + Quote(script.string()));
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("\"dump\":\"state\""), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("\"error\""), std::string::npos) << r.out;
  // The screenshot is the window's picture: the first window on that screen, 684x1216.
  app::WindowRect first = app::FirstWindowRect({0, 0, 1024, 1280});
  app::Letterbox picture = app::Letterbox::Fit(first.w, first.h);
  PngSize size = SizeOf(png);
  EXPECT_EQ(size.w, picture.w);
  EXPECT_EQ(size.h, picture.h);
  EXPECT_EQ(size.h, 1216);
}

TEST(FrontEnd, WindowQuitsAfterTheFramesAskedFor) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  TempDir dir;
  Result r = Shell(std::string(kWindowEnv) + "xvfb-run -a " + Quote(kApp) + " --frames 90 --seed 5 --data-dir " +
                   Quote(dir.Path()));
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dir.Path()) / "prefs.sqlite3"));
}

// The window draws with SDL's software renderer into the window system's own framebuffer:
// no OpenGL library (and with it no graphics driver) is loaded unless --gpu asks for it.
TEST(FrontEnd, TheWindowDrawsWithoutLoadingAGraphicsDriver) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  TempDir dir;
  std::filesystem::path loads = std::filesystem::path(dir.Path()) / "loads.txt";
  Result r = Shell(std::string(kWindowEnv) + "LD_DEBUG=files LD_DEBUG_OUTPUT=" + Quote(loads.string()) + " xvfb-run -a " +
                   Quote(kApp) + " --frames 30 --data-dir " + Quote((std::filesystem::path(dir.Path()) / "data").string()));
  ASSERT_EQ(r.code, 0) << r.out;
  // One trace per process (the X server's own loads its GL); the game's is the one that
  // starts the game's program.
  std::string all;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
    if (e.path().filename().string().rfind("loads.txt", 0) != 0) continue;
    std::string trace = ReadFile(e.path());
    if (trace.find("initialize program: " + kApp) != std::string::npos) all += trace;
  }
  ASSERT_NE(all.find("libSDL2"), std::string::npos) << "the loader's trace of the game was not found";
  EXPECT_EQ(all.find("file=libGL"), std::string::npos);
  EXPECT_EQ(all.find("_dri.so"), std::string::npos);
}

// --autoplay: the window's game plays itself through its controls, past the tutorial's
// merge and into its first fight. The run is ended as soon as it has got there (the first
// save follows the start of that fight) rather than after a fixed number of frames.
TEST(FrontEnd, AutoplayPlaysTheGameInTheWindow) {
  if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  TempDir dir;
  std::string data = (std::filesystem::path(dir.Path()) / "data").string();
  std::string err = (std::filesystem::path(dir.Path()) / "autoplay.err").string();
  const std::string drive = Quote(kApp) + " --autoplay greedy --unpaced --frames 900 --data-dir " + Quote(data) + " 2>" +
                            Quote(err) +
                            " & pid=$!\n"
                            "for i in $(seq 1500); do grep -q 'Game data saved!' " +
                            Quote(err) +
                            " && break; kill -0 $pid 2>/dev/null || break; sleep 0.02; done\n"
                            "kill -TERM $pid 2>/dev/null; wait $pid\n";
  Result r = Shell(std::string(kWindowEnv) + "xvfb-run -a sh -c " + Quote(drive));
  const std::string log = ReadFile(err);
  ASSERT_EQ(r.code, 0) << r.out << log;
  EXPECT_NE(log.find("TutorialController:2"), std::string::npos) << "the first fight started: " << log;
  EXPECT_NE(log.find("Game data saved!"), std::string::npos) << log;
  Result save = Shell(Quote(kApp) + " save dump " + Quote(data + "/SaveData.dat"));
  ASSERT_EQ(save.code, 0) << save.out;
  engine::json::Value record;
  std::string error;
  ASSERT_TRUE(engine::json::Parse(save.out, record, error)) << error << ": " << save.out;
  EXPECT_GT(record["currentPlayerExperience"].AsInt(), 0) << save.out;
  bool merged = false;
  for (const engine::json::Value& unit : record["allEntity"].items()) merged |= unit["entityLevel"].AsInt() >= 2;
  EXPECT_TRUE(merged) << save.out;

  Result unknown = Shell(std::string(kWindowEnv) + "xvfb-run -a " + Quote(kApp) + " --autoplay lucky --frames 30 --data-dir " +
                         Quote(data) + " 2>&1");
  EXPECT_EQ(unknown.code, 1);
  EXPECT_NE(unknown.out.find("no policy 'lucky' (there are greedy, frugal, hoarder)"), std::string::npos) << unknown.out;
}

TEST(Letterbox, FitsThePortraitPictureAndMapsPointsIntoIt) {
  struct Case {
    int w, h;
    app::Letterbox want;
  } cases[] = {
      {540, 960, {0, 0, 540, 960}},  // the default window: no bars
      {1080, 1920, {0, 0, 1080, 1920}},
      {1000, 960, {230, 0, 540, 960}},  // wide: bars left and right
      {540, 1200, {0, 120, 540, 960}},  // tall: bars above and below
      {1, 1, {0, 0, 1, 1}},             // never empty
  };
  for (const Case& c : cases) {
    app::Letterbox b = app::Letterbox::Fit(c.w, c.h);
    EXPECT_EQ(b.x, c.want.x) << c.w << "x" << c.h;
    EXPECT_EQ(b.y, c.want.y) << c.w << "x" << c.h;
    EXPECT_EQ(b.w, c.want.w) << c.w << "x" << c.h;
    EXPECT_EQ(b.h, c.want.h) << c.w << "x" << c.h;
  }
  // Window pixels to screen points: the picture's top-left is the screen's top-left, the
  // screen's y runs up.
  app::Letterbox b = app::Letterbox::Fit(1000, 960);
  engine::Vec2 topLeft = b.ToScreen(230, 0), bottomRight = b.ToScreen(770, 960);
  EXPECT_FLOAT_EQ(topLeft.x, 0);
  EXPECT_FLOAT_EQ(topLeft.y, 960);
  EXPECT_FLOAT_EQ(bottomRight.x, 540);
  EXPECT_FLOAT_EQ(bottomRight.y, 0);
  EXPECT_FALSE(b.Contains(100, 500));  // on a bar
  EXPECT_TRUE(b.Contains(500, 500));
}

}  // namespace
}  // namespace mftest
