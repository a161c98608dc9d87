/*
 * Converts a SaveData record to and from a binary object graph and JSON, and computes, prints and
 * parses the CRC-32 sums of save bytes. The three member name tables tie both forms together: a
 * name's position is the field number used by SaveInt, by the encoder's slots and by both readers.
 * Binary input is decoded into a scratch record and JSON into a local one, so the caller's record
 * changes only after the whole input has passed. A refused input yields false and a message that
 * says what was found.
 */
#include "game/data/SaveDataRecord.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <exception>
#include <utility>

#include "engine/platform/Log.h"
#include "engine/serialization/json/Reader.h"
#include "engine/serialization/json/Writer.h"
#include "engine/serialization/nrbf/Graph.h"
#include "engine/serialization/nrbf/Reader.h"
#include "engine/serialization/nrbf/Writer.h"

namespace game {

namespace {

using engine::json::Value;
using engine::nrbf::Document;
using engine::nrbf::MemberKind;
using engine::nrbf::ObjectKind;
using engine::nrbf::ReadObject;
using engine::nrbf::ReadValue;
using engine::nrbf::ValueKind;

// Positions carry meaning: 0 to 6 are the integers that SaveInt maps, 7 is the unit array, 8 and 9
// are the skill arrays. The loops up to 7 and the index - 7 arithmetic depend on this split, so a
// new integer cannot simply be appended at the end.
constexpr std::array<std::string_view, 10> kSaveMembers = {"moneyCount",
                                                           "currentLevel",
                                                           "levelLoop",
                                                           "currentChapter",
                                                           "currentGlobalLevel",
                                                           "currentPlayerLevel",
                                                           "currentPlayerExperience",
                                                           "allEntity",
                                                           "activeSkills",
                                                           "passiveSkills"};
constexpr std::array<std::string_view, 3> kEntityMembers = {"entityType", "entityLevel", "indexInMergeGrid"};
constexpr std::array<std::string_view, 3> kSkillMembers = {"skillType", "activeType", "level"};

// The save file's classes. Member order is the file's member order.
struct SaveSchema {
  // Declared first because members are initialised in declaration order and the class numbers
  // below come from calls on it.
  engine::nrbf::Schema schema{std::string(kSaveLibraryName)};
  uint32_t entityType = schema.AddEnum("EntityType");
  uint32_t skillType = schema.AddEnum("SkillType");
  uint32_t skillActiveType = schema.AddEnum("SkillActiveType");
  uint32_t entityData = schema.AddClass("EntityData");
  uint32_t skillData = schema.AddClass("SkillData");
  uint32_t saveData = schema.AddClass("SaveData");

  // Members are added in table order, so the slot numbers EncodeSaveData passes to Set are
  // positions in the name tables.
  SaveSchema() {
    schema.AddMember(entityData, std::string(kEntityMembers[0]), MemberKind::Enum, entityType);
    schema.AddMember(entityData, std::string(kEntityMembers[1]), MemberKind::Int32);
    schema.AddMember(entityData, std::string(kEntityMembers[2]), MemberKind::Int32);
    schema.AddMember(skillData, std::string(kSkillMembers[0]), MemberKind::Enum, skillType);
    schema.AddMember(skillData, std::string(kSkillMembers[1]), MemberKind::Enum, skillActiveType);
    schema.AddMember(skillData, std::string(kSkillMembers[2]), MemberKind::Int32);
    for (size_t i = 0; i < 7; ++i) schema.AddMember(saveData, std::string(kSaveMembers[i]), MemberKind::Int32);
    schema.AddMember(saveData, std::string(kSaveMembers[7]), MemberKind::Array, entityData);
    schema.AddMember(saveData, std::string(kSaveMembers[8]), MemberKind::Array, skillData);
    schema.AddMember(saveData, std::string(kSaveMembers[9]), MemberKind::Array, skillData);
  }
};

// Built on first use and shared by all threads; encoding and decoding work from this one instance.
const SaveSchema& Schema() {
  static const SaveSchema s;
  return s;
}

// The index of `name` in `names`, or -1; `hint` is where it usually is (files keep the order).
template <size_t N>
int IndexOf(const std::array<std::string_view, N>& names, std::string_view name, size_t hint = N) {
  // For a file in table order the first comparison hits. A file with its members in another order
  // falls through to the search and is still read. The default hint N skips this shortcut.
  if (hint < N && names[hint] == name) return static_cast<int>(hint);
  for (size_t i = 0; i < N; ++i) {
    if (names[i] == name) return static_cast<int>(i);
  }
  return -1;
}

// Maps a position in kSaveMembers to its integer field. Null for the array members 7 to 9, which
// is how the readers tell the two sorts apart.
int32_t* SaveInt(SaveData& d, int index) {
  switch (index) {
    case 0:
      return &d.moneyCount;
    case 1:
      return &d.currentLevel;
    case 2:
      return &d.levelLoop;
    case 3:
      return &d.currentChapter;
    case 4:
      return &d.currentGlobalLevel;
    case 5:
      return &d.currentPlayerLevel;
    case 6:
      return &d.currentPlayerExperience;
    default:
      return nullptr;
  }
}

// The cast lets both overloads share one switch. The result is a pointer to const again, so
// nothing is written through it.
const int32_t* SaveInt(const SaveData& d, int index) { return SaveInt(const_cast<SaveData&>(d), index); }

// ---- encoding ----

struct EncodeState {
  // Reused by later calls on the same thread; EncodeSaveData clears it before adding objects.
  engine::nrbf::Graph graph{Schema().schema};
  engine::nrbf::Writer writer;
  std::string error;
};

// Adds one array and its items to the graph and links it into the owner's slot. An absent array
// leaves the slot unset, while an empty one becomes an array of length 0. Null items keep their
// place: for {A, null, B} the array has length 3 and elements 0 and 2 are set.
template <class T, class Fill>
void AddArray(engine::nrbf::Graph& g, uint32_t owner, uint32_t slot, uint32_t itemClass, const NullableArray<T>& items,
              Fill fill) {
  if (!items) return;
  const uint32_t array = g.AddArray(itemClass, static_cast<uint32_t>(items->size()));
  g.Set(owner, slot, engine::nrbf::Value::Ref(array));
  for (size_t i = 0; i < items->size(); ++i) {
    if (!(*items)[i]) continue;
    const uint32_t item = g.AddObject(itemClass);
    fill(item, *(*items)[i]);
    g.Set(array, static_cast<uint32_t>(i), engine::nrbf::Value::Ref(item));
  }
}

size_t Count(const auto& items) { return items ? items->size() : 0; }

// ---- decoding ----

// The classes the decoder knows, by name.
enum class Known : int8_t { Unseen = -1, Other = 0, SaveData, EntityData, SkillData, EntityType, SkillType, SkillActiveType };

// In the order of Known from SaveData on, so position + 1 is the enum value: "EntityType" is at 3
// and Known::EntityType is 4. Learn and NameOf both convert this way.
constexpr std::array<std::string_view, 6> kKnownNames = {"SaveData",   "EntityData", "SkillData",
                                                         "EntityType", "SkillType",  "SkillActiveType"};

// What the decoder learns about a document's classes, once per class rather than once per
// record: which known class each is, and for each member the field it fills (-1: none).
struct ClassCache {
  // One entry per class, by class index.
  std::vector<Known> known;
  // One flat table for the members of all classes: member i of a class is at firstMember + i. A
  // record's values can therefore be walked in step with a pointer into it.
  std::vector<int8_t> field;
  // For a known class: "" when its members are exactly the record's fields, else why not.
  std::vector<std::string> mismatch;
};

// Walks a parsed document from the root record down to the units and skills. Classes are learned
// when their first record is met, and members are matched by name, so their order in the file does
// not matter. Each reader returns false once Fail has stored a message, and its callers pass that
// false straight up.
class Decoder {
 public:
  Decoder(const Document& doc, ClassCache& cache, std::string& error) : _doc(doc), _cache(cache), _error(error) {
    _cache.known.assign(doc.ClassCount(), Known::Unseen);
    // Needs no reset: Learn writes the entries of a class before a record of that class is read
    // through them.
    _cache.field.resize(doc.MemberInfoCount());
    _cache.mismatch.assign(doc.ClassCount(), std::string());
  }

  // A failure can leave d partly filled, which is why DecodeSaveData passes its scratch record
  // here and not the caller's.
  bool Root(SaveData& d) {
    const ReadObject& root = _doc.Object(_doc.Root());
    // The kind is tested first because a class index belongs to class records. KnownOf also fills
    // the root's part of the field table, which the loop below reads.
    if (root.kind != ObjectKind::Class || KnownOf(root) != Known::SaveData) {
      return Fail("the root object is " + Describe(root) + "; expected a SaveData record");
    }
    const auto& cls = _doc.Class(root);
    // A system class is given the name mscorlib here, so the comparison below refuses it even when
    // the class is called SaveData.
    std::string_view library = cls.isSystem ? std::string_view("mscorlib") : _doc.LibraryName(cls.libraryId);
    // The platform loads the library by its simple name and ignores the version.
    std::string_view simple = library.substr(0, library.find(','));
    while (!simple.empty() && simple.back() == ' ') simple.remove_suffix(1);
    if (simple != "MergeFight") {
      return Fail("the root SaveData record belongs to library \"" + std::string(library) + "\"; expected MergeFight");
    }
    // `d` may hold storage from an earlier decode: every field is set or reset here.
    for (int i = 0; i < 7; ++i) *SaveInt(d, i) = 0;
    // Unlike the integers, the arrays are not reset up front, so that Array can refill the storage
    // they already hold.
    bool arraySeen[3] = {false, false, false};
    const auto values = _doc.Values(root);
    const int8_t* fields = &_cache.field[cls.firstMember];
    for (size_t i = 0; i < values.size(); ++i) {
      const int index = fields[i];
      if (index < 0) continue;  // an unknown member: refused below, once the values are checked
      const ReadValue& v = values[i];
      bool ok = true;
      // SaveInt gives null for 7 to 9, which sends those members to the array branches.
      if (int32_t* field = SaveInt(d, index)) {
        ok = Int(v, *field, Known::SaveData, index);
      } else if (index == 7) {
        ok = Array(v, Known::EntityData, d.allEntity, index, &Decoder::Entity);
      } else {
        ok = Array(v, Known::SkillData, index == 8 ? d.activeSkills : d.passiveSkills, index, &Decoder::Skill);
      }
      if (!ok) return false;
      if (index >= 7) arraySeen[index - 7] = true;
    }
    // Checked after the values, so a value of the wrong kind is named first.
    if (!Exact(root)) return false;
    if (!arraySeen[0]) d.allEntity.reset();
    if (!arraySeen[1]) d.activeSkills.reset();
    if (!arraySeen[2]) d.passiveSkills.reset();
    return true;
  }

 private:
  // The first record of a class triggers Learn; later ones cost a table lookup.
  Known KnownOf(const ReadObject& o) {
    const Known k = _cache.known[o.classIndex];
    return k != Known::Unseen ? k : Learn(o.classIndex);
  }

  // Classifies a class by name, maps its members to field numbers and notes whether they are
  // exactly the expected ones. A mismatch is stored and not reported here, so that the values can
  // be checked before Exact reports it.
  Known Learn(uint32_t classIndex) {
    Known& k = _cache.known[classIndex];
    const auto& cls = _doc.ClassAt(classIndex);
    const int which = IndexOf(kKnownNames, cls.name);
    k = which < 0 ? Known::Other : static_cast<Known>(which + 1);
    const auto members = _doc.Members(cls);
    for (size_t i = 0; i < members.size(); ++i) {
      const std::string_view name = members[i].name;
      int field = -1;
      switch (k) {
        case Known::SaveData:
          field = IndexOf(kSaveMembers, name, i);
          break;
        case Known::EntityData:
          field = IndexOf(kEntityMembers, name, i);
          break;
        case Known::SkillData:
          field = IndexOf(kSkillMembers, name, i);
          break;
        case Known::EntityType:
        case Known::SkillType:
        case Known::SkillActiveType:
          // An enum record has a single field, number 0, which holds its value.
          field = name == engine::nrbf::Schema::kEnumValueMember ? 0 : -1;
          break;
        default:
          break;
      }
      _cache.field[cls.firstMember + i] = static_cast<int8_t>(field);
    }
    // A record of the game's classes has exactly their members, each once: a member name
    // changed by one bit is not a member the platform would quietly leave at zero here.
    if (k != Known::Other) {
      // The number of fields the class must have: 10 for SaveData, 3 for a unit or skill, 1 for an
      // enum.
      const size_t expected = k == Known::SaveData                              ? kSaveMembers.size()
                              : k == Known::EntityData || k == Known::SkillData ? 3
                                                                                : 1;
      // Sized for the largest class; smaller ones use the front part.
      std::array<bool, kSaveMembers.size()> seen{};
      std::string& why = _cache.mismatch[classIndex];
      // Stops at the first reason, so the message names the earliest bad member in file order.
      // Lacking members are looked for only if this loop found nothing wrong.
      for (size_t i = 0; i < members.size() && why.empty(); ++i) {
        const int field = _cache.field[cls.firstMember + i];
        // The name comes from the file, so at most 64 characters of it go into a message.
        const std::string shown(members[i].name.substr(0, 64));
        if (field < 0) why = "has an unknown member \"" + shown + "\"";
        else if (seen[static_cast<size_t>(field)]) why = "has the member \"" + shown + "\" twice";
        else seen[static_cast<size_t>(field)] = true;
      }
      for (size_t f = 0; f < expected && why.empty(); ++f) {
        // MemberName returns "SaveData.moneyCount"; cutting the class name and the dot, 8 + 1
        // characters, leaves "moneyCount".
        if (!seen[f]) why = "lacks the member \"" + MemberName(k, static_cast<int>(f)).substr(NameOf(k).size() + 1) + "\"";
      }
    }
    return k;
  }

  // False (with the message) when the record's class does not have exactly its members.
  bool Exact(const ReadObject& o) {
    // KnownOf must have run on this class before. Until then the stored reason is empty and the
    // record would pass.
    const std::string& why = _cache.mismatch[o.classIndex];
    if (why.empty()) return true;
    return Fail("the " + std::string(NameOf(_cache.known[o.classIndex])) + " record " + why);
  }

  // Takes one of the six named classes. Other and Unseen have no entry in the table, and their
  // index would fall outside it.
  static std::string_view NameOf(Known k) { return kKnownNames[static_cast<size_t>(k) - 1]; }
  static std::string MemberName(Known cls, int field) {
    const std::string_view member = cls == Known::SaveData     ? kSaveMembers[static_cast<size_t>(field)]
                                    : cls == Known::EntityData ? kEntityMembers[static_cast<size_t>(field)]
                                    : cls == Known::SkillData  ? kSkillMembers[static_cast<size_t>(field)]
                                                               : engine::nrbf::Schema::kEnumValueMember;
    return std::string(NameOf(cls)) + "." + std::string(member);
  }

  // Returns false so that a reader can store the message and give up in one statement.
  bool Fail(std::string message) {
    _error = std::move(message);
    return false;
  }

  std::string Describe(const ReadObject& o) const {
    switch (o.kind) {
      case ObjectKind::Class:
        return "a record of class " + std::string(_doc.Class(o).name);
      case ObjectKind::Array:
        return "an array";
      case ObjectKind::String:
        return "a string";
    }
    return "an object";
  }

  std::string Describe(const ReadValue& v) const {
    switch (v.kind) {
      case ValueKind::Null:
      case ValueKind::NullRun:
        return "null";
      case ValueKind::Primitive:
        return "a primitive " + std::string(engine::nrbf::ToString(v.primitive));
      // An object is described by what it is, so a message can read "holds an array" or name the
      // class found.
      case ValueKind::Object:
        return Describe(_doc.Object(v.index));
      case ValueKind::Reference:
        break;
    }
    return "an unresolved reference";
  }

  // Leaves out untouched on refusal. A null coin count gives "SaveData.moneyCount holds null;
  // expected an Int32".
  bool Int(const ReadValue& v, int32_t& out, Known cls, int field) {
    if (!v.IsInt32()) return Fail(MemberName(cls, field) + " holds " + Describe(v) + "; expected an Int32");
    out = v.AsInt32();
    return true;
  }

  // An enum member: a record of the enum's class holding value__, or (accepted) a plain Int32.
  template <class E>
  bool Enum(const ReadValue& v, E& out, Known enumClass, Known cls, int field) {
    if (v.IsInt32()) {
      // The save enums are based on int32_t, so any stored number fits and is kept, even one that
      // no enumerator has.
      out = static_cast<E>(v.AsInt32());
      return true;
    }
    auto expected = [&] { return "; expected " + std::string(NameOf(enumClass)); };
    if (v.kind != ValueKind::Object) return Fail(MemberName(cls, field) + " holds " + Describe(v) + expected());
    const ReadObject& o = _doc.Object(v.index);
    // Comparing with the exact enum class refuses a SkillType record where a SkillActiveType
    // belongs, though both hold just a number.
    if (o.kind != ObjectKind::Class || KnownOf(o) != enumClass) {
      return Fail(MemberName(cls, field) + " holds " + Describe(o) + expected());
    }
    const auto values = _doc.Values(o);
    const int8_t* fields = &_cache.field[_doc.Class(o).firstMember];
    for (size_t i = 0; i < values.size(); ++i) {
      // Other members are passed over here and refused by Exact once the value itself has been
      // read.
      if (fields[i] != 0) continue;
      int32_t raw = 0;
      if (!Int(values[i], raw, enumClass, 0) || !Exact(o)) return false;
      out = static_cast<E>(raw);
      return true;
    }
    // Reached when no member maps to field 0. Exact has not run in that case, so this is the
    // message reported.
    return Fail(MemberName(cls, field) + ": the " + std::string(NameOf(enumClass)) + " record has no value__ member");
  }

  // Fills the unit by field number, not by position. Unknown members have field -1, land in the
  // default case and are refused by the Exact call in Array after this returns.
  bool Entity(const ReadObject& o, EntityData& e) {
    const auto values = _doc.Values(o);
    const int8_t* fields = &_cache.field[_doc.Class(o).firstMember];
    for (size_t i = 0; i < values.size(); ++i) {
      bool ok = true;
      switch (fields[i]) {
        case 0:
          ok = Enum(values[i], e.entityType, Known::EntityType, Known::EntityData, 0);
          break;
        case 1:
          ok = Int(values[i], e.entityLevel, Known::EntityData, 1);
          break;
        case 2:
          ok = Int(values[i], e.indexInMergeGrid, Known::EntityData, 2);
          break;
        default:
          break;
      }
      if (!ok) return false;
    }
    return true;
  }

  // Works like Entity, but two of its fields are enums, each checked against its own class.
  bool Skill(const ReadObject& o, SkillData& s) {
    const auto values = _doc.Values(o);
    const int8_t* fields = &_cache.field[_doc.Class(o).firstMember];
    for (size_t i = 0; i < values.size(); ++i) {
      bool ok = true;
      switch (fields[i]) {
        case 0:
          ok = Enum(values[i], s.skillType, Known::SkillType, Known::SkillData, 0);
          break;
        case 1:
          ok = Enum(values[i], s.activeType, Known::SkillActiveType, Known::SkillData, 1);
          break;
        case 2:
          ok = Int(values[i], s.level, Known::SkillData, 2);
          break;
        default:
          break;
      }
      if (!ok) return false;
    }
    return true;
  }

  // Reads one array member of the root into out, with item as the reader for a single element. A
  // null value makes the array absent, which is kept apart from an array with no items.
  template <class T>
  bool Array(const ReadValue& v, Known itemClass, NullableArray<T>& out, int field,
             bool (Decoder::*item)(const ReadObject&, T&)) {
    auto where = [&] { return MemberName(Known::SaveData, field); };
    const std::string_view itemName = NameOf(itemClass);
    if (v.kind == ValueKind::Null) {
      out.reset();
      return true;
    }
    if (v.kind != ValueKind::Object || _doc.Object(v.index).kind != ObjectKind::Array) {
      return Fail(where() + " holds " + Describe(v) + "; expected an array of " + std::string(itemName));
    }
    const ReadObject& array = _doc.Object(v.index);
    const bool classItems = array.itemType == engine::nrbf::BinaryType::Class && array.itemTypeName == itemName;
    // An array declared with plain Object items is let through, because the loop below checks the
    // class of each item anyway.
    if (!classItems && array.itemType != engine::nrbf::BinaryType::Object) {
      std::string items = array.itemType == engine::nrbf::BinaryType::Primitive
                              ? std::string(engine::nrbf::ToString(array.itemPrimitive))
                          : array.itemTypeName.empty() ? std::string(engine::nrbf::ToString(array.itemType))
                                                       : std::string(array.itemTypeName);
      return Fail(where() + " is an array of " + items + "; expected " + std::string(itemName) + " items");
    }
    // Tested before the reserve, so a length read from the file cannot request more room than the
    // limit allows.
    if (array.length > kMaxSaveArrayLength) {
      return Fail(where() + " has " + std::to_string(array.length) + " items; at most " + std::to_string(kMaxSaveArrayLength) +
                  " are accepted");
    }
    // An array that is already there is kept, and clear leaves its capacity, so repeated decodes
    // can do without new allocations.
    if (!out) out.emplace();
    std::vector<std::optional<T>>& items = *out;
    items.clear();
    items.reserve(array.length);
    for (const ReadValue& iv : _doc.Values(array)) {
      if (iv.kind == ValueKind::Null) {
        items.emplace_back();
        continue;
      }
      if (iv.kind == ValueKind::NullRun) {
        // In a run of nulls index is the count, not an object number: after 2 items, a run of 3
        // brings the size to 5, with three empty entries.
        items.resize(items.size() + iv.index);
        continue;
      }
      const ReadObject* o = iv.kind == ValueKind::Object ? &_doc.Object(iv.index) : nullptr;
      if (o == nullptr || o->kind != ObjectKind::Class || KnownOf(*o) != itemClass) {
        return Fail("an item of " + where() + " is " + Describe(iv) + "; expected " + std::string(itemName));
      }
      // The item is filled in place. The reference is finished with before the next emplace_back,
      // which could move the storage.
      T& value = items.emplace_back().emplace();
      // Values first, then the member names, the same order of checks as in Root.
      if (!(this->*item)(*o, value) || !Exact(*o)) return false;
    }
    return true;
  }

  // All three references are borrowed from the caller and must outlive the decoder.
  const Document& _doc;
  ClassCache& _cache;
  std::string& _error;
};

// ---- JSON ----

template <class T, class Item>
void WriteArray(engine::json::Writer& w, std::string_view key, const NullableArray<T>& items, Item item) {
  // The key is written even for an absent array, because the JSON reader insists on every key.
  // Absent becomes null and empty becomes [].
  w.Key(key);
  if (!items) {
    w.Null();
    return;
  }
  w.BeginArray();
  for (const std::optional<T>& x : *items) {
    if (x) item(*x);
    else w.Null();
  }
  w.EndArray();
}

// Checks a parsed document against the record's shape and fills it.
class JsonRecord {
 public:
  explicit JsonRecord(std::string& error) : _error(error) {}

  // Can leave d partly filled on failure; SaveDataFromJson passes a record of its own.
  bool Document(const Value& doc, SaveData& d) {
    return Object(doc, kSaveMembers, "the document", [&](int index, std::string_view key, const Value& v) {
      if (int32_t* field = SaveInt(d, index)) return Int(key, v, *field);
      if (index == 7) return Array(key, v, "an allEntity element", d.allEntity, &JsonRecord::Entity);
      return Array(key, v, "a skill element", index == 8 ? d.activeSkills : d.passiveSkills, &JsonRecord::Skill);
    });
  }

 private:
  bool Fail(const std::string& message) {
    _error = "JSON: " + message;
    return false;
  }

  // An object whose keys are exactly `names`, each value read by `read(index, key, value)`.
  template <size_t N, class Read>
  bool Object(const Value& object, const std::array<std::string_view, N>& names, const char* what, Read read) {
    std::array<bool, N> seen{};
    for (const auto& [key, value] : object.members()) {
      const int index = IndexOf(names, key);
      if (index < 0) return Fail("unknown key \"" + key + "\" in " + what);
      // A repeated key is refused, so neither of its two values silently wins.
      if (seen[static_cast<size_t>(index)]) return Fail("duplicate key \"" + key + "\" in " + what);
      seen[static_cast<size_t>(index)] = true;
      if (!read(index, names[static_cast<size_t>(index)], value)) return false;
    }
    // Runs after the present values were read, so a bad value is reported before a missing key.
    // The first gap in table order is the one named.
    for (size_t k = 0; k < N; ++k)
      if (!seen[k]) return Fail("missing key \"" + std::string(names[k]) + "\" in " + what);
    return true;
  }

  bool Int(std::string_view key, const Value& v, int32_t& out) {
    if (!v.isNumber()) return Fail("\"" + std::string(key) + "\" must be an integer");
    if (!v.writtenAsInteger()) return Fail("\"" + std::string(key) + "\": only integers are allowed");
    const double d = v.AsNumber();
    // Must come before the cast, which is undefined for a value that does not fit. A double holds
    // all 32-bit integers exactly, so neither the comparison nor the cast rounds.
    if (d < INT32_MIN || d > INT32_MAX) {
      std::string shown;
      engine::json::AppendNumber(shown, d);
      return Fail("\"" + std::string(key) + "\" is outside the 32-bit range: " + shown);
    }
    out = static_cast<int32_t>(d);
    return true;
  }

  template <class E>
  bool EnumInt(std::string_view key, const Value& v, E& out) {
    // Read into a plain integer first, so the enum changes only if the number passed. As in the
    // binary form, numbers without an enumerator are kept.
    int32_t raw = 0;
    if (!Int(key, v, raw)) return false;
    out = static_cast<E>(raw);
    return true;
  }

  bool Entity(const Value& v, EntityData& e) {
    return Object(v, kEntityMembers, "an allEntity element", [&](int index, std::string_view key, const Value& m) {
      switch (index) {
        case 0:
          return EnumInt(key, m, e.entityType);
        case 1:
          return Int(key, m, e.entityLevel);
        // Stands for field 2: Object passes on positions in a table of three names and nothing
        // else.
        default:
          return Int(key, m, e.indexInMergeGrid);
      }
    });
  }

  bool Skill(const Value& v, SkillData& k) {
    return Object(v, kSkillMembers, "a skill element", [&](int index, std::string_view key, const Value& m) {
      switch (index) {
        case 0:
          return EnumInt(key, m, k.skillType);
        case 1:
          return EnumInt(key, m, k.activeType);
        default:
          return Int(key, m, k.level);
      }
    });
  }

  template <class T>
  bool Array(std::string_view key, const Value& v, const char* element, NullableArray<T>& out,
             bool (JsonRecord::*item)(const Value&, T&)) {
    if (v.isNull()) {
      out.reset();
      return true;
    }
    if (!v.isArray()) return Fail("\"" + std::string(key) + "\" must be an array or null");
    // Collected separately and moved into out at the end, so a bad element leaves the previous
    // array in place.
    std::vector<std::optional<T>> items;
    items.reserve(v.items().size());
    for (const Value& x : v.items()) {
      if (x.isNull()) {
        items.emplace_back();
        continue;
      }
      // Has to precede the item reader, which goes straight to the value's members.
      if (!x.isObject()) return Fail(std::string(element) + " must be a JSON object");
      T value{};
      if (!(this->*item)(x, value)) return false;
      items.emplace_back(value);
    }
    out = std::move(items);
    return true;
  }

  std::string& _error;
};

}  // namespace

// Builds the object graph of the record, root first, and writes it out as bytes. A failed write is
// logged here and not signalled in any other way.
std::vector<uint8_t> EncodeSaveData(const SaveData& data) {
  const SaveSchema& s = Schema();
  thread_local EncodeState state;
  engine::nrbf::Graph& g = state.graph;
  // The graph still holds the objects of this thread's previous call, so it has to be emptied
  // before the new root is added.
  g.Clear();
  const uint32_t root = g.AddObject(s.saveData);
  for (int i = 0; i < 7; ++i) {
    g.Set(root, static_cast<uint32_t>(i), engine::nrbf::Value::Int(*SaveInt(data, i)));
  }
  AddArray(g, root, 7, s.entityData, data.allEntity, [&](uint32_t o, const EntityData& e) {
    // Enums are passed as their numbers; the schema already says which enum class the member has.
    g.Set(o, 0, engine::nrbf::Value::Int(static_cast<int32_t>(e.entityType)));
    g.Set(o, 1, engine::nrbf::Value::Int(e.entityLevel));
    g.Set(o, 2, engine::nrbf::Value::Int(e.indexInMergeGrid));
  });
  auto skill = [&](uint32_t o, const SkillData& k) {
    g.Set(o, 0, engine::nrbf::Value::Int(static_cast<int32_t>(k.skillType)));
    g.Set(o, 1, engine::nrbf::Value::Int(static_cast<int32_t>(k.activeType)));
    g.Set(o, 2, engine::nrbf::Value::Int(k.level));
  };
  AddArray(g, root, 8, s.skillData, data.activeSkills, skill);
  AddArray(g, root, 9, s.skillData, data.passiveSkills, skill);

  // A record with 5 units and 3 skills reserves 1024 + 48 x 8 = 1408 bytes. This just saves
  // reallocations; the vector can still grow.
  std::vector<uint8_t> out;
  // Header, library and SaveData metadata take 324 bytes, the first record of each class with
  // its enums up to 200, every later item at most 40 with its reference.
  out.reserve(1024 + 48 * (Count(data.allEntity) + Count(data.activeSkills) + Count(data.passiveSkills)));
  if (!state.writer.Write(g, root, out, state.error)) {
    engine::Log::Write("SaveData could not be encoded: " + state.error);
  }
  return out;
}

// In bytes of input, 65536. A file of exactly this size still keeps its tables.
constexpr size_t kKeepTablesUpTo = 64 * 1024;

// Parses the bytes into a document, then checks and copies it into a record. The caller's record
// is touched by the final swap alone, so after a false return it is as it was.
bool DecodeSaveData(std::span<const uint8_t> bytes, SaveData& out, std::string& error) {
  try {
    // Kept between calls: the document's tables and the record's arrays are reused, and the
    // caller's old arrays come back in exchange.
    thread_local Document doc;
    thread_local ClassCache cache;
    thread_local SaveData scratch;
    struct Release {  // a large file's tables are not kept around
      size_t size;
      // As a destructor this runs on every way out, including an exception. The decoder is
      // declared later and so is destroyed first, while the document it refers to is still intact.
      ~Release() {
        if (size > kKeepTablesUpTo) doc = Document{};
      }
    } release{bytes.size()};
    if (!engine::nrbf::Read(bytes, doc, error, &Schema().schema)) return false;
    Decoder decoder(doc, cache, error);
    if (!decoder.Root(scratch)) return false;
    // The old contents of out land in scratch. They do not show up in a later result, because Root
    // sets or resets all fields before it succeeds.
    std::swap(out, scratch);
    return true;
  } catch (const std::exception& e) {
    // Exceptions, such as a failed allocation, are turned into an ordinary refusal with a message.
    error = std::string("decoding the save data failed: ") + e.what();
  }
  return false;
}

// The common reflected CRC-32, as used by zlib: the text "123456789" gives cbf43926 and empty
// input gives 0.
uint32_t SaveChecksum(std::span<const uint8_t> bytes) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      // Applies the eight one-bit steps for a byte in advance, so the loop over the data needs one
      // lookup per byte.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  // The low byte of the running value, mixed with the input byte, picks the entry; the remaining
  // 24 bits move down.
  for (uint8_t b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Writes one line of text: the sums 0x1a and 0xffffffff become "crc32 0000001a ffffffff" and a
// line feed. An empty list gives the bare word and the line feed.
std::string FormatSaveChecksums(const std::vector<uint32_t>& sums) {
  std::string out = "crc32";
  for (uint32_t s : sums) {
    // Room for the space, eight digits and the terminating zero, exactly 10.
    char hex[10];
    std::snprintf(hex, sizeof hex, " %08x", s);
    out += hex;
  }
  out += '\n';
  return out;
}

// Accepts exactly the layout FormatSaveChecksums writes, including the line with no sums. On
// refusal out keeps its contents.
bool ParseSaveChecksums(std::string_view text, std::vector<uint32_t>& out) {
  constexpr std::string_view kHead = "crc32";
  // Text that passes has the head and a separate final line feed, so it is at least 6 characters
  // long and the length computed next cannot wrap.
  if (text.substr(0, kHead.size()) != kHead || text.empty() || text.back() != '\n') return false;
  std::string_view rest = text.substr(kHead.size(), text.size() - kHead.size() - 1);
  std::vector<uint32_t> sums;
  while (!rest.empty()) {
    // An entry is 9 characters, a space and eight digits. The count is tested before the push, so
    // the list holds at most kMaxSaveChecksums sums.
    if (rest.size() < 9 || rest[0] != ' ' || sums.size() >= kMaxSaveChecksums) return false;
    uint32_t v = 0;
    for (size_t i = 1; i < 9; ++i) {
      const char c = rest[i];
      // Capital A to F are refused, since the formatter writes small letters.
      const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (d < 0) return false;
      // Each digit shifts the earlier ones up by four bits: "0000001a" reaches 1 and then 1 x 16 +
      // 10 = 26.
      v = v << 4 | static_cast<uint32_t>(d);
    }
    sums.push_back(v);
    rest.remove_prefix(9);
  }
  out = std::move(sums);
  return true;
}

// Writes the keys and values alone, without the braces, so the caller must have opened an object
// and must close it. That lets the members stand beside other keys in a larger object.
void WriteSaveDataMembers(const SaveData& data, engine::json::Writer& w) {
  for (int i = 0; i < 7; ++i) w.Key(kSaveMembers[static_cast<size_t>(i)]).Int(*SaveInt(data, i));
  WriteArray(w, kSaveMembers[7], data.allEntity, [&](const EntityData& e) {
    w.BeginObject()
        .Key(kEntityMembers[0])
        .Int(static_cast<int32_t>(e.entityType))
        .Key(kEntityMembers[1])
        .Int(e.entityLevel)
        .Key(kEntityMembers[2])
        .Int(e.indexInMergeGrid)
        .EndObject();
  });
  auto skill = [&](const SkillData& k) {
    w.BeginObject()
        .Key(kSkillMembers[0])
        .Int(static_cast<int32_t>(k.skillType))
        .Key(kSkillMembers[1])
        .Int(static_cast<int32_t>(k.activeType))
        .Key(kSkillMembers[2])
        .Int(k.level)
        .EndObject();
  };
  WriteArray(w, kSaveMembers[8], data.activeSkills, skill);
  WriteArray(w, kSaveMembers[9], data.passiveSkills, skill);
}

// The result has the shape SaveDataFromJson asks for, with all keys present and enums as numbers.
std::string SaveDataToJson(const SaveData& data) {
  engine::json::Writer w;
  w.BeginObject();
  WriteSaveDataMembers(data, w);
  w.EndObject();
  return w.Take();
}

bool SaveDataFromJson(std::string_view json, SaveData& out, std::string& error) {
  try {
    Value doc;
    std::string why;
    const size_t first = json.find_first_not_of(" \t\r\n");
    // Looking at the first character before parsing gives empty text or a top-level array the
    // plain "must be a JSON object" message instead of a parser error.
    const bool object = first != std::string_view::npos && json[first] == '{';
    if (!object || !engine::json::Parse(json, doc, why) || !doc.isObject()) {
      error = object ? "JSON: " + why : "JSON: the document must be a JSON object";
      return false;
    }
    // A fresh record, moved into out only after the whole document has passed.
    SaveData d;
    JsonRecord record(error);
    if (!record.Document(doc, d)) return false;
    out = std::move(d);
    return true;
  } catch (const std::exception& e) {
    error = std::string("JSON: reading failed: ") + e.what();
  }
  return false;
}

}  // namespace game
