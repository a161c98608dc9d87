#pragma once
// A small JSON writer for one-line dumps: compact output (no spaces), members in the order
// written, commas placed automatically.
//
//   json::Writer w;
//   w.BeginObject().Key("dump").String("state").Key("frame").Int(12).EndObject();
//   w.str();  // {"dump":"state","frame":12}
//
// Strings are escaped as JSON requires; bytes that are not valid UTF-8 become U+FFFD, so the
// output is always valid JSON text. Non-finite numbers are written as null.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::json {

// Appends s as a quoted JSON string.
void AppendQuoted(std::string& out, std::string_view s);
std::string Quote(std::string_view s);
// Shortest text that reads back as the same value ("0.95" for 0.95f, not 0.949999988).
void AppendNumber(std::string& out, float v);
void AppendNumber(std::string& out, double v);

class Writer {
 public:
  Writer& BeginObject();
  Writer& EndObject();
  Writer& BeginArray();
  Writer& EndArray();
  Writer& Key(std::string_view key);

  Writer& String(std::string_view v);
  Writer& Int(int64_t v);
  Writer& Number(float v);
  Writer& Number(double v);
  Writer& Bool(bool v);
  Writer& Null();
  // A value that is already JSON text.
  Writer& Raw(std::string_view json);
  // Members that are already JSON text, each starting with a comma (",\"a\":1,\"b\":2"),
  // appended inside the open object.
  Writer& RawMembers(std::string_view members);

  const std::string& str() const { return _out; }
  std::string Take() { return std::move(_out); }

 private:
  void BeforeValue();
  std::string _out;
  std::vector<bool> _first;  // per open container: nothing written in it yet
  bool _afterKey = false;
};

}  // namespace engine::json
