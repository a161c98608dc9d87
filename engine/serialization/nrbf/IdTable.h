#pragma once
// A small open-addressing hash table from stream ids (any int32, negatives included) to
// indices, used by the reader for object, metadata and library ids.
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace engine::nrbf {

class IdTable {
 public:
  static constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();

  // Empties the table; keeps a small table's storage for the next use.
  void Clear() {
    _count = 0;
    if (_values.size() > kKeepCapacity) {
      _keys = {};
      _values = {};
      _shift = 32;
    } else {
      _values.assign(_values.size(), kNone);
    }
  }

  // False, changing nothing, when `id` is already in the table.
  bool Insert(int32_t id, uint32_t value) {
    if ((_count + 1) * 2 > _values.size()) Grow();
    uint32_t mask = static_cast<uint32_t>(_values.size() - 1);
    for (uint32_t i = Slot(id);; i = (i + 1) & mask) {
      if (_values[i] == kNone) {
        _keys[i] = id;
        _values[i] = value;
        ++_count;
        return true;
      }
      if (_keys[i] == id) return false;
    }
  }

  uint32_t Find(int32_t id) const {
    if (_count == 0) return kNone;
    uint32_t mask = static_cast<uint32_t>(_values.size() - 1);
    for (uint32_t i = Slot(id);; i = (i + 1) & mask) {
      if (_values[i] == kNone) return kNone;
      if (_keys[i] == id) return _values[i];
    }
  }

 private:
  static constexpr size_t kKeepCapacity = 1024;

  uint32_t Slot(int32_t id) const {
    // Fibonacci hashing: the top bits of the product.
    return (static_cast<uint32_t>(id) * 2654435769u) >> _shift;
  }

  void Grow() {
    std::vector<int32_t> keys = std::move(_keys);
    std::vector<uint32_t> values = std::move(_values);
    size_t capacity = values.empty() ? 16 : values.size() * 2;
    _keys.assign(capacity, 0);
    _values.assign(capacity, kNone);
    _shift = 32;
    for (size_t c = capacity; c > 1; c >>= 1) --_shift;
    _count = 0;
    for (size_t i = 0; i < values.size(); ++i) {
      if (values[i] != kNone) Insert(keys[i], values[i]);
    }
  }

  std::vector<int32_t> _keys;
  std::vector<uint32_t> _values;
  uint32_t _count = 0;
  int _shift = 32;
};

}  // namespace engine::nrbf
