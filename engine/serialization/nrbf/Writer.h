#pragma once
// Writes an object graph as an MS-NRBF stream, byte for byte as the .NET BinaryFormatter does:
//
//  - one id counter from 1: the root takes 1, the library takes the next value when the first
//    record that names it is written, every referenced object the next value when its first
//    MemberReference is written;
//  - objects are written in the order their ids were taken (first in, first out), each once;
//  - the first record of a class carries its metadata (ClassWithMembersAndTypes), later ones a
//    ClassWithId naming that first record;
//  - enum values are written in place as records of the enum's class with a negated id;
//  - array records always carry their full item type; runs of null items are ObjectNull (one),
//    ObjectNullMultiple256 (2 to 255) or ObjectNullMultiple (256 and more).
//
// A Writer keeps its working tables between calls; reuse one to avoid allocations.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/serialization/nrbf/Graph.h"

namespace engine::nrbf {

class Writer {
 public:
  // Appends the stream of `root` and everything it reaches to `out`. Returns false, with a
  // message and `out` as it was, when the graph does not match its schema (a member holding the
  // wrong kind of value, a reference to an object of the wrong class or outside the graph).
  bool Write(const Graph& graph, uint32_t root, std::vector<uint8_t>& out, std::string& error);

 private:
  std::vector<int32_t> _ids;          // per graph node; 0 until referenced
  std::vector<int32_t> _metadataIds;  // per schema class; 0 until its first record
  std::vector<uint32_t> _queue;
};

}  // namespace engine::nrbf
