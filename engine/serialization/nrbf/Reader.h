#pragma once
// A tolerant reader of MS-NRBF streams. It accepts what a BinaryFormatter stream may contain:
// class records with or without member types, ClassWithId reusing earlier metadata (negative
// ids too), BinaryObjectString, MemberPrimitiveTyped, single-dimension arrays (BinaryArray,
// ArraySinglePrimitive/Object/String), nulls and runs of nulls, library records anywhere
// between records, and references that point forward or back. Members keep the order and
// names the stream gives; matching them to fields is the caller's job.
//
// Everything else is refused with a message naming what is wrong and where: a truncated
// stream, unknown or misplaced records, counts and lengths the remaining bytes cannot hold,
// ids defined twice or never, references to ids that are not positive (records with
// negative ids, such as enum values written in place, cannot be referred to), references
// that form a cycle (a save file is a tree), bytes after MessageEnd. No input makes it crash,
// throw, hang or allocate more than a small multiple of the input size.
#include <span>
#include <string>

#include "engine/serialization/nrbf/Document.h"
#include "engine/serialization/nrbf/Schema.h"

namespace engine::nrbf {

// Records nested inside one another (a class record in place inside an array inside ...)
// deeper than this are refused.
inline constexpr int kMaxNesting = 64;

// Reads one stream into `out` (reusing its storage). `memberTypes` gives the member types of
// classes whose records leave them out (ClassWithMembers, SystemClassWithMembers); without it
// such records are refused. On failure `error` says why and `out` holds nothing useful.
bool Read(std::span<const uint8_t> data, Document& out, std::string& error, const Schema* memberTypes = nullptr);

}  // namespace engine::nrbf
