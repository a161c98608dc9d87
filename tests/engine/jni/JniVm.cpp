/*
 * Starts one Java virtual machine for the whole test process and builds the bridge backends that
 * tests run against. main registers the environment whose SetUp fills gVm, and Vm() and Env() hand
 * it to the code below. The backend makers create their Java objects inside a local reference
 * frame and pass them to JniBackend. BackendScope then swaps such a backend in for one test and
 * puts the earlier one back.
 */
#include "tests/engine/jni/JniVm.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "game/ads/ADControlMerge.h"

namespace jnitest {

namespace {

JavaVM* gVm = nullptr;

class JavaVmEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    // The options hold a raw pointer into this string, so it has to outlive the JNI_CreateJavaVM
    // call.
    std::string classPath = std::string("-Djava.class.path=") + MF_JNI_CLASSPATH;
    std::vector<JavaVMOption> options{
        {const_cast<char*>(classPath.c_str()), nullptr},
        {const_cast<char*>("-Xcheck:jni"), nullptr},  // misuse of JNI is fatal, not silent
        {const_cast<char*>("-Xrs"), nullptr},         // leave SIGINT/SIGTERM/SIGQUIT to the process
        {const_cast<char*>("-Xmx64m"), nullptr},
    };
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_6;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    args.ignoreUnrecognized = JNI_FALSE;
    void* env = nullptr;
    ASSERT_EQ(JNI_CreateJavaVM(&gVm, &env, &args), JNI_OK) << "could not create the Java virtual machine";
  }
  // The virtual machine stays until the process ends (it cannot be made again).
};

// Turns a pending Java exception or a null result into a C++ exception. The Java exception is
// printed and cleared first, because few JNI calls are allowed while one is pending.
jobject Check(JNIEnv* env, jobject o, const char* what) {
  if (env->ExceptionCheck() || o == nullptr) {
    env->ExceptionDescribe();
    env->ExceptionClear();
    throw std::runtime_error(std::string("test setup failed: ") + what);
  }
  return o;
}

// ClassLoader.getPlatformClassLoader(): the Java platform's classes and nothing else.
jobject PlatformLoader(JNIEnv* env) {
  jclass loaderClass = env->FindClass("java/lang/ClassLoader");
  jmethodID platform = env->GetStaticMethodID(loaderClass, "getPlatformClassLoader", "()Ljava/lang/ClassLoader;");
  return Check(env, env->CallStaticObjectMethod(loaderClass, platform), "platform class loader");
}

// FindClass, called with no Java method on the stack, uses the system class loader. The activity
// is therefore found on the test class path even when the backend gets a narrower loader.
jobject NewActivity(JNIEnv* env) {
  jclass cls = static_cast<jclass>(Check(env, env->FindClass("com/mergefight/game/GameActivity"), "GameActivity"));
  jmethodID ctor = env->GetMethodID(cls, "<init>", "()V");
  return Check(env, env->NewObject(cls, ctor), "new GameActivity");
}

}  // namespace

JavaVM* Vm() {
  if (gVm == nullptr) throw std::runtime_error("no Java virtual machine");
  return gVm;
}

// GetEnv does not attach the calling thread, so a thread unknown to the virtual machine ends in
// the exception.
JNIEnv* Env() {
  void* env = nullptr;
  if (Vm()->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) throw std::runtime_error("thread not attached");
  return static_cast<JNIEnv*>(env);
}

std::shared_ptr<engine::bridge::JniBackend> GameBackend() {
  JNIEnv* env = Env();
  // Local references made from here on die at PopLocalFrame: the activity reference is valid
  // during the backend's constructor but not after it.
  env->PushLocalFrame(16);
  auto backend = std::make_shared<engine::bridge::JniBackend>(Vm(), NewActivity(env));
  env->PopLocalFrame(nullptr);
  return backend;
}

std::shared_ptr<engine::bridge::JniBackend> BareBackend() {
  JNIEnv* env = Env();
  env->PushLocalFrame(16);
  auto backend = std::make_shared<engine::bridge::JniBackend>(Vm(), NewActivity(env), PlatformLoader(env));
  env->PopLocalFrame(nullptr);
  return backend;
}

std::shared_ptr<engine::bridge::JniBackend> PartialBackend() {
  JNIEnv* env = Env();
  env->PushLocalFrame(16);
  // new URLClassLoader(new URL[]{new File(dir).toURI().toURL()}, platform loader)
  jclass fileClass = env->FindClass("java/io/File");
  jstring dir = env->NewStringUTF(MF_JNI_PARTIAL_CLASSPATH);
  jobject file = Check(env, env->NewObject(fileClass, env->GetMethodID(fileClass, "<init>", "(Ljava/lang/String;)V"), dir),
                       "File");
  jobject uri = Check(env, env->CallObjectMethod(file, env->GetMethodID(fileClass, "toURI", "()Ljava/net/URI;")), "URI");
  jclass uriClass = env->FindClass("java/net/URI");
  jobject url = Check(env, env->CallObjectMethod(uri, env->GetMethodID(uriClass, "toURL", "()Ljava/net/URL;")), "URL");
  jclass urlClass = env->FindClass("java/net/URL");
  // The third argument fills every element, so the one-element array needs no separate store.
  jobjectArray urls = env->NewObjectArray(1, urlClass, url);
  jclass loaderClass = env->FindClass("java/net/URLClassLoader");
  jmethodID ctor = env->GetMethodID(loaderClass, "<init>", "([Ljava/net/URL;Ljava/lang/ClassLoader;)V");
  // Class loaders ask their parent first. With the platform loader as parent, the full test class
  // path stays out of reach and the partial directory supplies the game's classes.
  jobject loader = Check(env, env->NewObject(loaderClass, ctor, urls, PlatformLoader(env)), "URLClassLoader");
  auto backend = std::make_shared<engine::bridge::JniBackend>(Vm(), NewActivity(env), loader);
  env->PopLocalFrame(nullptr);
  return backend;
}

// The cached class and context are cleared before the swap, so nothing found through the earlier
// backend is used with the new one. Nested scopes must end in reverse order.
BackendScope::BackendScope(std::shared_ptr<engine::bridge::Backend> backend) {
  game::ADControlMerge::javaClass2 = {};
  game::ADControlMerge::context = {};
  _previous = engine::bridge::SetBackend(std::move(backend));
}

BackendScope::~BackendScope() {
  game::ADControlMerge::javaClass2 = {};
  game::ADControlMerge::context = {};
  engine::bridge::SetBackend(_previous);
}

}  // namespace jnitest

#if defined(__SANITIZE_ADDRESS__)
// The virtual machine handles SIGSEGV itself (implicit null checks, safepoint polls): the
// sanitizer leaves the signal to it. What the virtual machine allocates lives until the
// process ends, so leaks are reported only where no Java library made them.
extern "C" const char* __asan_default_options() { return "handle_segv=0:allow_user_segv_handler=1"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:libjvm.so\nleak:libjli.so\nleak:libjava.so\n"; }
#endif

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // GoogleTest takes ownership of the environment and calls its SetUp from RUN_ALL_TESTS, before
  // the first test.
  testing::AddGlobalTestEnvironment(new jnitest::JavaVmEnvironment);
  return RUN_ALL_TESTS();
}
