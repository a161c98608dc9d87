/*
 * Keeps the chosen answer in a slot of the current services runtime, so reads and writes follow
 * whichever runtime is current, and converts answers to and from the words scripts use.
 */
#include "app/headless/StandInAds.h"

#include "engine/core/Services.h"

namespace app {

namespace {
// The current game's answer (a slot of its runtime, engine/core/Services.h).
struct Current {
  static constexpr bool kOwnedByRuntime = true;
  StandInAds::Answer answer = StandInAds::Answer::Ready;
};
}  // namespace

StandInAds::Answer StandInAds::answer() { return engine::Services::Current().Get<Current>().answer; }
void StandInAds::SetAnswer(Answer a) { engine::Services::Current().Get<Current>().answer = a; }

const char* StandInAds::Name(Answer a) {
  switch (a) {
    case Answer::Ready:
      return "ready";
    case Answer::Unready:
      return "unready";
    case Answer::NoStart:
      return "nostart";
    case Answer::Fail:
      return "fail";
  }
  return "ready";
}

// Compares against Name(), so both directions share one word list; an unknown word leaves `out`
// untouched.
bool StandInAds::FromName(std::string_view name, Answer& out) {
  for (Answer a : {Answer::Ready, Answer::Unready, Answer::NoStart, Answer::Fail})
    if (name == Name(a)) {
      out = a;
      return true;
    }
  return false;
}

}  // namespace app
