/*
 * Checks that calls made by class and method name reach the C++ handlers registered under those
 * names, and that failures come back as bridge::Error with an exact text. JavaObject and JavaClass
 * pass each call to the installed backend, which normally answers from Registry::Default(), so a
 * test registers its classes, methods and fields before it calls them. Registry and backend are
 * shared by the whole process: the fixture empties the registry around each test, and the test
 * that installs its own backend puts the previous one back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/platform/bridge/Backend.h"
#include "engine/platform/bridge/JavaObject.h"
#include "engine/platform/bridge/Registry.h"

namespace {

namespace bridge = engine::bridge;
using bridge::JavaClass;
using bridge::JavaObject;
using bridge::Registry;

// The dotted name is the key in the registry. Messages about methods and fields show the same
// class as Lcom/example/mergefight/AdManager;.
constexpr const char* kManager = "com.example.mergefight.AdManager";

// Arguments convert to bridge values only from the bridge's own types.
static_assert(std::is_constructible_v<bridge::Value, bool>);
static_assert(std::is_constructible_v<bridge::Value, int32_t>);
static_assert(std::is_constructible_v<bridge::Value, const char*>);
static_assert(std::is_constructible_v<bridge::Value, std::string>);
static_assert(std::is_constructible_v<bridge::Value, JavaObject>);
// These must not compile as arguments. Methods are matched by argument type, so a silent
// conversion to int32_t or bool could pick another overload or cut the value short.
static_assert(!std::is_constructible_v<bridge::Value, double>);
static_assert(!std::is_constructible_v<bridge::Value, int64_t>);
static_assert(!std::is_constructible_v<bridge::Value, char>);
static_assert(!std::is_constructible_v<bridge::Value, unsigned>);

// Runs fn and returns the message of the bridge::Error it throws ("" if it throws none).
template <class F>
std::string ErrorOf(F&& fn) {
  // Only bridge::Error is caught; an exception of another type escapes and fails the test, which
  // is how the tests notice one that was not translated.
  try {
    fn();
  } catch (const bridge::Error& e) {
    return e.what();
  }
  return "";
}

class Bridge : public testing::Test {
 protected:
  // The default registry outlives a test, so a class left in it would break the cases that expect
  // nothing to be registered.
  void SetUp() override { Registry::Default().Clear(); }
  void TearDown() override { Registry::Default().Clear(); }
};

// A stand-in ad manager recording what it is asked.
struct FakeAds {
  // Init and both ShowAds overloads add an entry, the other methods do not, so the size counts
  // just those calls.
  std::vector<std::string> calls;
  bool rewardedReady = false;
};

// A handler's C++ types form the method's signature: the first parameter is the object's own
// FakeAds, the rest are the call's arguments. The two ShowAds handlers therefore coexist as (Z)Z
// and ()V. Calls casts the size so that its result is the int32_t that Call<int32_t> asks for.
void RegisterFakeAds(Registry& registry) {
  registry.Register<FakeAds>(kManager)
      .Method("Init", [](FakeAds& a, JavaObject activity) { a.calls.push_back("Init " + activity.ClassName()); })
      .Method("ShowAds",
              [](FakeAds& a, bool flag) {
                a.calls.push_back(std::string("ShowAds ") + (flag ? "true" : "false"));
                return true;
              })
      .Method("ShowAds", [](FakeAds& a) { a.calls.push_back("ShowAds"); })  // an overload
      .Method("IsRewardedReady", [](FakeAds& a) { return a.rewardedReady; })
      .Method("SetRewardedReady", [](FakeAds& a, bool ready) { a.rewardedReady = ready; })
      .Method("Calls", [](FakeAds& a) { return static_cast<int32_t>(a.calls.size()); })
      .Method("Describe", [](FakeAds& a, const std::string& prefix,
                             int32_t n) { return prefix + std::to_string(n) + "/" + std::to_string(a.calls.size()); })
      .StaticMethod("GetVideoStatus", [] { return true; });
}

TEST_F(Bridge, NothingIsRegisteredByDefaultAndEveryFailureIsCatchable) {
  // The activity stand-in is there; the manager class is not.
  JavaObject activity = bridge::CurrentActivity();
  // The activity needs no registration: it is available although SetUp has just cleared the
  // registry.
  EXPECT_EQ(activity.ClassName(), "android.app.Activity");

  // An unknown class already fails in the constructor, so no object of it ever exists.
  EXPECT_EQ(ErrorOf([] { JavaObject manager(kManager); }), "java.lang.ClassNotFoundException: com.example.mergefight.AdManager");
  EXPECT_EQ(ErrorOf([] { JavaClass(kManager).CallStaticBool("GetVideoStatus"); }),
            "java.lang.ClassNotFoundException: com.example.mergefight.AdManager");

  // The manager variable stays empty; calls on it fail too.
  JavaObject empty;
  EXPECT_TRUE(empty.IsEmpty());
  // The null check comes before any method lookup, so the message names only the method, with no
  // class or signature.
  EXPECT_EQ(ErrorOf([&] { empty.CallBool("IsRewardedReady"); }),
            "java.lang.NullPointerException: Attempt to invoke method 'IsRewardedReady' on a null object reference");
  EXPECT_EQ(ErrorOf([&] { empty.Call("Init", activity); }),
            "java.lang.NullPointerException: Attempt to invoke method 'Init' on a null object reference");

  // The activity stand-in has no methods.
  EXPECT_EQ(ErrorOf([&] { activity.Call("finish"); }),
            "java.lang.NoSuchMethodError: no non-static method \"Landroid/app/Activity;.finish()V\"");
}

TEST_F(Bridge, ARegisteredClassIsCalledByNameWithItsArgumentsAndResults) {
  RegisterFakeAds(Registry::Default());
  JavaObject manager(kManager);
  JavaObject other(kManager);
  EXPECT_EQ(manager.ClassName(), kManager);

  manager.Call("Init", bridge::CurrentActivity());
  EXPECT_TRUE(manager.CallBool("ShowAds", false));
  manager.Call("ShowAds");
  EXPECT_FALSE(manager.CallBool("IsRewardedReady"));
  manager.Call("SetRewardedReady", true);
  EXPECT_TRUE(manager.CallBool("IsRewardedReady"));
  // Init and the two ShowAds calls were recorded, the readiness calls were not, which makes 3;
  // Describe then joins its prefix, the 7 and that same 3.
  EXPECT_EQ(manager.Call<int32_t>("Calls"), 3);
  EXPECT_EQ(manager.Call<std::string>("Describe", "calls ", 7), "calls 7/3");
  // The handler asks this null object for its class name, and that must not throw, since nothing
  // here catches an error.
  manager.Call("Init", JavaObject());  // a null object argument

  // Each object has its own state.
  EXPECT_FALSE(other.CallBool("IsRewardedReady"));
  EXPECT_EQ(other.Call<int32_t>("Calls"), 0);

  EXPECT_TRUE(JavaClass(kManager).CallStaticBool("GetVideoStatus"));
}

TEST_F(Bridge, ACallMustMatchAMethodsNameAndSignature) {
  RegisterFakeAds(Registry::Default());
  JavaObject manager(kManager);
  JavaObject activity = bridge::CurrentActivity();
  const std::string prefix = "java.lang.NoSuchMethodError: no non-static method \"Lcom/example/mergefight/AdManager;.";
  // The result type is part of the match as well: IsRewardedReady returns bool, so calling it for
  // no result looks for ()V and fails. Static and instance methods are looked up separately, so
  // neither kind is found through the other.
  struct Case {
    const char* name;
    std::function<void()> call;
    std::string message;
  } cases[] = {
      {"unknown method", [&] { manager.CallBool("ShowBanner"); }, prefix + "ShowBanner()Z\""},
      {"argument type", [&] { manager.CallBool("ShowAds", 1); }, prefix + "ShowAds(I)Z\""},
      {"argument count", [&] { manager.CallBool("ShowAds", true, true); }, prefix + "ShowAds(ZZ)Z\""},
      {"result type", [&] { manager.Call("IsRewardedReady"); }, prefix + "IsRewardedReady()V\""},
      {"object argument", [&] { manager.CallBool("Init", activity); }, prefix + "Init(Landroid/app/Activity;)Z\""},
      {"static as instance", [&] { manager.CallBool("GetVideoStatus"); }, prefix + "GetVideoStatus()Z\""},
      {"instance as static", [&] { JavaClass(kManager).CallStaticBool("IsRewardedReady"); },
       "java.lang.NoSuchMethodError: no static method \"Lcom/example/mergefight/AdManager;.IsRewardedReady()Z\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ErrorOf(c.call), c.message);
  }
}

TEST_F(Bridge, ConstructorsAreMatchedByTheirArguments) {
  struct Counter {
    int32_t value;
  };
  Registry::Default()
      .Register<Counter>("com.example.Counter")
      .Constructor([](int32_t start) { return Counter{start}; })
      .Method("Next", [](Counter& c) { return ++c.value; });
  // The constructor handler stores 41, and Next increments before it returns, so the first answer
  // is 42.
  JavaObject counter("com.example.Counter", 41);
  EXPECT_EQ(counter.Call<int32_t>("Next"), 42);
  // Declaring a constructor removes the implicit one without arguments.
  EXPECT_EQ(ErrorOf([] { JavaObject c("com.example.Counter"); }),
            "java.lang.NoSuchMethodError: no non-static method \"Lcom/example/Counter;.<init>()V\"");

  // A class re-registered keeps its old objects working with the old class.
  Registry::Default().Register("com.example.Counter");
  // The old object keeps both its value of 42 and the old Next handler.
  EXPECT_EQ(counter.Call<int32_t>("Next"), 43);
  // The new registration declares no constructor, so creation without arguments works again, but
  // it has no Next either.
  JavaObject fresh("com.example.Counter");
  EXPECT_NE(ErrorOf([&] { fresh.Call<int32_t>("Next"); }), "");
}

TEST_F(Bridge, ClassLevelMethodsAndFields) {
  // The handlers refer to this local, so they may run only within this test; TearDown drops them
  // afterwards.
  int32_t statusCalls = 0;
  Registry::Default()
      .Register(kManager)
      .StaticMethod("GetVideoStatus", [&statusCalls] { return ++statusCalls > 1; })
      .StaticMethod("Reset", [&statusCalls] { statusCalls = 0; })
      .StaticField("ready", true)
      .StaticField("label", std::string("ads"))
      .StaticField("instance", bridge::Value());
  JavaClass cls(kManager);
  // The counter is raised before the comparison: 1 > 1 is false on the first call, 2 > 1 is true
  // on the second.
  EXPECT_FALSE(cls.CallStaticBool("GetVideoStatus"));
  EXPECT_TRUE(cls.CallStaticBool("GetVideoStatus"));
  cls.CallStatic("Reset");
  EXPECT_EQ(statusCalls, 0);
  EXPECT_TRUE(cls.GetStatic<bool>("ready"));
  EXPECT_EQ(cls.GetStatic<std::string>("label"), "ads");
  // A default Value stands for null, and reading it as an object gives an empty JavaObject instead
  // of an error.
  EXPECT_TRUE(cls.GetStatic<JavaObject>("instance").IsEmpty());
  // A field is matched by name and type: "ready" exists as a bool, so asking for an int fails and
  // nothing is converted.
  EXPECT_EQ(ErrorOf([&] { cls.GetStatic<int32_t>("ready"); }),
            "java.lang.NoSuchFieldError: no \"I\" field \"ready\" in class \"Lcom/example/mergefight/AdManager;\" or "
            "its superclasses");
}

TEST_F(Bridge, ExceptionsOfPlatformSideCodeArriveAsErrors) {
  // A class registered without a state type hands its instance handlers a NoState where the
  // object's state would be.
  Registry::Default()
      .Register(kManager)
      .Method("ShowAds", [](bridge::NoState&, bool) -> bool { throw std::runtime_error("network down"); })
      .StaticMethod("GetVideoStatus", []() -> bool { throw bridge::Error("java.lang.IllegalStateException: x"); });
  JavaObject manager(kManager);
  // The runtime_error has become a bridge::Error with its text unchanged; the static handler's own
  // bridge::Error below passes through as it is.
  EXPECT_EQ(ErrorOf([&] { manager.CallBool("ShowAds", true); }), "network down");
  EXPECT_EQ(ErrorOf([] { JavaClass(kManager).CallStaticBool("GetVideoStatus"); }), "java.lang.IllegalStateException: x");
}

TEST_F(Bridge, TheActivityIsOneObjectAndCanBeARegisteredClass) {
  EXPECT_EQ(bridge::CurrentActivity(), bridge::CurrentActivity());
  Registry::Default().Register(std::string(Registry::kActivityClass)).Method("getPackageName", [](bridge::NoState&) {
    return std::string("com.example.mergefight");
  });
  // Fetched after the registration, the activity belongs to the registered class and answers its
  // method, and repeated requests still give the same object.
  JavaObject activity = bridge::CurrentActivity();
  EXPECT_EQ(activity.Call<std::string>("getPackageName"), "com.example.mergefight");
  EXPECT_EQ(activity, bridge::CurrentActivity());
}

// Another backend (the slot a JNI backend fills) receives every call with its names, types
// and arguments; a backend answering the wrong type is caught.
TEST_F(Bridge, CallsGoThroughTheInstalledBackend) {
  struct Recorder final : bridge::Backend {
    struct Obj final : bridge::Object {
      std::string name = "rec.Thing";
      const std::string& ClassName() const override { return name; }
    };
    std::vector<std::string> log;
    // Returned whatever result type was asked for, so a mismatch can only be noticed on the
    // calling side.
    bridge::Value answer = true;
    bridge::ObjectRef NewObject(std::string_view cls, std::span<const bridge::Value> args) override {
      log.push_back("new " + std::string(cls) + " " + std::to_string(args.size()));
      return std::make_shared<Obj>();
    }
    bridge::Value CallMethod(const bridge::ObjectRef& self, std::string_view m, bridge::Type t,
                             std::span<const bridge::Value> args) override {
      // Only the first argument's type is recorded. Without arguments the entry ends in the blank
      // after the result type, which the expected log has to keep.
      log.push_back("call " + self->ClassName() + "." + std::string(m) + " " + bridge::TypeName(t) + " " +
                    (args.empty() ? "" : bridge::TypeName(args[0].GetType())));
      return answer;
    }
    bridge::Value CallStaticMethod(std::string_view cls, std::string_view m, bridge::Type,
                                   std::span<const bridge::Value>) override {
      log.push_back("static " + std::string(cls) + "." + std::string(m));
      return answer;
    }
    bridge::Value GetStaticField(std::string_view, std::string_view, bridge::Type) override { return answer; }
    // Not logged, so passing the activity to Init adds only the entry of the call itself.
    bridge::ObjectRef CurrentActivity() override { return std::make_shared<Obj>(); }
  };
  auto recorder = std::make_shared<Recorder>();
  // SetBackend hands back the backend it replaces, which is needed to restore it; the test keeps
  // its own pointer to the recorder to read the log after the switch.
  auto previous = bridge::SetBackend(recorder);
  {
    // The inner scope destroys this object before the backend that made it is taken out.
    JavaObject thing("rec.Thing", true);
    EXPECT_TRUE(thing.CallBool("ShowAds", false));
    thing.Call("Init", bridge::CurrentActivity());  // an unwanted result is dropped
    EXPECT_TRUE(JavaClass("rec.Thing").CallStaticBool("GetVideoStatus"));
    // An int where CallBool wants a bool must raise an error, not count as true. The backend has
    // been called by then, so the log still gains an entry.
    recorder->answer = 5;
    EXPECT_EQ(ErrorOf([&] { thing.CallBool("IsRewardedReady"); }),
              "bridge call \"IsRewardedReady\" answered int instead of bool");
  }
  bridge::SetBackend(previous);
  EXPECT_EQ(recorder->log,
            (std::vector<std::string>{"new rec.Thing 1", "call rec.Thing.ShowAds bool bool", "call rec.Thing.Init none object",
                                      "static rec.Thing.GetVideoStatus", "call rec.Thing.IsRewardedReady bool "}));
  // Back on the registry, where nothing is registered.
  EXPECT_NE(ErrorOf([] { JavaObject t("rec.Thing"); }), "");
}

}  // namespace
