#pragma once
// The error every bridge call throws when the platform side fails: a missing class,
// constructor, method or field, a call on an empty object, or an exception raised by the
// platform-side code. what() is the platform's message (on Android, the Java exception's).
#include <stdexcept>

namespace engine::bridge {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine::bridge
