#pragma once
// A bounded least-recently-used cache keyed by text. Eviction order is the order of use, so
// it is the same on every run. Besides its bounds, entries can age out: the owner moves the
// cache's clock on (SetNow, once a frame) and DropUnusedFor frees what no Find or Insert has
// touched for a while, so a cache holds what is on show rather than everything it has seen.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

namespace app {

template <class V>
class LruCache {
 public:
  using Evict = std::function<void(V&)>;

  LruCache(size_t maxEntries, size_t maxBytes, Evict evict = {})
      : _maxEntries(maxEntries), _maxBytes(maxBytes), _evict(std::move(evict)) {}
  ~LruCache() { Clear(); }
  LruCache(const LruCache&) = delete;
  LruCache& operator=(const LruCache&) = delete;

  // The cached value, now the most recently used; null when absent.
  V* Find(const std::string& key) {
    auto it = _index.find(key);
    if (it == _index.end()) return nullptr;
    _items.splice(_items.begin(), _items, it->second);
    it->second->used = _now;
    return &it->second->value;
  }

  V& Insert(const std::string& key, V value, size_t bytes) {
    if (auto it = _index.find(key); it != _index.end()) Remove(it->second);
    _items.push_front(Item{key, std::move(value), bytes, _now});
    _index[key] = _items.begin();
    _bytes += bytes;
    // Keep the newest entry even if it alone exceeds the byte bound.
    while (_items.size() > 1 && (_items.size() > _maxEntries || _bytes > _maxBytes)) Remove(std::prev(_items.end()));
    return _items.front().value;
  }

  // A new byte bound; entries used longest ago go until the cache is within it.
  void SetMaxBytes(size_t maxBytes) {
    _maxBytes = maxBytes;
    while (_items.size() > 1 && _bytes > _maxBytes) Remove(std::prev(_items.end()));
  }
  size_t MaxBytes() const { return _maxBytes; }

  // Frees the entry under the key, if there is one.
  void Erase(const std::string& key) {
    if (auto it = _index.find(key); it != _index.end()) Remove(it->second);
  }

  // The clock entries are stamped with when used (a frame number; it only moves on).
  void SetNow(uint64_t now) { _now = now > _now ? now : _now; }
  uint64_t Now() const { return _now; }
  // Frees the entries last used more than `ticks` before now; the count freed.
  size_t DropUnusedFor(uint64_t ticks) {
    size_t dropped = 0;
    while (!_items.empty() && _now - _items.back().used > ticks) {
      Remove(std::prev(_items.end()));
      ++dropped;
    }
    return dropped;
  }

  void Clear() {
    while (!_items.empty()) Remove(std::prev(_items.end()));
  }

  size_t Size() const { return _items.size(); }
  size_t Bytes() const { return _bytes; }
  size_t Evictions() const { return _evictions; }

 private:
  struct Item {
    std::string key;
    V value;
    size_t bytes;
    uint64_t used;  // the clock when last found or inserted
  };

  void Remove(typename std::list<Item>::iterator it) {
    if (_evict) _evict(it->value);
    _bytes -= it->bytes;
    _index.erase(it->key);
    _items.erase(it);
    ++_evictions;
  }

  size_t _maxEntries, _maxBytes;
  Evict _evict;
  std::list<Item> _items;
  std::unordered_map<std::string, typename std::list<Item>::iterator> _index;
  size_t _bytes = 0;
  size_t _evictions = 0;
  uint64_t _now = 0;
};

}  // namespace app
