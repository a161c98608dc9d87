/*
 * Serializes a graph breadth first through a queue: writing a record gives ids to the objects it
 * references and queues them for their own records. Ids, class metadata and the library share one
 * counter, so the order of the steps decides the bytes. Values are checked while writing, so a
 * failure can come midway, and Output then cuts the vector back to its starting length. Until
 * Finish runs, the vector is longer than what was written.
 */
#include "engine/serialization/nrbf/Writer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

#include "engine/serialization/nrbf/RecordTypes.h"

namespace engine::nrbf {

namespace {

// Appends to a byte vector through a raw cursor: the vector is grown ahead in large steps and
// cut to the written size by Finish().
class Output {
 public:
  explicit Output(std::vector<uint8_t>& out) : _out(out), _start(out.size()) { Reserve(256); }

  void U8(uint8_t v) {
    Reserve(1);
    *_p++ = v;
  }
  void Record(RecordType t) { U8(static_cast<uint8_t>(t)); }
  void I32(int32_t v) {
    // Shifting fixes the byte order as little-endian on any host: 1 becomes 01 00 00 00, and -1
    // becomes FF FF FF FF.
    Reserve(4);
    const auto u = static_cast<uint32_t>(v);
    const uint8_t b[4] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
                          static_cast<uint8_t>(u >> 24)};
    std::memcpy(_p, b, 4);  // one store
    _p += 4;
  }
  // LengthPrefixedString: 7-bit groups, low first, high bit = more follows.
  void Length(size_t n) {
    // Five groups of 7 bits hold any 32-bit length. For example, 300 is written as AC 02: the low
    // seven bits 0x2C with the high bit set, then 300 >> 7 = 2.
    Reserve(5);
    auto v = static_cast<uint32_t>(n);
    while (v >= 0x80) {
      *_p++ = static_cast<uint8_t>(v | 0x80);
      v >>= 7;
    }
    *_p++ = static_cast<uint8_t>(v);
  }
  void Bytes(std::string_view s) {
    Reserve(s.size());
    // An empty view may carry a null pointer, which memcpy must not receive even for zero bytes.
    if (!s.empty()) std::memcpy(_p, s.data(), s.size());
    _p += s.size();
  }
  void String(std::string_view s) {
    Length(s.size());
    Bytes(s);
  }
  // Cuts the vector to what was written; `keep` false drops everything this output added.
  void Finish(bool keep) { _out.resize(keep ? static_cast<size_t>(_p - _out.data()) : _start); }

 private:
  void Reserve(size_t n) {
    if (static_cast<size_t>(_end - _p) >= n) return;
    // Before the first growth there is no cursor, so the caller's existing bytes are the used
    // part. Later size() also counts room not yet written, and only the cursor knows the real end.
    const size_t used = _p == nullptr ? _out.size() : static_cast<size_t>(_p - _out.data());
    // Takes up capacity already allocated, doubles to keep regrowth rare, and in any case leaves
    // room for n. An empty vector without capacity asked for 256 grows to 0 + 256 + 256 = 512.
    const size_t size = std::max({_out.capacity(), _out.size() * 2, used + n + 256});
    _out.resize(size);
    // The resize may have moved the storage, so both pointers are rebuilt from the offset.
    _p = _out.data() + used;
    _end = _out.data() + size;
  }

  std::vector<uint8_t>& _out;
  size_t _start;
  uint8_t* _p = nullptr;
  uint8_t* _end = nullptr;
};

// Zero writes nothing, so callers can flush without testing. The short form stops at 255, the
// largest count one byte holds.
void NullRun(Output& o, uint32_t count) {
  if (count == 0) return;
  if (count == 1) {
    o.Record(RecordType::ObjectNull);
  } else if (count < 256) {
    o.Record(RecordType::ObjectNullMultiple256);
    o.U8(static_cast<uint8_t>(count));
  } else {
    o.Record(RecordType::ObjectNullMultiple);
    o.I32(static_cast<int32_t>(count));
  }
}

}  // namespace

bool Writer::Write(const Graph& graph, uint32_t root, std::vector<uint8_t>& out, std::string& error) {
  const Schema& schema = graph.GetSchema();
  Output o(out);
  auto fail = [&](std::string message) {
    o.Finish(false);
    error = std::move(message);
    return false;
  };
  if (root >= graph.NodeCount()) return fail("root object " + std::to_string(root) + " is not in the graph");
  // An id per record: graphs of two billion records are not supported.
  if (graph.NodeCount() > static_cast<uint32_t>(std::numeric_limits<int32_t>::max() / 4)) {
    return fail("graph too large");
  }

  // Checked before anything is written, because classHeader later uses these indexes unchecked to
  // look up names and metadata ids. Int32 members don't use theirs.
  for (uint32_t c = 0; c < schema.ClassCount(); ++c) {
    for (const MemberDef& m : schema.Class(c).members) {
      if (m.kind != MemberKind::Int32 && m.classIndex >= schema.ClassCount()) {
        return fail("member " + schema.Class(c).name + "." + m.name + " names a class outside the schema");
      }
    }
  }

  // Ids belong to one stream, so the tables left by an earlier call are reset to 0, meaning not
  // yet taken.
  _ids.assign(graph.NodeCount(), 0);
  _metadataIds.assign(schema.ClassCount(), 0);
  _queue.clear();
  int32_t counter = 0;
  int32_t libraryId = 0;

  auto reference = [&](uint32_t object) {
    // The id is taken and the object queued in one step, before its record exists. That keeps each
    // object to one record and lets cycles end, since a repeated reference only writes the known
    // id.
    if (_ids[object] == 0) {
      _ids[object] = ++counter;
      _queue.push_back(object);
    }
    o.Record(RecordType::MemberReference);
    o.I32(_ids[object]);
  };
  auto library = [&] {
    if (libraryId != 0) return;
    // The root already holds 1, so the library gets 2 and the next id taken is 3.
    libraryId = ++counter;
    o.Record(RecordType::BinaryLibrary);
    o.I32(libraryId);
    o.String(schema.LibraryName());
  };
  // ClassWithMembersAndTypes up to and including the LibraryId, or a ClassWithId.
  auto classHeader = [&](uint32_t classIndex, int32_t id) {
    const ClassDef& def = schema.Class(classIndex);
    // The stored id may be negative, so the test is against 0. If an enum's first value has id -3,
    // its next one, say -4, names -3 as its metadata.
    if (_metadataIds[classIndex] != 0) {
      o.Record(RecordType::ClassWithId);
      o.I32(id);
      o.I32(_metadataIds[classIndex]);
      return;
    }
    _metadataIds[classIndex] = id;
    o.Record(RecordType::ClassWithMembersAndTypes);
    o.I32(id);
    o.String(def.name);
    o.I32(static_cast<int32_t>(def.members.size()));
    for (const MemberDef& m : def.members) o.String(m.name);
    // The format groups this data by kind: all names, then all type bytes, then the extra type
    // details, hence separate passes over the same members in the same order.
    for (const MemberDef& m : def.members) {
      o.U8(static_cast<uint8_t>(m.kind == MemberKind::Int32 ? BinaryType::Primitive : BinaryType::Class));
    }
    for (const MemberDef& m : def.members) {
      if (m.kind == MemberKind::Int32) {
        o.U8(static_cast<uint8_t>(PrimitiveType::Int32));
        continue;
      }
      const std::string& target = schema.Class(m.classIndex).name;
      if (m.kind == MemberKind::Array) {
        // The prefix must count the two bytes of the suffix, so an item class named "Item" gets
        // length 6.
        o.Length(target.size() + 2);
        o.Bytes(target);
        o.Bytes("[]");
      } else {
        o.String(target);
      }
      o.I32(libraryId);
    }
    o.I32(libraryId);
  };

  // Taken ahead of the header, which has to state the root's id.
  _ids[root] = ++counter;
  _queue.push_back(root);
  o.Record(RecordType::SerializedStreamHeader);
  o.I32(_ids[root]);
  o.I32(-1);  // HeaderId
  o.I32(1);   // MajorVersion
  o.I32(0);   // MinorVersion

  // Indexed, because reference() appends to the queue during the loop and may reallocate it.
  for (size_t head = 0; head < _queue.size(); ++head) {
    const uint32_t index = _queue[head];
    const Graph::Node& node = graph.GetNode(index);
    const std::span<const Value> values = graph.Values(node);
    if (node.classIndex >= schema.ClassCount()) return fail("object " + std::to_string(index) + " has no class");
    const ClassDef& def = schema.Class(node.classIndex);
    // Must come before the record starts, since that record carries the library's id and another
    // record cannot be put inside its fields.
    library();

    if (node.isArray) {
      o.Record(RecordType::BinaryArray);
      o.I32(_ids[index]);
      o.U8(static_cast<uint8_t>(BinaryArrayType::Single));
      o.I32(1);  // rank
      o.I32(static_cast<int32_t>(values.size()));
      o.U8(static_cast<uint8_t>(BinaryType::Class));
      o.String(def.name);
      o.I32(libraryId);
      // Nulls are held back until a non-null item or the end shows how long the run is. Items A,
      // null, null, B give a reference, a run of 2 and a reference.
      uint32_t nulls = 0;
      for (const Value& v : values) {
        if (v.kind == Value::Kind::Null) {
          ++nulls;
          continue;
        }
        if (v.kind != Value::Kind::Object || v.object >= graph.NodeCount() || graph.GetNode(v.object).isArray ||
            graph.GetNode(v.object).classIndex != node.classIndex) {
          return fail("an item of the " + def.name + "[] array (object " + std::to_string(index) + ") is not a " + def.name +
                      " record");
        }
        NullRun(o, nulls);
        nulls = 0;
        reference(v.object);
      }
      NullRun(o, nulls);
      continue;
    }

    classHeader(node.classIndex, _ids[index]);
    for (size_t i = 0; i < def.members.size(); ++i) {
      const MemberDef& m = def.members[i];
      const Value& v = values[i];
      auto wrong = [&] {
        return fail("member " + def.name + "." + m.name + " (object " + std::to_string(index) +
                    ") holds the wrong kind of value");
      };
      switch (m.kind) {
        case MemberKind::Int32:
          if (v.kind != Value::Kind::Int32) return wrong();
          o.I32(v.number);
          break;
        case MemberKind::Enum:
          if (v.kind != Value::Kind::Int32) return wrong();
          // The negated id still uses up a counter value: after -5 the next new reference gets 6.
          classHeader(m.classIndex, -(++counter));
          o.I32(v.number);
          break;
        case MemberKind::Object:
        case MemberKind::Array: {
          if (v.kind == Value::Kind::Null) {
            o.Record(RecordType::ObjectNull);
            break;
          }
          if (v.kind != Value::Kind::Object || v.object >= graph.NodeCount()) return wrong();
          const Graph::Node& target = graph.GetNode(v.object);
          // For an array node classIndex is the item class, so both the array flag and the class
          // must agree with the member.
          if (target.isArray != (m.kind == MemberKind::Array) || target.classIndex != m.classIndex) return wrong();
          reference(v.object);
          break;
        }
      }
    }
  }
  o.Record(RecordType::MessageEnd);
  o.Finish(true);
  return true;
}

}  // namespace engine::nrbf
