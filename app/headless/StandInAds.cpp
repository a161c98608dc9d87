#include "app/headless/StandInAds.h"

namespace app {

namespace {
thread_local StandInAds::Answer g_answer = StandInAds::Answer::Ready;  // per game thread
}

StandInAds::Answer StandInAds::answer() { return g_answer; }
void StandInAds::SetAnswer(Answer a) { g_answer = a; }

const char* StandInAds::Name(Answer a) {
  switch (a) {
    case Answer::Ready: return "ready";
    case Answer::Unready: return "unready";
    case Answer::Fail: return "fail";
  }
  return "ready";
}

}  // namespace app
