#pragma once
// The classes of one code library as the serializer sees them: class names, member names in
// declaration order, and what each member holds. The writer takes its class records from a
// schema; the reader asks it for member types when a stream leaves them out.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::nrbf {

enum class MemberKind : uint8_t {
  Int32,   // a 32-bit signed primitive, written in place
  Enum,    // a value of an enumeration class: written in place as a record of that class
           // holding one Int32 member "value__"
  Object,  // a reference to a record of a class (or null)
  Array,   // a reference to a single-dimension array of records of a class (or null)
};

struct MemberDef {
  std::string name;
  MemberKind kind = MemberKind::Int32;
  uint32_t classIndex = 0;  // Enum: the enumeration; Object: the class; Array: the item class
};

struct ClassDef {
  std::string name;  // as the stream spells it: namespace-qualified, no library
  std::vector<MemberDef> members;
  bool isEnum = false;
};

// Every class of a schema belongs to its one library.
class Schema {
 public:
  static constexpr std::string_view kEnumValueMember = "value__";

  explicit Schema(std::string libraryName) : _libraryName(std::move(libraryName)) {}

  // A class with no members yet; returns its index.
  uint32_t AddClass(std::string name);
  // An enumeration class: one Int32 member "value__".
  uint32_t AddEnum(std::string name);
  // Appends a member; `target` is the class an Enum, Object or Array member refers to.
  void AddMember(uint32_t classIndex, std::string name, MemberKind kind, uint32_t target = 0);

  const std::string& LibraryName() const { return _libraryName; }
  const ClassDef& Class(uint32_t index) const { return _classes[index]; }
  uint32_t ClassCount() const { return static_cast<uint32_t>(_classes.size()); }
  // The class of that name, or nullptr.
  const ClassDef* FindClass(std::string_view name) const;

 private:
  std::string _libraryName;
  std::vector<ClassDef> _classes;
};

}  // namespace engine::nrbf
