#pragma once
// The headless front end and the save-file tool.
#include <cstdio>

#include "app/headless/Options.h"

namespace app {

// Runs the game with no window: boots, runs the scenario (options.scriptPath or the
// built-in one) and prints JSON lines to `out`. Returns the exit code.
int RunHeadless(const Options& options, std::FILE* out = stdout);

// `mergefight save dump FILE`: the record as one JSON line on `out`; one error line on
// `err` and exit 1 for a file that is not a valid save.
int RunSaveDump(const Options& options, std::FILE* out = stdout, std::FILE* err = stderr);

}  // namespace app
