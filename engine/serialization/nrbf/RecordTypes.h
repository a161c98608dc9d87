#pragma once
// The enumerations of Microsoft's MS-NRBF binary format (.NET Remoting: Binary Format Data
// Structure): the record type byte that opens every record, the kind of value a member holds,
// and the primitive types.
#include <cstdint>
#include <string_view>

namespace engine::nrbf {

// RecordTypeEnumeration (2.1.2.1).
enum class RecordType : uint8_t {
  SerializedStreamHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembers = 2,
  ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15,
  ArraySingleObject = 16,
  ArraySingleString = 17,
  MethodCall = 21,
  MethodReturn = 22,
};

// BinaryTypeEnumeration (2.1.2.2): what kind of value a member or an array item holds.
enum class BinaryType : uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

// PrimitiveTypeEnumeration (2.1.2.3). Value 4 is unused by the format.
enum class PrimitiveType : uint8_t {
  None = 0,  // not a primitive (our own marker; never in a stream)
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
  Null = 17,
  String = 18,
};

// BinaryArrayTypeEnumeration (2.4.1.1).
enum class BinaryArrayType : uint8_t {
  Single = 0,
  Jagged = 1,
  Rectangular = 2,
  SingleOffset = 3,
  JaggedOffset = 4,
  RectangularOffset = 5,
};

// Names for messages: "ClassWithId", "Int32", ...; "unknown" for values outside the format.
std::string_view ToString(RecordType v);
std::string_view ToString(BinaryType v);
std::string_view ToString(PrimitiveType v);

}  // namespace engine::nrbf
