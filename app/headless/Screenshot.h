#pragma once
// The scenario command `screenshot FILE` calls this hook; the offscreen renderer installs it
// (at start-up, before a scenario runs). It writes the world's current frame to `file` as
// PNG and returns false with a message when it cannot. While it is empty, the command
// prints {"error":"screenshot needs the renderer"} and the scenario goes on.
#include <functional>
#include <string>

#include "engine/core/World.h"

namespace app {

using ScreenshotFunction = std::function<bool(engine::World& world, const std::string& file, std::string& error)>;

ScreenshotFunction& ScreenshotHook();

// Runs the hook for `file` and checks the outcome: refuses a target that is not a regular
// file (a device such as /dev/full, a FIFO) before drawing, and fails when the file on disk
// does not end with the PNG's end chunk (a full disk cut it short), so no failed write is
// reported as written. The hook must be installed.
bool TakeScreenshot(engine::World& world, const std::string& file, std::string& error);

}  // namespace app
