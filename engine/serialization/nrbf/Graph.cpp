/*
 * Appends records and arrays to a graph in which the values of each node are one contiguous
 * stretch of a shared vector, so a node needs just a start index and a count.
 */
#include "engine/serialization/nrbf/Graph.h"

namespace engine::nrbf {

uint32_t Graph::AddObject(uint32_t classIndex) {
  const ClassDef& def = _schema->Class(classIndex);
  Node n;
  n.classIndex = classIndex;
  n.firstValue = static_cast<uint32_t>(_values.size());
  n.valueCount = static_cast<uint32_t>(def.members.size());
  _values.resize(_values.size() + def.members.size());  // Null
  Value* v = _values.data() + n.firstValue;
  for (const MemberDef& m : def.members) {
    // Int32 and Enum slots become the number 0; the other kinds stay null until Set() fills them.
    if (m.kind == MemberKind::Int32 || m.kind == MemberKind::Enum) v->kind = Value::Kind::Int32;
    ++v;
  }
  _nodes.push_back(n);
  return static_cast<uint32_t>(_nodes.size() - 1);
}

uint32_t Graph::AddArray(uint32_t itemClass, uint32_t length) {
  Node n;
  n.classIndex = itemClass;
  n.isArray = true;
  n.firstValue = static_cast<uint32_t>(_values.size());
  n.valueCount = length;
  _values.resize(_values.size() + length, Value::Null());
  _nodes.push_back(n);
  return static_cast<uint32_t>(_nodes.size() - 1);
}

}  // namespace engine::nrbf
