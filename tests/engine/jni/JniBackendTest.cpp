// The JNI backend of the bridge against real Java classes: lookups by exact signature, every
// value type both ways, Java exceptions as errors, references released, other threads.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "engine/platform/bridge/JavaObject.h"
#include "tests/engine/jni/JniVm.h"

namespace {

namespace bridge = engine::bridge;
using bridge::JavaClass;
using bridge::JavaObject;

constexpr const char* kProbe = "com.mergefight.game.BridgeProbe";

// Turns the outcome of a call into text that can be compared. "(no error)" makes a call that
// wrongly succeeds show up as a mismatch; exceptions of other types pass through and fail the
// test.
template <class F>
std::string ErrorOf(F&& fn) {
  try {
    fn();
  } catch (const bridge::Error& e) {
    return e.what();
  }
  return "(no error)";
}

// Lookup failures read as on a device, and as the stand-in registry words them.
std::string NoMethod(const std::string& signature, const std::string& kind = "non-static") {
  // The signature is the method's name with its JNI descriptor: "Add(II)Z" means two ints in and a
  // boolean out.
  return "java.lang.NoSuchMethodError: no " + kind + " method \"Lcom/mergefight/game/BridgeProbe;." + signature + "\"";
}
// The type is a JNI descriptor too, such as "I" for int or "Z" for boolean.
std::string NoField(const std::string& type, const std::string& name) {
  return "java.lang.NoSuchFieldError: no \"" + type + "\" field \"" + name +
         "\" in class \"Lcom/mergefight/game/BridgeProbe;\" or its superclasses";
}

class JniBackendTest : public testing::Test {
 protected:
  jnitest::BackendScope scope{jnitest::GameBackend()};
};

TEST_F(JniBackendTest, CallsCarryEveryTypeBothWays) {
  JavaObject probe(kProbe, std::string("p"));
  EXPECT_EQ(probe.ClassName(), kProbe);
  EXPECT_EQ(probe.Call<std::string>("Name"), "p");
  EXPECT_EQ(probe.Call<int32_t>("Add", int32_t{40}, int32_t{2}), 42);
  // The sum is -2147483649, one below the int range, and comes back as 2147483647.
  EXPECT_EQ(probe.Call<int32_t>("Add", INT32_MIN, int32_t{-1}), INT32_MAX);  // Java's wrap-around
  EXPECT_FALSE(probe.CallBool("Not", true));
  EXPECT_TRUE(probe.CallBool("Not", false));
  // The constructor is picked by the types of the arguments, here a string and an int, and below
  // by there being none.
  EXPECT_EQ(JavaObject(kProbe, "ab", int32_t{3}).Call<std::string>("Name"), "ababab");
  EXPECT_EQ(JavaObject(kProbe).Call<std::string>("Name"), "unnamed");

  // Object results and arguments; null objects both ways.
  JavaObject child = probe.Call<JavaObject>("Child", "c");
  // A result of declared type Object still reports the class of the actual instance, and can be
  // passed on where a parameter wants that class, a supertype or an interface.
  EXPECT_EQ(child.ClassName(), kProbe);
  EXPECT_EQ(child.Call<std::string>("Name"), "p/c");
  EXPECT_EQ(probe.Call<std::string>("NameOf", child), "p/c");
  EXPECT_EQ(probe.Call<std::string>("NameOf", JavaObject()), "null");
  EXPECT_EQ(probe.Call<std::string>("Describe", child), "object com.mergefight.game.BridgeProbe");  // as Object
  EXPECT_TRUE(probe.Call<JavaObject>("NullObject").IsEmpty());
  EXPECT_EQ(probe.Call<std::string>("Kind", child), "runnable");                                  // an interface parameter
  EXPECT_EQ(probe.Call<std::string>("Hidden", child), "hidden com.mergefight.game.BridgeProbe");  // as Object, not public
  EXPECT_EQ(probe.Call<JavaObject>("Name").ClassName(), "java.lang.String");                      // any reference result

  // Class-level methods and fields.
  JavaClass cls(kProbe);
  EXPECT_EQ(cls.CallStatic<int32_t>("Twice", int32_t{21}), 42);
  EXPECT_EQ(cls.CallStatic<JavaObject>("Make", "m").Call<std::string>("Name"), "m");
  EXPECT_TRUE(cls.GetStatic<bool>("FLAG"));
  EXPECT_EQ(cls.GetStatic<int32_t>("COUNT"), 42);
  EXPECT_EQ(cls.GetStatic<std::string>("LABEL"), "probe");
  EXPECT_EQ(cls.GetStatic<JavaObject>("SHARED").Call<std::string>("Name"), "shared");
  EXPECT_TRUE(cls.GetStatic<JavaObject>("NOTHING").IsEmpty());

  // The activity is the one the backend was given.
  EXPECT_EQ(bridge::CurrentActivity().ClassName(), "com.mergefight.game.GameActivity");
}

TEST_F(JniBackendTest, StringsCrossAsUnicodeWithNulsAndBadBytesReplaced) {
  JavaObject probe(kProbe);
  // The NUL is added as a separate char because a string built from a literal stops at the first
  // NUL. NUL and the emoji are also the characters that JNI's modified UTF-8 encodes differently
  // from standard UTF-8, so both would suffer if the bytes were passed on as they are.
  const std::string text = std::string("h\xC3\xA9llo \xF0\x9F\x8E\xAE ") + '\0' + "end";  // é, an emoji, a NUL
  EXPECT_EQ(probe.Call<std::string>("Echo", text), text);
  EXPECT_EQ(probe.Call<int32_t>("Length", "\xF0\x9F\x8E\xAE"), 2);  // one emoji, two UTF-16 units
  // The explicit length keeps the part after the NUL; without it the string would be just "a".
  EXPECT_EQ(probe.Call<int32_t>("Length", std::string("a\0b", 3)), 3);
  // Not UTF-8: a stray continuation byte, a cut sequence, an overlong form, an encoded surrogate.
  EXPECT_EQ(probe.Call<std::string>("Echo", "a\x80z"), "a\xEF\xBF\xBDz");
  // Each bad byte is replaced by its own U+FFFD, which is EF BF BD in UTF-8: two for the cut
  // sequence and the overlong form, three for the surrogate.
  EXPECT_EQ(probe.Call<std::string>("Echo", "\xE2\x82"), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(probe.Call<std::string>("Echo", "\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(probe.Call<std::string>("Echo", "\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST_F(JniBackendTest, FailuresAreErrorsWithTheJavaExceptionsTextAndLeaveNothingPending) {
  JavaObject probe(kProbe);
  JavaClass cls(kProbe);
  struct Case {
    const char* name;
    std::function<void()> call;
    std::string message;
  };
  // Lookup is strict about primitives: a bool does not pass for an int, and an int result is not
  // boxed into an object. A null object has no class to choose an overload by, so Pick is refused
  // instead of guessed. A null result is an error only where a string is wanted; as a JavaObject
  // it would simply be empty. An exception without a message is reported by its class name alone.
  const Case cases[] = {
      {"missing class", [] { JavaObject("com.mergefight.game.Nothing"); },
       "java.lang.ClassNotFoundException: com.mergefight.game.Nothing"},
      {"missing class, static", [] { JavaClass("com.mergefight.game.Nothing").CallStaticBool("X"); },
       "java.lang.ClassNotFoundException: com.mergefight.game.Nothing"},
      {"no such constructor", [] { JavaObject(kProbe, true); }, NoMethod("<init>(Z)V")},
      {"no such method", [&] { probe.Call("Missing"); }, NoMethod("Missing()V")},
      {"wrong result type", [&] { probe.CallBool("Add", int32_t{1}, int32_t{2}); }, NoMethod("Add(II)Z")},
      {"wrong argument type", [&] { probe.Call<int32_t>("Add", true, int32_t{2}); }, NoMethod("Add(ZI)I")},
      {"primitive result asked as an object", [&] { probe.Call<JavaObject>("Add", int32_t{1}, int32_t{2}); },
       NoMethod("Add(II)Ljava/lang/Object;")},
      {"instance method called statically", [&] { cls.CallStatic<std::string>("Name"); },
       NoMethod("Name()Ljava/lang/String;", "static")},
      {"static method called on an object", [&] { probe.Call<int32_t>("Twice", int32_t{1}); }, NoMethod("Twice(I)I")},
      {"a null argument that fits two overloads", [&] { probe.Call<std::string>("Pick", JavaObject()); },
       "bridge: the call of \"Pick\" matches 2 methods of com.mergefight.game.BridgeProbe; its arguments do not "
       "say which"},
      {"no such field", [&] { cls.GetStatic<int32_t>("Missing"); }, NoField("I", "Missing")},
      {"field of another type", [&] { cls.GetStatic<bool>("COUNT"); }, NoField("Z", "COUNT")},
      {"instance field as static", [&] { cls.GetStatic<int32_t>("notStatic"); }, NoField("I", "notStatic")},
      {"no such object field", [&] { cls.GetStatic<JavaObject>("Missing"); }, NoField("Ljava/lang/Object;", "Missing")},
      {"primitive field as an object", [&] { cls.GetStatic<JavaObject>("COUNT"); }, NoField("Ljava/lang/Object;", "COUNT")},
      {"thrown with a message", [&] { probe.Call("Throw", "boom"); }, "java.lang.UnsupportedOperationException: boom"},
      {"thrown bare", [&] { probe.Call("ThrowBare"); }, "java.lang.RuntimeException"},
      {"null string result", [&] { probe.Call<std::string>("NullString"); },
       "bridge call \"NullString\" answered none instead of string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ErrorOf(c.call), c.message);
    // JNI allows hardly any calls while an exception is pending, so one left behind would break
    // the next, unrelated call.
    EXPECT_FALSE(jnitest::Env()->ExceptionCheck());
    // The exception was cleared: the next call runs normally.
    EXPECT_EQ(probe.Call<int32_t>("Add", int32_t{1}, int32_t{1}), 2);
  }
}

TEST_F(JniBackendTest, AnObjectIsReleasedWhenItsLastHandleGoes) {
  JavaClass cls(kProbe);
  {
    JavaObject probe(kProbe, "held");
    JavaObject copy = probe;
    // Drops one of two handles to the same Java object; the object has to stay alive for the
    // other.
    probe = JavaObject();
    EXPECT_FALSE(cls.CallStaticBool("LastIsCollected"));  // the copy still holds it
  }
  // The block has ended and taken the last handle with it.
  EXPECT_TRUE(cls.CallStaticBool("LastIsCollected"));
  // Results too: nothing of a call is kept once its result is dropped.
  JavaObject maker(kProbe, "maker");
  for (int i = 0; i < 3; ++i) maker.Call<JavaObject>("Child", "x");
  // Each child was a temporary, gone at the end of its statement. maker is still held, so the
  // answer can only be about the last child.
  EXPECT_TRUE(cls.CallStaticBool("LastIsCollected"));
}

TEST_F(JniBackendTest, AnotherThreadIsAttachedForItsCallsAndDetachedWhenItEnds) {
  JavaClass cls(kProbe);
  JavaObject probe(kProbe, "shared");
  int32_t sum = 0;
  std::string name, error;
  // Starts at -1 so that a worker that never got this far is not mistaken for a count of 0.
  int32_t attachedInside = -1;
  std::thread worker([&] {
    // An exception leaving a thread's function ends the whole process, so the error is carried out
    // as text and checked after the join.
    try {
      // probe was made on the main thread. JNI local references are valid only in the thread that
      // made them, so this works only if the handle holds a global one.
      sum = probe.Call<int32_t>("Add", int32_t{2}, int32_t{3});
      name = JavaObject(kProbe, "made there").Call<std::string>("Name");
      attachedInside = cls.CallStatic<int32_t>("ThreadsNamed", "mergefight bridge");
    } catch (const bridge::Error& e) {
      error = e.what();
    }
  });
  // The worker writes to the locals by reference, so they may be read only after the join.
  worker.join();
  EXPECT_EQ(error, "");
  EXPECT_EQ(sum, 5);
  EXPECT_EQ(name, "made there");
  EXPECT_EQ(attachedInside, 1);
  // The worker counted one attached thread of this name while it ran. None is left after the join,
  // so the thread was detached when it ended.
  EXPECT_EQ(cls.CallStatic<int32_t>("ThreadsNamed", "mergefight bridge"), 0);
}

}  // namespace
