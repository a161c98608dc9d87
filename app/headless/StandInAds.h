#pragma once
// What the stand-in ad manager answers in a run without the Android platform: set by the
// scenario commands `ads ready|unready|fail` and read by the stand-in when it is asked.
namespace app {

class StandInAds {
 public:
  enum class Answer {
    Ready,    // advertisements are ready and start when asked
    Unready,  // none is ready: readiness queries answer false
    Fail,     // calls into the ad manager fail (as a platform error would)
  };

  static Answer answer();  // Ready until told otherwise
  static void SetAnswer(Answer a);
  static const char* Name(Answer a);  // "ready", "unready", "fail"
};

}  // namespace app
