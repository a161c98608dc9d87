/*
 * Classes are appended to one vector and never removed, so indexes stay valid, while a pointer
 * from FindClass may dangle after another class is added.
 */
#include "engine/serialization/nrbf/Schema.h"

#include <utility>

namespace engine::nrbf {

uint32_t Schema::AddClass(std::string name) {
  ClassDef def;
  def.name = std::move(name);
  _classes.push_back(std::move(def));
  return static_cast<uint32_t>(_classes.size() - 1);
}

uint32_t Schema::AddEnum(std::string name) {
  uint32_t index = AddClass(std::move(name));
  _classes[index].isEnum = true;
  _classes[index].members.push_back(MemberDef{std::string(kEnumValueMember), MemberKind::Int32, 0});
  return index;
}

void Schema::AddMember(uint32_t classIndex, std::string name, MemberKind kind, uint32_t target) {
  _classes[classIndex].members.push_back(MemberDef{std::move(name), kind, target});
}

// A linear scan that returns the first match, so with duplicate names the later class is not
// found.
const ClassDef* Schema::FindClass(std::string_view name) const {
  for (const ClassDef& c : _classes) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

}  // namespace engine::nrbf
