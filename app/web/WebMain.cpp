// The browser front end: the same game as the window's, in a page. The browser owns the main
// loop (emscripten_set_main_loop: one step and one picture per animation frame); the game
// steps only through GameHost::StepFrame, draws through the scene renderer with SDL's OpenGL
// ES 2 renderer on WebGL, hears mouse and touch as the engine's touches (a press and a
// release inside one frame is a whole tap) and plays sound once the page has been tapped
// (the browser's rule). The data directory lives in the page's in-memory file system and is
// copied into IndexedDB by the page (shell/main.js): after every frame that changed it, the
// next frame waits for the copy, so a finished save is stored before the game goes on.
//
// The page passes its options in the query string, handed over as arguments:
//   --data-dir DIR       the data directory (the page mounts IndexedDB there)
//   --assets-dir DIR     where the baked art arrives
//   --measure            after each frame, read back one pixel and time the wait (the GPU's work)
//   --bench fight        the 15-against-15 fight of the benchmarks, for the measurements
#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <GLES2/gl2.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/ads/StandInAdManager.h"
#include "app/audio/Mixer.h"
#include "app/desktop/AdOverlay.h"
#include "app/desktop/GameAudio.h"
#include "app/headless/Dumps.h"
#include "app/headless/GameHost.h"
#include "app/headless/ScenarioRunner.h"
#include "app/render/Assets.h"
#include "app/render/Canvas.h"
#include "app/scene/SceneRenderer.h"
#include "app/web/PageFit.h"
#include "app/web/WebBench.h"
#include "app/web/WebPage.h"
#include "content/assets/AssetIndex.h"
#include "game/core/GameController.h"
#include "engine/input/Input.h"
#include "engine/input/TouchFeeder.h"
#include "engine/platform/Log.h"
#include "engine/render/Screen.h"

namespace app::web {

namespace {

constexpr float kLongestFrame = 0.25f;  // real time one frame may step (after a stall)

struct PageOptions {
  std::string dataDir = "/data";
  std::string assetsDir = "/assets";
  bool measure = false;
  std::string bench;
};

PageOptions ParseArguments(int argc, char** argv) {
  PageOptions o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool hasValue = i + 1 < argc;
    if (a == "--data-dir" && hasValue) o.dataDir = argv[++i];
    else if (a == "--assets-dir" && hasValue) o.assetsDir = argv[++i];
    else if (a == "--measure") o.measure = true;
    else if (a == "--bench" && hasValue) o.bench = argv[++i];
  }
  return o;
}

// The data directory's files, by name, size and time of change: a change since the last
// copy means the copy to IndexedDB is due.
std::string DirectorySignature(const std::string& dir) {
  std::string sig;
  std::error_code ec;
  for (std::filesystem::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code e2;
    if (!it->is_regular_file(e2)) continue;
    auto size = it->file_size(e2);
    auto time = static_cast<long long>(it->last_write_time(e2).time_since_epoch().count());
    sig += it->path().string() + ':' + std::to_string(size) + ':' + std::to_string(time) + ';';
  }
  return sig;
}

class WebApp {
 public:
  explicit WebApp(PageOptions options)
      : _options(std::move(options)), _audio(_mixer), _host({_options.dataDir, 1, false, true}) {}

  bool Start() {
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // WebGL: the software renderer would draw CSS pixels only (a quarter of a DPR 2 canvas).
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
    // Naming the driver turns SDL's batching of draw calls off unless it is asked for: on
    // WebGL every call that reaches the GPU process costs, so it is.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
      ConsoleLine(std::string("mergefight: SDL does not start: ") + SDL_GetError());
      return false;
    }
    // No depth, stencil or alpha in the page's framebuffer: nothing reads them, and an
    // opaque canvas needs no blending into the page.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    // The page sizes the canvas with CSS; SDL follows it and draws every device pixel.
    _window = SDL_CreateWindow("mergefight", 0, 0, 540, 960, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (_window) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!_renderer) {
      ConsoleLine(std::string("mergefight: no WebGL renderer: ") + SDL_GetError());
      return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(_renderer, &info) == 0 && info.name) ConsoleLine(std::string("mergefight: renderer ") + info.name);
    Fit();

    Assets::Get().SetDirectory(_options.assetsDir);
    Assets::Get().SetStreaming([](const std::string& file) { return AssetArrived(file); },
                               [](const std::string& file) { WantAsset(file); });
    // Opened now, the browser's audio starts at the first tap (SDL resumes it then).
    _mixer.Open();
    RegisterStandInAdManager();
    StandInAdManager::Reset();
    // The advertisement stays on show until its close button is used, as in the window.
    StandInAdManager::SetAdvertisementSeconds(24 * 60 * 60);
    _logSink = engine::Log::AddSink([](std::string_view line) { ConsoleLine("mergefight: " + std::string(line)); });

    if (!_options.bench.empty()) {
      _bench = std::make_unique<WebBench>(_host, _options.bench);
      std::string error;
      if (!_bench->Prepare(error)) {
        ConsoleLine("mergefight: bench: " + error);
        return false;
      }
    }
    std::string error;
    if (!_host.Start(error)) {
      ConsoleLine("mergefight: " + error);
      return false;
    }
    _signature = DirectorySignature(_options.dataDir);
    _last = NowMs();
    return true;
  }

  void Frame() {
    // A finished save is in IndexedDB before the game steps on.
    if (Syncing()) return;
    PumpEvents();
    Fit();
    double start = NowMs();
    float realDelta = std::clamp(static_cast<float>((start - _last) / 1000.0), 0.0f, kLongestFrame);
    _last = start;
    if (_bench) {
      _bench->Tick(realDelta);
    } else {
      if (AdOverlay::Showing()) {
        _feeder = engine::TouchFeeder();  // a press that began before the advertisement ends with it
        engine::Input::ClearTouches();
      } else {
        _feeder.Feed();
      }
      _host.StepFrame(realDelta);  // with the after-frame work (ad answers, saves)
    }
    ++_frames;
    if (AllClipsArrived()) _audio.Update(_host.world());
    Draw();
    if (_options.measure) MeasureGpu(NowMs() - start);
    SignalScene();
    StoreIfChanged();
    // Spare time paints the units' art ahead of the next fight.
    double spare = 12.0 - (NowMs() - start);
    if (spare > 1.0 && !_options.measure) _scene.Prewarm(std::min(spare, 8.0));
  }

  // The page is hidden or closing: the game loses the focus (a phone's app going to the
  // background saves), and what it saved is stored at once. While the advertisement shows it
  // owns the focus, as in the window: the page's comings and goings are not passed on then.
  void Hidden(bool hidden) {
    if (!_host.running()) return;
    if (hidden != _hidden) {
      _hidden = hidden;
      _mixer.SetMasterVolume(hidden ? 0.0f : 1.0f);
      if (!AdOverlay::Showing()) _host.world().SetApplicationFocus(!hidden);
    }
    StoreIfChanged();
  }

  std::string Dump(const std::string& what) {
    if (!_host.running()) return "{}";
    if (what == "board") return DumpBoard(_host.world());
    if (what == "ui") return DumpUi(_host.world());
    if (what == "prefs") return DumpPrefs();
    if (what == "bench") return _bench ? _bench->Report() : "{}";
    if (what == "page") return PageState();
    return DumpState(_host.world());
  }

 private:
  void PumpEvents() {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      switch (ev.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
          OnMouseButton(ev.button);
          break;
        case SDL_MOUSEMOTION:
          if (ev.motion.which != SDL_TOUCH_MOUSEID && _feeder.IsDown(0))
            _feeder.PointerMoved(MouseToScreen(ev.motion.x, ev.motion.y), 0);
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
  }

  // Mouse points are CSS pixels of the canvas; touches are fractions of it.
  engine::Vec2 MouseToScreen(int x, int y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(_window, &ww, &wh);
    float px = static_cast<float>(x) * static_cast<float>(_fit.canvasW) / static_cast<float>(std::max(ww, 1));
    float py = static_cast<float>(y) * static_cast<float>(_fit.canvasH) / static_cast<float>(std::max(wh, 1));
    return _fit.box.ToScreen(px, py);
  }
  engine::Vec2 TouchToScreen(float nx, float ny) const {
    return _fit.box.ToScreen(nx * static_cast<float>(_fit.canvasW), ny * static_cast<float>(_fit.canvasH));
  }
  Vec2 ScreenToCanvas(engine::Vec2 p) const { return {p.x, static_cast<float>(_fit.box.h) - p.y}; }

  void OnMouseButton(const SDL_MouseButtonEvent& b) {
    if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT || _bench) return;
    engine::Vec2 p = MouseToScreen(b.x, b.y);
    if (b.type == SDL_MOUSEBUTTONDOWN) {
      if (_adOverlay.Press(ScreenToCanvas(p))) return;
      _feeder.PointerDown(p, 0);
    } else if (_feeder.IsDown(0)) {
      _feeder.PointerUp(p, 0);
    }
  }

  void OnFinger(Uint32 type, const SDL_TouchFingerEvent& f) {
    if (_bench) return;
    int finger = 1 + static_cast<int>(f.fingerId & 0x3FFFFFFF);  // after the mouse's id 0
    engine::Vec2 p = TouchToScreen(f.x, f.y);
    if (type == SDL_FINGERDOWN && AdOverlay::Showing()) {
      _adOverlay.Press(ScreenToCanvas(p));
      return;
    }
    if (type == SDL_FINGERDOWN) _feeder.PointerDown(p, finger);
    else if (type == SDL_FINGERMOTION) {
      if (_feeder.IsDown(finger)) _feeder.PointerMoved(p, finger);
    } else if (_feeder.IsDown(finger)) {
      _feeder.PointerUp(p, finger);
    }
  }

  // Follows the canvas's size: the game's screen and the picture it is drawn into.
  void Fit() {
    int ow = 1, oh = 1, ww = 1, wh = 1;
    SDL_GetRendererOutputSize(_renderer, &ow, &oh);
    SDL_GetWindowSize(_window, &ww, &wh);
    PageFit fit = PageFit::For(ww, wh, static_cast<double>(ow) / std::max(ww, 1));
    fit.canvasW = ow;
    fit.canvasH = oh;
    fit = fit.whole ? PageFit{ow, oh, {0, 0, ow, oh}, true} : PageFit{ow, oh, Letterbox::Fit(ow, oh), false};
    if (_canvas && fit.canvasW == _fit.canvasW && fit.canvasH == _fit.canvasH) return;
    _fit = fit;
    _canvas.reset();
    if (_target) SDL_DestroyTexture(_target);
    _target = nullptr;
    _scene.ReleaseTextures();
    if (!fit.whole) {
      // Letterboxed: drawn into a picture of the box's size, copied into the bars.
      _target = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, fit.box.w, fit.box.h);
      if (!_target) return;
      SDL_SetRenderTarget(_renderer, _target);
    }
    _canvas = Canvas::ForRenderer(_renderer, fit.box.w, fit.box.h);
    SDL_SetRenderTarget(_renderer, nullptr);
    engine::Screen::SetSize(fit.box.w, fit.box.h);
    ConsoleLine("mergefight: canvas " + std::to_string(ow) + "x" + std::to_string(oh) + ", screen " + std::to_string(fit.box.w) +
                "x" + std::to_string(fit.box.h));
  }

  void Draw() {
    if (!_canvas) return;
    if (_target) SDL_SetRenderTarget(_renderer, _target);
    _scene.Draw(_host.world(), *_canvas);
    _adOverlay.Draw(*_canvas);
    if (_target) {
      SDL_SetRenderTarget(_renderer, nullptr);
      SDL_SetRenderDrawColor(_renderer, 12, 10, 24, 255);
      SDL_RenderClear(_renderer);
      SDL_Rect dst{_fit.box.x, _fit.box.y, _fit.box.w, _fit.box.h};
      SDL_RenderCopy(_renderer, _target, nullptr, &dst);
    }
    SDL_RenderPresent(_renderer);
  }

  // The measuring build's figure: a one-pixel read-back waits for all of the frame's GPU work.
  // `cpuMs`: the frame's own time in the callback (step and draw calls).
  void MeasureGpu(double cpuMs) {
#ifdef __EMSCRIPTEN__
    double t0 = NowMs();
    unsigned char px[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    GpuSample(NowMs() - t0, cpuMs);
#else
    (void)cpuMs;
#endif
  }

  bool AllClipsArrived() {
    if (_clipsArrived) return true;
    for (const content::assets::ClipEntry& c : content::assets::Clips())
      if (!AssetArrived(std::string(c.file))) return false;
    _clipsArrived = true;
    return true;
  }

  // Tells the page the first frame of each scene, and of the lobby.
  void SignalScene() {
    std::string scene = _host.world().activeSceneName();
    if (scene != _sceneName) {
      _sceneName = scene;
      SignalFrame("scene:" + scene);
    }
    game::GameController* gc = game::GameController::Instante();
    bool lobby = gc && gc->gameState == game::GameState::Lobby;
    if (lobby && !_lobbyShown) {
      _lobbyShown = true;
      SignalFrame("lobby");
    }
    // Every half second of a lobby visit, the page keeps the looks it shows (when they
    // changed): the next visit fetches them with the program, so a returning player's lobby
    // comes with its units.
    _lobbyFrames = lobby ? _lobbyFrames + 1 : 0;
    if (_lobbyFrames > 0 && _lobbyFrames % 30 == 0) {
      std::vector<std::string> files;
      for (const SceneRenderer::DrawnUnit& u : _scene.drawnUnits()) {
        std::string f = Assets::UnitLookFile(content::art::UnitLook{u.kind, u.side, u.level, u.pose, 0});
        if (std::find(files.begin(), files.end(), f) == files.end()) files.push_back(f);
      }
      std::string list;
      for (const std::string& f : files) list += (list.empty() ? "" : ",") + f;
      if (!files.empty() && list != _lobbyLooks) {
        _lobbyLooks = list;
        RememberLobbyLooks(list);
      }
    }
  }

  void StoreIfChanged() {
    std::string sig = DirectorySignature(_options.dataDir);
    if (sig == _signature) return;
    _signature = sig;
    SyncToStorage();
  }

  std::string PageState() {
    return "{\"canvas\":[" + std::to_string(_fit.canvasW) + "," + std::to_string(_fit.canvasH) + "],\"screen\":[" +
           std::to_string(_fit.box.x) + "," + std::to_string(_fit.box.y) + "," + std::to_string(_fit.box.w) + "," +
           std::to_string(_fit.box.h) + "],\"frames\":" + std::to_string(_frames) + ",\"audio\":\"" + _mixer.DriverName() +
           "\",\"drawCalls\":0}";
  }

  PageOptions _options;
  SDL_Window* _window = nullptr;
  SDL_Renderer* _renderer = nullptr;
  SDL_Texture* _target = nullptr;
  std::unique_ptr<Canvas> _canvas;
  PageFit _fit;
  Mixer _mixer;
  GameAudio _audio;
  GameHost _host;
  SceneRenderer _scene;
  AdOverlay _adOverlay;
  engine::TouchFeeder _feeder;
  std::unique_ptr<WebBench> _bench;
  std::string _signature;
  std::string _sceneName;
  bool _lobbyShown = false;
  int _lobbyFrames = 0;     // frames of the current lobby visit
  std::string _lobbyLooks;  // the looks last kept for the next visit
  bool _clipsArrived = false;
  bool _hidden = false;
  int _logSink = 0;
  int64_t _frames = 0;
  double _last = 0;
};

WebApp* g_app = nullptr;

}  // namespace

}  // namespace app::web

#ifndef EMSCRIPTEN_KEEPALIVE
#define EMSCRIPTEN_KEEPALIVE
#endif

extern "C" {
// Called by the page (shell/main.js).
EMSCRIPTEN_KEEPALIVE void mf_web_hidden(int hidden) {
  if (app::web::g_app) app::web::g_app->Hidden(hidden != 0);
}
EMSCRIPTEN_KEEPALIVE const char* mf_web_dump(const char* what) {
  static std::string out;
  out = app::web::g_app ? app::web::g_app->Dump(what ? what : "state") : "{}";
  return out.c_str();
}
}

int main(int argc, char** argv) {
  static app::web::WebApp app(app::web::ParseArguments(argc, argv));
  if (!app.Start()) return 1;
  app::web::g_app = &app;
#ifdef __EMSCRIPTEN__
  emscripten_set_main_loop([] { app::web::g_app->Frame(); }, 0, 0);
#else
  for (int i = 0; i < 600; ++i) app.Frame();
#endif
  return 0;
}
