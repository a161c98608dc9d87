#pragma once
// The window front end's entry point. main() calls it when the build has the window front
// end (MF_HAVE_DESKTOP defined to 1) and --headless is not given; without it the program
// says so in one line and runs headless.
#include "app/headless/Options.h"

namespace app {

// Runs the game in a window with the parsed options; returns the process exit code.
int RunDesktop(const Options& options);

}  // namespace app
