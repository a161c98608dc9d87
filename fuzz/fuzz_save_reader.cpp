// libFuzzer target for the save file reader: any bytes must be read or refused without a
// crash, and whatever decodes must survive encode -> decode (and the JSON form) unchanged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "engine/serialization/nrbf/Reader.h"
#include "game/data/SaveDataRecord.h"

namespace {

[[noreturn]] void Die(const char* what, const std::string& detail) {
  std::fprintf(stderr, "fuzz_save_reader: %s: %s\n", what, detail.c_str());
  std::abort();
}

void CheckRoundTrip(const game::SaveData& record) {
  std::string error;
  const std::vector<uint8_t> bytes = game::EncodeSaveData(record);
  game::SaveData again;
  if (!game::DecodeSaveData(bytes, again, error)) Die("re-decoding our own encoding failed", error);
  if (!(again == record)) Die("encode -> decode changed the record", game::SaveDataToJson(record));
  if (game::EncodeSaveData(again) != bytes) Die("encoding is not stable", game::SaveDataToJson(record));
  game::SaveData fromJson;
  const std::string json = game::SaveDataToJson(record);
  if (!game::SaveDataFromJson(json, fromJson, error)) Die("our JSON does not parse", error + " in " + json);
  if (!(fromJson == record)) Die("JSON round trip changed the record", json);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> input(data, size);
  std::string error;

  // The generic reader, with no schema and then through the save codec (which gives one).
  static engine::nrbf::Document doc;
  if (!engine::nrbf::Read(input, doc, error) && error.empty()) Die("refused without a message", "");

  game::SaveData record;
  error.clear();
  if (game::DecodeSaveData(input, record, error)) {
    CheckRoundTrip(record);
  } else if (error.empty()) {
    Die("decode refused without a message", "");
  }

  // The same bytes as the checksum list kept beside the file.
  std::vector<uint32_t> sums;
  if (game::ParseSaveChecksums(std::string_view(reinterpret_cast<const char*>(data), size), sums)) {
    std::vector<uint32_t> again;
    if (!game::ParseSaveChecksums(game::FormatSaveChecksums(sums), again) || again != sums)
      Die("a checksum list does not survive its own format", "");
  }

  // The same bytes as JSON text.
  game::SaveData fromJson;
  if (game::SaveDataFromJson(std::string_view(reinterpret_cast<const char*>(data), size), fromJson, error)) {
    CheckRoundTrip(fromJson);
  }
  return 0;
}
