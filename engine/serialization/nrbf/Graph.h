#pragma once
// An object graph to serialize: records of a schema's classes and arrays of them, linked by
// object index. Built by the caller, written by Writer. Clear() keeps the storage, so one graph
// reused for every save allocates nothing once warm.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/serialization/nrbf/Schema.h"

namespace engine::nrbf {

// What one member or array item holds.
struct Value {
  enum class Kind : uint8_t { Null, Int32, Object };
  Kind kind = Kind::Null;
  int32_t number = 0;   // Int32 (also the value of an Enum member)
  uint32_t object = 0;  // Object: index of the referenced object in the graph

  static Value Null() { return Value{}; }
  static Value Int(int32_t v) { return Value{Kind::Int32, v, 0}; }
  static Value Ref(uint32_t objectIndex) { return Value{Kind::Object, 0, objectIndex}; }
};

class Graph {
 public:
  struct Node {
    uint32_t classIndex = 0;  // the class of a record, the item class of an array
    bool isArray = false;
    uint32_t firstValue = 0;
    uint32_t valueCount = 0;  // members of a record, items of an array
  };

  explicit Graph(const Schema& schema) : _schema(&schema) {}

  const Schema& GetSchema() const { return *_schema; }
  void Clear() {
    _nodes.clear();
    _values.clear();
  }
  void Reserve(size_t nodes, size_t values) {
    _nodes.reserve(nodes);
    _values.reserve(values);
  }

  // A record of class `classIndex`; its members start as 0 (Int32, Enum) or null.
  uint32_t AddObject(uint32_t classIndex);
  // An array of `length` null items of records of class `itemClass`.
  uint32_t AddArray(uint32_t itemClass, uint32_t length);
  // Member `slot` of a record, item `slot` of an array (both indices must be in range).
  void Set(uint32_t object, uint32_t slot, Value v) { _values[_nodes[object].firstValue + slot] = v; }

  uint32_t NodeCount() const { return static_cast<uint32_t>(_nodes.size()); }
  const Node& GetNode(uint32_t index) const { return _nodes[index]; }
  std::span<const Value> Values(const Node& n) const {
    return std::span<const Value>(_values).subspan(n.firstValue, n.valueCount);
  }

 private:
  const Schema* _schema;
  std::vector<Node> _nodes;
  std::vector<Value> _values;
};

}  // namespace engine::nrbf
