#pragma once
// One game's runtime for a test that makes its worlds by hand (engine/core/Services.h):
// what the test sets up before or between its worlds (data directory, preference store,
// screen size) belongs to it, and every world made on it with World(runtime) sees it, as
// the worlds of a GameHost do. Declare it before anything that sets such things up.
#include "engine/core/Services.h"

namespace mftest {

struct GameRuntime {
  engine::Services runtime;
  engine::Services::Fallback current{runtime};
};

}  // namespace mftest
