/*
 * Builds object graphs against a small schema, writes them and compares the output byte for byte
 * with streams assembled by hand, so any change in id numbering, record order or null encoding
 * shows up. Graph slots are addressed by the order in which the schema's members were added, and
 * slots left unset are written as null or 0. Further tests check that a graph which breaks the
 * schema is refused, and that the reader gives back what the writer wrote.
 */
#include "engine/serialization/nrbf/Writer.h"

#include <gtest/gtest.h>

#include "engine/serialization/nrbf/Reader.h"
#include "tests/engine/nrbf/NrbfBytes.h"

namespace {

using engine::nrbf::Graph;
using engine::nrbf::MemberKind;
using engine::nrbf::Schema;
using engine::nrbf::Value;
using nrbftest::Bytes;
using nrbftest::ClassMember;
using nrbftest::Int32Member;

constexpr const char* kLibrary = "Toys, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// Box { Toy[] toys; Toy best; int count; }  Toy { Color color; int size; }  enum Color.
struct ToySchema {
  // Must stay the first field: the initializers of the three below call it, and fields are
  // initialized in declaration order.
  Schema schema{kLibrary};
  uint32_t color = schema.AddEnum("Color");
  uint32_t toy = schema.AddClass("Toy");
  uint32_t box = schema.AddClass("Box");
  // Members are added once all class ids exist. The order here fixes the slot numbers passed to
  // Graph::Set: color 0 and size 1 in a Toy; toys 0, best 1 and count 2 in a Box.
  ToySchema() {
    schema.AddMember(toy, "color", MemberKind::Enum, color);
    schema.AddMember(toy, "size", MemberKind::Int32);
    schema.AddMember(box, "toys", MemberKind::Array, toy);
    schema.AddMember(box, "best", MemberKind::Object, toy);
    schema.AddMember(box, "count", MemberKind::Int32);
  }
};

// Stops after the metadata, so the caller must append the values of toys, best and count in that
// order.
Bytes BoxClass() {
  return Bytes().ClassWithTypes(1, "Box", {ClassMember("toys", "Toy[]"), ClassMember("best", "Toy"), Int32Member("count")});
}

// Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
std::vector<uint8_t> WriteOk(const Graph& g, uint32_t root) {
  engine::nrbf::Writer w;
  std::vector<uint8_t> out;
  std::string error;
  EXPECT_TRUE(w.Write(g, root, out, error)) << error;
  return out;
}

// Shared objects keep one id, ids follow first reference (FIFO), metadata once per class then
// ClassWithId, enum records take negated ids in place.
TEST(NrbfWriter, IdsOrderAndMetadataFollowTheFormatter) {
  ToySchema s;
  Graph g(s.schema);
  uint32_t box = g.AddObject(s.box);
  uint32_t toys = g.AddArray(s.toy, 3);
  uint32_t a = g.AddObject(s.toy);
  uint32_t b = g.AddObject(s.toy);
  g.Set(a, 0, Value::Int(1));
  g.Set(a, 1, Value::Int(10));
  g.Set(b, 0, Value::Int(2));
  g.Set(b, 1, Value::Int(20));
  // Slot 1 stays unset and has to come out as a null between the two items.
  g.Set(toys, 0, Value::Ref(a));
  g.Set(toys, 2, Value::Ref(b));
  g.Set(box, 0, Value::Ref(toys));
  g.Set(box, 1, Value::Ref(a));
  g.Set(box, 2, Value::Int(7));

  Bytes expected;
  expected.Header(1).Library(2, kLibrary);
  // Box is 1 and the library 2. Writing the box meets the array first (3) and then a through best
  // (4), while b gets 5 only when the array's items are written.
  expected.Raw(BoxClass().b).Ref(3).Ref(4).I32(7);
  expected.ClassArray(3, 3, "Toy").Ref(4).Null().Ref(5);
  // Enum records draw on the same counter when they are written, with the sign flipped. Ids up to
  // 5 are taken by then, so the first enum is -6.
  expected.ClassWithTypes(4, "Toy", {ClassMember("color", "Color"), Int32Member("size")}).EnumValue(-6, "Color", 1).I32(10);
  // The second Toy points to the metadata of object 4 and its enum to that of -6, so neither
  // repeats names or types.
  expected.ClassWithId(5, 4).ClassWithId(-7, -6).I32(2).I32(20);
  expected.End();
  EXPECT_EQ(WriteOk(g, box), expected.b);
}

// Nulls in arrays: one is ObjectNull, 2..255 ObjectNullMultiple256, 256+ ObjectNullMultiple.
TEST(NrbfWriter, NullRunsInArrays) {
  struct Case {
    uint32_t nulls;
    std::vector<uint8_t> bytes;
  };
  // The counts are chosen on both sides of each change of record. 255 still fits the one-byte
  // count; 256 needs the four-byte little-endian form, 00 01 00 00, and 300 = 0x12c becomes 2c 01
  // 00 00.
  const Case cases[] = {
      {0, {}},
      {1, {0x0a}},
      {2, {0x0d, 0x02}},
      {255, {0x0d, 0xff}},
      {256, {0x0e, 0x00, 0x01, 0x00, 0x00}},
      {300, {0x0e, 0x2c, 0x01, 0x00, 0x00}},
  };
  ToySchema s;
  for (const Case& c : cases) {
    Graph g(s.schema);
    uint32_t box = g.AddObject(s.box);
    // No item is set, so the whole array is one run of nulls.
    g.Set(box, 0, Value::Ref(g.AddArray(s.toy, c.nulls)));
    Bytes expected;
    expected.Header(1).Library(2, kLibrary).Raw(BoxClass().b).Ref(3).Null().I32(0);
    expected.ClassArray(3, static_cast<int32_t>(c.nulls), "Toy").Raw(c.bytes).End();
    EXPECT_EQ(WriteOk(g, box), expected.b) << c.nulls << " nulls";
  }
}

TEST(NrbfWriter, RunsSplitAroundItems) {
  ToySchema s;
  Graph g(s.schema);
  uint32_t box = g.AddObject(s.box);
  uint32_t toys = g.AddArray(s.toy, 5);
  g.Set(box, 0, Value::Ref(toys));
  uint32_t t = g.AddObject(s.toy);
  g.Set(toys, 1, Value::Ref(t));
  g.Set(toys, 4, Value::Ref(t));
  Bytes expected;
  expected.Header(1).Library(2, kLibrary).Raw(BoxClass().b).Ref(3).Null().I32(0);
  // Slots 0 to 4 are null, t, null, null, t. The lone null and the pair take different record
  // forms, and t is written only once, after the array.
  expected.ClassArray(3, 5, "Toy").Null().Ref(4).Nulls256(2).Ref(4);
  // Only ids 1 to 4 are in use, so the enum takes -5. Its unset value is written as 0.
  expected.ClassWithTypes(4, "Toy", {ClassMember("color", "Color"), Int32Member("size")}).EnumValue(-5, "Color", 0).I32(0);
  expected.End();
  EXPECT_EQ(WriteOk(g, box), expected.b);
}

TEST(NrbfWriter, RefusesGraphsThatDoNotMatchTheSchema) {
  ToySchema s;
  struct Case {
    const char* what;
    // A plain function pointer, so the builders cannot capture; the schema and the graph come in
    // as arguments.
    void (*build)(const ToySchema&, Graph&);
  };
  const Case cases[] = {
      {"reference in an Int32 member", [](const ToySchema& ts, Graph& g) { g.Set(0, 2, Value::Ref(g.AddObject(ts.toy))); }},
      {"number in a reference member", [](const ToySchema&, Graph& g) { g.Set(0, 1, Value::Int(3)); }},
      {"array where a record belongs", [](const ToySchema& ts, Graph& g) { g.Set(0, 1, Value::Ref(g.AddArray(ts.toy, 0))); }},
      {"record of the wrong class", [](const ToySchema& ts, Graph& g) { g.Set(0, 1, Value::Ref(g.AddObject(ts.box))); }},
      {"reference outside the graph", [](const ToySchema&, Graph& g) { g.Set(0, 1, Value::Ref(99)); }},
      {"wrong item in an array",
       [](const ToySchema& ts, Graph& g) {
         // The array is hung on the box so that the writer reaches it from the root; the fault
         // lies one level down.
         uint32_t arr = g.AddArray(ts.toy, 1);
         g.Set(0, 0, Value::Ref(arr));
         g.Set(arr, 0, Value::Int(1));
       }},
  };
  for (const Case& c : cases) {
    Graph g(s.schema);
    // Must be the first object added, because the builders and the Write call below refer to the
    // box as 0.
    g.AddObject(s.box);
    c.build(s, g);
    engine::nrbf::Writer w;
    // The marker byte shows that a refused write leaves the caller's buffer as it was, with no
    // partial stream in it.
    std::vector<uint8_t> out = {0x42};
    std::string error;
    EXPECT_FALSE(w.Write(g, 0, out, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_EQ(out, std::vector<uint8_t>{0x42}) << c.what;
  }
}

// What the writer produces the reader gives back, shared objects as one object.
TEST(NrbfWriter, ReaderReadsWhatItWrites) {
  ToySchema s;
  Graph g(s.schema);
  uint32_t box = g.AddObject(s.box);
  uint32_t toys = g.AddArray(s.toy, 400);
  uint32_t a = g.AddObject(s.toy);
  g.Set(a, 0, Value::Int(-3));
  g.Set(a, 1, Value::Int(44));
  g.Set(toys, 0, Value::Ref(a));
  // The last slot. The 398 nulls between the two items exceed 255, so the long run form goes
  // through the reader too.
  g.Set(toys, 399, Value::Ref(a));
  g.Set(box, 0, Value::Ref(toys));
  g.Set(box, 1, Value::Ref(a));
  std::vector<uint8_t> bytes = WriteOk(g, box);

  engine::nrbf::Document doc;
  std::string error;
  ASSERT_TRUE(engine::nrbf::Read(bytes, doc, error)) << error;
  const auto& root = doc.Object(doc.Root());
  EXPECT_EQ(doc.Class(root).name, "Box");
  EXPECT_EQ(doc.LibraryName(doc.Class(root).libraryId), kLibrary);
  const auto* best = doc.FindMember(root, "best");
  const auto* arr = doc.FindMember(root, "toys");
  ASSERT_TRUE(best && arr);
  const auto& array = doc.Object(arr->index);
  EXPECT_EQ(array.length, 400u);
  auto items = doc.Values(array);
  ASSERT_EQ(items.size(), 3u);  // item, run of 398 nulls, item
  EXPECT_EQ(items[0].index, best->index);
  EXPECT_EQ(items[1].kind, engine::nrbf::ValueKind::NullRun);
  EXPECT_EQ(items[1].index, 398u);
  EXPECT_EQ(items[2].index, best->index);
  const auto& toy = doc.Object(best->index);
  const auto* color = doc.FindMember(toy, "color");
  // An enum set as a plain number comes back as an object of its own, with the number in its
  // value__ member.
  ASSERT_TRUE(color && color->kind == engine::nrbf::ValueKind::Object);
  EXPECT_LT(doc.Object(color->index).id, 0);
  EXPECT_EQ(doc.FindMember(doc.Object(color->index), "value__")->AsInt32(), -3);
}

}  // namespace
