#pragma once
// What carries bridge calls to the platform. On Android a JNI backend (class lookup by
// name, method lookup by name and signature, Java exceptions turned into Error); elsewhere
// the stand-in Registry. A backend returns results of exactly the requested type (None for
// a null object) and reports every failure by throwing Error.
#include <memory>
#include <span>
#include <string_view>

#include "engine/platform/bridge/Value.h"

namespace engine::bridge {

class Backend {
 public:
  virtual ~Backend() = default;
  virtual ObjectRef NewObject(std::string_view className, std::span<const Value> args) = 0;
  virtual Value CallMethod(const ObjectRef& self, std::string_view method, Type resultType, std::span<const Value> args) = 0;
  virtual Value CallStaticMethod(std::string_view className, std::string_view method, Type resultType,
                                 std::span<const Value> args) = 0;
  virtual Value GetStaticField(std::string_view className, std::string_view field, Type type) = 0;
  virtual ObjectRef CurrentActivity() = 0;
};

// The backend every JavaObject and JavaClass call goes through: the current game's
// Registry::Default() unless the platform's own one (one per process) is installed.
Backend& CurrentBackend();
// Installs a backend (nullptr: back to Registry::Default()) and returns the previous one.
std::shared_ptr<Backend> SetBackend(std::shared_ptr<Backend> backend);

}  // namespace engine::bridge
