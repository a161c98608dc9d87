// The window front end: an SDL2 window showing the game in portrait, letterboxed, driven by
// real frame times at 60 frames per second, with mouse and touch as the engine's touches,
// sound through the mixer, the stand-in advertisement's overlay, an F3 timing overlay and
// F12 screenshots. Without a display it says so and plays the built-in demo offscreen.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/ads/StandInAdManager.h"
#include "app/audio/Mixer.h"
#include "app/demo/Demo.h"
#include "app/desktop/AdOverlay.h"
#include "app/desktop/GameAudio.h"
#include "app/desktop/Letterbox.h"
#include "app/headless/Desktop.h"
#include "app/headless/GameHost.h"
#include "app/headless/Dumps.h"
#include "app/headless/ScenarioRunner.h"
#include "app/record/Recorder.h"
#include "app/render/Canvas.h"
#include "app/scene/Offscreen.h"
#include "app/scene/SceneRenderer.h"
#include "content/art/Palette.h"
#include "engine/input/Input.h"
#include "engine/input/TouchFeeder.h"
#include "engine/platform/Application.h"
#include "engine/platform/files/Files.h"
#include "engine/render/Screen.h"

namespace app {

namespace {

using namespace content::art::palette;
using Clock = std::chrono::steady_clock;

constexpr int kDefaultWidth = 540;
constexpr int kDefaultHeight = 960;
constexpr double kFramePeriod = 1.0 / 60.0;
constexpr float kLongestFrame = 0.25f;  // real time one frame may step (after a stall)

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Running means of the frame's parts, for the F3 overlay.
struct Timings {
  double frame = 0, update = 0, render = 0;
  void Add(double f, double u, double r) {
    const double k = 0.1;
    frame += (f - frame) * k;
    update += (u - update) * k;
    render += (r - render) * k;
  }
};

void DrawTimings(Canvas& c, const Timings& t, const SceneRenderer& renderer, int64_t frame) {
  float u = static_cast<float>(c.Width()) / 540.0f;
  char line1[96], line2[96], line3[96];
  std::snprintf(line1, sizeof line1, "frame %.2f ms  (%.0f fps)", t.frame, t.frame > 0 ? 1000.0 / t.frame : 0.0);
  std::snprintf(line2, sizeof line2, "update %.2f ms   render %.2f ms", t.update, t.render);
  std::snprintf(line3, sizeof line3, "#%lld  units %d  effects %d  widgets %d", static_cast<long long>(frame),
                renderer.stats().units, renderer.stats().effects, renderer.stats().widgets);
  BoxStyle box;
  box.fill = WithAlpha(kInk, 200);
  box.radius = 10 * u;
  c.DrawBox({std::round(8 * u), std::round(8 * u), std::round(300 * u), std::round(74 * u)}, box);
  TextStyle st;
  st.size = std::round(15 * u);
  st.face = FontFace::Regular;
  st.color = kWhite;
  c.DrawText(line1, std::round(18 * u), std::round(16 * u), st);
  c.DrawText(line2, std::round(18 * u), std::round(38 * u), st);
  st.color = kGoldLight;
  c.DrawText(line3, std::round(18 * u), std::round(60 * u), st);
}

// The next free "screenshot-N.png" in the folder.
std::string NextScreenshotPath(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  for (int n = 1;; ++n) {
    std::filesystem::path p = folder / ("screenshot-" + std::to_string(n) + ".png");
    if (!std::filesystem::exists(p, ec)) return p.string();
  }
}

bool HaveDisplay() {
#if defined(__linux__) || defined(__FreeBSD__)
  // SDL_VIDEODRIVER may name a driver that needs no display (offscreen, dummy).
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && *driver) return true;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
#else
  return true;
#endif
}

int RunDemoInstead(const Options& options, const std::string& reason) {
  std::filesystem::path folder = std::filesystem::path(options.dataDir) / "demo";
  std::printf("mergefight: %s, so the built-in demo plays offscreen and writes its screenshots to %s\n", reason.c_str(),
              folder.string().c_str());
  std::fflush(stdout);
  DemoOptions demo;
  demo.folder = folder.string();
  demo.seed = options.seed;
  demo.debug = options.debug;
  return RunDemo(demo);
}

class Window {
 public:
  ~Window() {
    _canvas.reset();
    if (_target) SDL_DestroyTexture(_target);
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_window) SDL_DestroyWindow(_window);
  }

  bool Open(std::string& error) {
    _window = SDL_CreateWindow("mergefight", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kDefaultWidth, kDefaultHeight,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!_window) {
      error = std::string("cannot open a window: ") + SDL_GetError();
      return false;
    }
    SDL_SetWindowMinimumSize(_window, 180, 320);
    _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (!_renderer) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!_renderer) {
      error = std::string("cannot make a renderer: ") + SDL_GetError();
      return false;
    }
    Resize();
    if (!_canvas) {
      error = std::string("cannot make the picture: ") + SDL_GetError();
      return false;
    }
    return true;
  }

  // Follows the window's size: the picture is the largest portrait rectangle that fits.
  void Resize() {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(_renderer, &ow, &oh);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(_window, &ww, &wh);
    _pixelsPerPoint = ww > 0 ? static_cast<float>(ow) / static_cast<float>(ww) : 1.0f;
    _outW = ow;
    _outH = oh;
    Letterbox box = Letterbox::Fit(ow, oh);
    if (_canvas && box.w == _box.w && box.h == _box.h) {
      _box = box;
      return;
    }
    _box = box;
    _canvas.reset();
    if (_target) SDL_DestroyTexture(_target);
    _target = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, box.w, box.h);
    if (!_target) return;
    SDL_SetRenderTarget(_renderer, _target);
    _canvas = Canvas::ForRenderer(_renderer, box.w, box.h);
    SDL_SetRenderTarget(_renderer, nullptr);
    engine::Screen::SetSize(box.w, box.h);
  }

  // Window points to the engine's screen points.
  engine::Vec2 ToScreen(float x, float y) const { return _box.ToScreen(x * _pixelsPerPoint, y * _pixelsPerPoint); }
  engine::Vec2 ToCanvas(float x, float y) const {
    return {x * _pixelsPerPoint - static_cast<float>(_box.x), y * _pixelsPerPoint - static_cast<float>(_box.y)};
  }
  // Normalised touch coordinates (0..1 over the window) to screen points.
  engine::Vec2 TouchToScreen(float nx, float ny) const {
    return _box.ToScreen(nx * static_cast<float>(_outW), ny * static_cast<float>(_outH));
  }

  Canvas* BeginFrame() {
    if (!_canvas) return nullptr;
    SDL_SetRenderTarget(_renderer, _target);
    return _canvas.get();
  }
  void EndFrame() {
    SDL_SetRenderTarget(_renderer, nullptr);
    SDL_SetRenderDrawColor(_renderer, 12, 10, 24, 255);
    SDL_RenderClear(_renderer);
    SDL_Rect dst{_box.x, _box.y, _box.w, _box.h};
    SDL_RenderCopy(_renderer, _target, nullptr, &dst);
    SDL_RenderPresent(_renderer);
  }

  bool vsync() const {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(_renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
  }

 private:
  SDL_Window* _window = nullptr;
  SDL_Renderer* _renderer = nullptr;
  SDL_Texture* _target = nullptr;
  std::unique_ptr<Canvas> _canvas;
  Letterbox _box;
  float _pixelsPerPoint = 1;
  int _outW = 1, _outH = 1;
};

}  // namespace

int RunDesktop(const Options& options) {
  if (!HaveDisplay()) return RunDemoInstead(options, "no display found");
  // Mouse and touch stay apart: each becomes touches on its own.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    std::string reason = std::string("no display could be opened (") + SDL_GetError() + ")";
    return RunDemoInstead(options, reason);
  }
  int code = kExitOk;
  std::string noWindow;  // why no window could be opened
  do {
    Window window;
    std::string error;
    if (!window.Open(error)) {
      noWindow = error;
      break;
    }

    Mixer mixer;
    mixer.Open();
    GameAudio audio(mixer);

    InstallScreenshotHook();
    RegisterStandInAdManager();
    StandInAdManager::Reset();
    GameHost host({options.dataDir, options.seed, options.debug});
    std::unique_ptr<ScenarioRunner> runner;
    if (!options.scriptPath.empty()) {
      std::vector<uint8_t> bytes;
      runner = std::make_unique<ScenarioRunner>(host, [](const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
      });
      if (!engine::Files::ReadAll(options.scriptPath, bytes, error, size_t{16} << 20)) {
        runner->EmitError("cannot read the script: " + error);
        code = kExitFailure;
      } else if (!runner->Load(std::string(bytes.begin(), bytes.end()), error)) {
        runner->EmitError(error);
        code = kExitFailure;
      }
    } else {
      // A player's advertisement stays on show until its close button is used.
      StandInAdManager::advertisementSeconds = 24 * 60 * 60;
    }
    // --record: the session as a scenario; frames step exactly 1/60 s and an advertisement
    // lasts one frame, as in the headless runner that replays it. F9 saves it so far.
    std::unique_ptr<Recorder> recorder;
    if (!options.recordPath.empty()) {
      recorder = std::make_unique<Recorder>(options.seed);
      recorder->OnScreenSize(engine::Screen::width(), engine::Screen::height());
      recorder->OnAdsAnswer("ready");
      StandInAdManager::advertisementSeconds = 0;
      if (runner) {
        runner->onInput = [&recorder](const std::string& line, bool takesFrame) { recorder->OnInput(line, takesFrame); };
        runner->onFrame = [&recorder] { recorder->OnFrame(); };
      }
    }
    auto saveRecording = [&] {
      std::string err;
      if (recorder && !recorder->Save(options.recordPath, host.running() ? DumpState(host.world()) : "", err))
        std::fprintf(stderr, "mergefight: cannot write the recording: %s\n", err.c_str());
    };
    bool quit = false;
    if (code != kExitOk || !host.Start(error)) {
      if (code == kExitOk) std::fprintf(stderr, "mergefight: %s\n", error.c_str());
      code = kExitFailure;
      quit = true;
    }

    engine::TouchFeeder feeder;
    SceneRenderer renderer;
    std::unique_ptr<OffscreenRenderer> shots;
    AdOverlay adOverlay;
    Timings timings;
    bool showTimings = false;
    int64_t frames = 0;
    Clock::time_point last = Clock::now();
    Clock::time_point next = last;
    std::filesystem::path shotFolder = std::filesystem::path(options.dataDir) / "screenshots";

    while (!quit) {
      // --- events ---------------------------------------------------------------------
      SDL_Event ev;
      while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
          case SDL_QUIT:
            quit = true;
            break;
          case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || ev.window.event == SDL_WINDOWEVENT_RESIZED) window.Resize();
            // The window's focus is the app's: a phone's app loses it the same way. A
            // scenario keeps its own focus commands, and the advertisement owns it while
            // it shows.
            if (!runner && !AdOverlay::Showing() && host.running()) {
              bool lost = ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST, gained = ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
              if (recorder && (lost || gained)) recorder->OnFocus(gained);
              if (lost) host.world().SetApplicationFocus(false);
              if (gained) host.world().SetApplicationFocus(true);
            }
            break;
          case SDL_KEYDOWN:
            if (ev.key.repeat) break;
            if (ev.key.keysym.sym == SDLK_F3) showTimings = !showTimings;
            if (ev.key.keysym.sym == SDLK_F9) saveRecording();
            if (ev.key.keysym.sym == SDLK_F12 && host.running()) {
              // Screenshots are the reference canvas's full size, whatever the window's.
              if (!shots) shots = std::make_unique<OffscreenRenderer>(1080, 1920);
              std::string path = NextScreenshotPath(shotFolder), err;
              engine::Vec2 screen{static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
              engine::Screen::SetSize(1080, 1920);
              bool ok = shots->RenderPng(host.world(), path, err);
              engine::Screen::SetSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
              if (ok)
                std::fprintf(stderr, "mergefight: screenshot %s\n", path.c_str());
              else
                std::fprintf(stderr, "mergefight: no screenshot: %s\n", err.c_str());
            }
            if (ev.key.keysym.sym == SDLK_ESCAPE && AdOverlay::Showing() && AdOverlay::SecondsLeft() <= 0) StandInAdManager::Skip();
            break;
          case SDL_MOUSEBUTTONDOWN:
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
            if (adOverlay.Press(window.ToCanvas(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)))) break;
            if (!runner) feeder.PointerDown(window.ToScreen(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)), 0);
            break;
          case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
            if (!runner && feeder.IsDown(0))
              feeder.PointerMoved(window.ToScreen(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)), 0);
            break;
          case SDL_MOUSEBUTTONUP:
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
            if (!runner && feeder.IsDown(0))
              feeder.PointerUp(window.ToScreen(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)), 0);
            break;
          case SDL_FINGERDOWN:
          case SDL_FINGERMOTION:
          case SDL_FINGERUP: {
            // Fingers after the mouse's id 0.
            int finger = 1 + static_cast<int>(ev.tfinger.fingerId & 0x3FFFFFFF);
            engine::Vec2 p = window.TouchToScreen(ev.tfinger.x, ev.tfinger.y);
            if (ev.type == SDL_FINGERDOWN && AdOverlay::Showing()) {
              adOverlay.Press({p.x, static_cast<float>(engine::Screen::height()) - p.y});
              break;
            }
            if (runner) break;
            if (ev.type == SDL_FINGERDOWN) feeder.PointerDown(p, finger);
            else if (ev.type == SDL_FINGERMOTION) { if (feeder.IsDown(finger)) feeder.PointerMoved(p, finger); }
            else if (feeder.IsDown(finger)) feeder.PointerUp(p, finger);
            break;
          }
          default:
            break;
        }
      }
      if (quit) break;
      if (engine::Application::quitRequested) break;

      // --- one frame ------------------------------------------------------------------
      Clock::time_point start = Clock::now();
      float realDelta = static_cast<float>(std::chrono::duration<double>(start - last).count());
      last = start;
      realDelta = std::clamp(realDelta, 0.0f, kLongestFrame);
      if (recorder) {
        realDelta = GameHost::kFrameSeconds;
        recorder->OnScreenSize(engine::Screen::width(), engine::Screen::height());
      }
      if (runner) {
        ScenarioRunner::Status status = runner->Tick();
        if (status == ScenarioRunner::Status::Failed) {
          code = kExitFailure;
          break;
        }
        if (status == ScenarioRunner::Status::Finished) break;
      } else {
        if (AdOverlay::Showing()) {
          feeder = engine::TouchFeeder();  // a press that began before the advertisement ends with it
          engine::Input::ClearTouches();
        } else {
          feeder.Feed();
          if (recorder && engine::Input::touchCount() > 0) recorder->OnTouch(engine::Input::GetTouch(0));
        }
        host.StepFrame(realDelta);
        StandInAdManager::BetweenFrames(host.world(), realDelta);
        if (recorder) recorder->OnFrame();
      }
      ++frames;
      Clock::time_point updated = Clock::now();

      audio.Update(host.world());
      if (Canvas* canvas = window.BeginFrame()) {
        renderer.Draw(host.world(), *canvas);
        adOverlay.Draw(*canvas);
        if (showTimings) DrawTimings(*canvas, timings, renderer, frames);
        window.EndFrame();
      }
      Clock::time_point drawn = Clock::now();
      // The frame time is the real time between frames, pacing included.
      timings.Add(frames > 1 ? static_cast<double>(realDelta) * 1000.0 : kFramePeriod * 1000.0, Ms(updated - start),
                  Ms(drawn - updated));
      if (options.frames >= 0 && frames >= options.frames) break;

      // --- pacing: 60 frames per second ------------------------------------------------
      next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFramePeriod));
      Clock::time_point now = Clock::now();
      if (next < now - std::chrono::milliseconds(100)) next = now;  // fell behind: start afresh
      // Spare time paints the units' art ahead of the next fight.
      double spare = Ms(next - now) - 3.0;
      if (spare > 1.0) renderer.Prewarm(std::min(spare, 10.0));
      while (Clock::now() < next) {
        auto left = next - Clock::now();
        if (left > std::chrono::milliseconds(2)) SDL_Delay(static_cast<Uint32>(Ms(left) - 1.0));
      }
    }
    saveRecording();
    audio.StopAll();
    host.Stop();
    mixer.Close();
  } while (false);
  SDL_Quit();
  if (!noWindow.empty()) return RunDemoInstead(options, noWindow);
  return code;
}

}  // namespace app
