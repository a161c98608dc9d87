// The window front end: an SDL2 window showing the game in portrait, letterboxed, driven by
// real frame times at 60 frames per second, with mouse and touch as the engine's touches,
// sound through the mixer, the stand-in advertisement's overlay, an F3 timing overlay, F11
// full screen and F12 screenshots. Minimised, the game holds still and is silent. Without a
// display it says so and plays the built-in demo offscreen.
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
#include <thread>
#include <vector>

#include "app/ads/StandInAdManager.h"
#include "app/audio/Mixer.h"
#include "app/demo/Demo.h"
#include "app/desktop/AdOverlay.h"
#include "app/desktop/GameAudio.h"
#include "app/desktop/PointerInput.h"
#include "app/desktop/TerminalLog.h"
#include "app/desktop/Window.h"
#include "app/desktop/WindowPlacement.h"
#include "app/desktop/Desktop.h"
#include "app/headless/GameHost.h"
#include "app/headless/Dumps.h"
#include "app/headless/ScenarioRunner.h"
#include "app/record/Recorder.h"
#include "app/render/Canvas.h"
#include "app/scene/Offscreen.h"
#include "app/scene/SceneRenderer.h"
#include "app/sim/Autoplay.h"
#include "content/visuals/Palette.h"
#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/files/Files.h"
#include "engine/render/Screen.h"

namespace app {

namespace {

using namespace content::art::palette;
using Clock = std::chrono::steady_clock;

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

void DrawTimings(Canvas& c, const Timings& t, const SceneRenderer& renderer, const std::string& drawnBy, int64_t frame) {
  float u = static_cast<float>(c.Width()) / 540.0f;
  char line1[96], line2[96], line3[96];
  std::snprintf(line1, sizeof line1, "frame %.2f ms  (%.0f fps)", t.frame, t.frame > 0 ? 1000.0 / t.frame : 0.0);
  std::snprintf(line2, sizeof line2, "update %.2f ms   render %.2f ms  %s", t.update, t.render, drawnBy.c_str());
  std::snprintf(line3, sizeof line3, "#%lld  units %d  effects %d  widgets %d", static_cast<long long>(frame),
                renderer.stats().units, renderer.stats().effects, renderer.stats().widgets);
  BoxStyle box;
  box.fill = WithAlpha(kInk, 200);
  box.radius = 10 * u;
  c.DrawBox({std::round(8 * u), std::round(8 * u), std::round(360 * u), std::round(74 * u)}, box);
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

// One run of the game in a window: the event pump, one frame (step and draw), and the
// pacing to 60 frames per second.
class DesktopApp {
 public:
  explicit DesktopApp(const Options& options)
      : _options(options),
        _window(PlacementPath(options.dataDir), options.gpu),
        _audio(_mixer),
        _host({options.dataDir, options.seed, options.debug, false}),
        _shotFolder(std::filesystem::path(options.dataDir) / "screenshots") {}
  ~DesktopApp() {
    SaveRecording();
    _audio.StopAll();
    _host.Stop();
    _mixer.Close();
    _window.Close();
  }

  // Opens the window; false with the reason when there is none (the demo plays instead).
  bool OpenWindow(std::string& error) { return _window.Open(error); }

  // Starts the game (and the scenario, when given) and runs it until it ends; the exit code.
  int Run() {
    if (!Start()) return kExitFailure;
    _last = _next = Clock::now();
    while (PumpEvents()) {
      if (_window.minimised()) {
        // Nothing to see: nothing steps, and no time passes for the game.
        SDL_WaitEventTimeout(nullptr, 100);
        _last = _next = Clock::now();
        continue;
      }
      if (!Frame()) break;
      if (_options.frames >= 0 && _frames >= _options.frames) break;
      if (!_options.unpaced) Pace();  // --unpaced: the next frame at once
    }
    return _code;
  }

 private:
  bool Start() {
    _mixer.Open();
    InstallScreenshotHook();
    RegisterStandInAdManager();
    StandInAdManager::Reset();
    std::string error;
    if (!_options.scriptPath.empty()) {
      // A scenario's output is every log line exactly, as JSON lines on standard output.
      _runner = std::make_unique<ScenarioRunner>(_host, [](const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
      });
      std::vector<uint8_t> bytes;
      if (!engine::Files::ReadAll(_options.scriptPath, bytes, error, size_t{16} << 20)) {
        _runner->EmitError("cannot read the script: " + error);
        return false;
      }
      if (!_runner->Load(std::string(bytes.begin(), bytes.end()), error)) {
        _runner->EmitError(error);
        return false;
      }
    } else if (!_options.autoplay.empty()) {
      // The policy presses what a player would, through the scenario runner; the terminal
      // shows the game's log as in play, and the runner only reports what went wrong.
      _autopilot = std::make_unique<sim::Autopilot>(_options.autoplay);
      if (!_autopilot->valid()) {
        std::string names;
        for (const std::string& n : sim::PolicyNames()) names += (names.empty() ? "" : ", ") + n;
        std::fprintf(stderr, "mergefight: no policy '%s' (there are %s)\n", _options.autoplay.c_str(), names.c_str());
        return false;
      }
      _terminal.Attach();
      _runner = std::make_unique<ScenarioRunner>(_host, [](const std::string&) {});
      StandInAdManager::SetAdvertisementSeconds(0);
      if (!_runner->Load("ads ready", error)) return false;
    } else {
      // A player's terminal gets each line once, with repeats counted.
      _terminal.Attach();
      // A player's advertisement stays on show until its close button is used.
      StandInAdManager::SetAdvertisementSeconds(24 * 60 * 60);
    }
    // --record: the session as a scenario; frames step exactly 1/60 s and an advertisement
    // lasts one frame, as in the headless runner that replays it. F9 saves it so far.
    if (!_options.recordPath.empty()) {
      _recorder = std::make_unique<Recorder>(_options.seed);
      _recorder->OnScreenSize(engine::Screen::width(), engine::Screen::height());
      _recorder->OnAdsAnswer("ready");
      StandInAdManager::SetAdvertisementSeconds(0);
      if (_runner) _runner->onInput = [this](const std::string& line, bool takesFrame) { _recorder->OnInput(line, takesFrame); };
      _host.AddAfterFrame([this](engine::World&, float) { _recorder->OnFrame(); });
    }
    // A player's desktop shows no advertisement uninvited: no interstitials, and a rewarded
    // placement pays after a brief stand-in that says what it is (--ads stand-in: the full
    // stand-in). Scenarios, recordings and the autoplay keep the full stand-in's answers, as
    // headless runs do.
    bool desktopAds = !_runner && !_recorder && _options.ads == Options::Ads::Desktop;
    StandInAdManager::SetInterstitials(!desktopAds);
    AdOverlay::SetBrief(desktopAds);
    if (desktopAds) StandInAdManager::SetAdvertisementSeconds(AdOverlay::kBriefSeconds);
    if (!_host.Start(error)) {
      std::fprintf(stderr, "mergefight: %s\n", error.c_str());
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "mergefight", error.c_str(), nullptr);
      return false;
    }
    return true;
  }

  // Handles every waiting event; false when the player closes the game.
  bool PumpEvents() {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      switch (ev.type) {
        case SDL_QUIT:
          return false;
        case SDL_WINDOWEVENT:
          OnWindowEvent(ev.window);
          break;
        case SDL_KEYDOWN:
          OnKey(ev.key);
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
          OnMouseButton(ev.button);
          break;
        case SDL_MOUSEMOTION:
          OnMouseMotion(ev.motion);
          break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
          OnFinger(ev.type, ev.tfinger);
          break;
        default:
          break;
      }
    }
    Silence(_window.minimised());
    return !engine::Application::quitRequested;
  }

  void OnWindowEvent(const SDL_WindowEvent& e) {
    _window.OnWindowEvent(e);
    // The window's focus is the app's: a phone's app loses it the same way (minimising
    // loses it too, and the game hears that as it is). A scenario keeps its own focus
    // commands, and the advertisement owns it while it shows.
    if (!_runner && !AdOverlay::Showing() && _host.running()) {
      bool lost = e.event == SDL_WINDOWEVENT_FOCUS_LOST, gained = e.event == SDL_WINDOWEVENT_FOCUS_GAINED;
      if (_recorder && (lost || gained)) _recorder->OnFocus(gained);
      if (lost) _host.world().SetApplicationFocus(false);
      if (gained) _host.world().SetApplicationFocus(true);
    }
  }

  // Mutes the sound while the window is minimised, and logs the change once.
  void Silence(bool silent) {
    if (silent == _silent) return;
    _silent = silent;
    _mixer.SetMasterVolume(silent ? 0.0f : 1.0f);
    engine::Log::Write(silent ? "Window: minimised, the game pauses and is muted" : "Window: restored, the game goes on");
  }

  void OnKey(const SDL_KeyboardEvent& key) {
    if (key.repeat) return;
    switch (key.keysym.sym) {
      case SDLK_F3:
        _showTimings = !_showTimings;
        break;
      case SDLK_F9:
        SaveRecording();
        break;
      case SDLK_F11:
        _window.ToggleFullScreen();
        break;
      case SDLK_F12:
        if (_host.running()) TakeScreenshot();
        break;
      case SDLK_ESCAPE:
        if (AdOverlay::Showing() && AdOverlay::SecondsLeft() <= 0) StandInAdManager::Skip();
        break;
      default:
        break;
    }
  }

  // Writes the recording so far (F9, and when the window closes).
  void SaveRecording() {
    std::string err;
    if (_recorder && !_recorder->Save(_options.recordPath, _host.running() ? DumpState(_host.world()) : "", err))
      std::fprintf(stderr, "mergefight: cannot write the recording: %s\n", err.c_str());
  }

  void TakeScreenshot() {
    // What the window shows, drawn again at the window's own size: at any other size the
    // parts with a least size in pixels (badges, damage numbers) would not be in the same
    // proportion to the rest as on the screen.
    if (!_shots) _shots = std::make_unique<OffscreenRenderer>();
    std::string path = NextScreenshotPath(_shotFolder), err;
    bool ok = _shots->RenderPng(_host.world(), path, err);
    if (ok) std::fprintf(stderr, "mergefight: screenshot %s\n", path.c_str());
    else std::fprintf(stderr, "mergefight: no screenshot: %s\n", err.c_str());
  }

  void OnMouseButton(const SDL_MouseButtonEvent& b) {
    if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT) return;
    float x = static_cast<float>(b.x), y = static_cast<float>(b.y);
    if (b.type == SDL_MOUSEBUTTONDOWN) {
      if (_adOverlay.Press(_window.ToCanvas(x, y))) return;
      if (!_runner) _pointers.Down(_window.ToScreen(x, y), 0);
    } else if (!_runner) {
      _pointers.Up(_window.ToScreen(x, y), 0);
    }
  }

  void OnMouseMotion(const SDL_MouseMotionEvent& m) {
    if (m.which == SDL_TOUCH_MOUSEID) return;
    if (!_runner) _pointers.Moved(_window.ToScreen(static_cast<float>(m.x), static_cast<float>(m.y)), 0);
  }

  void OnFinger(Uint32 type, const SDL_TouchFingerEvent& f) {
    // Fingers after the mouse's id 0.
    int finger = 1 + static_cast<int>(f.fingerId & 0x3FFFFFFF);
    engine::Vec2 p = _window.TouchToScreen(f.x, f.y);
    if (type == SDL_FINGERDOWN && AdOverlay::Showing()) {
      _adOverlay.Press({p.x, static_cast<float>(engine::Screen::height()) - p.y});
      return;
    }
    if (_runner) return;
    if (type == SDL_FINGERDOWN) _pointers.Down(p, finger);
    else if (type == SDL_FINGERMOTION) _pointers.Moved(p, finger);
    else _pointers.Up(p, finger);
  }

  // Steps the game by the real time since the last frame and draws it; false when the
  // scenario has ended (the exit code says how).
  bool Frame() {
    Clock::time_point start = Clock::now();
    float realDelta = static_cast<float>(std::chrono::duration<double>(start - _last).count());
    _last = start;
    realDelta = std::clamp(realDelta, 0.0f, kLongestFrame);
    if (_options.unpaced) realDelta = GameHost::kFrameSeconds;
    if (_recorder) {
      realDelta = GameHost::kFrameSeconds;
      _recorder->OnScreenSize(engine::Screen::width(), engine::Screen::height());
    }
    if (_runner) {
      ScenarioRunner::Status status = _runner->Tick();
      if (_autopilot && status != ScenarioRunner::Status::Running) {
        // A tap that a panel opening in between caught misses, as a player's would.
        if (status == ScenarioRunner::Status::Failed && !sim::IsMissedTapError(_runner->lastError())) {
          std::fprintf(stderr, "mergefight: autoplay stopped: %s\n", _runner->lastError().c_str());
          _code = kExitFailure;
          return false;
        }
        std::string error;
        if (!_runner->Load(_autopilot->Next(_host.world(), _runner->framesStepped()), error)) {
          std::fprintf(stderr, "mergefight: autoplay stopped: %s\n", error.c_str());
          _code = kExitFailure;
          return false;
        }
      } else {
        if (status == ScenarioRunner::Status::Failed) _code = kExitFailure;
        if (status != ScenarioRunner::Status::Running) return false;
      }
    } else {
      if (AdOverlay::Showing()) {
        _pointers.Reset();  // a press that began before the advertisement ends with it
        engine::Input::ClearTouches();
      } else {
        _pointers.Feed();
        if (_recorder && engine::Input::touchCount() > 0) _recorder->OnTouch(engine::Input::GetTouch(0));
      }
      _host.StepFrame(realDelta);  // with the after-frame work (ad answers, saves, recorder)
    }
    ++_frames;
    Clock::time_point updated = Clock::now();

    _audio.Update(_host.world());
    if (Canvas* canvas = _window.BeginFrame()) {
      // The software window keeps its picture: a frame paints only what changed, and an
      // unchanged one is not presented again.
      const bool retained = _window.keepsPicture();
      _renderer.SetRetainedIfChanged(retained);
      if (_window.canvasGeneration() != _canvasGeneration) {
        _canvasGeneration = _window.canvasGeneration();
        _renderer.ForgetFrame();
      }
      _renderer.Draw(_host.world(), *canvas);
      bool changed = _renderer.frameChanged();
      const std::vector<RectF>* areas = _renderer.paintedAreas();
      // What is drawn over the scene is not the scene's: the next frame paints it whole.
      if (AdOverlay::Showing() || _showTimings || _overlaid) {
        _renderer.ForgetFrame();
        changed = true;
        areas = nullptr;
      }
      _overlaid = AdOverlay::Showing() || _showTimings;
      _adOverlay.Draw(*canvas);
      if (_showTimings) DrawTimings(*canvas, _timings, _renderer, _window.rendererName(), _frames);
      _window.EndFrame(changed, areas);
    }
    Clock::time_point drawn = Clock::now();
    // The frame time is the real time between frames, pacing included.
    _timings.Add(_frames > 1 ? static_cast<double>(realDelta) * 1000.0 : kFramePeriod * 1000.0, Ms(updated - start),
                 Ms(drawn - updated));
    return true;
  }

  // Waits for the next frame's time, 60 frames a second.
  void Pace() {
    _next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFramePeriod));
    Clock::time_point now = Clock::now();
    if (_next < now - std::chrono::milliseconds(100)) _next = now;  // fell behind: start afresh
    // Spare time paints the units' art ahead of the next fight.
    double spare = Ms(_next - now) - 3.0;
    if (spare > 1.0) _renderer.Prewarm(std::min(spare, 10.0));
    // Asleep until then (the kernel's timer wakes within a fraction of a millisecond), never
    // spinning on the clock.
    std::this_thread::sleep_until(_next);
  }

  const Options& _options;
  TerminalLog _terminal;
  Window _window;
  Mixer _mixer;
  GameAudio _audio;
  GameHost _host;
  std::unique_ptr<ScenarioRunner> _runner;
  std::unique_ptr<sim::Autopilot> _autopilot;  // --autoplay
  std::unique_ptr<Recorder> _recorder;         // --record
  PointerInput _pointers;
  SceneRenderer _renderer;
  std::unique_ptr<OffscreenRenderer> _shots;
  AdOverlay _adOverlay;
  Timings _timings;
  bool _showTimings = false;
  bool _silent = false;
  int _code = kExitOk;
  int64_t _frames = 0;
  Clock::time_point _last, _next;
  int _canvasGeneration = -1;  // the window's canvas the renderer last drew on
  bool _overlaid = false;      // the last frame had an overlay over the scene
  std::filesystem::path _shotFolder;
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
  {
    DesktopApp app(options);
    if (app.OpenWindow(noWindow)) code = app.Run();
  }
  SDL_Quit();
  if (!noWindow.empty()) return RunDemoInstead(options, noWindow);
  return code;
}

}  // namespace app
