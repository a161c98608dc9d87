/*
 * Keeps the ad answer in a thread-local value, so SetAnswer affects only later reads on the same
 * thread, and each thread starts at Ready.
 */
#include "app/headless/StandInAds.h"

namespace app {

namespace {
thread_local StandInAds::Answer g_answer = StandInAds::Answer::Ready;  // per game thread
}

StandInAds::Answer StandInAds::answer() { return g_answer; }
void StandInAds::SetAnswer(Answer a) { g_answer = a; }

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

bool StandInAds::FromName(std::string_view name, Answer& out) {
  // Comparing against Name() keeps one spelling for both directions; an unknown word leaves out
  // untouched.
  for (Answer a : {Answer::Ready, Answer::Unready, Answer::NoStart, Answer::Fail})
    if (name == Name(a)) {
      out = a;
      return true;
    }
  return false;
}

}  // namespace app
