/*
 * Parses a binary object stream from a byte span into a flat Document: tables of objects, classes,
 * members and values that name each other by index. Run() checks the header and loops over
 * top-level records; class and array records recurse through RecordValue() and ObjectRecord() for
 * what is nested in them. References are stored as raw ids during that pass and turned into object
 * indices by Resolve() at the end, which also refuses cycles. Names and text are views into the
 * input, so the input must outlive the Document. The first error sets the message and unwinds
 * through false returns.
 */
#include "engine/serialization/nrbf/Reader.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>
#include <string_view>
#include <utility>

namespace engine::nrbf {

// An id that no BinaryLibrary record defined gives an empty view, not an error.
std::string_view Document::LibraryName(int32_t libraryId) const {
  uint32_t i = _libraryIds.Find(libraryId);
  return i == IdTable::kNone ? std::string_view() : _libraryNames[i];
}

// Linear search that pairs the class's member list with the object's values by position; the first
// match wins. Null means no such member or not a class record. The pointer goes into the
// document's value table, so it does not survive another read into the same document.
const ReadValue* Document::FindMember(const ReadObject& o, std::string_view name) const {
  if (o.kind != ObjectKind::Class) return nullptr;
  std::span<const MemberInfo> members = Members(Class(o));
  std::span<const ReadValue> values = Values(o);
  for (size_t i = 0; i < members.size() && i < values.size(); ++i) {
    if (members[i].name == name) return &values[i];
  }
  return nullptr;
}

namespace {

// True for the records that define an object with an id of its own. Run() and RecordValue() use it
// to decide what may go to ObjectRecord(), whose default case treats whatever is not a string or
// an array as a class record.
bool IsObjectRecord(uint8_t t) {
  switch (static_cast<RecordType>(t)) {
    case RecordType::ClassWithId:
    case RecordType::SystemClassWithMembers:
    case RecordType::ClassWithMembers:
    case RecordType::SystemClassWithMembersAndTypes:
    case RecordType::ClassWithMembersAndTypes:
    case RecordType::BinaryObjectString:
    case RecordType::BinaryArray:
    case RecordType::ArraySinglePrimitive:
    case RecordType::ArraySingleObject:
    case RecordType::ArraySingleString:
      return true;
    default:
      return false;
  }
}

// Bytes a primitive value takes at least (Char and Decimal vary).
size_t MinPrimitiveSize(PrimitiveType t) {
  switch (t) {
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16:
      return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single:
      return 4;
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::Double:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime:
      return 8;
    // One-byte types, and the lower bound for Char and Decimal. It is never 0, so callers may
    // divide by it.
    default:
      return 1;
  }
}

// Assembles the bytes low first, so the result depends on neither the host's byte order nor the
// alignment of p. The caller must have checked that four bytes are there.
uint32_t LoadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// A primitive type that a value can have (not None, 4, Null or String).
bool IsValuePrimitive(uint8_t p) { return p >= 1 && p <= 16 && p != 4; }

// Falls back to the number for bytes that match no known record type, so messages stay useful on
// garbage input.
std::string RecordName(uint8_t t) {
  std::string_view n = ToString(static_cast<RecordType>(t));
  if (n != "unknown") return std::string(n);
  return "unknown record type " + std::to_string(t);
}

}  // namespace

// The state of one pass over one stream. Parse methods return false once the error is set, and
// callers must return at once: counters such as _depth and _owed are not put right on every
// failure path.
class ReaderImpl {
 public:
  ReaderImpl(std::span<const uint8_t> data, Document& doc, std::string& error, const Schema* hints)
      : _data(data), _doc(doc), _error(error), _hints(hints) {}

  bool Run();

 private:
  // Every advance of _pos is preceded by a bounds check, so _pos never passes the end and this
  // subtraction cannot wrap.
  size_t Remaining() const { return _data.size() - _pos; }

  // Returns false so that a caller can report and leave in one statement. `at` is the offset of
  // the offending field, usually saved before reading it, because _pos has moved on by then.
  bool Fail(size_t at, std::string message) {
    _error = std::move(message) + " (at byte " + std::to_string(at) + ")";
    return false;
  }
  bool Truncated() {
    if (_recordType < 0) return Fail(_pos, "the stream ends early");
    return Fail(_pos, "the stream ends inside the " + RecordName(static_cast<uint8_t>(_recordType)) +
                          " record that starts at byte " + std::to_string(_recordStart));
  }

  bool U8(uint8_t& v) {
    if (Remaining() < 1) return Truncated();
    v = _data[_pos++];
    return true;
  }
  bool I32(int32_t& v) {
    if (Remaining() < 4) return Truncated();
    v = static_cast<int32_t>(LoadU32(_data.data() + _pos));
    _pos += 4;
    return true;
  }
  // A count that must be >= 0 and, at `bytesEach` bytes per element, fit in what remains.
  bool Count(int32_t& v, size_t bytesEach, const char* what) {
    // Dividing what remains, instead of multiplying the count, avoids overflow: with 10 bytes left
    // and 4 bytes each, 10 / 4 = 2, so a count of 3 is refused. `bytesEach` must not be 0.
    size_t at = _pos;
    if (!I32(v)) return false;
    if (v < 0) return Fail(at, std::string(what) + " " + std::to_string(v) + " is negative");
    if (static_cast<size_t>(v) > Remaining() / bytesEach) {
      return Fail(at, std::string(what) + " " + std::to_string(v) + " is impossible: only " + std::to_string(Remaining()) +
                          " bytes remain");
    }
    return true;
  }
  // LengthPrefixedString (2.1.1.6).
  bool String(std::string_view& s) {
    // The common case inline: a one-byte prefix and the bytes are there.
    if (_pos < _data.size() && _data[_pos] < 0x80 && _data[_pos] < _data.size() - _pos) {
      // The strict comparison above accounts for the prefix byte: a length of 3 needs 4 bytes from
      // _pos. A string that does not fit falls through to LongString(), which reports it.
      const size_t length = _data[_pos];
      s = std::string_view(reinterpret_cast<const char*>(_data.data() + _pos + 1), length);
      _pos += 1 + length;
      return true;
    }
    return LongString(s);
  }
  // The length comes in groups of 7 bits, lowest first, with the top bit of a byte meaning that
  // another follows. For example AC 02 is 0x2C + (2 << 7) = 44 + 256 = 300.
  bool LongString(std::string_view& s) {
    size_t at = _pos;
    uint32_t length = 0;
    for (int i = 0;; ++i) {
      uint8_t b = 0;
      if (!U8(b)) return false;
      // The fifth byte supplies bits 28 to 30, so only its low three bits may be set. This also
      // refuses a continuation bit there, which ends the loop after five bytes at most.
      if (i == 4 && b > 0x07) return Fail(at, "a string length prefix is larger than 2^31 - 1");
      length |= static_cast<uint32_t>(b & 0x7f) << (7 * i);
      if ((b & 0x80) == 0) break;
    }
    if (length > Remaining()) {
      return Fail(at, "a string of " + std::to_string(length) + " bytes does not fit in the " + std::to_string(Remaining()) +
                          " bytes that remain");
    }
    s = std::string_view(reinterpret_cast<const char*>(_data.data() + _pos), length);
    _pos += length;
    return true;
  }

  bool Primitive(PrimitiveType t, ReadValue& v) {
    // The common case inline: an Int32 that is there.
    if (t == PrimitiveType::Int32 && Remaining() >= 4) {
      // Sets every field the general path would, because value slots are reused between reads and
      // may hold old data. The bits are zero-extended: -1 is stored as 0xFFFFFFFF and must be cast
      // back to int32_t.
      v.kind = ValueKind::Primitive;
      v.primitive = t;
      v.index = 0;
      v.bits = LoadU32(_data.data() + _pos);
      v.text = {};
      _pos += 4;
      return true;
    }
    return OtherPrimitive(t, v);
  }
  bool OtherPrimitive(PrimitiveType t, ReadValue& v);
  // Takes `n` value slots in the document (each is written before the record is done);
  // returns the index of the first.
  uint32_t NewValues(uint32_t n) {
    // The vector's size is the storage ever made and _valueCount the part in use, so slots handed
    // out may hold values of an earlier read. Growth at least doubles: from size 0, a request for
    // 5 makes max(0, 0 + 5 + 64) = 69 slots. It invalidates pointers and references into the
    // table.
    std::vector<ReadValue>& values = _doc._values;
    const uint32_t first = _doc._valueCount;
    if (values.size() - first < n) values.resize(std::max<size_t>(values.size() * 2, size_t{first} + n + 64));
    _doc._valueCount = first + n;
    return first;
  }
  bool Library();
  [[gnu::always_inline]] bool ObjectRecord(uint32_t& index);
  bool ClassRecord(uint8_t type, uint32_t& index);
  bool ClassMetadata(RecordType rt, uint32_t& classIndex);
  bool ClassValues(size_t at, int32_t id, uint8_t type, uint32_t classIndex, uint32_t& index);
  [[gnu::cold]] bool UnknownMetadata(size_t at, int32_t metadataId);
  [[gnu::cold]] bool TooManyMembers(size_t at, uint32_t classIndex);
  bool ArrayRecord(uint8_t type, uint32_t& index);
  bool MemberTypes(uint32_t firstMember, uint32_t count);
  bool TypeInfo(BinaryType type, PrimitiveType& primitive, std::string_view& typeName, int32_t& libraryId);
  bool KnownLibrary(size_t at, int32_t libraryId);
  bool TypesFromSchema(size_t at, ClassInfo& c);
  // Reads a record in a member or item position into vec[slot] (written only once any nested
  // records are read, as they may grow the vectors).
  bool RecordValue(std::vector<ReadValue>& vec, size_t slot, bool inArray);
  bool Items(uint32_t objectIndex, int32_t length, BinaryType itemType, PrimitiveType itemPrimitive);
  // A new object with that id; IdTable::kNone (with the error set) for an id that is 0 or taken.
  uint32_t NewObject(size_t at, int32_t id, ObjectKind kind, uint8_t record) {
    // The index is the object's place in record start order, which Resolve() relies on. Callers
    // must therefore create an object before reading anything nested in it.
    const auto index = static_cast<uint32_t>(_doc._objects.size());
    // Only positive ids can be referred to (records nested in place, such as enum values, take
    // negative ones), so only they go in the table.
    if (id == 0) return BadId(at, id);
    if (id > 0 && !_doc._objectIds.Insert(id, index)) return BadId(at, id);
    // This reference lasts only until the next object is added; callers keep the index instead.
    ReadObject& o = _doc._objects.emplace_back();
    o.id = id;
    o.kind = kind;
    o.record = static_cast<RecordType>(record);
    return index;
  }
  // Returns kNone so that NewObject() can pass it straight on as its own result.
  [[gnu::cold]] uint32_t BadId(size_t at, int32_t id) {
    Fail(at, id == 0 ? std::string("object id 0 is not valid") : "object id " + std::to_string(id) + " is defined twice");
    return IdTable::kNone;
  }
  bool Resolve();

  std::span<const uint8_t> _data;
  Document& _doc;
  std::string& _error;
  const Schema* _hints;
  size_t _pos = 0;
  // The number of object records open now. It bounds the recursion and also picks the scratch
  // vector that Items() uses.
  int _depth = 0;
  // Member values that records being read still owe. Each takes at least one byte, so a new
  // record's members must fit in what remains after them: no stream reserves more value
  // slots than it has bytes.
  size_t _owed = 0;
  int _recordType = -1;  // the innermost record being read, for messages
  size_t _recordStart = 0;
};

// Resets the document, parses every record up to MessageEnd, then resolves references and the
// root. On failure the document is left partly filled and must not be used.
bool ReaderImpl::Run() {
  Document& d = _doc;
  d._root = 0;
  d._objects.clear();
  // Only the count is reset; the value slots stay allocated, which lets a reused document skip
  // most allocation.
  d._valueCount = 0;
  d._references.clear();
  d._classes.clear();
  d._members.clear();
  d._libraryNames.clear();
  d._objectIds.Clear();
  d._metadataIds.Clear();
  d._libraryIds.Clear();
  // Items() indexes this by _depth, which reaches kMaxNesting inside the innermost record allowed,
  // hence one more entry. It is sized before parsing because Items() holds a reference to an entry
  // while nested records are read.
  if (d._pending.size() < static_cast<size_t>(kMaxNesting + 1)) d._pending.resize(kMaxNesting + 1);

  if (_data.empty()) return Fail(0, "the stream is empty");
  if (_data[0] != static_cast<uint8_t>(RecordType::SerializedStreamHeader)) {
    return Fail(0, "the stream does not start with a SerializationHeader record (found " + RecordName(_data[0]) + ")");
  }
  _recordType = _data[0];
  _recordStart = 0;
  _pos = 1;
  // headerId is read to step over it and is not checked.
  int32_t rootId = 0, headerId = 0, major = 0, minor = 0;
  if (!I32(rootId) || !I32(headerId) || !I32(major) || !I32(minor)) return false;
  if (major != 1 || minor != 0) {
    // The major version starts at byte 9: one byte of record type, then four each for the root id
    // and the header id.
    return Fail(9, "format version " + std::to_string(major) + "." + std::to_string(minor) + " is not 1.0");
  }

  for (;;) {
    // Between records there is no current one, so a truncation message must not name the last one
    // finished.
    _recordType = -1;
    const size_t at = _pos;
    if (Remaining() == 0) return Fail(at, "the stream ends before its MessageEnd record");
    // Only a peek: Library() and ObjectRecord() consume the type byte themselves.
    const uint8_t t = _data[_pos];
    if (t == static_cast<uint8_t>(RecordType::MessageEnd)) {
      ++_pos;
      break;
    }
    if (t == static_cast<uint8_t>(RecordType::BinaryLibrary)) {
      if (!Library()) return false;
      continue;
    }
    if (IsObjectRecord(t)) {
      uint32_t index = 0;
      if (!ObjectRecord(index)) return false;
      continue;
    }
    // Whatever gets here is an error; the cases differ only in the message.
    switch (static_cast<RecordType>(t)) {
      case RecordType::SerializedStreamHeader:
        return Fail(at, "a second SerializationHeader record");
      case RecordType::MethodCall:
      case RecordType::MethodReturn:
        return Fail(at, "a remoting " + RecordName(t) + " record is not allowed in an object stream");
      case RecordType::MemberReference:
      case RecordType::ObjectNull:
      case RecordType::ObjectNullMultiple256:
      case RecordType::ObjectNullMultiple:
      case RecordType::MemberPrimitiveTyped:
        return Fail(at, RecordName(t) + " record outside any class or array record");
      default:
        return Fail(at, RecordName(t) + " where a record should start");
    }
  }
  // MessageEnd must be the last byte, so data appended to a valid stream makes the read fail.
  if (_pos != _data.size()) {
    return Fail(_pos, std::to_string(_data.size() - _pos) + " trailing byte(s) after the MessageEnd record");
  }
  // This has to wait until all records are read, since a reference may name an object defined
  // later in the stream.
  if (!Resolve()) return false;
  // The table holds positive ids only, so a root id of 0 or below is reported as missing too.
  uint32_t root = d._objectIds.Find(rootId);
  if (root == IdTable::kNone) {
    return Fail(1, "the root object " + std::to_string(rootId) + " named by the header is not in the stream");
  }
  d._root = root;
  return true;
}

// Leaves _recordType and _recordStart pointing at the library record. Run() resets the type on its
// next turn, while RecordValue(), which is inside another record, saves and restores both.
bool ReaderImpl::Library() {
  const size_t at = _pos;
  _recordType = _data[_pos++];
  _recordStart = at;
  int32_t id = 0;
  std::string_view name;
  if (!I32(id) || !String(name)) return false;
  // The id maps to the slot the name is about to take, so the insert must come before the
  // push_back.
  if (!_doc._libraryIds.Insert(id, static_cast<uint32_t>(_doc._libraryNames.size()))) {
    return Fail(at, "library id " + std::to_string(id) + " is defined twice");
  }
  _doc._libraryNames.push_back(name);
  return true;
}

// The definition has to come earlier in the stream, which is why this can be checked on the spot
// and not in Resolve().
bool ReaderImpl::KnownLibrary(size_t at, int32_t libraryId) {
  if (_doc._libraryIds.Find(libraryId) != IdTable::kNone) return true;
  return Fail(at, "library id " + std::to_string(libraryId) + " is used before any BinaryLibrary record defines it");
}

bool ReaderImpl::OtherPrimitive(PrimitiveType t, ReadValue& v) {
  const size_t at = _pos;
  // Clears what an earlier use of the slot may have left, since the branches below fill either the
  // text or the bits.
  v = ReadValue{};
  v.kind = ValueKind::Primitive;
  v.primitive = t;
  if (!IsValuePrimitive(static_cast<uint8_t>(t))) {
    return Fail(at, "primitive type " + std::to_string(static_cast<int>(t)) + " cannot hold a value");
  }
  // A Decimal is a string in the stream; it is kept as text and its digits are not checked here.
  if (t == PrimitiveType::Decimal) return String(v.text);
  if (t == PrimitiveType::Char) {
    // One character in UTF-8.
    uint8_t lead = 0;
    if (!U8(lead)) return false;
    // The lead byte's high bits give the number of bytes that follow; -1 marks a stray
    // continuation byte or a pattern that starts no character.
    int extra = lead < 0x80 ? 0 : (lead & 0xe0) == 0xc0 ? 1 : (lead & 0xf0) == 0xe0 ? 2 : (lead & 0xf8) == 0xf0 ? 3 : -1;
    if (extra < 0) return Fail(at, "a Char value is not valid UTF-8");
    // The mask keeps the lead's payload: 0x1f, 0x0f or 0x07 for 1, 2 or 3 further bytes. For C3 A9
    // that leaves 3, and the loop gives (3 << 6) | 0x29 = 0xE9.
    uint32_t cp = extra == 0 ? lead : lead & (0x3fu >> extra);
    for (int i = 0; i < extra; ++i) {
      uint8_t b = 0;
      if (!U8(b)) return false;
      if ((b & 0xc0) != 0x80) return Fail(at, "a Char value is not valid UTF-8");
      cp = (cp << 6) | (b & 0x3f);
    }
    v.bits = cp;
    return true;
  }
  // Exact here, not just a minimum, as Char and Decimal have returned already.
  const size_t n = MinPrimitiveSize(t);
  if (Remaining() < n) return Truncated();
  const uint8_t* p = _data.data() + _pos;
  uint64_t bits = 0;
  // The raw little-endian bits are kept zero-extended whatever the type, so readers must
  // reinterpret them: an Int16 of -2 arrives as FE FF and is stored as 65534, and a Double is
  // stored as its bit pattern.
  switch (n) {
    case 1:
      bits = p[0];
      break;
    case 2:
      bits = static_cast<uint64_t>(p[0]) | static_cast<uint64_t>(p[1]) << 8;
      break;
    case 4:
      bits = LoadU32(p);
      break;
    default:
      bits = static_cast<uint64_t>(LoadU32(p)) | static_cast<uint64_t>(LoadU32(p + 4)) << 32;
      break;
  }
  _pos += n;
  v.bits = bits;
  return true;
}

// Reads one record that defines an object, at top level or nested, and gives its index. The caller
// must have peeked a type that IsObjectRecord() accepts. The enclosing record's type and start are
// saved and put back, so that later messages name the right record.
inline bool ReaderImpl::ObjectRecord(uint32_t& index) {
  const int savedType = _recordType;
  const size_t savedStart = _recordStart;
  const size_t at = _pos;
  // Checked before anything is changed, so this early return has nothing to undo. It bounds the
  // recursion, and with it the stack, whatever the input holds.
  if (_depth >= kMaxNesting) {
    return Fail(at, "records are nested more than " + std::to_string(kMaxNesting) + " levels deep");
  }
  ++_depth;
  const uint8_t t = _data[_pos++];
  _recordType = t;
  // ClassRecord() and ArrayRecord() take their error offset from this, since the type byte is
  // already consumed when they run.
  _recordStart = at;
  bool ok = false;
  switch (static_cast<RecordType>(t)) {
    // A string nests nothing, so it can be read in full before its object is created.
    case RecordType::BinaryObjectString: {
      int32_t id = 0;
      std::string_view text;
      ok = I32(id) && String(text);
      if (ok) {
        index = NewObject(at, id, ObjectKind::String, t);
        ok = index != IdTable::kNone;
        if (ok) _doc._objects[index].text = text;
      }
      break;
    }
    case RecordType::BinaryArray:
    case RecordType::ArraySinglePrimitive:
    case RecordType::ArraySingleObject:
    case RecordType::ArraySingleString:
      ok = ArrayRecord(t, index);
      break;
    default:
      ok = ClassRecord(t, index);
      break;
  }
  --_depth;
  _recordType = savedType;
  _recordStart = savedStart;
  return ok;
}

// Reads the extra data that follows a type byte: a primitive type, a class name, or a class name
// and library id. The other types have none and leave the outputs as they were, so callers must
// pass in defaults.
bool ReaderImpl::TypeInfo(BinaryType type, PrimitiveType& primitive, std::string_view& typeName, int32_t& libraryId) {
  const size_t at = _pos;
  switch (type) {
    case BinaryType::Primitive:
    case BinaryType::PrimitiveArray: {
      uint8_t p = 0;
      if (!U8(p)) return false;
      if (!IsValuePrimitive(p)) return Fail(at, "primitive type " + std::to_string(p) + " is not valid here");
      primitive = static_cast<PrimitiveType>(p);
      return true;
    }
    case BinaryType::SystemClass:
      return String(typeName);
    case BinaryType::Class:
      if (!String(typeName)) return false;
      {
        const size_t libAt = _pos;
        return I32(libraryId) && KnownLibrary(libAt, libraryId);
      }
    default:
      return true;
  }
}

bool ReaderImpl::MemberTypes(uint32_t firstMember, uint32_t count) {
  // Two passes, because the stream lists the type bytes of all members first and only then the
  // extra data of those that have any. For a Primitive and a Class member the order is type, type,
  // primitive type, class name, library id.
  for (uint32_t i = 0; i < count; ++i) {
    const size_t at = _pos;
    uint8_t b = 0;
    if (!U8(b)) return false;
    if (b > static_cast<uint8_t>(BinaryType::PrimitiveArray)) {
      return Fail(at, "member type " + std::to_string(b) + " is not a BinaryType");
    }
    _doc._members[firstMember + i].type = static_cast<BinaryType>(b);
  }
  for (uint32_t i = 0; i < count; ++i) {
    // Nothing in this loop adds members, so the reference holds while TypeInfo() fills it.
    MemberInfo& m = _doc._members[firstMember + i];
    if (!TypeInfo(m.type, m.primitive, m.typeName, m.libraryId)) return false;
  }
  return true;
}

// Fills in member types for the two record kinds that carry names only. Members are matched by
// name, so their order may differ from the schema's, and one unknown name fails the read.
// ClassMetadata() must have read the library id before this, as it is copied to the members.
bool ReaderImpl::TypesFromSchema(size_t at, ClassInfo& c) {
  const std::string cls(c.name);
  if (_hints == nullptr) {
    return Fail(at, "the record of class " + cls + " leaves out its member types and no schema gives them");
  }
  const ClassDef* def = _hints->FindClass(c.name);
  if (def == nullptr) {
    return Fail(at, "the record of class " + cls + " leaves out its member types and the schema does not know " + "the class");
  }
  c.typesFromSchema = true;
  for (uint32_t i = 0; i < c.memberCount; ++i) {
    MemberInfo& m = _doc._members[c.firstMember + i];
    const MemberDef* found = nullptr;
    for (const MemberDef& md : def->members) {
      if (md.name == m.name) found = &md;
    }
    if (found == nullptr) {
      return Fail(at, "class " + cls + " has a member " + std::string(m.name) + " that the schema does not know");
    }
    if (found->kind == MemberKind::Int32) {
      m.type = BinaryType::Primitive;
      m.primitive = PrimitiveType::Int32;
    } else {
      // ClassValues() only asks whether a member is Primitive; any other type makes it read a
      // nested record, whatever its kind. Class therefore serves enums, objects and arrays alike.
      m.type = BinaryType::Class;
      m.libraryId = c.libraryId;
      // Arrays keep an empty type name, as classIndex would not name the array's own type. The
      // name set here comes from the schema and not from the input.
      if (found->classIndex < _hints->ClassCount() && found->kind != MemberKind::Array) {
        m.typeName = _hints->Class(found->classIndex).name;
      }
    }
  }
  return true;
}

bool ReaderImpl::ClassRecord(uint8_t type, uint32_t& index) {
  const size_t at = _recordStart;
  const RecordType rt = static_cast<RecordType>(type);
  int32_t id = 0;
  if (!I32(id)) return false;
  uint32_t classIndex = 0;
  // The short form: it names the id of an earlier class record and reuses that record's class, so
  // names and types are not repeated in the stream.
  if (rt == RecordType::ClassWithId) {
    const size_t metaAt = _pos;
    int32_t metadataId = 0;
    if (!I32(metadataId)) return false;
    classIndex = _doc._metadataIds.Find(metadataId);
    if (classIndex == IdTable::kNone) return UnknownMetadata(metaAt, metadataId);
  } else if (!ClassMetadata(rt, classIndex)) {
    return false;
  }
  return ClassValues(at, id, type, classIndex, index);
}

bool ReaderImpl::UnknownMetadata(size_t at, int32_t metadataId) {
  return Fail(at,
              "ClassWithId names metadata of object " + std::to_string(metadataId) + ", which no earlier class record defines");
}

bool ReaderImpl::ClassMetadata(RecordType rt, uint32_t& classIndex) {
  const size_t at = _recordStart;
  ClassInfo c;
  int32_t memberCount = 0;
  // Each member name takes at least its one-byte length prefix, so a count larger than the bytes
  // left is impossible. This bounds the resize below.
  if (!String(c.name) || !Count(memberCount, 1, "member count")) return false;
  c.firstMember = static_cast<uint32_t>(_doc._members.size());
  c.memberCount = static_cast<uint32_t>(memberCount);
  c.isSystem = rt == RecordType::SystemClassWithMembers || rt == RecordType::SystemClassWithMembersAndTypes;
  _doc._members.resize(_doc._members.size() + c.memberCount);
  for (uint32_t i = 0; i < c.memberCount; ++i) {
    if (!String(_doc._members[c.firstMember + i].name)) return false;
  }
  const bool typed = rt == RecordType::ClassWithMembersAndTypes || rt == RecordType::SystemClassWithMembersAndTypes;
  if (typed && !MemberTypes(c.firstMember, c.memberCount)) return false;
  // System classes have no library id in the stream; the field keeps its default.
  if (!c.isSystem) {
    const size_t libAt = _pos;
    if (!I32(c.libraryId) || !KnownLibrary(libAt, c.libraryId)) return false;
  }
  if (!typed && !TypesFromSchema(at, c)) return false;
  // The class is added only once it is complete, so a class index always leads to a full set of
  // member types.
  classIndex = static_cast<uint32_t>(_doc._classes.size());
  _doc._classes.push_back(c);
  return true;
}

// Creates the object, reserves one slot per member and reads the members in order. The object must
// exist before its members are read, so that nested records get higher numbers.
bool ReaderImpl::ClassValues(size_t at, int32_t id, uint8_t type, uint32_t classIndex, uint32_t& index) {
  const RecordType rt = static_cast<RecordType>(type);
  index = NewObject(at, id, ObjectKind::Class, type);
  if (index == IdTable::kNone) return false;
  // Later ClassWithId records name this record's id for its metadata. (Positive ids are
  // unique already; this catches a negative id given twice.)
  if (rt != RecordType::ClassWithId && !_doc._metadataIds.Insert(id, classIndex)) {
    BadId(at, id);
    return false;
  }
  _doc._objects[index].classIndex = classIndex;

  // The member count is known, so the values take their slots now; records nested inside
  // take theirs after them.
  const uint32_t firstMember = _doc._classes[classIndex].firstMember;
  const uint32_t memberCount = _doc._classes[classIndex].memberCount;
  // Enclosing records still need a byte for each member they have not read. With 100 bytes left
  // and 30 owed, a record here may have at most 70 members. Without this, nested records could
  // each claim the same bytes and reserve far more slots than the input justifies.
  const size_t room = Remaining() > _owed ? Remaining() - _owed : 0;
  if (memberCount > room) return TooManyMembers(at, classIndex);
  _owed += memberCount;
  const uint32_t first = NewValues(memberCount);
  // An index, not a pointer, since nested records can move the value table.
  _doc._objects[index].firstValue = first;
  _doc._objects[index].valueCount = memberCount;
  // Records nested in the members may move both tables: the pointers are taken anew after each.
  ReadValue* values = _doc._values.data() + first;
  const MemberInfo* members = _doc._members.data() + firstMember;
  for (uint32_t i = 0; i < memberCount; ++i) {
    --_owed;  // this member's bytes are being read now
    // Needs no record type byte in the stream and nests nothing, so the pointers stay valid and
    // need not be taken again.
    if (members[i].type == BinaryType::Primitive) {
      if (!Primitive(members[i].primitive, values[i])) return false;
      continue;
    }
    if (!RecordValue(_doc._values, first + i, false)) return false;
    values = _doc._values.data() + first;
    members = _doc._members.data() + firstMember;
    // Notes the absolute slot and the owner for Resolve(), which needs the owner to tell forward
    // references from backward ones.
    if (values[i].kind == ValueKind::Reference) _doc._references.emplace_back(first + i, index);
  }
  return true;
}

bool ReaderImpl::TooManyMembers(size_t at, uint32_t classIndex) {
  const ClassInfo& c = _doc._classes[classIndex];
  return Fail(at, "a record of class " + std::string(c.name) + " with " + std::to_string(c.memberCount) +
                      " members cannot fit in the " + std::to_string(Remaining()) + " bytes that remain");
}

// Reads the header of any of the four array records into one common form, then leaves the items to
// Items().
bool ReaderImpl::ArrayRecord(uint8_t type, uint32_t& index) {
  const size_t at = _recordStart;
  const RecordType rt = static_cast<RecordType>(type);
  int32_t id = 0;
  if (!I32(id)) return false;
  int32_t length = 0;
  // These defaults already describe an ArraySingleObject, which is why that type has no branch
  // below.
  BinaryType itemType = BinaryType::Object;
  PrimitiveType itemPrimitive = PrimitiveType::None;
  std::string_view itemTypeName;
  int32_t itemLibraryId = 0;
  if (rt == RecordType::BinaryArray) {
    const size_t kindAt = _pos;
    uint8_t kind = 0;
    int32_t rank = 0;
    if (!U8(kind) || !I32(rank)) return false;
    if (kind > static_cast<uint8_t>(BinaryArrayType::RectangularOffset)) {
      return Fail(kindAt, "array type " + std::to_string(kind) + " is not a BinaryArrayType");
    }
    const auto arrayType = static_cast<BinaryArrayType>(kind);
    // A jagged array is accepted because its items are simply array objects of their own.
    // Requiring rank 1 means that exactly one length follows.
    if ((arrayType != BinaryArrayType::Single && arrayType != BinaryArrayType::Jagged) || rank != 1) {
      return Fail(kindAt, "only single-dimension arrays are supported (array type " + std::to_string(kind) + ", rank " +
                              std::to_string(rank) + ")");
    }
    const size_t lengthAt = _pos;
    if (!I32(length)) return false;
    // The length is not compared with the bytes left here: a run of nulls can cover many items in
    // a few bytes. Items() does that check for primitives.
    if (length < 0) return Fail(lengthAt, "array length " + std::to_string(length) + " is negative");
    const size_t typeAt = _pos;
    uint8_t b = 0;
    if (!U8(b)) return false;
    if (b > static_cast<uint8_t>(BinaryType::PrimitiveArray)) {
      return Fail(typeAt, "item type " + std::to_string(b) + " is not a BinaryType");
    }
    itemType = static_cast<BinaryType>(b);
    if (!TypeInfo(itemType, itemPrimitive, itemTypeName, itemLibraryId)) return false;
  } else {
    const size_t lengthAt = _pos;
    if (!I32(length)) return false;
    if (length < 0) return Fail(lengthAt, "array length " + std::to_string(length) + " is negative");
    if (rt == RecordType::ArraySinglePrimitive) {
      const size_t typeAt = _pos;
      uint8_t p = 0;
      if (!U8(p)) return false;
      if (!IsValuePrimitive(p)) return Fail(typeAt, "primitive type " + std::to_string(p) + " is not valid here");
      itemType = BinaryType::Primitive;
      itemPrimitive = static_cast<PrimitiveType>(p);
    } else if (rt == RecordType::ArraySingleString) {
      itemType = BinaryType::String;
    }
  }

  index = NewObject(at, id, ObjectKind::Array, type);
  if (index == IdTable::kNone) return false;
  // Used only up to the call below: nested records add objects and can move the table.
  ReadObject& o = _doc._objects[index];
  o.itemType = itemType;
  o.itemPrimitive = itemPrimitive;
  o.itemTypeName = itemTypeName;
  o.itemLibraryId = itemLibraryId;
  // The declared length. It can exceed valueCount, because a run of nulls takes a single value
  // slot.
  o.length = static_cast<uint32_t>(length);
  return Items(index, length, itemType, itemPrimitive);
}

// Primitive items are written straight to the document. Other items are gathered in a scratch
// vector first, because nested records take value slots while the items are being read and the
// array's own slots must end up contiguous.
bool ReaderImpl::Items(uint32_t objectIndex, int32_t length, BinaryType itemType, PrimitiveType itemPrimitive) {
  // Each nesting level has its own scratch vector, so an array nested in an item does not
  // overwrite the items gathered here.
  std::vector<ReadValue>& pending = _doc._pending[_depth];
  pending.clear();
  // References from here on belong to this array or to records nested in its items.
  const size_t firstReference = _doc._references.size();
  if (itemType == BinaryType::Primitive) {
    const size_t each = MinPrimitiveSize(itemPrimitive);
    if (static_cast<size_t>(length) > Remaining() / each) {
      return Fail(_pos, "an array of " + std::to_string(length) + " " + std::string(ToString(itemPrimitive)) +
                            " values does not fit in the " + std::to_string(Remaining()) + " bytes that remain");
    }
    // Primitives nest nothing: they go straight to their slots (the length check above bounds
    // them by the input).
    const uint32_t first = NewValues(static_cast<uint32_t>(length));
    _doc._objects[objectIndex].firstValue = first;
    _doc._objects[objectIndex].valueCount = static_cast<uint32_t>(length);
    for (int32_t i = 0; i < length; ++i) {
      if (!Primitive(itemPrimitive, _doc._values[first + static_cast<uint32_t>(i)])) return false;
    }
    return true;
  } else {
    // Each item record takes at least one byte, so the loop ends within the input, but runs
    // of nulls let a short stream declare a long array: items are kept run-length encoded.
    uint32_t left = static_cast<uint32_t>(length);
    // `left` counts items, not slots: a length of 1000 made of two objects and a run of 998 nulls
    // ends with three slots.
    while (left > 0) {
      const size_t at = _pos;
      const size_t slot = pending.size();
      pending.emplace_back();
      if (!RecordValue(pending, slot, true)) return false;
      const ReadValue& v = pending[slot];
      // Only a place in `pending` for now, as the final slots are not known until all items are
      // read.
      if (v.kind == ValueKind::Reference) _doc._references.emplace_back(static_cast<uint32_t>(slot), objectIndex);
      if (v.kind == ValueKind::NullRun) {
        // Also keeps the unsigned subtraction below from wrapping, which would let the loop run
        // on.
        if (v.index > left) {
          return Fail(at, "a run of " + std::to_string(v.index) + " nulls overruns the array's " + std::to_string(left) +
                              " remaining item(s)");
        }
        left -= v.index;
      } else {
        --left;
      }
    }
  }
  const auto count = static_cast<uint32_t>(pending.size());
  const uint32_t first = NewValues(count);
  // begin() is taken after NewValues(), which may have moved the table.
  std::copy(pending.begin(), pending.end(), _doc._values.begin() + first);
  ReadObject& o = _doc._objects[objectIndex];
  o.firstValue = first;
  o.valueCount = count;
  // References among the items were noted by their place in `pending` (those of records
  // nested in the items by their place in the document already).
  for (size_t r = firstReference; r < _doc._references.size(); ++r) {
    // With first = 40, an item noted at place 2 becomes slot 42. Testing the owner leaves nested
    // records' entries alone; shifting those again would make them point at the wrong values.
    if (_doc._references[r].second == objectIndex) _doc._references[r].first += first;
  }
  return true;
}

// Peeks at the type byte and handles nulls, references and typed primitives here, passing records
// that define objects to ObjectRecord(). The loop is there only because library records may come
// before the value; each other case returns.
bool ReaderImpl::RecordValue(std::vector<ReadValue>& vec, size_t slot, bool inArray) {
  for (;;) {
    const size_t at = _pos;
    if (Remaining() == 0) return Truncated();
    const uint8_t t = _data[_pos];
    switch (static_cast<RecordType>(t)) {
      case RecordType::BinaryLibrary: {
        // The library record is not part of the value, so the enclosing record's context is put
        // back after it.
        const int savedType = _recordType;
        const size_t savedStart = _recordStart;
        if (!Library()) return false;
        _recordType = savedType;
        _recordStart = savedStart;
        continue;
      }
      case RecordType::ObjectNull:
        ++_pos;
        vec[slot] = ReadValue{};
        return true;
      case RecordType::ObjectNullMultiple256:
      case RecordType::ObjectNullMultiple: {
        // Each class member has a slot of its own, so a run, which stands for several items in one
        // slot, only makes sense in an array.
        if (!inArray) return Fail(at, "a run of nulls (" + RecordName(t) + ") where a class member should be");
        ++_pos;
        int32_t count = 0;
        // The two records differ only in the width of the count: one byte or a full int32.
        if (t == static_cast<uint8_t>(RecordType::ObjectNullMultiple256)) {
          uint8_t c = 0;
          if (!U8(c)) return false;
          count = c;
        } else if (!I32(count)) {
          return false;
        }
        // An empty run would take a slot without standing for any item.
        if (count <= 0) return Fail(at, "a run of " + std::to_string(count) + " nulls");
        ReadValue& v = vec[slot];
        v = ReadValue{};
        v.kind = ValueKind::NullRun;
        v.index = static_cast<uint32_t>(count);
        return true;
      }
      case RecordType::MemberReference: {
        ++_pos;
        int32_t id = 0;
        if (!I32(id)) return false;
        if (id <= 0) return Fail(at, "a MemberReference to id " + std::to_string(id) + " (ids referred to are positive)");
        ReadValue& v = vec[slot];
        v = ReadValue{};
        v.kind = ValueKind::Reference;
        // The id is parked in the bits until Resolve() replaces it with an object index.
        v.bits = static_cast<uint32_t>(id);
        return true;
      }
      case RecordType::MemberPrimitiveTyped: {
        ++_pos;
        uint8_t p = 0;
        if (!U8(p)) return false;
        if (!IsValuePrimitive(p)) {
          return Fail(at + 1, "primitive type " + std::to_string(p) + " is not valid in a MemberPrimitiveTyped record");
        }
        // Primitives nest nothing, so the slot can be written directly.
        return Primitive(static_cast<PrimitiveType>(p), vec[slot]);
      }
      case RecordType::MessageEnd:
        return Fail(at, "MessageEnd inside an unfinished class or array record");
      default:
        break;
    }
    if (!IsObjectRecord(t)) {
      return Fail(at, RecordName(t) + " where a member value or array item should be");
    }
    uint32_t index = 0;
    if (!ObjectRecord(index)) return false;
    // Taken only now: reading the nested record may have grown the vector, so an earlier reference
    // could dangle.
    ReadValue& v = vec[slot];
    v = ReadValue{};
    v.kind = ValueKind::Object;
    v.index = index;
    return true;
  }
}

// Replaces each parked id with the index of its object, then makes sure that following object
// values can never loop. The walk is skipped when the numbering alone proves that.
bool ReaderImpl::Resolve() {
  Document& d = _doc;
  // Objects are numbered in the order their records start, so a record nested in place always
  // has a higher number than its owner. If every reference also points to a higher number the
  // graph is ordered and cannot have a cycle (the platform writer's streams are like that).
  bool ordered = true;
  const auto n = static_cast<uint32_t>(d._objects.size());
  for (const auto& [slot, owner] : d._references) {
    ReadValue& v = d._values[slot];
    const auto id = static_cast<int32_t>(static_cast<uint32_t>(v.bits));
    const uint32_t index = d._objectIds.Find(id);
    if (index == IdTable::kNone) {
      // Set directly instead of through Fail(), because the reference's offset in the stream was
      // not kept.
      _error = "a MemberReference names object " + std::to_string(id) + ", which is not in the stream";
      return false;
    }
    v.kind = ValueKind::Object;
    v.index = index;
    v.bits = 0;
    // Equality counts as well, as it is an object referring to itself. A backward reference need
    // not be a cycle: object 5 naming object 2 is fine unless 2 leads back to 5, so this only
    // calls for the walk.
    if (index <= owner) ordered = false;
  }
  if (ordered) return true;

  // Otherwise a depth-first walk over every object finds any cycle.
  d._marks.assign(n, 0);  // 0 unseen, 1 on the walk, 2 done
  for (uint32_t start = 0; start < n; ++start) {
    if (d._marks[start] != 0) continue;
    // An explicit stack, since a chain of references can be as long as the number of objects;
    // kMaxNesting limits nested records only.
    d._walk.clear();
    d._walk.emplace_back(start, 0u);
    d._marks[start] = 1;
    while (!d._walk.empty()) {
      auto& [object, next] = d._walk.back();
      const ReadObject& o = d._objects[object];
      // All values are handled, or there were none, so no cycle passes through this object.
      if (next >= o.valueCount) {
        d._marks[object] = 2;
        d._walk.pop_back();
        continue;
      }
      const ReadValue& v = d._values[o.firstValue + next];
      // Must come before the emplace_back below, which can move the stack and leave `object` and
      // `next` dangling.
      ++next;
      if (v.kind != ValueKind::Object) continue;
      // The target is on the current path, so it leads to itself: with 0 -> 1 -> 0, object 0 is
      // still marked 1 when object 1 is examined.
      if (d._marks[v.index] == 1) {
        _error = "object " + std::to_string(d._objects[v.index].id) + " refers back to itself through a cycle of references";
        return false;
      }
      // Objects marked 2 are skipped, so one shared by many owners is walked just once and the
      // cost stays linear in objects and values.
      if (d._marks[v.index] == 0) {
        d._marks[v.index] = 1;
        d._walk.emplace_back(v.index, 0u);
      }
    }
  }
  return true;
}

// The entry point. Exceptions from allocation or the library become a false return with a message.
// `memberTypes` may be null; then a class record that leaves out its member types fails the read.
bool Read(std::span<const uint8_t> data, Document& out, std::string& error, const Schema* memberTypes) {
  try {
    ReaderImpl reader(data, out, error, memberTypes);
    return reader.Run();
  } catch (const std::bad_alloc&) {
    error = "out of memory while reading the stream";
  } catch (const std::exception& e) {
    error = std::string("reading the stream failed: ") + e.what();
  } catch (...) {
    error = "reading the stream failed";
  }
  return false;
}

}  // namespace engine::nrbf
