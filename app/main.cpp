// mergefight: the game's program. Parses the command line and hands over to a front end:
// the window (when built in), the headless scenario runner, or the save-file tool.
#include <cstdio>
#include <string>

#include "app/headless/Headless.h"
#include "app/headless/Options.h"
#if defined(MF_HAVE_SDL) && MF_HAVE_SDL
#include "app/render/Assets.h"
#endif
#include "app/sim/SimCommand.h"
#include "engine/platform/Application.h"

// Builds with SDL have the renderer (MF_HAVE_SDL: offscreen screenshots) and the window
// front end (MF_HAVE_DESKTOP); a headless-only build has neither.
#if defined(MF_HAVE_SDL) && MF_HAVE_SDL
#include "app/scene/Offscreen.h"
#endif
#if defined(MF_HAVE_DESKTOP) && MF_HAVE_DESKTOP
#include "app/desktop/Desktop.h"
#endif

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "sim") return app::sim::RunSimCommand(argc, argv);
  app::Options options;
  std::string error;
  if (!app::ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "mergefight: %s\n", error.c_str());
    return app::kExitUsage;
  }
  switch (options.mode) {
    case app::Options::Mode::Help:
      std::fputs(app::HelpText().c_str(), stdout);
      return app::kExitOk;
    case app::Options::Mode::Version:
      std::printf("mergefight %s\n", engine::Application::version().c_str());
      return app::kExitOk;
    case app::Options::Mode::SaveDump:
      return app::RunSaveDump(options);
    case app::Options::Mode::Game:
      break;
  }
  if (options.dataDir.empty()) options.dataDir = app::DefaultDataDir();
#if defined(MF_HAVE_SDL) && MF_HAVE_SDL
  if (!options.assetsDir.empty()) app::Assets::Get().SetDirectory(options.assetsDir);
#endif
  if (options.headless) {
#if defined(MF_HAVE_SDL) && MF_HAVE_SDL
    app::InstallScreenshotHook();
#endif
    return app::RunHeadless(options);
  }
#if defined(MF_HAVE_DESKTOP) && MF_HAVE_DESKTOP
  return app::RunDesktop(options);
#else
  std::fprintf(stderr, "mergefight: this build has no window front end; running headless (see --help)\n");
  return app::RunHeadless(options);
#endif
}
