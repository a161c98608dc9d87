#pragma once
// Every render test runs with SDL's dummy video and audio drivers, whatever the machine has.
#include <cstdlib>

namespace mf_test {

inline bool UseDummyDrivers() {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  return true;
}

inline const bool kDummyDrivers = UseDummyDrivers();

}  // namespace mf_test
