/*
 * Checks that a save record keeps its values on the way to and from its binary stream and its JSON
 * text. Fixture pairs pin the exact bytes and text, while SaveStream writes records by hand in
 * other layouts the decoder must accept, and patched or hand-written streams supply what it must
 * refuse. The last group passes files to and from a program run under Mono and is skipped when its
 * tools are absent. Decode, FromJson and DecodeError hold non-fatal expectations of their own, so
 * after a failure inside them the calling test carries on with the record or text they return.
 */
#include "game/data/SaveDataRecord.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <fstream>
#include <string>
#include <vector>

#include "tests/engine/nrbf/NrbfBytes.h"
#include "tests/support/TempDir.h"

namespace game {

// Failures print the record as JSON.
void PrintTo(const SaveData& d, std::ostream* os) { *os << SaveDataToJson(d); }

namespace {

using nrbftest::Bytes;
using nrbftest::ClassMember;
using nrbftest::Int32Member;

// Each name stands for a pair of files, name.json and name.dat, holding the same record. A name
// added here is picked up by the encode, decode, hand-built layout and peer tests, so both files
// must exist.
const char* const kFixtures[] = {"fresh", "slots_3_7", "skills", "null_arrays", "empty_arrays"};

std::string FixturePath(const std::string& name) { return std::string(MF_FIXTURES_DIR) + "/savedata/" + name; }

// Line ends at the end of the file are dropped because the text is compared exactly with
// SaveDataToJson, and because one JSON case cuts off the last character expecting it to be the
// closing brace. A file that cannot be opened reads as an empty string.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

// The failure message carries the JSON itself, since many callers run in loops over several texts.
SaveData FromJson(const std::string& json) {
  SaveData d;
  std::string error;
  EXPECT_TRUE(SaveDataFromJson(json, d, error)) << error << "\n" << json;
  return d;
}

SaveData Decode(const std::vector<uint8_t>& bytes) {
  SaveData d;
  std::string error;
  EXPECT_TRUE(DecodeSaveData(bytes, d, error)) << error;
  return d;
}

// Decodes bytes that must be refused and returns the message for the caller to match. The record
// starts with moneyCount 777, so a decoder that stored fields before it found the fault would be
// caught by the second check.
std::string DecodeError(const std::vector<uint8_t>& bytes) {
  SaveData d;
  d.moneyCount = 777;
  std::string error;
  EXPECT_FALSE(DecodeSaveData(bytes, d, error));
  EXPECT_EQ(d.moneyCount, 777) << "the record must be left untouched on failure";
  EXPECT_FALSE(error.empty());
  return error;
}

EntityData Entity(EntityType t, int32_t level, int32_t slot) { return EntityData{t, level, slot}; }
SkillData Skill(SkillType t, SkillActiveType a, int32_t level) { return SkillData{t, a, level}; }

// A record with null items, a run of two nulls, an enum value outside the enumeration.
SaveData WithNulls() {
  SaveData d;
  d.moneyCount = 9;
  d.currentPlayerLevel = 2;
  // The order matters: a single null, an item, then two nulls in a row, so both the lone null and
  // the counted run are written. The list ends with an item; nulls at the end are covered by
  // passiveSkills below.
  d.allEntity = std::vector<std::optional<EntityData>>{
      std::nullopt, Entity(EntityType::Archer, 3, 1),          std::nullopt,
      std::nullopt, Entity(static_cast<EntityType>(99), 1, 4), Entity(EntityType::Fighter, 2, 5)};
  d.activeSkills = std::vector<std::optional<SkillData>>{std::nullopt};
  d.passiveSkills = std::vector<std::optional<SkillData>>{Skill(SkillType::Passive_HPBoost, SkillActiveType::Passive, 4),
                                                          std::nullopt};
  return d;
}

// A full board: 15 units, 3 active and 3 passive skills.
SaveData FullRecord() {
  SaveData d;
  d.moneyCount = 123456;
  d.currentLevel = 3;
  d.levelLoop = 1;
  d.currentChapter = 2;
  d.currentGlobalLevel = 40;
  d.currentPlayerLevel = 9;
  d.currentPlayerExperience = 4321;
  d.allEntity.emplace();
  for (int i = 0; i < 15; ++i) {
    // Odd slots get archers and even slots fighters. Levels run from 1 to 10 and start again: slot
    // 9 has level 10, slot 10 level 1, slot 14 level 5.
    d.allEntity->push_back(Entity(i % 2 ? EntityType::Archer : EntityType::Fighter, 1 + i % 10, i));
  }
  d.activeSkills = std::vector<std::optional<SkillData>>{Skill(SkillType::Active_meteor, SkillActiveType::Active, 1),
                                                         Skill(SkillType::Active_Heal, SkillActiveType::Active, 2),
                                                         Skill(SkillType::Active_RPG, SkillActiveType::Active, 3)};
  d.passiveSkills = std::vector<std::optional<SkillData>>{Skill(SkillType::Passive_Armor, SkillActiveType::Passive, 1),
                                                          Skill(SkillType::Passive_GoldIncome, SkillActiveType::Passive, 2),
                                                          Skill(SkillType::Passive_AttackBoost, SkillActiveType::Passive, 5)};
  return d;
}

// ---- a hand-built save stream, with the placements the platform writer never uses ----

struct Variant {
  bool enumsAsInt32 = false;      // enum members typed Primitive Int32, no enum records
  bool fullMetadata = false;      // every record with full metadata, enum records with positive ids
  bool inlineItems = false;       // array items written in place instead of by reference
  bool itemsFirst = false;        // item records before the arrays that refer to them
  bool shareSkillArrays = false;  // passiveSkills names the activeSkills array (they must be equal)
  bool untyped = false;           // ClassWithMembers records: no member types in the stream
};

// Writes a SaveData as a stream record by record, taking object ids from one counter so that a
// reference can be written before the object it names. With a default Variant the bytes must equal
// those of the platform, which a test below checks. Build may run once per object, because the
// output, the counter and the metadata ids carry on from where they stand.
class SaveStream {
 public:
  SaveStream(const SaveData& d, const Variant& v) : _d(d), _v(v) {}

  std::vector<uint8_t> Build() {
    _out.Header(1).Library(2, std::string(kSaveLibraryName));
    // Values in the stream carry no names, so the seven integers and the three array references
    // must follow in exactly the order in which the members are listed here.
    Class(1, "SaveData",
          {Int32Member("moneyCount"), Int32Member("currentLevel"), Int32Member("levelLoop"), Int32Member("currentChapter"),
           Int32Member("currentGlobalLevel"), Int32Member("currentPlayerLevel"), Int32Member("currentPlayerExperience"),
           ClassMember("allEntity", "EntityData[]"), ClassMember("activeSkills", "SkillData[]"),
           ClassMember("passiveSkills", "SkillData[]")},
          _saveMeta);
    for (int32_t v : {_d.moneyCount, _d.currentLevel, _d.levelLoop, _d.currentChapter, _d.currentGlobalLevel,
                      _d.currentPlayerLevel, _d.currentPlayerExperience}) {
      _out.I32(v);
    }
    // With all three arrays present they get ids 3, 4 and 5. A null array takes no id, so with
    // allEntity null the activeSkills array gets 3.
    _counter = 2;  // the root took 1, the library 2
    const int32_t entities = ArrayRef(_d.allEntity.has_value());
    const int32_t active = ArrayRef(_d.activeSkills.has_value());
    int32_t passive = active;
    // Both members then refer to one array, and passive keeps the id of active. This needs
    // activeSkills to be present, since an absent array has id 0 and nothing to refer to.
    if (_v.shareSkillArrays) {
      _out.Ref(active);
    } else {
      passive = ArrayRef(_d.passiveSkills.has_value());
    }
    // Item ids in array order, as the platform assigns them.
    std::vector<int32_t> entityIds = ItemIds(_d.allEntity), activeIds = ItemIds(_d.activeSkills);
    // Ids are taken for the items of all arrays before any item is written. For WithNulls the
    // arrays hold 3 to 5, allEntity gets {0, 6, 0, 0, 7, 8}, the null active skill 0 and the first
    // passive skill 9; the enum records then count on from 10.
    std::vector<int32_t> passiveIds = _v.shareSkillArrays ? activeIds : ItemIds(_d.passiveSkills);
    auto arrays = [&] {
      if (entities) Array(entities, "EntityData", _d.allEntity, entityIds);
      if (active) Array(active, "SkillData", _d.activeSkills, activeIds);
      if (passive && !_v.shareSkillArrays) Array(passive, "SkillData", _d.passiveSkills, passiveIds);
    };
    auto items = [&] {
      Items(_d.allEntity, entityIds);
      Items(_d.activeSkills, activeIds);
      if (!_v.shareSkillArrays) Items(_d.passiveSkills, passiveIds);
    };
    // Items in place leave nothing to write separately, so inlineItems wins when both flags are
    // set. Whichever part comes first also writes the full class metadata, because Class decides
    // that at the moment of writing.
    if (_v.itemsFirst && !_v.inlineItems) {
      items();
      arrays();
    } else {
      arrays();
      // Items written in place have already gone out inside Array; a second pass would repeat
      // their ids.
      if (!_v.inlineItems) items();
    }
    _out.End();
    return _out.b;
  }

 private:
  // A class record: full metadata the first time (or always), else ClassWithId.
  void Class(int32_t id, const std::string& name, const std::vector<nrbftest::M>& members, int32_t& meta) {
    // A short record names an earlier record of the same class, whose member list it reuses. meta
    // holds that earlier id, and 0 means that no record of the class has been written yet.
    if (meta != 0 && !_v.fullMetadata) {
      _out.ClassWithId(id, meta);
      return;
    }
    meta = id;
    if (_v.untyped) {
      std::vector<std::string> names;
      for (const auto& m : members) names.push_back(m.name);
      _out.ClassWithMembers(id, name, names);
    } else {
      _out.ClassWithTypes(id, name, members);
    }
  }

  // Takes the next id and writes a reference to an array that comes later in the stream. An absent
  // array is written as a null, and the 0 returned tells Build to write no array for it.
  int32_t ArrayRef(bool present) {
    if (!present) {
      _out.Null();
      return 0;
    }
    _out.Ref(++_counter);
    return _counter;
  }

  // Gives one entry per array position, with 0 for a null item, so that ids[i] always belongs to
  // item i. Nulls use up no number from the counter.
  template <class T>
  std::vector<int32_t> ItemIds(const NullableArray<T>& a) {
    std::vector<int32_t> ids;
    if (a) {
      for (const auto& item : *a) ids.push_back(item ? ++_counter : 0);
    }
    return ids;
  }

  // Writes the array header and then its elements, either as references or as whole items. Nulls
  // are only counted in the loop and written when the run ends. The array must be present, since
  // its size is read without a check.
  template <class T>
  void Array(int32_t id, const char* cls, const NullableArray<T>& a, const std::vector<int32_t>& ids) {
    _out.ClassArray(id, static_cast<int32_t>(a->size()), cls);
    int nulls = 0;
    // The record kind depends on the length of the run: one null has its own record, 2 to 255 fit
    // the kind with a one-byte count, and longer runs need the wide count. Two nulls become
    // Nulls256(2), while 300 would become Nulls(300). With a count of 0 nothing is written.
    auto flush = [&] {
      if (nulls == 1) _out.Null();
      if (nulls > 1 && nulls < 256) _out.Nulls256(nulls);
      if (nulls >= 256) _out.Nulls(nulls);
      nulls = 0;
    };
    for (size_t i = 0; i < a->size(); ++i) {
      if (!(*a)[i]) {
        ++nulls;
        continue;
      }
      // The nulls before an item must go out first, or the item would land at an earlier index.
      flush();
      if (_v.inlineItems) {
        Item(*(*a)[i], ids[i]);
      } else {
        _out.Ref(ids[i]);
      }
    }
    // Nulls at the end of the array have no item after them to trigger the write, and without this
    // call the array would come up short of its declared size.
    flush();
  }

  // Writes the items that the array only referred to, under the ids already reserved for them, and
  // passes over the nulls.
  template <class T>
  void Items(const NullableArray<T>& a, const std::vector<int32_t>& ids) {
    if (!a) return;
    for (size_t i = 0; i < a->size(); ++i) {
      if ((*a)[i]) Item(*(*a)[i], ids[i]);
    }
  }

  // The declared type has to agree with what Enum writes: a bare integer in one case, a record of
  // the enum class in the other.
  nrbftest::M EnumMember(const std::string& name, const std::string& cls) const {
    return _v.enumsAsInt32 ? Int32Member(name) : ClassMember(name, cls);
  }

  // Writes an enum value either as a bare Int32 or as a record with the single member value__
  // followed by the number. Enum records have negative ids in the platform layout; the full
  // metadata variant makes them positive. Both draw on the same counter, so after id 9 the next
  // enum record is -10 or 10.
  void Enum(const std::string& cls, int32_t value, int32_t& meta) {
    if (!_v.enumsAsInt32) {
      const int32_t id = _v.fullMetadata ? ++_counter : -(++_counter);
      Class(id, cls, {Int32Member("value__")}, meta);
    }
    _out.I32(value);
  }

  // The enum record sits inside the item, in the place of its member, so Enum has to run between
  // the class header and the two integers.
  void Item(const EntityData& e, int32_t id) {
    Class(id, "EntityData", {EnumMember("entityType", "EntityType"), Int32Member("entityLevel"), Int32Member("indexInMergeGrid")},
          _entityMeta);
    Enum("EntityType", static_cast<int32_t>(e.entityType), _entityTypeMeta);
    _out.I32(e.entityLevel).I32(e.indexInMergeGrid);
  }

  // The two enum classes keep separate metadata ids, because a short record can only stand in for
  // a record of its own class.
  void Item(const SkillData& s, int32_t id) {
    Class(id, "SkillData",
          {EnumMember("skillType", "SkillType"), EnumMember("activeType", "SkillActiveType"), Int32Member("level")}, _skillMeta);
    Enum("SkillType", static_cast<int32_t>(s.skillType), _skillTypeMeta);
    Enum("SkillActiveType", static_cast<int32_t>(s.activeType), _activeTypeMeta);
    _out.I32(s.level);
  }

  // Held by reference, so the record must outlive the stream. A temporary passed to the
  // constructor lives long enough only when Build is called in the same expression.
  const SaveData& _d;
  Variant _v;
  Bytes _out;
  // The last id handed out; users increment it before taking a value.
  int32_t _counter = 1;
  // For each class, the id of the latest record written with full metadata, or 0 before the first.
  int32_t _saveMeta = 0, _entityMeta = 0, _skillMeta = 0, _entityTypeMeta = 0, _skillTypeMeta = 0, _activeTypeMeta = 0;
};

// Replaces the first occurrence only and leaves length prefixes alone, so the new text must have
// the same length or the caller must include the prefix bytes in both strings. If the text is not
// found, the test fails and the bytes come back unchanged.
std::vector<uint8_t> Patched(std::vector<uint8_t> bytes, std::string_view from, std::string_view to) {
  std::string s(bytes.begin(), bytes.end());
  size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return std::vector<uint8_t>(s.begin(), s.end());
}

// ---- fixtures ----

TEST(SaveDataRecord, EncodesEveryFixtureByteForByte) {
  for (const char* name : kFixtures) {
    const SaveData d = FromJson(ReadText(FixturePath(std::string(name) + ".json")));
    EXPECT_EQ(EncodeSaveData(d), nrbftest::ReadFile(FixturePath(std::string(name) + ".dat"))) << name;
  }
}

TEST(SaveDataRecord, DecodesEveryFixtureToItsJson) {
  for (const char* name : kFixtures) {
    const std::string json = ReadText(FixturePath(std::string(name) + ".json"));
    const SaveData d = Decode(nrbftest::ReadFile(FixturePath(std::string(name) + ".dat")));
    // The text comparison tests the JSON writer, and the comparison of records below it tests the
    // JSON reader against the binary decoder.
    EXPECT_EQ(SaveDataToJson(d), json) << name;
    EXPECT_EQ(d, FromJson(json)) << name;
  }
}

// The values spelled out, independently of the JSON code.
TEST(SaveDataRecord, DecodesSkillsFixtureFieldByField) {
  SaveData expected;
  expected.moneyCount = -5;
  expected.currentLevel = 4;
  expected.levelLoop = 2;
  expected.currentChapter = 3;
  // All four bytes differ, so a mistake in byte order cannot go unnoticed; the -5 and the
  // 2147483647 nearby do the same for the sign and the upper limit.
  expected.currentGlobalLevel = 0x12345678;
  expected.currentPlayerLevel = 12;
  expected.currentPlayerExperience = 2147483647;
  expected.allEntity = std::vector<std::optional<EntityData>>{Entity(EntityType::Fighter, 10, 14)};
  expected.activeSkills = std::vector<std::optional<SkillData>>{
      Skill(SkillType::Active_ChainLighting, SkillActiveType::Active, 3),
      Skill(SkillType::Active_RPG, SkillActiveType::Active, 1)};
  expected.passiveSkills = std::vector<std::optional<SkillData>>{
      Skill(SkillType::Passive_Armor, SkillActiveType::Passive, 2),
      Skill(SkillType::Passive_GoldIncome, SkillActiveType::Passive, 5),
      Skill(SkillType::Passive_CooldownReduction, SkillActiveType::Passive, 1)};
  EXPECT_EQ(Decode(nrbftest::ReadFile(FixturePath("skills.dat"))), expected);

  const SaveData empty = Decode(nrbftest::ReadFile(FixturePath("empty_arrays.dat")));
  // An empty array and a null array are different values: here the optionals are set but hold
  // nothing, while in the next fixture they are not set. The assertion is fatal because the next
  // line dereferences one of them.
  ASSERT_TRUE(empty.allEntity && empty.activeSkills && empty.passiveSkills);
  EXPECT_TRUE(empty.activeSkills->empty());
  const SaveData nulls = Decode(nrbftest::ReadFile(FixturePath("null_arrays.dat")));
  EXPECT_FALSE(nulls.allEntity || nulls.activeSkills || nulls.passiveSkills);
}

TEST(SaveDataRecord, RoundTripsNullsRunsAndOutOfRangeEnums) {
  SaveData d = WithNulls();
  // The list already begins with a null, so the run becomes 301 long, more than a one-byte count
  // can hold.
  d.allEntity->insert(d.allEntity->begin(), 300, std::nullopt);
  const std::vector<uint8_t> bytes = EncodeSaveData(d);
  EXPECT_EQ(Decode(bytes), d);
  EXPECT_EQ(Decode(EncodeSaveData(FullRecord())), FullRecord());
  EXPECT_EQ(FromJson(SaveDataToJson(d)), d);

  // A large file (over 100 KB), then a small one again.
  SaveData big = FullRecord();
  // Level and slot differ for each added item, so a reference resolved to the wrong item would
  // show up in the comparison.
  for (int i = 0; i < 4000; ++i) big.allEntity->push_back(Entity(EntityType::Boss, i, -i));
  const std::vector<uint8_t> bigBytes = EncodeSaveData(big);
  EXPECT_GT(bigBytes.size(), 100000u);
  EXPECT_EQ(Decode(bigBytes), big);
  // Decoding the small stream again after the large one would reveal anything carried over from
  // one call to the next.
  EXPECT_EQ(Decode(bytes), d);
}

// ---- what a tolerant reader accepts ----

TEST(SaveDataRecord, HandBuiltStreamMatchesThePlatformLayout) {
  // This checks the builder itself: the tests on variants mean something only if the default
  // layout is the platform's, so that each flag is a known departure from it.
  for (const char* name : kFixtures) {
    const SaveData d = FromJson(ReadText(FixturePath(std::string(name) + ".json")));
    EXPECT_EQ(SaveStream(d, {}).Build(), nrbftest::ReadFile(FixturePath(std::string(name) + ".dat"))) << name;
  }
  EXPECT_EQ(SaveStream(WithNulls(), {}).Build(), EncodeSaveData(WithNulls()));
}

// The layouts that must decode to the same record as the default one, also given to the peer
// below. shareSkillArrays is left out because it needs records whose two skill arrays are equal.
std::vector<std::pair<const char*, Variant>> TolerantVariants() {
  return {
      {"enums as Int32", Variant{.enumsAsInt32 = true}},
      {"full metadata everywhere", Variant{.fullMetadata = true}},
      {"items in place", Variant{.inlineItems = true}},
      {"items before arrays", Variant{.itemsFirst = true}},
      {"no member types", Variant{.untyped = true}},
      {"no member types, items in place", Variant{.inlineItems = true, .untyped = true}},
      {"full metadata, enums as Int32, items before arrays",
       Variant{.enumsAsInt32 = true, .fullMetadata = true, .itemsFirst = true}},
  };
}

TEST(SaveDataRecord, DecodesStreamsLaidOutDifferently) {
  for (const SaveData& d : {FromJson(ReadText(FixturePath("skills.json"))), WithNulls(), FullRecord()}) {
    for (const auto& [what, variant] : TolerantVariants()) {
      // A new record for each variant, so that values from an earlier success cannot hide a
      // failure. The decoder is called directly here to get the variant's name into the message.
      SaveData got;
      std::string error;
      EXPECT_TRUE(DecodeSaveData(SaveStream(d, variant).Build(), got, error)) << what << ": " << error;
      EXPECT_EQ(got, d) << what;
    }
  }
  // The skill arrays of this fixture are equal, so one array can stand for both members, and the
  // decoder must resolve the same id twice.
  SaveData shared = FromJson(ReadText(FixturePath("empty_arrays.json")));
  EXPECT_EQ(Decode(SaveStream(shared, Variant{.shareSkillArrays = true}).Build()), shared);
}

TEST(SaveDataRecord, MatchesMembersByName) {
  const std::vector<uint8_t> fresh = nrbftest::ReadFile(FixturePath("fresh.dat"));
  const SaveData base = Decode(fresh);

  // Only the names change places in the stream, not the values. With 50 stored first and 0 second,
  // matching by name must give moneyCount 0 and currentLevel 50.
  SaveData swapped = base;
  std::swap(swapped.moneyCount, swapped.currentLevel);
  // The bytes 0x0a and 0x0c are the lengths 10 and 12 of the two names and have to move with them.
  // The literals are split after \x0c because the c of currentLevel is a hexadecimal digit and
  // would be read as part of the escape.
  EXPECT_EQ(Decode(Patched(fresh,
                           "\x0amoneyCount\x0c"
                           "currentLevel",
                           "\x0c"
                           "currentLevel\x0amoneyCount")),
            swapped);

  // A member the record does not have, or one it lacks, is not a save of this game (the
  // platform would quietly read the field as 0).
  EXPECT_EQ(DecodeError(Patched(fresh, "moneyCount", "moneyCounT")), "the SaveData record has an unknown member \"moneyCounT\"");
  EXPECT_EQ(DecodeError(Patched(fresh, "entityLevel", "entityLevex")),
            "the EntityData record has an unknown member \"entityLevex\"");

  // The version inside the library name does not decide whether a file is accepted.
  EXPECT_EQ(Decode(Patched(fresh, "Version=1.0.0.0", "Version=2.0.0.0")), base);
}

TEST(SaveDataRecord, AcceptsOtherRecordKindsAndLongPrefixes) {
  // A long library name (two-byte length prefixes); moneyCount typed Object holds a
  // MemberPrimitiveTyped Int32; arrays typed Object hold null.
  Bytes b;
  b.Header(1).Library(2, std::string(kSaveLibraryName) + ", " + std::string(300, 's'));
  b.ClassWithTypes(1, "SaveData",
                   {nrbftest::ObjectMember("moneyCount"), Int32Member("currentLevel"), Int32Member("levelLoop"),
                    Int32Member("currentChapter"), Int32Member("currentGlobalLevel"), Int32Member("currentPlayerLevel"),
                    Int32Member("currentPlayerExperience"), ClassMember("allEntity", "EntityData[]"),
                    nrbftest::ObjectMember("activeSkills"), nrbftest::ObjectMember("passiveSkills")});
  // The first value carries its own type tag because its member is declared as Object; the six
  // after it are bare integers. Then come a reference to array 3, which follows, and two null
  // skill arrays.
  b.PrimitiveTypedInt(31).I32(0).I32(0).I32(0).I32(0).I32(0).I32(0).Ref(3).Null().Null();
  // The 260 elements are 258 nulls, one entity at index 258 and a final null.
  b.ArraySingleObject(3, 260).Nulls(258);
  b.ClassWithTypes(4, "EntityData",
                   {ClassMember("entityType", "EntityType"), Int32Member("entityLevel"), Int32Member("indexInMergeGrid")});
  // The enum value 1 is an Archer; after it come level 6, slot 0 and the null that fills the last
  // element.
  b.EnumValue(-5, "EntityType", 1).I32(6).I32(0).Null().End();
  SaveData expected;
  expected.moneyCount = 31;
  expected.allEntity.emplace(258, std::nullopt);
  expected.allEntity->push_back(Entity(EntityType::Archer, 6, 0));
  expected.allEntity->push_back(std::nullopt);
  EXPECT_EQ(Decode(b.b), expected);
}

TEST(SaveDataRecord, RefusesWhatIsNotASaveRecord) {
  const std::vector<uint8_t> fresh = nrbftest::ReadFile(FixturePath("fresh.dat"));
  const std::string lib(kSaveLibraryName);
  // Builds a root record from the given members and raw value bytes. The cases list at most the
  // one member under test, so the expected text must name the bad value and not merely the members
  // that are absent.
  auto root = [&](const std::vector<nrbftest::M>& members, const std::vector<uint8_t>& values,
                  const std::string& cls = "SaveData") {
    Bytes b;
    b.Header(1).Library(2, lib).ClassWithTypes(1, cls, members).Raw(values).End();
    return b.b;
  };
  // The same for the content of allEntity: the root refers to object 2, and the caller supplies
  // the array with that id and whatever follows it.
  auto entities = [&](const std::vector<uint8_t>& arrayAndItems) {
    Bytes b;
    b.Header(1).Library(2, lib).ClassWithTypes(1, "SaveData", {ClassMember("allEntity", "EntityData[]")}).Ref(2);
    return b.Raw(arrayAndItems).End().b;
  };
  // The error field is a fragment to be found anywhere in the message, so wording around it may
  // change without breaking the case.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* error;
  };
  // Raw values must match the declared types in size. The Int64 case, for instance, writes its
  // eight bytes as two Int32 halves, 1 and 0, and the item limit is tested with 100000 nulls,
  // which take very few bytes.
  const Case cases[] = {
      {"another library", Patched(fresh, "MergeFight,", "MergeFigXt,"), "library \"MergeFigXt"},
      {"another root class", Patched(fresh, "\x08SaveData", "\x08SaveDatX"), "class SaveDatX; expected a SaveData"},
      {"root is an array", Bytes().Header(1).Library(2, lib).ClassArray(1, 0, "EntityData").End().b, "an array"},
      {"root is a system class", Bytes().Header(1).ClassWithTypes(1, "SaveData", {}, 0).End().b, "mscorlib"},
      {"Int64 money", root({nrbftest::M{"moneyCount", 0, 9, "", 0}}, Bytes().I32(1).I32(0).b),
       "SaveData.moneyCount holds a primitive Int64; expected an Int32"},
      {"string money", root({nrbftest::StringMember("moneyCount")}, Bytes().ObjectString(2, "50").b), "a string"},
      {"array as money", root({nrbftest::ObjectMember("moneyCount")}, Bytes().ArraySingleInt32(2, {1}).b), "an array"},
      {"allEntity an Int32", root({nrbftest::ObjectMember("allEntity")}, Bytes().PrimitiveTypedInt(3).b),
       "expected an array of EntityData"},
      {"allEntity of SkillData", entities(Bytes().ClassArray(2, 0, "SkillData").b), "array of SkillData"},
      {"allEntity of Int32", entities(Bytes().ArraySingleInt32(2, {1}).b), "array of Int32"},
      {"a SkillData item in allEntity",
       entities(Bytes().ArraySingleObject(2, 1).ClassWithTypes(3, "SkillData", {Int32Member("level")}).I32(1).b),
       "class SkillData; expected EntityData"},
      {"a string item", entities(Bytes().ArraySingleObject(2, 1).ObjectString(3, "x").b), "a string"},
      {"too many items", entities(Bytes().ClassArray(2, 100000, "EntityData").Nulls(100000).b), "at most 65536"},
      {"enum of the wrong class",
       entities(Bytes()
                    .ClassArray(2, 1, "EntityData")
                    .ClassWithTypes(3, "EntityData", {ClassMember("entityType", "SkillType")})
                    .EnumValue(-4, "SkillType", 1)
                    .b),
       "EntityData.entityType holds a record of class SkillType"},
      {"enum without value__",
       entities(Bytes()
                    .ClassArray(2, 1, "EntityData")
                    .ClassWithTypes(3, "EntityData", {ClassMember("entityType", "EntityType")})
                    .ClassWithTypes(-4, "EntityType", {Int32Member("other")})
                    .I32(1)
                    .b),
       "no value__"},
      {"null enum",
       entities(Bytes()
                    .ClassArray(2, 1, "EntityData")
                    .ClassWithTypes(3, "EntityData", {ClassMember("entityType", "EntityType")})
                    .Null()
                    .b),
       "holds null"},
      {"trailing byte",
       [&] {
         // A complete valid stream with one more byte after its end marker.
         auto v = fresh;
         v.push_back(0);
         return v;
       }(),
       "trailing"},
      {"no MessageEnd", std::vector<uint8_t>(fresh.begin(), fresh.end() - 1), "MessageEnd"},
  };
  for (const Case& c : cases) {
    const std::string error = DecodeError(c.bytes);
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": got \"" << error << "\"";
  }
}

TEST(SaveDataRecord, RefusesEveryTruncationOfAFixture) {
  for (const char* name : {"fresh.dat", "skills.dat"}) {
    const std::vector<uint8_t> bytes = nrbftest::ReadFile(FixturePath(name));
    // Runs from the empty input up to one byte short of the whole. The full length is left out
    // because it decodes, and DecodeError would then report a failure.
    for (size_t n = 0; n < bytes.size(); ++n) {
      SCOPED_TRACE(std::string(name) + " cut at " + std::to_string(n));
      // The returned message is not needed, as DecodeError itself checks the refusal, the
      // untouched moneyCount and the non-empty text.
      DecodeError(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)));
    }
  }
}

// ---- JSON ----

TEST(SaveDataRecord, JsonAcceptsAnyKeyOrderAndWhitespace) {
  const SaveData fresh = FromJson(ReadText(FixturePath("fresh.json")));
  const std::string reordered =
      " {\n\t\"passiveSkills\" : [ ] , \"activeSkills\":[],\"allEntity\":[ {\"indexInMergeGrid\":0,"
      "\"entityLevel\":1,\"entityType\":0}, {\"entityType\":1,\"entityLevel\":1,\"indexInMergeGrid\":1} ],"
      "\"currentPlayerExperience\":100,\"currentPlayerLevel\":1,\"currentGlobalLevel\":0,\"currentChapter\":-0,"
      "\"levelLoop\":0,\"currentLevel\":0,\"mon\\u0065yCount\":50}\r\n";
  EXPECT_EQ(FromJson(reordered), fresh);
  SaveData extremes = fresh;
  extremes.moneyCount = INT32_MIN;
  extremes.currentLevel = INT32_MAX;
  EXPECT_EQ(FromJson(SaveDataToJson(extremes)), extremes);
  // Besides the round trip, this pins the digits at both limits of the 32-bit range and the order
  // of the first two keys.
  EXPECT_NE(SaveDataToJson(extremes).find("\"moneyCount\":-2147483648,\"currentLevel\":2147483647"), std::string::npos);
}

TEST(SaveDataRecord, JsonRefusesWhatThePeerRefuses) {
  const std::string fresh = ReadText(FixturePath("fresh.json"));
  // Changes the first match in the fresh fixture. The text must occur there, since replace throws
  // when given the position of a failed search. The pattern :50 hits moneyCount, the first key.
  auto with = [&](std::string_view from, std::string_view to) {
    std::string s = fresh;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  // The range cases lie one step beyond each limit, 2147483648 and -2147483649. In the case
  // without a closing quote the key runs on to the next quote and becomes moneyCount:50, with its
  // comma, so the parser meets the c of currentLevel where it wants a colon.
  const std::pair<std::string, const char*> cases[] = {
      {"", "must be a JSON object"},
      {"[]", "must be a JSON object"},
      {fresh + "x", "after the document"},
      {with("\"moneyCount\":50,", ""), "missing key \"moneyCount\""},
      {with("\"moneyCount\":50", "\"moneyCount\":50,\"extra\":1"), "unknown key \"extra\""},
      {with("\"levelLoop\":0", "\"levelLoop\":0,\"levelLoop\":0"), "duplicate key"},
      {with(":50", ":5.0"), "only integers"},
      {with(":50", ":5e1"), "only integers"},
      {with(":50", ":2147483648"), "outside the 32-bit range"},
      {with(":50", ":-2147483649"), "outside the 32-bit range"},
      {with(":50", ":99999999999999999999999"), "outside the 32-bit range"},
      {with(":50", ":\"50\""), "must be an integer"},
      {with(":50", ":-"), "invalid number"},
      {with(":50", ":true"), "must be an integer"},
      {with("\"activeSkills\":[]", "\"activeSkills\":{}"), "must be an array or null"},
      {with("\"activeSkills\":[]", "\"activeSkills\":[1]"), "must be a JSON object"},
      {with("\"entityLevel\":1,", ""), "missing key \"entityLevel\" in an allEntity element"},
      {with("\"entityLevel\":1", "\"entityLevel\":1,\"x\":2"), "unknown key \"x\" in an allEntity element"},
      {with("\"activeSkills\":[]", "\"activeSkills\":[{\"skillType\":1}]"), "missing key"},
      {with("\"activeSkills\":[]", "\"activeSkills\":[null,]"), "unexpected character ']'"},
      {with("\"moneyCount\"", "\"moneyCount"), "expected ':'"},
      {fresh.substr(0, fresh.size() - 1), "expected '}'"},
      {with("\"moneyCount\"", "\"money\\qCount\""), "bad escape"},
  };
  for (const auto& [json, message] : cases) {
    SaveData d;
    // As in DecodeError, the preset 777 shows whether a refused text has altered the record.
    d.moneyCount = 777;
    std::string error;
    EXPECT_FALSE(SaveDataFromJson(json, d, error)) << json;
    EXPECT_NE(error.find(message), std::string::npos) << json << "\n got: " << error;
    EXPECT_EQ(d.moneyCount, 777);
  }
}

// ---- the platform serializer as a peer (Mono's BinaryFormatter, tools/nrbf-peer) ----

std::string Quote(const std::string& s) {
  // Makes one shell word of any string. A single quote cannot be escaped inside single quotes, so
  // the word is closed, an escaped quote added and the word opened again: it's becomes 'it'\''s'.
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Builds the peer program once for the suite and shares it through static members. Absent tools
// lead to a skip, while a build that fails with the tools present makes the tests fail.
class NrbfPeer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The shell looks up both commands: mcs to compile and mono to run. Any non-zero status sets
    // the skip text, and the build is not attempted.
    if (std::system("command -v mcs >/dev/null 2>&1 && command -v mono >/dev/null 2>&1") != 0) {
      _skip = "mcs and mono are not on PATH (Debian package mono-mcs); the peer round trips need them";
      return;
    }
    _scratch = std::make_unique<mftest::TempDir>();
    _dir = _scratch->Path();
    // The script takes the output directory as its argument. Both paths are quoted because either
    // may contain spaces.
    const std::string build = "bash " + Quote(std::string(MF_SOURCE_DIR) + "/tools/nrbf-peer/build.sh") + " " + Quote(_dir) +
                              " >/dev/null 2>&1";
    _built = std::system(build.c_str()) == 0;
  }
  static void TearDownTestSuite() {
    // The directory belongs to a static member, so without this it would remain until the program
    // ends.
    _scratch.reset();
    _dir.clear();
  }
  void SetUp() override {
    // The skip returns from SetUp at once, so the check on _built below is reached only when the
    // tools exist. Either outcome keeps the test body from running.
    if (!_skip.empty()) GTEST_SKIP() << _skip;
    ASSERT_TRUE(_built) << "tools/nrbf-peer/build.sh failed";
  }

  // Runs the peer; returns its exit status and what it printed.
  static int Peer(const std::string& args, std::string& output) {
    // Error output is merged into the normal output so that a failed assertion can print it. args
    // goes to the shell as it is, so callers must quote the paths in it.
    const std::string cmd = "mono " + Quote(_dir + "/MergeFight.exe") + " " + args + " 2>&1";
    output.clear();
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) return -1;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
    // pclose waits for the command and returns its wait status, not its exit code. Anything but a
    // normal exit becomes -1, which can never pass for the success value 0.
    const int status = pclose(p);
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  static std::string File(const std::string& name) { return _dir + "/" + name; }
  static void Write(const std::string& path, const std::string& bytes) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the peer is started on it.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  static void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    Write(path, std::string(bytes.begin(), bytes.end()));
  }

  static inline std::string _skip;
  static inline std::unique_ptr<mftest::TempDir> _scratch;  // the peer's build, for the suite
  static inline std::string _dir;
  static inline bool _built = false;
};

std::vector<SaveData> PeerRecords() {
  std::vector<SaveData> records;
  for (const char* name : kFixtures) records.push_back(FromJson(ReadText(FixturePath(std::string(name) + ".json"))));
  records.push_back(WithNulls());
  records.push_back(FullRecord());
  SaveData longRun = WithNulls();
  // Inserted behind the leading null and in front of the Archer, the 300 nulls make a run of 301.
  longRun.allEntity->insert(longRun.allEntity->begin() + 1, 300, std::nullopt);
  records.push_back(longRun);
  return records;
}

// Files we write load in the platform as the same record, and the platform writes them back
// byte for byte.
TEST_F(NrbfPeer, ReadsAndRewritesOurFilesUnchanged) {
  int i = 0;
  for (const SaveData& d : PeerRecords()) {
    SCOPED_TRACE("record " + std::to_string(i));
    const std::string ours = File("ours" + std::to_string(i) + ".dat");
    const std::string back = File("back" + std::to_string(i) + ".dat");
    // Counted up before the assertions; the number keeps the files of one record apart from those
    // of the next in the shared directory.
    ++i;
    const std::vector<uint8_t> bytes = EncodeSaveData(d);
    Write(ours, bytes);
    std::string out;
    ASSERT_EQ(Peer("decode " + Quote(ours), out), 0) << out;
    // The peer prints JSON, and the texts must agree in every character, including key order and
    // spacing.
    EXPECT_EQ(out, SaveDataToJson(d));
    ASSERT_EQ(Peer("roundtrip " + Quote(ours) + " " + Quote(back), out), 0) << out;
    EXPECT_EQ(nrbftest::ReadFile(back), bytes);
  }
}

// Files the platform writes from JSON decode in ours to the same record (and are the bytes we
// would write).
TEST_F(NrbfPeer, WeReadThePlatformsFiles) {
  // The last text is written out by hand, so it does not depend on our JSON writer. It has an
  // array of nulls only, a null array, enum values -1 and 7, the lowest Int32 and a run of three
  // nulls at the end.
  const std::string records[] = {
      SaveDataToJson(WithNulls()),
      SaveDataToJson(FullRecord()),
      R"({"moneyCount":1,"currentLevel":2,"levelLoop":3,"currentChapter":4,"currentGlobalLevel":5,)"
      R"("currentPlayerLevel":6,"currentPlayerExperience":7,"allEntity":[null,null,null],"activeSkills":null,)"
      R"("passiveSkills":[null,{"skillType":-1,"activeType":7,"level":-2147483648},null,null,null]})",
  };
  int i = 0;
  for (const std::string& json : records) {
    SCOPED_TRACE(json);
    const std::string in = File("in" + std::to_string(i) + ".json");
    const std::string dat = File("peer" + std::to_string(i) + ".dat");
    ++i;
    Write(in, json);
    std::string out;
    ASSERT_EQ(Peer("encode " + Quote(in) + " " + Quote(dat), out), 0) << out;
    const std::vector<uint8_t> bytes = nrbftest::ReadFile(dat);
    const SaveData expected = FromJson(json);
    EXPECT_EQ(Decode(bytes), expected);
    // Equal bytes are a stronger demand than equal records: ids, record kinds and null runs have
    // to match as well.
    EXPECT_EQ(EncodeSaveData(expected), bytes);
  }
}

// The placements our reader tolerates load in the platform to the same record.
TEST_F(NrbfPeer, PlatformAgreesOnTolerantVariants) {
  const SaveData d = WithNulls();
  int i = 0;
  for (const auto& [what, variant] : TolerantVariants()) {
    SCOPED_TRACE(what);
    const std::string path = File("variant" + std::to_string(i++) + ".dat");
    const std::vector<uint8_t> bytes = SaveStream(d, variant).Build();
    Write(path, bytes);
    std::string out;
    ASSERT_EQ(Peer("decode " + Quote(path), out), 0) << out;
    // The peer's reading is compared with our own reading of the same bytes. That our reading
    // equals the source record is already checked in DecodesStreamsLaidOutDifferently.
    EXPECT_EQ(out, SaveDataToJson(Decode(bytes)));
  }
}

}  // namespace
}  // namespace game
