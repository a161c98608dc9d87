// The JSON writer and reader behind the scenario output.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/serialization/json/Reader.h"
#include "engine/serialization/json/Writer.h"

namespace {

namespace json = engine::json;

// Checks the JSON writer and reader against exact text and against each other. The writer tests
// chain calls on json::Writer and compare the string it built, including how it repairs broken
// UTF-8. The reader tests pass text to json::Parse, which fills a Value and returns true, or
// returns false with a message in the error string. Reading from a Value is lenient, with nulls
// and fallbacks for what is absent, so the strictness lies in Parse.
TEST(JsonWriter, WritesCompactObjectsWithEscapes) {
  json::Writer w;
  w.BeginObject()
      .Key("log")
      .String("quote \" slash \\ tab \t nl \n bell \x07 del \x7f")
      .Key("n")
      .Int(-12)
      .Key("f")
      .Number(0.95f)
      .Key("d")
      .Number(3.2000001668930054)
      .Key("inf")
      .Number(1.0 / 0.0)
      .Key("list")
      .BeginArray()
      .Bool(true)
      .Null()
      .BeginObject()
      .EndObject()
      .EndArray()
      .Key("raw")
      .Raw("[1,2]")
      .EndObject();
  EXPECT_EQ(w.str(), R"({"log":"quote \" slash \\ tab \t nl \n bell \u0007 del \u007f","n":-12,"f":0.95,)"
                     R"("d":3.2000001668930054,"inf":null,"list":[true,null,{}],"raw":[1,2]})");
}

TEST(JsonWriter, KeepsUtf8AndReplacesBrokenBytes) {
  EXPECT_EQ(json::Quote("h\xc3\xa9llo \xe2\x82\xac \xf0\x9f\x98\x80"), "\"h\xc3\xa9llo \xe2\x82\xac \xf0\x9f\x98\x80\"");
  // A lone continuation byte, a cut sequence, an overlong form and a surrogate.
  EXPECT_EQ(json::Quote("a\x80z"), "\"a\xef\xbf\xbdz\"");
  // Each broken byte gets its own U+FFFD, so two bytes of a cut sequence give two marks and the
  // three bytes of a surrogate give three.
  EXPECT_EQ(json::Quote("a\xe2\x82"), "\"a\xef\xbf\xbd\xef\xbf\xbd\"");
  EXPECT_EQ(json::Quote("\xc0\xaf"), "\"\xef\xbf\xbd\xef\xbf\xbd\"");
  EXPECT_EQ(json::Quote("\xed\xa0\x80"), "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\"");
  json::Value v;
  std::string error;
  // Even bytes that never occur in UTF-8 must end up as text the reader accepts.
  EXPECT_TRUE(json::Parse(json::Quote("\xff\xfe bytes"), v, error)) << error;
}

TEST(JsonWriter, SplicesMembersIntoEmptyAndFilledObjects) {
  json::Writer a;
  // The spliced text brings its own leading comma, which must be dropped when the object is still
  // empty and kept when a member precedes it.
  a.BeginObject().RawMembers(",\"x\":1").Key("y").Int(2).EndObject();
  EXPECT_EQ(a.str(), R"({"x":1,"y":2})");
  json::Writer b;
  b.BeginObject().Key("w").Int(0).RawMembers(",\"x\":1").RawMembers("").EndObject();
  EXPECT_EQ(b.str(), R"({"w":0,"x":1})");
}

TEST(JsonReader, ReadsWhatTheWriterWrites) {
  json::Writer w;
  w.BeginObject()
      .Key("s")
      .String("a\"b\\c\n\xc3\xa9")
      .Key("i")
      .Int(-7)
      .Key("f")
      .Number(6.5f)
      .Key("a")
      .BeginArray()
      .Int(1)
      .Null()
      .Bool(false)
      .EndArray()
      .EndObject();
  json::Value v;
  std::string error;
  ASSERT_TRUE(json::Parse(w.str(), v, error)) << error;
  EXPECT_EQ(v["s"].AsString(), "a\"b\\c\n\xc3\xa9");
  EXPECT_EQ(v["i"].AsInt(), -7);
  EXPECT_EQ(v["f"].AsNumber(), 6.5);
  ASSERT_EQ(v["a"].size(), 3u);
  EXPECT_TRUE(v["a"][1].isNull());
  EXPECT_FALSE(v["a"][2].AsBool(true));
  // A missing key and an index past the end both read as null, which lets callers chain lookups
  // and give a fallback at the end.
  EXPECT_TRUE(v["missing"].isNull());
  EXPECT_TRUE(v["a"][99].isNull());
}

TEST(JsonReader, Escapes) {
  json::Value v;
  std::string error;
  ASSERT_TRUE(json::Parse(R"(["\u00e9\u20ac\ud83d\ude00", "\/\b\f\r\t", "\ud800x", "\udc00"])", v, error)) << error;
  EXPECT_EQ(v[0].AsString(), "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80");
  EXPECT_EQ(v[1].AsString(), "/\b\f\r\t");
  EXPECT_EQ(v[2].AsString(), "\xef\xbf\xbdx");
  EXPECT_EQ(v[3].AsString(), "\xef\xbf\xbd");
}

TEST(JsonReader, RefusesMalformedText) {
  const char* bad[] = {"",        "{",         "{\"a\":}", "{\"a\" 1}", "[1,]",  "[1 2]", "01",    "-",
                       "1.",      ".5",        "1e",       "+1",        "tru",   "nul",   "\"abc", "\"a\nb\"",
                       "\"\\x\"", "\"\\u12\"", "{} {}",    "[]x",       "{1:2}", "'a'",   "NaN",   "[\"\\ud800\\u12\"]"};
  for (const char* text : bad) {
    // The value is filled beforehand to show that a failed parse leaves the caller's value as it
    // was.
    json::Value v = json::Value::MakeString("untouched");
    std::string error;
    EXPECT_FALSE(json::Parse(text, v, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
    EXPECT_EQ(v.AsString(), "untouched") << text;
  }
}

TEST(JsonReader, LimitsNestingWithoutCrashing) {
  // A reader that recursed once for each bracket could run out of stack here, so it has to stop at
  // its depth limit with an error.
  std::string deep(100000, '[');
  json::Value v;
  std::string error;
  EXPECT_FALSE(json::Parse(deep, v, error));
  EXPECT_NE(error.find("nesting"), std::string::npos);
  std::string ok = std::string(json::kMaxDepth - 1, '[') + std::string(json::kMaxDepth - 1, ']');
  EXPECT_TRUE(json::Parse(ok, v, error)) << error;
}

TEST(JsonReader, Numbers) {
  json::Value v;
  std::string error;
  // Numbers beyond the range of a double are not errors: 1e400 reads as infinity and 1e-400 as
  // zero.
  ASSERT_TRUE(json::Parse("[0, -0.5, 1e3, 2147483647, 1e400, -1e400, 1e-400, 1.5e2]", v, error)) << error;
  EXPECT_EQ(v[2].AsInt(), 1000);
  EXPECT_EQ(v[3].AsInt(), 2147483647);
  EXPECT_EQ(v[1].AsInt(-9), -9) << "not a whole number";
  EXPECT_TRUE(std::isinf(v[4].AsNumber()));
  EXPECT_LT(v[5].AsNumber(), 0);
  EXPECT_EQ(v[6].AsNumber(), 0);
  EXPECT_EQ(v[7].AsInt(), 150);
  // What a reader that takes only integers needs to tell apart.
  EXPECT_TRUE(v[0].writtenAsInteger());
  EXPECT_TRUE(v[3].writtenAsInteger());
  // The spelling decides, not the value: 1e3 converts to the integer 1000 but was not written as
  // one, and the same goes for 5.0.
  EXPECT_FALSE(v[2].writtenAsInteger()) << "1e3";
  EXPECT_FALSE(v[7].writtenAsInteger()) << "1.5e2";
  ASSERT_TRUE(json::Parse("[5.0, -7]", v, error)) << error;
  EXPECT_FALSE(v[0].writtenAsInteger());
  EXPECT_TRUE(v[1].writtenAsInteger());
}

}  // namespace
