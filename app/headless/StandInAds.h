#pragma once
// What the stand-in ad manager answers in a run without the Android platform: set by the
// scenario commands `ads ready|unready|nostart|fail` and read by the stand-in when it is asked.
// Each game has its own answer (kept in its runtime, across restarts).
#include <string_view>

namespace app {

class StandInAds {
 public:
  enum class Answer {
    Ready,    // advertisements are ready and start when asked
    Unready,  // none is ready: readiness queries answer false
    NoStart,  // ready, but a show starts nothing (answers false), as when the network drops
    Fail,     // calls into the ad manager fail (as a platform error would)
  };

  static Answer answer();  // Ready until told otherwise
  static void SetAnswer(Answer a);
  static const char* Name(Answer a);  // "ready", "unready", "nostart", "fail"
  // The answer of a scenario command's word; false for an unknown word.
  static bool FromName(std::string_view name, Answer& out);
};

}  // namespace app
