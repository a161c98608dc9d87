#pragma once
// An MS-NRBF stream as the reader found it: its class metadata, objects (class records, arrays,
// strings) and their values, with every MemberReference resolved to the object it names.
// Names and strings are views into the bytes that were read (and into the schema that gave
// member types), so a document is valid only while those live.
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/serialization/nrbf/IdTable.h"
#include "engine/serialization/nrbf/RecordTypes.h"

namespace engine::nrbf {

class ReaderImpl;

struct MemberInfo {
  std::string_view name;
  BinaryType type = BinaryType::Primitive;
  PrimitiveType primitive = PrimitiveType::None;  // Primitive and PrimitiveArray members
  std::string_view typeName;                      // SystemClass and Class members, as written
  int32_t libraryId = 0;                          // Class members
};

struct ClassInfo {
  std::string_view name;
  int32_t libraryId = 0;  // 0 for a class of the system library
  bool isSystem = false;
  bool typesFromSchema = false;  // the record left member types out; the schema gave them
  uint32_t firstMember = 0;
  uint32_t memberCount = 0;
};

enum class ValueKind : uint8_t {
  Null,
  NullRun,    // array items only: `count` nulls in a row
  Primitive,  // a primitive member, item or MemberPrimitiveTyped record
  Object,     // a class record, array or string, in place or by reference
  Reference,  // only while reading: a MemberReference not resolved yet
};

struct ReadValue {
  ValueKind kind = ValueKind::Null;
  PrimitiveType primitive = PrimitiveType::None;
  uint32_t index = 0;     // Object: the object's index in the document; NullRun: the count
  uint64_t bits = 0;      // Primitive: the value's bytes as a little-endian number (Char: code point)
  std::string_view text;  // Primitive Decimal: its text

  bool IsInt32() const { return kind == ValueKind::Primitive && primitive == PrimitiveType::Int32; }
  int32_t AsInt32() const { return static_cast<int32_t>(static_cast<uint32_t>(bits)); }
};

enum class ObjectKind : uint8_t { Class, Array, String };

struct ReadObject {
  int32_t id = 0;
  ObjectKind kind = ObjectKind::Class;
  RecordType record = RecordType::ClassWithMembersAndTypes;  // the record that held it
  uint32_t classIndex = 0;                                   // Class: see Document::Class
  // Arrays: what the items are (ArraySingleObject: Object, ArraySingleString: String).
  BinaryType itemType = BinaryType::Object;
  PrimitiveType itemPrimitive = PrimitiveType::None;
  std::string_view itemTypeName;
  int32_t itemLibraryId = 0;
  uint32_t length = 0;  // Array: number of items, each null of a run counted
  // Class: one value per member, in the record's member order. Array: the items, a run of
  // nulls as one NullRun value.
  uint32_t firstValue = 0;
  uint32_t valueCount = 0;
  std::string_view text;  // String
};

class Document {
 public:
  uint32_t Root() const { return _root; }
  uint32_t ObjectCount() const { return static_cast<uint32_t>(_objects.size()); }
  uint32_t ClassCount() const { return static_cast<uint32_t>(_classes.size()); }
  const ClassInfo& ClassAt(uint32_t classIndex) const { return _classes[classIndex]; }
  // All classes' members together; a class's are [firstMember, firstMember + memberCount).
  uint32_t MemberInfoCount() const { return static_cast<uint32_t>(_members.size()); }
  const ReadObject& Object(uint32_t index) const { return _objects[index]; }
  std::span<const ReadValue> Values(const ReadObject& o) const {
    return std::span<const ReadValue>(_values.data() + o.firstValue, o.valueCount);
  }
  const ClassInfo& Class(const ReadObject& o) const { return _classes[o.classIndex]; }
  std::span<const MemberInfo> Members(const ClassInfo& c) const {
    return std::span<const MemberInfo>(_members).subspan(c.firstMember, c.memberCount);
  }
  // The name of the library with that id; empty for 0 (system) and unknown ids.
  std::string_view LibraryName(int32_t libraryId) const;
  // The value of the first member of that name of a class record, or nullptr.
  const ReadValue* FindMember(const ReadObject& o, std::string_view name) const;

 private:
  friend class ReaderImpl;

  uint32_t _root = 0;
  std::vector<ReadObject> _objects;
  std::vector<ReadValue> _values;  // storage; the first _valueCount are in use
  uint32_t _valueCount = 0;
  std::vector<ClassInfo> _classes;
  std::vector<MemberInfo> _members;
  std::vector<std::string_view> _libraryNames;
  // Working storage of the reader, kept so a reused document reads without allocating.
  IdTable _objectIds;                                      // object id -> object index
  IdTable _metadataIds;                                    // id of the record that defined a class -> class index
  IdTable _libraryIds;                                     // library id -> index in _libraryNames
  std::vector<std::vector<ReadValue>> _pending;            // per nesting level: items of open arrays
  std::vector<std::pair<uint32_t, uint32_t>> _references;  // (value index, owner object) to resolve
  std::vector<uint8_t> _marks;
  std::vector<std::pair<uint32_t, uint32_t>> _walk;
};

}  // namespace engine::nrbf
