#pragma once
// The save file's record, SaveData, and its codecs: the MS-NRBF bytes of SaveData.dat (as the
// .NET BinaryFormatter writes them) and the JSON shape the nrbf-peer tool prints.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/GameTypes.h"

namespace engine::json {
class Writer;
}

namespace game {

// The library every class of the save file names.
inline constexpr std::string_view kSaveLibraryName = "MergeFight, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

struct EntityData {
  EntityType entityType = EntityType::Fighter;
  int32_t entityLevel = 0;       // 1 to 10
  int32_t indexInMergeGrid = 0;  // board slot index
  bool operator==(const EntityData&) const = default;
};

struct SkillData {
  SkillType skillType = SkillType::Active_meteor;
  SkillActiveType activeType = SkillActiveType::Active;
  int32_t level = 0;
  bool operator==(const SkillData&) const = default;
};

// The format keeps a missing array (null) apart from an empty one, and arrays may hold nulls.
template <class T>
using NullableArray = std::optional<std::vector<std::optional<T>>>;

// Defaults are the format's: zeros and null arrays (what a member missing from a file gets).
struct SaveData {
  int32_t moneyCount = 0;
  int32_t currentLevel = 0;
  int32_t levelLoop = 0;
  int32_t currentChapter = 0;
  int32_t currentGlobalLevel = 0;
  int32_t currentPlayerLevel = 0;
  int32_t currentPlayerExperience = 0;
  NullableArray<EntityData> allEntity;
  NullableArray<SkillData> activeSkills;
  NullableArray<SkillData> passiveSkills;
  bool operator==(const SaveData&) const = default;
};

// Arrays longer than this are refused when decoding (a run of nulls can declare billions of
// items in a few bytes).
inline constexpr uint32_t kMaxSaveArrayLength = 1u << 16;

// The file's bytes: exactly what BinaryFormatter writes for the same record.
std::vector<uint8_t> EncodeSaveData(const SaveData& data);

// Reads a record strictly: every record of the game's classes must have exactly its members,
// named as the fields, each once (in any order; a .NET writer keeps the declaration order);
// enums are also accepted as plain Int32 and their values kept as written even outside the
// enumeration. False with a message, `out` untouched, for anything that is not one well-formed
// SaveData stream of the game's library.
bool DecodeSaveData(std::span<const uint8_t> bytes, SaveData& out, std::string& error);

// The save file's checksums, kept beside it in "<save file>.sum" where a .NET reader never
// looks, so the file itself stays exactly what BinaryFormatter writes: CRC-32 (zlib's) of
// whole files, which every single-bit flip changes. The text is "crc32" and the checksums
// as 8 hex digits, separated by single spaces, ending in a newline.
uint32_t SaveChecksum(std::span<const uint8_t> bytes);
std::string FormatSaveChecksums(const std::vector<uint32_t>& sums);
// False for anything but text FormatSaveChecksums makes (at most kMaxSaveChecksums).
inline constexpr size_t kMaxSaveChecksums = 64;
bool ParseSaveChecksums(std::string_view text, std::vector<uint32_t>& out);

// One line, no spaces, members in declaration order, enums as integers, no trailing newline.
std::string SaveDataToJson(const SaveData& data);
// The same members written into the object `w` has open.
void WriteSaveDataMembers(const SaveData& data, engine::json::Writer& w);

// Keys in any order and whitespace anywhere, but every key required, no unknown or repeated
// keys, and every number an integer in the 32-bit range. `out` untouched on failure.
bool SaveDataFromJson(std::string_view json, SaveData& out, std::string& error);

}  // namespace game
