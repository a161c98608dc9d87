#pragma once
// Builds MS-NRBF streams byte by byte, independently of the writer, for tests that need
// streams the writer never produces (other record kinds, other placements, damaged input).
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace nrbftest {

// One member's type information for ClassWithMembersAndTypes.
struct M {
  std::string name;
  uint8_t type = 0;       // BinaryType: 0 Primitive, 1 String, 2 Object, 4 Class, 7 PrimitiveArray
  uint8_t primitive = 8;  // for Primitive / PrimitiveArray
  std::string className;  // for Class
  int32_t library = 2;    // for Class
};
inline M Int32Member(std::string name) { return M{std::move(name), 0, 8, "", 0}; }
inline M ClassMember(std::string name, std::string cls, int32_t library = 2) {
  return M{std::move(name), 4, 0, std::move(cls), library};
}
inline M ObjectMember(std::string name) { return M{std::move(name), 2, 0, "", 0}; }
inline M StringMember(std::string name) { return M{std::move(name), 1, 0, "", 0}; }

class Bytes {
 public:
  std::vector<uint8_t> b;

  Bytes& U8(int v) {
    b.push_back(static_cast<uint8_t>(v));
    return *this;
  }
  Bytes& I32(int32_t v) {
    auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(u >> (8 * i)));
    return *this;
  }
  Bytes& Length(uint32_t n) {
    while (n >= 0x80) {
      b.push_back(static_cast<uint8_t>(n | 0x80));
      n >>= 7;
    }
    b.push_back(static_cast<uint8_t>(n));
    return *this;
  }
  Bytes& Str(std::string_view s) {
    Length(static_cast<uint32_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  Bytes& Raw(const std::vector<uint8_t>& v) {
    b.insert(b.end(), v.begin(), v.end());
    return *this;
  }

  Bytes& Header(int32_t root = 1) { return U8(0).I32(root).I32(-1).I32(1).I32(0); }
  Bytes& Library(int32_t id, std::string_view name) { return U8(12).I32(id).Str(name); }
  Bytes& End() { return U8(11); }
  Bytes& Ref(int32_t id) { return U8(9).I32(id); }
  Bytes& Null() { return U8(10); }
  Bytes& Nulls256(int n) { return U8(13).U8(n); }
  Bytes& Nulls(int32_t n) { return U8(14).I32(n); }
  Bytes& PrimitiveTypedInt(int32_t v) { return U8(8).U8(8).I32(v); }
  Bytes& ObjectString(int32_t id, std::string_view s) { return U8(6).I32(id).Str(s); }
  Bytes& ClassWithId(int32_t id, int32_t metadataId) { return U8(1).I32(id).I32(metadataId); }

  // ClassWithMembersAndTypes (library >= 1) or SystemClassWithMembersAndTypes (library 0),
  // up to the member values.
  Bytes& ClassWithTypes(int32_t id, std::string_view name, const std::vector<M>& members, int32_t library = 2) {
    U8(library == 0 ? 4 : 5).I32(id).Str(name).I32(static_cast<int32_t>(members.size()));
    for (const M& m : members) Str(m.name);
    for (const M& m : members) U8(m.type);
    for (const M& m : members) {
      if (m.type == 0 || m.type == 7) U8(m.primitive);
      if (m.type == 4) Str(m.className).I32(m.library);
      if (m.type == 3) Str(m.className);
    }
    if (library != 0) I32(library);
    return *this;
  }
  // ClassWithMembers (library >= 1) or SystemClassWithMembers (library 0): no member types.
  Bytes& ClassWithMembers(int32_t id, std::string_view name, const std::vector<std::string>& members, int32_t library = 2) {
    U8(library == 0 ? 2 : 3).I32(id).Str(name).I32(static_cast<int32_t>(members.size()));
    for (const auto& m : members) Str(m);
    if (library != 0) I32(library);
    return *this;
  }
  // An enum value in place: a record of class `name` holding value__.
  Bytes& EnumValue(int32_t id, std::string_view name, int32_t value, int32_t library = 2) {
    return ClassWithTypes(id, name, {Int32Member("value__")}, library).I32(value);
  }
  // BinaryArray, Single, rank 1, of records of class `itemClass`: up to the items.
  Bytes& ClassArray(int32_t id, int32_t length, std::string_view itemClass, int32_t library = 2) {
    return U8(7).I32(id).U8(0).I32(1).I32(length).U8(4).Str(itemClass).I32(library);
  }
  Bytes& ArraySingleObject(int32_t id, int32_t length) { return U8(16).I32(id).I32(length); }
  Bytes& ArraySingleString(int32_t id, int32_t length) { return U8(17).I32(id).I32(length); }
  Bytes& ArraySingleInt32(int32_t id, const std::vector<int32_t>& items) {
    U8(15).I32(id).I32(static_cast<int32_t>(items.size())).U8(8);
    for (int32_t v : items) I32(v);
    return *this;
  }
};

inline std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace nrbftest
