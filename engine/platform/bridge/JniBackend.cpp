/*
 * Carries bridge calls into a Java virtual machine through JNI. Each public call gets the thread's
 * environment, opens a local reference frame, finds the class, resolves a method or field from the
 * argument and result types, converts the arguments, makes the call and turns the outcome into a
 * Value or a globally referenced object. A pending Java exception has to be cleared before most
 * other JNI calls are allowed, so the steps are interleaved with checks that rethrow it as Error.
 * Loaded classes are cached behind a mutex; the environment is looked up per call because it
 * belongs to one thread.
 */
#include "engine/platform/bridge/JniBackend.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/bridge/Error.h"

namespace engine::bridge {

namespace {

// Asked of GetEnv and given again when attaching, so both paths demand the same interface version.
constexpr jint kJniVersion = JNI_VERSION_1_6;
// Signatures tried for one call at most, when object arguments are tried as each of
// their superclasses.
constexpr size_t kMaxSignatures = 256;

// ---- threads ----

// Detaches the thread at its end if the bridge attached it.
struct ThreadAttachment {
  // Stays null on threads that were attached by someone else, such as Java's own threads; those
  // must not be detached from here.
  JavaVM* vm = nullptr;
  ~ThreadAttachment() {
    if (vm != nullptr) vm->DetachCurrentThread();
  }
};
// One per thread, so its destructor runs at that thread's exit, when a thread still attached would
// be an error on Android.
thread_local ThreadAttachment tAttachment;

// Gives the calling thread's environment, attaching the thread on first use. The result is valid
// on this thread only and must not be stored for another. Later calls on the same thread succeed
// in GetEnv, so the attachment is recorded once and undone once.
JNIEnv* AttachedEnv(JavaVM* vm) {
  void* env = nullptr;
  jint status = vm->GetEnv(&env, kJniVersion);
  if (status == JNI_OK) return static_cast<JNIEnv*>(env);
  if (status != JNI_EDETACHED) throw Error("bridge: the Java virtual machine does not offer JNI 1.6");
  JavaVMAttachArgs args{kJniVersion, const_cast<char*>("mergefight bridge"), nullptr};
  JNIEnv* attached = nullptr;
#ifdef __ANDROID__
  // Android's jni.h declares this parameter as JNIEnv**, the desktop JDK's as void**, hence the
  // two forms.
  status = vm->AttachCurrentThread(&attached, &args);
#else
  status = vm->AttachCurrentThread(reinterpret_cast<void**>(&attached), &args);
#endif
  if (status != JNI_OK || attached == nullptr) throw Error("bridge: could not attach the thread to the Java virtual machine");
  tAttachment.vm = vm;
  return attached;
}

// ---- strings ----

void AppendUtf8(std::string& out, char32_t c) {
  // Expects a code point that is no surrogate and at most U+10FFFF; Utf8 sees to that before
  // calling. The lead byte carries the top bits and each further byte six more: U+20AC becomes E2
  // 82 AC.
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// UTF-8 to UTF-16; a malformed, truncated, overlong or surrogate sequence becomes U+FFFD
// (one per bad lead byte).
std::u16string Utf16(std::string_view s) {
  // The smallest code point that needs 1, 2 or 3 continuation bytes, indexed by that count. A
  // smaller value was encoded overlong: C0 80 decodes to 0, below 0x80, and is refused.
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  std::u16string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    // The number of continuation bytes the lead byte announces. 4 marks a byte that cannot lead a
    // sequence: a stray continuation byte or F8 and above.
    size_t need = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : 4;
    char32_t c = 0xFFFD;
    size_t len = 1;
    if (need == 0) {
      // The size test keeps the loop below inside the input: with need 2, at least three bytes
      // must remain, the lead included. A sequence cut off at the end keeps the defaults, U+FFFD
      // and a length of 1.
      c = b;
    } else if (need < 4 && s.size() - i > need) {
      // The mask keeps the payload of the lead byte: 0x1F, 0x0F or 0x07 for need 1, 2 or 3. For E2
      // 82 AC, v goes from 2 to 0x82 to 0x20AC.
      char32_t v = b & (0x3F >> need);
      bool ok = true;
      for (size_t k = 1; k <= need && ok; ++k) {
        auto cb = static_cast<unsigned char>(s[i + k]);
        ok = (cb & 0xC0) == 0x80;
        v = (v << 6) | (cb & 0x3F);
      }
      if (ok && v >= kMin[need] && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
        c = v;
        // Only an accepted sequence is skipped whole. After a bad one the scan resumes at the next
        // byte, so a valid character behind a broken lead is kept, while C0 80 gives two U+FFFD.
        len = need + 1;
      }
    }
    if (c >= 0x10000) {
      // Splits a code point beyond 16 bits into a surrogate pair. U+1F600 leaves 0xF600, whose
      // upper ten bits are 0x3D and lower ten 0x200, giving D83D DE00.
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
    i += len;
  }
  return out;
}

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf8(const jchar* s, jsize n) {
  std::string out;
  out.reserve(static_cast<size_t>(n));
  for (jsize i = 0; i < n; ++i) {
    char32_t c = s[i];
    // The i + 1 < n test comes first, so a high surrogate at the very end is not paired with
    // memory past the string; it falls to the next branch and is replaced.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      // The reverse of the split in Utf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
      // extra step of i consumes the low half.
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  return out;
}

// ---- exceptions ----

// The text of a Java string (a local reference the caller owns); "" on failure.
std::string ToStdString(JNIEnv* env, jstring s) {
  // A null string also gives "", so a caller that must tell null from empty has to test the
  // reference first, as ResultValue does.
  if (s == nullptr) return {};
  jsize n = env->GetStringLength(s);
  const jchar* chars = env->GetStringChars(s, nullptr);
  if (chars == nullptr) {
    // A null here means the copy could not be made and an exception may be pending; it is dropped
    // so that the caller can go on using JNI.
    env->ExceptionClear();
    return {};
  }
  std::string out = Utf8(chars, n);
  env->ReleaseStringChars(s, chars);
  return out;
}

// Throws the pending Java exception, cleared, as Error with its toString(); returns when
// none is pending.
void ThrowIfPending(JNIEnv* env) {
  if (!env->ExceptionCheck()) return;
  jthrowable thrown = env->ExceptionOccurred();
  // The throwable is fetched first, since clearing forgets it, and cleared before the lookups
  // below, which may not run with an exception pending.
  env->ExceptionClear();
  std::string message;
  jclass objectClass = env->FindClass("java/lang/Object");
  jmethodID toString = objectClass ? env->GetMethodID(objectClass, "toString", "()Ljava/lang/String;") : nullptr;
  if (toString != nullptr) {
    // toString is looked up on Object but dispatched virtually, so the text is that of the
    // exception's own class, usually its name and message.
    auto text = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
    if (env->ExceptionCheck()) {
      // The description itself threw. That second exception is dropped and the fallback text below
      // stands in, so the caller still learns that the call failed.
      env->ExceptionClear();
    } else {
      message = ToStdString(env, text);
    }
    if (text != nullptr) env->DeleteLocalRef(text);
  } else {
    env->ExceptionClear();
  }
  if (objectClass != nullptr) env->DeleteLocalRef(objectClass);
  // The references are deleted by hand because this function also runs where no LocalFrame is
  // open.
  env->DeleteLocalRef(thrown);
  if (message.empty()) message = "java.lang.Throwable (its description failed)";
  throw Error(message);
}

// A local reference frame for one call: every local reference made in it is freed at its
// end.
class LocalFrame {
 public:
  // 128 is the room asked for. If the push fails with an exception, the constructor throws, the
  // destructor does not run and no frame is popped that was never pushed.
  explicit LocalFrame(JNIEnv* env) : _env(env) {
    if (_env->PushLocalFrame(128) != 0) ThrowIfPending(_env);
  }
  // Passing nullptr carries no reference out of the frame. Whatever must outlive it has to be a
  // global reference, a method or field id, or a plain C++ value by then.
  ~LocalFrame() { _env->PopLocalFrame(nullptr); }
  LocalFrame(const LocalFrame&) = delete;
  LocalFrame& operator=(const LocalFrame&) = delete;

 private:
  JNIEnv* _env;
};

// ---- names and signatures ----

std::string Slashed(std::string_view dotted) {
  std::string s(dotted);
  for (char& c : s)
    if (c == '.') c = '/';
  return s;
}

// The descriptor of a class from its Class.getName() ("a.b.C", "[Ljava.lang.String;", "[I").
std::string DescriptorOfClassName(std::string_view name) {
  // An array's name already has descriptor form apart from its dots, so "[Ljava.lang.String;"
  // becomes "[Ljava/lang/String;", while "a.b.C" needs wrapping as "La/b/C;".
  if (!name.empty() && name.front() == '[') return Slashed(name);
  return "L" + Slashed(name) + ";";
}

// Leaves its local references to the caller's LocalFrame, so it should be called inside one.
std::string ClassNameOf(JNIEnv* env, jclass cls) {
  jclass classClass = env->FindClass("java/lang/Class");
  ThrowIfPending(env);
  jmethodID getName = env->GetMethodID(classClass, "getName", "()Ljava/lang/String;");
  ThrowIfPending(env);
  auto name = static_cast<jstring>(env->CallObjectMethod(cls, getName));
  ThrowIfPending(env);
  return ToStdString(env, name);
}

// One parameter's possible declared types as descriptors, most specific first.
using Choices = std::vector<std::string>;

// FindClass cannot look up primitive types; their class objects are reached through the TYPE field
// of the box class, such as Boolean.TYPE for boolean.
jclass PrimitiveClass(JNIEnv* env, const char* box) {
  jclass boxClass = env->FindClass(box);
  ThrowIfPending(env);
  jfieldID typeField = env->GetStaticFieldID(boxClass, "TYPE", "Ljava/lang/Class;");
  ThrowIfPending(env);
  auto cls = static_cast<jclass>(env->GetStaticObjectField(boxClass, typeField));
  ThrowIfPending(env);
  return cls;
}

// The result is never empty, which Combinations and NoSuchMethod rely on. A null argument has no
// class to start from and is offered as java.lang.Object only; other parameter types are left to
// ReflectedMatch.
Choices ChoicesFor(JNIEnv* env, const Value& v) {
  switch (v.GetType()) {
    case Type::Bool:
      return {"Z"};
    case Type::Int:
      return {"I"};
    case Type::String:
      return {"Ljava/lang/String;"};
    case Type::None:
      return {"Ljava/lang/Object;"};
    case Type::Object:
      break;
  }
  Choices choices;
  jobject ref = JniBackend::JavaReference(v.AsObjectRef());
  if (ref == nullptr) throw Error("bridge: an object argument does not belong to the JNI backend");
  // Climbs from the object's runtime class to java.lang.Object, whose superclass is null.
  // Interfaces are not on this path, so a parameter declared as an interface is found by
  // reflection instead.
  for (jclass cls = env->GetObjectClass(ref); cls != nullptr; cls = env->GetSuperclass(cls))
    choices.push_back(DescriptorOfClassName(ClassNameOf(env, cls)));
  return choices;
}

// Every combination of the parameters' choices, most specific first, up to kMaxSignatures.
std::vector<std::vector<const std::string*>> Combinations(const std::vector<Choices>& choices) {
  std::vector<std::vector<const std::string*>> out;
  // Works like an odometer whose last wheel turns fastest: {A, Object} and {B, Object} give A B, A
  // Object, Object B, Object Object. The results point into the caller's strings, so choices must
  // outlive them and stay unchanged.
  std::vector<size_t> at(choices.size(), 0);
  while (out.size() < kMaxSignatures) {
    std::vector<const std::string*> combo;
    for (size_t i = 0; i < choices.size(); ++i) combo.push_back(&choices[i][at[i]]);
    out.push_back(std::move(combo));
    size_t i = choices.size();
    while (i > 0) {
      --i;
      // A wheel that still has a choice stops the carry. One that has run out returns to 0 and
      // passes the carry left; a carry out of the first wheel means every combination was given.
      if (++at[i] < choices[i].size()) break;
      at[i] = 0;
      if (i == 0) return out;
    }
    // With no parameters the carry loop does not run, and this ends the work after the single
    // empty combination that a call without arguments needs.
    if (choices.empty()) return out;
  }
  return out;
}

std::string Signature(const std::vector<const std::string*>& params, Type result) {
  std::string s = "(";
  for (const std::string* p : params) s += *p;
  return s + ")" + TypeDescriptor(result);
}

// The arguments as JNI values; strings become new local references.
std::vector<jvalue> JniArguments(JNIEnv* env, std::span<const Value> args) {
  // Each jvalue is a union, so the member set must be the one the resolved parameter type reads.
  // The strings are local references and must live until the call is made, which the caller's
  // LocalFrame ensures.
  std::vector<jvalue> out(args.size());
  for (size_t i = 0; i < args.size(); ++i) {
    const Value& a = args[i];
    switch (a.GetType()) {
      case Type::None:
        out[i].l = nullptr;
        break;
      case Type::Bool:
        out[i].z = a.AsBool() ? JNI_TRUE : JNI_FALSE;
        break;
      case Type::Int:
        out[i].i = a.AsInt();
        break;
      case Type::String: {
        std::u16string text = Utf16(a.AsString());
        // NewString takes UTF-16 with a length, so zero characters and those beyond U+FFFF arrive
        // intact; NewStringUTF would expect JNI's modified UTF-8.
        out[i].l = env->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
        ThrowIfPending(env);
        break;
      }
      case Type::Object:
        out[i].l = JniBackend::JavaReference(a.AsObjectRef());
        if (out[i].l == nullptr) throw Error("bridge: an object argument does not belong to the JNI backend");
        break;
    }
  }
  return out;
}

constexpr jint kStaticModifier = 0x0008;  // java.lang.reflect.Modifier.STATIC

// Clears a pending exception of the named class (a lookup's "not found") and answers true;
// any other pending exception is thrown; false when none is pending.
bool ClearIfPendingOf(JNIEnv* env, const char* exceptionClass) {
  if (!env->ExceptionCheck()) return false;
  jthrowable thrown = env->ExceptionOccurred();
  // Cleared before FindClass, which may not be called with an exception pending.
  env->ExceptionClear();
  jclass cls = env->FindClass(exceptionClass);
  bool match = cls != nullptr && env->IsInstanceOf(thrown, cls);
  if (cls != nullptr) env->DeleteLocalRef(cls);
  if (!match) {
    env->ExceptionClear();  // a failed FindClass
    // Put back so that ThrowIfPending can describe it. That call throws, so control does not reach
    // the return below for a foreign exception.
    env->Throw(thrown);
    env->DeleteLocalRef(thrown);
    ThrowIfPending(env);
  }
  env->DeleteLocalRef(thrown);
  return true;
}

// Whether a reflected parameter type accepts the argument.
bool Accepts(JNIEnv* env, jclass param, const Value& arg, jclass booleanType, jclass intType, jclass stringClass,
             jmethodID isPrimitive) {
  // Primitives must match exactly: an int argument fits neither long nor java.lang.Integer. A
  // string also fits wider types such as CharSequence or Object.
  switch (arg.GetType()) {
    case Type::Bool:
      return env->IsSameObject(param, booleanType);
    case Type::Int:
      return env->IsSameObject(param, intType);
    case Type::String:
      return env->IsAssignableFrom(stringClass, param);
    case Type::None:
      return env->CallBooleanMethod(param, isPrimitive) == JNI_FALSE;
    case Type::Object: {
      // The reference cannot be null here, because ChoicesFor has already refused objects of
      // another backend while the choices were gathered.
      jclass argClass = env->GetObjectClass(JniBackend::JavaReference(arg.AsObjectRef()));
      bool ok = env->IsAssignableFrom(argClass, param);
      env->DeleteLocalRef(argClass);
      return ok;
    }
  }
  return false;
}

// Whether a reflected return type gives the requested result.
bool Gives(JNIEnv* env, jclass returned, Type result, jclass booleanType, jclass intType, jclass voidType, jclass stringClass,
           jmethodID isPrimitive) {
  // A string result must be declared as exactly String, since ResultValue later treats the
  // reference as a jstring. For an object result, void is ruled out too, because isPrimitive is
  // true for void.class.
  switch (result) {
    case Type::None:
      return env->IsSameObject(returned, voidType);
    case Type::Bool:
      return env->IsSameObject(returned, booleanType);
    case Type::Int:
      return env->IsSameObject(returned, intType);
    case Type::String:
      return env->IsSameObject(returned, stringClass);
    case Type::Object:
      return env->CallBooleanMethod(returned, isPrimitive) == JNI_FALSE;
  }
  return false;
}

// The one public method (or constructor) of the class that takes the arguments, by
// reflection: object arguments match any parameter type they can be assigned to (interfaces
// too), a null object any reference type, an object result any reference return type.
// nullptr when none does; Error when several do.
jmethodID ReflectedMatch(JNIEnv* env, jclass cls, std::string_view name, Type result, std::span<const Value> args,
                         bool isStatic) {
  // Constructors have no name, static flag or return type to compare, so they are told apart by
  // parameters alone.
  const bool constructor = name == "<init>";
  jclass classClass = env->FindClass("java/lang/Class");
  jclass executableClass = env->FindClass("java/lang/reflect/Executable");
  jclass methodClass = env->FindClass("java/lang/reflect/Method");
  jclass stringClass = env->FindClass("java/lang/String");
  ThrowIfPending(env);
  jmethodID list = env->GetMethodID(classClass, constructor ? "getConstructors" : "getMethods",
                                    constructor ? "()[Ljava/lang/reflect/Constructor;" : "()[Ljava/lang/reflect/Method;");
  jmethodID isPrimitive = env->GetMethodID(classClass, "isPrimitive", "()Z");
  jmethodID getName = env->GetMethodID(executableClass, "getName", "()Ljava/lang/String;");
  jmethodID getParameterTypes = env->GetMethodID(executableClass, "getParameterTypes", "()[Ljava/lang/Class;");
  jmethodID getModifiers = env->GetMethodID(executableClass, "getModifiers", "()I");
  jmethodID getReturnType = env->GetMethodID(methodClass, "getReturnType", "()Ljava/lang/Class;");
  ThrowIfPending(env);
  jclass booleanType = PrimitiveClass(env, "java/lang/Boolean");
  jclass intType = PrimitiveClass(env, "java/lang/Integer");
  jclass voidType = PrimitiveClass(env, "java/lang/Void");
  auto candidates = static_cast<jobjectArray>(env->CallObjectMethod(cls, list));
  ThrowIfPending(env);

  jmethodID found = nullptr;
  int matches = 0;
  const jsize count = env->GetArrayLength(candidates);
  for (jsize i = 0; i < count; ++i) {
    // One frame per candidate frees its references on every continue as well, so a class with
    // hundreds of methods does not pile them up.
    LocalFrame frame(env);
    jobject candidate = env->GetObjectArrayElement(candidates, i);
    if (!constructor) {
      auto candidateName = static_cast<jstring>(env->CallObjectMethod(candidate, getName));
      ThrowIfPending(env);
      if (ToStdString(env, candidateName) != name) continue;
      jint modifiers = env->CallIntMethod(candidate, getModifiers);
      ThrowIfPending(env);
      // Static and instance methods need different JNI call functions, so a method of the wrong
      // kind is passed over even when all else fits.
      if (((modifiers & kStaticModifier) != 0) != isStatic) continue;
      auto returned = static_cast<jclass>(env->CallObjectMethod(candidate, getReturnType));
      ThrowIfPending(env);
      bool gives = Gives(env, returned, result, booleanType, intType, voidType, stringClass, isPrimitive);
      ThrowIfPending(env);
      if (!gives) continue;
    }
    auto params = static_cast<jobjectArray>(env->CallObjectMethod(candidate, getParameterTypes));
    ThrowIfPending(env);
    if (static_cast<size_t>(env->GetArrayLength(params)) != args.size()) continue;
    bool accepts = true;
    for (size_t k = 0; k < args.size() && accepts; ++k) {
      auto param = static_cast<jclass>(env->GetObjectArrayElement(params, static_cast<jsize>(k)));
      accepts = Accepts(env, param, args[k], booleanType, intType, stringClass, isPrimitive);
      ThrowIfPending(env);
      env->DeleteLocalRef(param);
    }
    if (!accepts) continue;
    ++matches;
    // A method id is not a local reference and survives the frame's end. With several matches this
    // holds the last one, but the check after the loop throws before it could be returned.
    found = env->FromReflectedMethod(candidate);
  }
  // No ranking by specificity takes place: foo(Object) and foo(Runnable) both accept a Runnable,
  // and the call is refused rather than one being picked.
  if (matches > 1)
    throw Error("bridge: the call of \"" + std::string(name) + "\" matches " + std::to_string(matches) + " methods of " +
                ClassNameOf(env, cls) + "; its arguments do not say which");
  return found;
}

// The text a device shows for a missing method, with the most specific signature.
std::string NoSuchMethod(JNIEnv* env, jclass cls, std::string_view name, Type result, const std::vector<Choices>& choices,
                         bool isStatic) {
  std::string sig = "(";
  // The front of each list is the argument's own class, so the message shows the signature the
  // caller most likely meant.
  for (const Choices& c : choices) sig += c.front();
  sig += ")";
  sig += TypeDescriptor(result);
  return "java.lang.NoSuchMethodError: no " + std::string(isStatic ? "static" : "non-static") + " method \"" +
         DescriptorOfClassName(ClassNameOf(env, cls)) + "." + std::string(name) + sig + "\"";
}

// Finds a method or constructor for the arguments: first by exact JNI signature, object
// arguments tried as their own class and then each superclass; then, for object and null
// arguments and object results, among the class's public methods by reflection. Throws
// NoSuchMethodError (as a device words it) when none takes them.
jmethodID ResolveMethod(JNIEnv* env, jclass cls, std::string_view name, Type result, std::span<const Value> args, bool isStatic) {
  std::vector<Choices> choices;
  choices.reserve(args.size());
  // Reflection is worth trying only when an object or a null is involved. A call with just bool,
  // int32_t and string arguments and no object result has to match its JNI signature exactly.
  bool objects = result == Type::Object;
  for (const Value& a : args) {
    choices.push_back(ChoicesFor(env, a));
    objects = objects || a.GetType() == Type::Object || a.GetType() == Type::None;
  }
  const std::string jname(name);
  // An object result says nothing about its declared class, so no exact signature can be formed
  // and the search goes straight to reflection.
  if (result != Type::Object) {
    for (const auto& combo : Combinations(choices)) {
      const std::string sig = Signature(combo, result);
      jmethodID id = isStatic ? env->GetStaticMethodID(cls, jname.c_str(), sig.c_str())
                              : env->GetMethodID(cls, jname.c_str(), sig.c_str());
      // The first hit wins, and combinations run from specific to general, so an overload for the
      // argument's own class comes before one for its superclass.
      if (id != nullptr) return id;
      // Each failed lookup leaves NoSuchMethodError pending, which must go before the next try.
      // Anything else, such as a failing class initialiser, ends the search as Error.
      ClearIfPendingOf(env, "java/lang/NoSuchMethodError");
    }
  }
  // Reached only after the exact signatures failed, so an ambiguity among public methods does not
  // disturb a call that had an exact match.
  if (objects)
    if (jmethodID id = ReflectedMatch(env, cls, name, result, args, isStatic)) return id;
  throw Error(NoSuchMethod(env, cls, name, result, choices, isStatic));
}

// ---- objects ----

class JniObject final : public Object {
 public:
  // Takes over the global reference; the destructor deletes it, so the caller must not.
  JniObject(JavaVM* vm, jobject global, std::string className) : vm(vm), ref(global), className(std::move(className)) {}
  ~JniObject() override {
    try {
      // The last owner may let go on any thread, so the environment is obtained here instead of
      // being kept from creation. An Error must not leave a destructor.
      AttachedEnv(vm)->DeleteGlobalRef(ref);
    } catch (const Error&) {
      // The virtual machine is out of reach: nothing left to release it in.
    }
  }
  const std::string& ClassName() const override { return className; }

  JavaVM* vm;
  jobject ref;
  std::string className;
};

// The passed reference stays the caller's; the result holds a global one of its own, valid across
// threads and after the local frame ends. Null gives a null ObjectRef.
ObjectRef WrapIn(JavaVM* vm, JNIEnv* env, jobject object) {
  if (object == nullptr) return nullptr;
  jclass cls = env->GetObjectClass(object);
  // The name is read before the global reference is made, so an exception here has nothing to
  // release.
  std::string name = ClassNameOf(env, cls);
  env->DeleteLocalRef(cls);
  jobject global = env->NewGlobalRef(object);
  if (global == nullptr) {
    ThrowIfPending(env);
    throw Error("bridge: out of JNI global references");
  }
  return std::make_shared<JniObject>(vm, global, std::move(name));
}

Value ResultValue(JavaVM* vm, JNIEnv* env, Type type, jobject object) {
  // Null becomes None for strings and objects alike. JavaObject's result check then lets it pass
  // as an object but refuses it as a string.
  if (object == nullptr) return Value();
  if (type == Type::String) return Value(ToStdString(env, static_cast<jstring>(object)));
  return Value(WrapIn(vm, env, object));
}

}  // namespace

JniBackend::JniBackend(JavaVM* vm, jobject activity, jobject classLoader) : _vm(vm) {
  if (_vm == nullptr) throw Error("bridge: no Java virtual machine");
  JNIEnv* env = Env();
  LocalFrame frame(env);
  // The loader is chosen in order: the one given, the activity's, then the system's. On Android,
  // FindClass on a natively attached thread sees only system classes, so application classes have
  // to be loaded through the activity's loader.
  jobject loader = classLoader;
  if (loader == nullptr && activity != nullptr) {
    jclass activityClass = env->GetObjectClass(activity);
    jclass classClass = env->FindClass("java/lang/Class");
    ThrowIfPending(env);
    jmethodID getClassLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    ThrowIfPending(env);
    loader = env->CallObjectMethod(activityClass, getClassLoader);
    ThrowIfPending(env);
  }
  jclass loaderClass = env->FindClass("java/lang/ClassLoader");
  ThrowIfPending(env);
  if (loader == nullptr) {
    jmethodID system = env->GetStaticMethodID(loaderClass, "getSystemClassLoader", "()Ljava/lang/ClassLoader;");
    ThrowIfPending(env);
    loader = env->CallStaticObjectMethod(loaderClass, system);
    ThrowIfPending(env);
  }
  // A method id stays valid while its class is loaded, so it can be kept without a global
  // reference. The loader object itself does need one, as its local reference ends with the frame.
  _loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
  ThrowIfPending(env);
  _loader = env->NewGlobalRef(loader);
  if (activity != nullptr) _activity = WrapIn(_vm, env, activity);
}

JniBackend::~JniBackend() {
  _activity.reset();
  try {
    JNIEnv* env = Env();
    // The cache owns one global reference per class. The jclass values handed out by FindClass are
    // these very references and end with the backend.
    for (auto& [name, cls] : _classes) env->DeleteGlobalRef(cls);
    if (_loader != nullptr) env->DeleteGlobalRef(_loader);
  } catch (const Error&) {
    // The virtual machine is out of reach: nothing left to release them in.
  }
}

JNIEnv* JniBackend::Env() const { return AttachedEnv(_vm); }

jobject JniBackend::JavaReference(const ObjectRef& object) {
  // The cast tells this backend's objects from others. A null ObjectRef gives nullptr as well, so
  // callers get one answer for both cases. The reference remains owned by the object.
  auto* jni = dynamic_cast<JniObject*>(object.get());
  return jni ? jni->ref : nullptr;
}

ObjectRef JniBackend::Wrap(jobject object) {
  JNIEnv* env = Env();
  LocalFrame frame(env);
  return WrapIn(_vm, env, object);
}

// Returns a class reference owned by the cache, which callers must not delete. Temporary
// references are left to the caller's LocalFrame.
jclass JniBackend::FindClass(JNIEnv* env, std::string_view className) {
  std::string name(className);
  {
    // The lock is let go before loadClass runs: that is Java code which may take long, and holding
    // the mutex would block other threads' lookups.
    std::lock_guard lock(_classesMutex);
    auto it = _classes.find(name);
    if (it != _classes.end()) return it->second;
  }
  std::u16string text = Utf16(name);
  jstring jname = env->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
  ThrowIfPending(env);
  // loadClass takes the dotted name as given, "a.b.C", unlike JNI's own FindClass, which wants
  // slashes.
  jobject cls = env->CallObjectMethod(_loader, _loadClass, jname);
  ThrowIfPending(env);
  if (cls == nullptr) throw Error("java.lang.ClassNotFoundException: " + name);
  auto global = static_cast<jclass>(env->NewGlobalRef(cls));
  if (global == nullptr) {
    ThrowIfPending(env);
    throw Error("bridge: out of JNI global references");
  }
  std::lock_guard lock(_classesMutex);
  auto [it, added] = _classes.emplace(std::move(name), global);
  // Another thread may have loaded the same class meanwhile. Its entry stays, since it may already
  // be in use, and the duplicate reference made here is dropped.
  if (!added) env->DeleteGlobalRef(global);
  return it->second;
}

ObjectRef JniBackend::NewObject(std::string_view className, std::span<const Value> args) {
  JNIEnv* env = Env();
  LocalFrame frame(env);
  jclass cls = FindClass(env, className);
  // JNI names constructors "<init>" and gives them a void result, hence Type::None.
  jmethodID ctor = ResolveMethod(env, cls, "<init>", Type::None, args, false);
  std::vector<jvalue> argv = JniArguments(env, args);
  jobject object = env->NewObjectA(cls, ctor, argv.data());
  ThrowIfPending(env);
  // The new object is only a local reference, so it is wrapped before the frame closes.
  return WrapIn(_vm, env, object);
}

Value JniBackend::CallMethod(const ObjectRef& self, std::string_view method, Type resultType, std::span<const Value> args) {
  jobject target = JavaReference(self);
  if (target == nullptr) throw Error("bridge: the object does not belong to the JNI backend");
  JNIEnv* env = Env();
  LocalFrame frame(env);
  // The search starts from the object's runtime class, so methods of a subclass are found even if
  // the object was obtained as something more general.
  jclass cls = env->GetObjectClass(target);
  jmethodID id = ResolveMethod(env, cls, method, resultType, args, false);
  std::vector<jvalue> argv = JniArguments(env, args);
  Value result;
  switch (resultType) {
    case Type::None:
      env->CallVoidMethodA(target, id, argv.data());
      break;
    case Type::Bool: {
      jboolean b = env->CallBooleanMethodA(target, id, argv.data());
      result = Value(b != JNI_FALSE);
      break;
    }
    case Type::Int: {
      jint i = env->CallIntMethodA(target, id, argv.data());
      result = Value(static_cast<int32_t>(i));
      break;
    }
    case Type::String:
    case Type::Object: {
      jobject o = env->CallObjectMethodA(target, id, argv.data());
      // Checked before the conversion, because ResultValue makes further JNI calls, which an
      // exception still pending would forbid.
      ThrowIfPending(env);
      return ResultValue(_vm, env, resultType, o);
    }
  }
  // After an exception the primitive result means nothing; throwing here keeps it from reaching
  // the caller.
  ThrowIfPending(env);
  return result;
}

Value JniBackend::CallStaticMethod(std::string_view className, std::string_view method, Type resultType,
                                   std::span<const Value> args) {
  JNIEnv* env = Env();
  LocalFrame frame(env);
  jclass cls = FindClass(env, className);
  // The class stands in for the target object and only static methods are considered; otherwise
  // the steps are those of CallMethod.
  jmethodID id = ResolveMethod(env, cls, method, resultType, args, true);
  std::vector<jvalue> argv = JniArguments(env, args);
  Value result;
  switch (resultType) {
    case Type::None:
      env->CallStaticVoidMethodA(cls, id, argv.data());
      break;
    case Type::Bool: {
      jboolean b = env->CallStaticBooleanMethodA(cls, id, argv.data());
      result = Value(b != JNI_FALSE);
      break;
    }
    case Type::Int: {
      jint i = env->CallStaticIntMethodA(cls, id, argv.data());
      result = Value(static_cast<int32_t>(i));
      break;
    }
    case Type::String:
    case Type::Object: {
      jobject o = env->CallStaticObjectMethodA(cls, id, argv.data());
      ThrowIfPending(env);
      return ResultValue(_vm, env, resultType, o);
    }
  }
  ThrowIfPending(env);
  return result;
}

Value JniBackend::GetStaticField(std::string_view className, std::string_view field, Type type) {
  // A field cannot be void; refusing None here also means the default branch further down sees
  // just String and Object.
  if (type == Type::None) throw Error("bridge: a field has a type");
  JNIEnv* env = Env();
  LocalFrame frame(env);
  jclass cls = FindClass(env, className);
  const std::string name(field);
  auto missing = [&] {
    return Error("java.lang.NoSuchFieldError: no \"" + std::string(TypeDescriptor(type)) + "\" field \"" + name +
                 "\" in class \"" + DescriptorOfClassName(className) + "\" or its superclasses");
  };
  jfieldID id = nullptr;
  if (type == Type::Object) {
    // Any reference type: found by reflection (Class.getField: public, inherited too).
    jclass classClass = env->FindClass("java/lang/Class");
    jclass fieldClass = env->FindClass("java/lang/reflect/Field");
    ThrowIfPending(env);
    jmethodID getField = env->GetMethodID(classClass, "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
    jmethodID getType = env->GetMethodID(fieldClass, "getType", "()Ljava/lang/Class;");
    jmethodID getModifiers = env->GetMethodID(fieldClass, "getModifiers", "()I");
    jmethodID isPrimitive = env->GetMethodID(classClass, "isPrimitive", "()Z");
    ThrowIfPending(env);
    std::u16string text = Utf16(name);
    jstring jname = env->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
    ThrowIfPending(env);
    jobject reflected = env->CallObjectMethod(cls, getField, jname);
    // getField reports a missing field with the checked NoSuchFieldException, while
    // GetStaticFieldID below raises NoSuchFieldError, so each branch clears its own kind.
    if (ClearIfPendingOf(env, "java/lang/NoSuchFieldException")) throw missing();
    jobject fieldType = env->CallObjectMethod(reflected, getType);
    ThrowIfPending(env);
    bool primitive = env->CallBooleanMethod(fieldType, isPrimitive) != JNI_FALSE;
    ThrowIfPending(env);
    jint modifiers = env->CallIntMethod(reflected, getModifiers);
    ThrowIfPending(env);
    // getField also finds instance and primitive fields, which GetStaticObjectField cannot read,
    // so they count as missing.
    if (primitive || (modifiers & kStaticModifier) == 0) throw missing();
    id = env->FromReflectedField(reflected);
  } else {
    // Here the descriptor is known from the type, so JNI can look the field up directly,
    // non-public ones included.
    id = env->GetStaticFieldID(cls, name.c_str(), TypeDescriptor(type));
    if (id == nullptr && ClearIfPendingOf(env, "java/lang/NoSuchFieldError")) throw missing();
  }
  ThrowIfPending(env);
  Value value;
  switch (type) {
    case Type::Bool:
      value = Value(env->GetStaticBooleanField(cls, id) != JNI_FALSE);
      break;
    case Type::Int:
      value = Value(static_cast<int32_t>(env->GetStaticIntField(cls, id)));
      break;
    default: {
      jobject o = env->GetStaticObjectField(cls, id);
      ThrowIfPending(env);
      return ResultValue(_vm, env, type, o);
    }
  }
  ThrowIfPending(env);  // the class's initialisation may have thrown
  return value;
}

// Shares the wrapper made at construction; it is null when the backend was built without an
// activity, and the caller turns that into an Error.
ObjectRef JniBackend::CurrentActivity() { return _activity; }

}  // namespace engine::bridge
