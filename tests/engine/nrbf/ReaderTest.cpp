/*
 * Builds NRBF streams byte by byte with the Bytes helper, or loads saved fixtures, runs them
 * through engine::nrbf::Read and checks the resulting Document or the refusal message. Tests of
 * accepted streams start at Root() and go from member to member, using a value's index to fetch
 * the object it names. Tests of refused streams mostly go through ReadError, which turns a failed
 * read into its message. The helper calls append bytes in call order, so each chain must follow
 * the stream layout exactly: header, libraries, then records with their values in member order.
 * The last test damages real files one cut or one bit at a time.
 */
#include "engine/serialization/nrbf/Reader.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/nrbf/NrbfBytes.h"

namespace {

using engine::nrbf::Document;
using engine::nrbf::ObjectKind;
using engine::nrbf::PrimitiveType;
using engine::nrbf::RecordType;
using engine::nrbf::ValueKind;
using nrbftest::Bytes;
using nrbftest::ClassMember;
using nrbftest::Int32Member;
using nrbftest::ObjectMember;
using nrbftest::StringMember;

// Written as library record 2 in most hand-built streams, and also given to the Schema in the
// missing-types test, so that the stream and the schema name the same library.
constexpr const char* kLibrary = "Toys, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// MF_FIXTURES_DIR has to be defined by the build as a string literal.
std::string FixturePath(const char* name) { return std::string(MF_FIXTURES_DIR) + "/savedata/" + name; }

// A Toy record { int size; } with id `id` and full metadata.
Bytes& Toy(Bytes& b, int32_t id, int32_t size) { return b.ClassWithTypes(id, "Toy", {Int32Member("size")}).I32(size); }

// An accepted stream gives "", so a caller that searches the result for a non-empty fragment fails
// both when the stream is accepted and when it is refused for another reason. A refusal without a
// message fails here.
std::string ReadError(const std::vector<uint8_t>& bytes, const engine::nrbf::Schema* schema = nullptr) {
  Document doc;
  std::string error;
  if (engine::nrbf::Read(bytes, doc, error, schema)) return "";
  EXPECT_FALSE(error.empty());
  return error;
}

// The bare record with neither header nor MessageEnd, for splicing into a larger stream with
// Raw().
std::vector<uint8_t> ToyBytes(int32_t id, int32_t size) {
  Bytes b;
  return Toy(b, id, size).b;
}

// Returns -999, a size no test writes, when the member is absent or not an Int32, so a wrong
// result shows up as a failed comparison instead of a null dereference.
int32_t SizeOf(const Document& doc, uint32_t object) {
  const auto* v = doc.FindMember(doc.Object(object), "size");
  return v && v->IsInt32() ? v->AsInt32() : -999;
}

TEST(NrbfReader, ReadsEveryFixture) {
  for (const char* name : {"fresh.dat", "slots_3_7.dat", "skills.dat", "null_arrays.dat", "empty_arrays.dat"}) {
    std::vector<uint8_t> bytes = nrbftest::ReadFile(FixturePath(name));
    // The reader refuses empty input as well, so this check keeps an unreadable fixture from
    // looking like a parse failure.
    ASSERT_FALSE(bytes.empty()) << name;
    Document doc;
    std::string error;
    ASSERT_TRUE(engine::nrbf::Read(bytes, doc, error)) << name << ": " << error;
    const auto& root = doc.Object(doc.Root());
    EXPECT_EQ(root.id, 1) << name;
    EXPECT_EQ(doc.Class(root).name, "SaveData") << name;
    EXPECT_EQ(doc.Values(root).size(), 10u) << name;
  }
}

// The second EntityData of fresh.dat is a ClassWithId whose enum is a ClassWithId with a
// negative id naming the negative-id record nested in the first.
TEST(NrbfReader, ClassWithIdReusesNestedNegativeMetadata) {
  std::vector<uint8_t> bytes = nrbftest::ReadFile(FixturePath("fresh.dat"));
  Document doc;
  std::string error;
  ASSERT_TRUE(engine::nrbf::Read(bytes, doc, error)) << error;
  // A value's index is what Object() takes. It is not the id from the stream, which is kept in the
  // object's own id field and checked separately below.
  const auto& entities = doc.Object(doc.FindMember(doc.Object(doc.Root()), "allEntity")->index);
  ASSERT_EQ(doc.Values(entities).size(), 2u);
  const auto& second = doc.Object(doc.Values(entities)[1].index);
  EXPECT_EQ(second.id, 7);
  EXPECT_EQ(second.record, RecordType::ClassWithId);
  EXPECT_EQ(doc.Class(second).name, "EntityData");
  const auto& type = doc.Object(doc.FindMember(second, "entityType")->index);
  // The id is negative in the stream and must come back with its sign. The record still has to
  // find its class layout through the metadata id, or value__ could not be looked up by name.
  EXPECT_EQ(type.id, -9);
  EXPECT_EQ(type.record, RecordType::ClassWithId);
  EXPECT_EQ(doc.FindMember(type, "value__")->AsInt32(), 1);
  EXPECT_EQ(doc.FindMember(second, "indexInMergeGrid")->AsInt32(), 1);
}

// References may point forward or back; library records may sit between any records; items
// may be written in place; both arrays may name one object.
TEST(NrbfReader, ResolvesReferencesInAnyOrder) {
  Bytes b;
  b.Header(1).Library(2, kLibrary);
  Toy(b, 10, 5);  // before anything refers to it
  b.ClassWithTypes(1, "Box", {ClassMember("first", "Toy[]"), ClassMember("second", "Toy[]"), ClassMember("best", "Toy")});
  // One value for each of first, second and best. Neither id 3 nor id 11 has been read at this
  // point, so all three can only be resolved later.
  b.Ref(3).Ref(3).Ref(11);
  // The declared length of 3 is filled by the reference to 10, the in-place object 12 and the
  // reference to 11. The library record between them takes no slot; if it were counted as an item,
  // the array would be full one record too early.
  b.ClassArray(3, 3, "Toy").Ref(10);
  b.Library(7, "Other, Version=0.0.0.0");                          // a library record in the middle of an array
  // Bound to library 7, which was defined just before it. The library must already be known when a
  // class names it, as the "unknown library" case below shows.
  b.ClassWithTypes(12, "Thing", {Int32Member("size")}, 7).I32(6);  // an item in place
  b.Ref(11);
  Toy(b, 11, 8);  // after its references
  b.End();
  Document doc;
  std::string error;
  ASSERT_TRUE(engine::nrbf::Read(b.b, doc, error)) << error;
  const auto& root = doc.Object(doc.Root());
  // Equal indexes prove that both members reach one array object and not two equal copies.
  EXPECT_EQ(doc.FindMember(root, "first")->index, doc.FindMember(root, "second")->index);
  auto items = doc.Values(doc.Object(doc.FindMember(root, "first")->index));
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(SizeOf(doc, items[0].index), 5);
  EXPECT_EQ(SizeOf(doc, items[1].index), 6);
  EXPECT_EQ(doc.LibraryName(doc.Class(doc.Object(items[1].index)).libraryId), "Other, Version=0.0.0.0");
  EXPECT_EQ(SizeOf(doc, items[2].index), 8);
  EXPECT_EQ(items[2].index, doc.FindMember(root, "best")->index);
}

// The other record kinds a formatter stream may hold.
TEST(NrbfReader, ReadsStringsTypedPrimitivesAndSingleArrays) {
  Bytes b;
  b.Header(1).Library(2, kLibrary);
  // The values after this record must follow this member order. Members declared with an object or
  // string type hold whole records, while flag, big and letter are primitives whose types are
  // given here, so their values follow as bare bytes with no record type in front.
  b.ClassWithTypes(1, "Bag",
                   {StringMember("label"), StringMember("again"), ObjectMember("boxed"), ObjectMember("ints"),
                    ObjectMember("objects"), ObjectMember("strings"), nrbftest::M{"flag", 0, 1, "", 0},
                    nrbftest::M{"big", 0, 9, "", 0}, nrbftest::M{"letter", 0, 3, "", 0}});
  b.ObjectString(5, "hello").Ref(5).PrimitiveTypedInt(-42);
  b.ArraySingleInt32(6, {1, -2, 3});
  // Five slots from three records: one boxed int, a run of three nulls and one string, 1 + 3 + 1 =
  // 5.
  b.ArraySingleObject(7, 5).PrimitiveTypedInt(9).Nulls256(3).ObjectString(8, "x");
  // String 8 was defined inside the previous array, so this reference crosses from one array to
  // another.
  b.ArraySingleString(9, 3).Ref(8).Null().ObjectString(10, "z");
  b.U8(1);                            // flag = true
  // The stream is little-endian, so the first I32 is the low half: 0x01020304 followed by
  // 0x05060708 reads as 0x0506070801020304.
  b.I32(0x01020304).I32(0x05060708);  // big (Int64)
  b.U8(0xc3).U8(0xa9);                // letter = U+00E9 in UTF-8
  b.End();
  Document doc;
  std::string error;
  ASSERT_TRUE(engine::nrbf::Read(b.b, doc, error)) << error;
  const auto& root = doc.Object(doc.Root());
  const auto& label = doc.Object(doc.FindMember(root, "label")->index);
  EXPECT_EQ(label.kind, ObjectKind::String);
  EXPECT_EQ(label.text, "hello");
  EXPECT_EQ(doc.FindMember(root, "again")->index, doc.FindMember(root, "label")->index);
  EXPECT_EQ(doc.FindMember(root, "boxed")->AsInt32(), -42);

  const auto& ints = doc.Object(doc.FindMember(root, "ints")->index);
  EXPECT_EQ(ints.itemPrimitive, PrimitiveType::Int32);
  ASSERT_EQ(doc.Values(ints).size(), 3u);
  EXPECT_EQ(doc.Values(ints)[1].AsInt32(), -2);

  const auto& objects = doc.Object(doc.FindMember(root, "objects")->index);
  // The length counts slots, while Values() holds one entry per record with a null run kept as a
  // single entry. Code that walks the values must therefore not use the position in Values() as
  // the array index.
  EXPECT_EQ(objects.length, 5u);
  auto ov = doc.Values(objects);
  ASSERT_EQ(ov.size(), 3u);
  EXPECT_EQ(ov[0].AsInt32(), 9);
  EXPECT_EQ(ov[1].kind, ValueKind::NullRun);
  // For a NullRun, index holds the number of nulls and not an object, so it must not be passed to
  // Object().
  EXPECT_EQ(ov[1].index, 3u);
  EXPECT_EQ(doc.Object(ov[2].index).text, "x");

  auto sv = doc.Values(doc.Object(doc.FindMember(root, "strings")->index));
  ASSERT_EQ(sv.size(), 3u);
  EXPECT_EQ(sv[0].index, ov[2].index);
  EXPECT_EQ(sv[1].kind, ValueKind::Null);
  EXPECT_EQ(doc.Object(sv[2].index).text, "z");

  EXPECT_EQ(doc.FindMember(root, "flag")->bits, 1u);
  EXPECT_EQ(doc.FindMember(root, "big")->bits, 0x0506070801020304u);
  // The two UTF-8 bytes are decoded into a single character value, 0xE9.
  EXPECT_EQ(doc.FindMember(root, "letter")->bits, 0xe9u);
}

// ClassWithMembers and SystemClassWithMembers leave member types out: the schema gives them.
TEST(NrbfReader, TakesMissingMemberTypesFromTheSchema) {
  engine::nrbf::Schema schema(kLibrary);
  uint32_t color = schema.AddEnum("Color");
  uint32_t toy = schema.AddClass("Toy");
  // The schema declares color before size, but the record below lists size first. Types therefore
  // have to be matched by member name; matching by position would take the 12 for the enum.
  schema.AddMember(toy, "color", engine::nrbf::MemberKind::Enum, color);
  schema.AddMember(toy, "size", engine::nrbf::MemberKind::Int32);
  uint32_t sys = schema.AddClass("System.Pair");
  schema.AddMember(sys, "a", engine::nrbf::MemberKind::Int32);

  Bytes b;
  b.Header(1).Library(2, kLibrary);
  b.ClassWithMembers(1, "Toy", {"size", "color"}).I32(12);
  // Sits in place as the value of color, the second member of the record above, which is still
  // open at this point.
  b.ClassWithMembers(-2, "Color", {"value__"}).I32(3);
  // Stands at top level and nothing refers to it, yet it has to be parsed with its schema type for
  // the reader to find MessageEnd.
  b.ClassWithMembers(4, "System.Pair", {"a"}, 0).I32(77);
  b.End();
  Document doc;
  std::string error;
  ASSERT_TRUE(engine::nrbf::Read(b.b, doc, error, &schema)) << error;
  const auto& root = doc.Object(doc.Root());
  EXPECT_TRUE(doc.Class(root).typesFromSchema);
  EXPECT_EQ(SizeOf(doc, doc.Root()), 12);
  EXPECT_EQ(doc.FindMember(doc.Object(doc.FindMember(root, "color")->index), "value__")->AsInt32(), 3);

  // The same bytes without a schema must be refused, because the width of the member values is
  // then unknown.
  EXPECT_NE(ReadError(b.b).find("no schema"), std::string::npos);
  Bytes unknown;
  // The class is in the schema but this member is not, so the message has to name the member.
  unknown.Header(1).Library(2, kLibrary).ClassWithMembers(1, "Toy", {"weight"}).I32(1).End();
  EXPECT_NE(ReadError(unknown.b, &schema).find("member weight"), std::string::npos);
}

TEST(NrbfReader, ReadsLongLengthPrefixes) {
  const std::string longName(200, 'n');    // two-byte prefix
  const std::string longText(20000, 't');  // three-byte prefix
  Bytes b;
  b.Header(1).Library(2, kLibrary);
  b.ClassWithTypes(1, "Toy", {Int32Member(longName), StringMember("text")}).I32(4).ObjectString(2, longText).End();
  // Pins the helper's own encoding, so that the helper and the reader cannot agree on a wrong one.
  // Each byte carries seven bits, lowest first, with the top bit set while more follow: 200 = 1 *
  // 128 + 72, giving 0x48 | 0x80 = 0xc8 and then 0x01.
  ASSERT_EQ(Bytes().Length(200).b, (std::vector<uint8_t>{0xc8, 0x01}));
  // 20000 = 156 * 128 + 32 gives 0xa0; 156 = 1 * 128 + 28 gives 0x9c; the remaining 1 ends the
  // prefix.
  ASSERT_EQ(Bytes().Length(20000).b, (std::vector<uint8_t>{0xa0, 0x9c, 0x01}));
  Document doc;
  std::string error;
  ASSERT_TRUE(engine::nrbf::Read(b.b, doc, error)) << error;
  const auto& root = doc.Object(doc.Root());
  EXPECT_EQ(doc.FindMember(root, longName)->AsInt32(), 4);
  EXPECT_EQ(doc.Object(doc.FindMember(root, "text")->index).text.size(), 20000u);
}

// A valid stream around one Toy, to damage.
std::vector<uint8_t> Valid(const std::vector<uint8_t>& tail = {}) {
  Bytes b;
  b.Header(1).Library(2, kLibrary);
  Toy(b, 1, 5);
  b.Raw(tail).End();
  return b.b;
}

TEST(NrbfReader, RefusesMalformedStreams) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* error;  // a part of the message
  };
  // Makes a Toy array the root object. The declared length is separate from the items so that the
  // two can disagree: length 2 with one null is too short, length 2 with a run of three overruns.
  auto box = [](const std::vector<uint8_t>& items, int32_t length = 1) {
    Bytes b;
    b.Header(1).Library(2, kLibrary).ClassArray(1, length, "Toy").Raw(items).End();
    return b.b;
  };
  // Each expected fragment names the particular fault, so a stream refused for some other reason
  // fails its case. Several streams stop right after the fault with no End(), and there the fault
  // itself must be reported, not the missing MessageEnd. The huge counts come with almost no data
  // behind them: 0x40000000 Int32 items would need 4 GiB, so the length has to be checked against
  // the bytes that are left.
  std::vector<Case> cases = {
      {"empty", {}, "empty"},
      {"no header", Bytes().Library(2, kLibrary).End().b, "SerializationHeader"},
      {"header only", Bytes().Header(1).b, "before its MessageEnd"},
      {"version 2.0", Bytes().U8(0).I32(1).I32(-1).I32(2).I32(0).End().b, "version"},
      {"trailing bytes",
       [] {
         // The stream is complete up to its MessageEnd; the message must count exactly the two
         // bytes added after it.
         auto v = Valid();
         v.push_back(0);
         v.push_back(0);
         return v;
       }(),
       "2 trailing byte"},
      {"second header", Bytes().Header(1).Header(1).b, "second SerializationHeader"},
      {"unknown record type", Bytes().Header(1).U8(0x63).b, "unknown record type 99"},
      {"remoting record", Bytes().Header(1).U8(21).b, "remoting"},
      {"null at top level", Bytes().Header(1).Null().End().b, "outside any class or array"},
      {"root missing", Bytes().Header(9).Library(2, kLibrary).Raw(ToyBytes(1, 0)).End().b, "root object 9"},
      {"unknown reference",
       Bytes().Header(1).Library(2, kLibrary).ClassWithTypes(1, "Box", {ClassMember("t", "Toy")}).Ref(42).End().b,
       "object 42, which is not in the stream"},
      {"reference to id 0",
       Bytes().Header(1).Library(2, kLibrary).ClassWithTypes(1, "Box", {ClassMember("t", "Toy")}).Ref(0).End().b, "positive"},
      {"object id 0", Bytes().Header(0).Library(2, kLibrary).Raw(ToyBytes(0, 0)).End().b, "id 0"},
      {"id defined twice",
       [] {
         // Both records are well formed on their own, and only the repeated id is wrong.
         Bytes b;
         b.Header(1).Library(2, kLibrary);
         Toy(b, 1, 1);
         Toy(b, 1, 2);
         return b.End().b;
       }(),
       "object id 1 is defined twice"},
      {"library defined twice", Bytes().Header(1).Library(2, "A").Library(2, "B").End().b, "library id 2 is defined twice"},
      {"unknown library", Bytes().Header(1).ClassWithTypes(1, "Toy", {Int32Member("size")}, 3).I32(0).End().b, "library id 3"},
      {"unknown metadata", Bytes().Header(1).ClassWithId(1, 5).End().b, "metadata of object 5"},
      {"forward metadata",
       [] {
         // Object 3 does exist, but later in the stream. References may point forward; metadata
         // may not, because the layout is needed at once to tell how many value bytes follow.
         Bytes b;
         b.Header(1).Library(2, kLibrary).ClassWithId(1, 3);
         Toy(b, 3, 0);
         return b.End().b;
       }(),
       "metadata of object 3"},
      {"reference cycle",
       Bytes()
           .Header(1)
           .Library(2, kLibrary)
           .ClassWithTypes(1, "Node", {ClassMember("next", "Node")})
           .Ref(2)
           .ClassWithId(2, 1)
           .Ref(1)
           .End()
           .b,
       "cycle"},
      {"array holding itself", box(Bytes().Ref(1).b), "cycle"},
      {"huge member count", Bytes().Header(1).Library(2, kLibrary).U8(5).I32(1).Str("Toy").I32(0x7fffffff).b,
       "member count 2147483647 is impossible"},
      {"negative member count", Bytes().Header(1).Library(2, kLibrary).U8(5).I32(1).Str("Toy").I32(-1).b, "negative"},
      {"huge primitive array", Bytes().Header(1).U8(15).I32(1).I32(0x40000000).U8(8).I32(1).End().b, "does not fit"},
      {"negative array length", box({}, -1), "negative"},
      {"array shorter than declared", box(Bytes().Null().b, 2), "MessageEnd inside"},
      {"null run past the end", box(Bytes().Nulls256(3).b, 2), "overruns"},
      {"run of zero nulls", box(Bytes().Nulls256(0).b, 2), "run of 0 nulls"},
      {"negative run", box(Bytes().Nulls(-5).b, 2), "run of -5 nulls"},
      {"run of nulls as a member",
       Bytes().Header(1).Library(2, kLibrary).ClassWithTypes(1, "Box", {ClassMember("t", "Toy")}).Nulls256(2).End().b,
       "class member"},
      {"rank 2 array", Bytes().Header(1).U8(7).I32(1).U8(2).I32(2).I32(1).I32(1).U8(0).U8(8).I32(0).End().b, "single-dimension"},
      {"bad array type", Bytes().Header(1).U8(7).I32(1).U8(9).I32(1).b, "BinaryArrayType"},
      {"bad member type", Bytes().Header(1).Library(2, kLibrary).U8(5).I32(1).Str("T").I32(1).Str("a").U8(8).b, "member type 8"},
      {"bad primitive type", Bytes().Header(1).Library(2, kLibrary).U8(5).I32(1).Str("T").I32(1).Str("a").U8(0).U8(4).b,
       "primitive type 4"},
      {"string primitive member", Bytes().Header(1).Library(2, kLibrary).U8(5).I32(1).Str("T").I32(1).Str("a").U8(0).U8(18).b,
       "primitive type 18"},
      {"string longer than the stream", Bytes().Header(1).U8(6).I32(1).Length(1000).U8('a').b, "1000 bytes"},
      {"length prefix over 2^31", Bytes().Header(1).U8(6).I32(1).Raw({0xff, 0xff, 0xff, 0xff, 0x7f}).b, "length prefix"},
      {"bad UTF-8 char",
       Bytes().Header(1).Library(2, kLibrary).ClassWithTypes(1, "T", {nrbftest::M{"c", 0, 3, "", 0}}).U8(0xff).End().b, "UTF-8"},
      {"MessageEnd inside a record", Bytes().Header(1).Library(2, kLibrary).U8(5).I32(1).Str("T").I32(1).Str("a").b,
       "ends inside the ClassWithMembersAndTypes record"},
      {"header record as a member",
       Bytes().Header(1).Library(2, kLibrary).ClassWithTypes(1, "Box", {ClassMember("t", "Toy")}).U8(0).End().b,
       "where a member value"},
  };
  // Records nested deeper than the limit.
  {
    Bytes deep;
    deep.Header(1).Library(2, kLibrary);
    // Each Node's only member is the next Node written in place, so every turn opens one more
    // level without closing the last. Distinct ids keep the duplicate-id check from firing first,
    // and the single Null afterwards fills the innermost member.
    for (int i = 0; i < engine::nrbf::kMaxNesting + 1; ++i) {
      deep.ClassWithTypes(i + 1, "Node", {ClassMember("next", "Node")});
    }
    deep.Null().End();
    cases.push_back({"nesting too deep", deep.b, "nested more than"});
  }
  for (const Case& c : cases) {
    std::string error = ReadError(c.bytes);
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": got \"" << error << "\"";
  }
}

// Every prefix of a real save file and every single-bit flip of it is either read or refused
// with a message (the sanitizer build shows that nothing reads out of bounds).
TEST(NrbfReader, SurvivesTruncationAndBitFlips) {
  for (const char* name : {"fresh.dat", "skills.dat"}) {
    const std::vector<uint8_t> bytes = nrbftest::ReadFile(FixturePath(name));
    ASSERT_FALSE(bytes.empty());
    // Shared by all the reads of one file, refused ones included, so whatever a failed read leaves
    // behind must not upset the next.
    Document doc;
    std::string error;
    // Runs from the empty prefix to one byte short of the file. The full length is left out
    // because that stream is valid.
    for (size_t n = 0; n < bytes.size(); ++n) {
      std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
      // Without this a message left from the previous cut would satisfy the check below even if
      // this read gave none.
      error.clear();
      EXPECT_FALSE(engine::nrbf::Read(cut, doc, error)) << name << " cut at " << n;
      EXPECT_FALSE(error.empty()) << name << " cut at " << n;
    }
    int refused = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
      for (int bit = 0; bit < 8; ++bit) {
        std::vector<uint8_t> flipped = bytes;
        flipped[i] = static_cast<uint8_t>(flipped[i] ^ (1 << bit));
        error.clear();
        // A flip may land in a plain value, such as a stored number, and still leave a valid
        // stream, so success is accepted and only a refusal without a message is a failure.
        if (!engine::nrbf::Read(flipped, doc, error)) {
          ++refused;
          EXPECT_FALSE(error.empty()) << name << " byte " << i << " bit " << bit;
        }
      }
    }
    // Guards against the loop proving nothing: if every flip were accepted, the message check
    // above would never run.
    EXPECT_GT(refused, 0) << name;
  }
}

}  // namespace
