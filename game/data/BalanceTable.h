#pragma once
// The balance table: every tuning number of the game by key text (exact, case-sensitive,
// spaces significant), kept in insertion order.
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace game {

class BalanceTable {
 public:
  // Adds a key; an existing key keeps its first value (the table holds no duplicates).
  void Add(std::string key, float value) {
    if (_index.count(key)) return;
    _index.emplace(key, _entries.size());
    _entries.emplace_back(std::move(key), value);
  }
  bool Contains(std::string_view key) const { return _index.count(std::string(key)) != 0; }
  bool TryGet(std::string_view key, float& out) const {
    auto it = _index.find(std::string(key));
    if (it == _index.end()) return false;
    out = _entries[it->second].second;
    return true;
  }
  // A key the caller requires; a missing one reads as 0.
  float Get(std::string_view key) const {
    float v = 0;
    TryGet(key, v);
    return v;
  }
  size_t size() const { return _entries.size(); }
  const std::vector<std::pair<std::string, float>>& entries() const { return _entries; }

 private:
  std::vector<std::pair<std::string, float>> _entries;
  std::unordered_map<std::string, size_t> _index;
};

}  // namespace game
