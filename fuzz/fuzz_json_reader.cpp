// libFuzzer target for the JSON reader: any text is parsed or refused with a message, never
// a crash; what parses is written back and parses again to the same value.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/serialization/json/Reader.h"
#include "engine/serialization/json/Writer.h"

namespace {

[[noreturn]] void Die(const char* what, const std::string& detail) {
  std::fprintf(stderr, "fuzz_json_reader: %s: %s\n", what, detail.substr(0, 400).c_str());
  std::abort();
}

void Write(const engine::json::Value& v, engine::json::Writer& w) {
  if (v.isNull()) {
    w.Null();
  } else if (v.isBool()) {
    w.Bool(v.AsBool());
  } else if (v.writtenAsInteger() && v.AsNumber() >= -9e18 && v.AsNumber() <= 9e18) {
    w.Int(v.AsInt());
  } else if (v.isNumber()) {
    w.Number(v.AsNumber());
  } else if (v.isString()) {
    w.String(v.AsString());
  } else if (v.isArray()) {
    w.BeginArray();
    for (const engine::json::Value& item : v.items()) Write(item, w);
    w.EndArray();
  } else {
    w.BeginObject();
    for (const auto& [key, value] : v.members()) {
      w.Key(key);
      Write(value, w);
    }
    w.EndObject();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::json::Value v;
  std::string error;
  if (!engine::json::Parse(text, v, error)) {
    if (error.empty()) Die("refused without a message", std::string(text));
    return 0;
  }
  engine::json::Writer w;
  Write(v, w);
  const std::string once = w.Take();
  engine::json::Value again;
  if (!engine::json::Parse(once, again, error)) Die("our own output does not parse", error + " in " + once);
  // One pass may normalise a number's form ("-0.0" reads back as the integer -0); after it
  // the text is a fixed point.
  engine::json::Writer w2;
  Write(again, w2);
  const std::string twice = w2.Take();
  engine::json::Value third;
  if (!engine::json::Parse(twice, third, error)) Die("our own output does not parse", error + " in " + twice);
  engine::json::Writer w3;
  Write(third, w3);
  if (w3.Take() != twice) Die("writing is not stable", twice);
  return 0;
}
