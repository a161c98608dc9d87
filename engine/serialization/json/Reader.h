#pragma once
// A small JSON reader (RFC 8259) for scenario output, scripts and tests.
//
// Parse never throws and never recurses deeper than kMaxDepth; anything that is not one
// complete JSON text (surrounding whitespace allowed) is refused with a message naming the
// byte offset. Object members keep their order; a repeated key keeps every occurrence and
// Find returns the first.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::json {

class Value {
 public:
  enum class Type { Null, Bool, Number, String, Array, Object };

  Value() = default;
  static Value MakeBool(bool b);
  static Value MakeNumber(double d);
  static Value MakeNumber(double d, bool writtenAsInteger);
  static Value MakeString(std::string s);
  static Value MakeArray();
  static Value MakeObject();

  Type type() const { return _type; }
  bool isNull() const { return _type == Type::Null; }
  bool isBool() const { return _type == Type::Bool; }
  bool isNumber() const { return _type == Type::Number; }
  bool isString() const { return _type == Type::String; }
  bool isArray() const { return _type == Type::Array; }
  bool isObject() const { return _type == Type::Object; }

  // Typed reads; a value of another type reads as the fallback.
  bool AsBool(bool fallback = false) const { return isBool() ? _bool : fallback; }
  double AsNumber(double fallback = 0) const { return isNumber() ? _number : fallback; }
  // The number when it is a whole number in the int64 range, else the fallback.
  int64_t AsInt(int64_t fallback = 0) const;
  // A number written without a fraction or an exponent ("50", not "50.0" or "5e1"); for a
  // number made in code, whether it is whole.
  bool writtenAsInteger() const { return isNumber() && _integer; }
  const std::string& AsString() const;  // "" for a non-string

  // Arrays.
  const std::vector<Value>& items() const { return _items; }
  std::vector<Value>& items() { return _items; }
  size_t size() const { return isArray() ? _items.size() : isObject() ? _members.size() : 0; }
  const Value& operator[](size_t i) const;  // a null value when out of range

  // Objects.
  const std::vector<std::pair<std::string, Value>>& members() const { return _members; }
  std::vector<std::pair<std::string, Value>>& members() { return _members; }
  const Value* Find(std::string_view key) const;        // first member with that key, or null
  const Value& operator[](std::string_view key) const;  // a null value when absent
  bool Has(std::string_view key) const { return Find(key) != nullptr; }

 private:
  Type _type = Type::Null;
  bool _bool = false;
  bool _integer = false;
  double _number = 0;
  std::string _string;
  std::vector<Value> _items;
  std::vector<std::pair<std::string, Value>> _members;
};

inline constexpr int kMaxDepth = 256;

bool Parse(std::string_view text, Value& out, std::string& error);

}  // namespace engine::json
