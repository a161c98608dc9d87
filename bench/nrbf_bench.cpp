// Encode and decode of a full save record: 15 units, 3 active and 3 passive skills.
#include <benchmark/benchmark.h>

#include <string>

#include "game/data/SaveDataRecord.h"

namespace {

// Builds one fixed save record and times packing it into bytes and unpacking them again. The
// decode benchmark takes its input from the encoder, run once before the loop, so a change to
// either side of the format can show up there as a mismatch.
game::SaveData FullSaveRecord() {
  game::SaveData d;
  d.moneyCount = 123456;
  d.currentLevel = 3;
  d.levelLoop = 1;
  d.currentChapter = 2;
  d.currentGlobalLevel = 40;
  d.currentPlayerLevel = 9;
  d.currentPlayerExperience = 4321;
  // The list is optional and must be made to exist before anything is pushed through it.
  d.allEntity.emplace();
  for (int i = 0; i < 15; ++i) {
    // For example, i = 13 gives an Archer of level 4 with 13 as its last value.
    d.allEntity->push_back(game::EntityData{i % 2 ? game::EntityType::Archer : game::EntityType::Fighter, 1 + i % 10, i});
  }
  using game::SkillActiveType;
  using game::SkillType;
  d.activeSkills = std::vector<std::optional<game::SkillData>>{
      game::SkillData{SkillType::Active_meteor, SkillActiveType::Active, 1},
      game::SkillData{SkillType::Active_Heal, SkillActiveType::Active, 2},
      game::SkillData{SkillType::Active_RPG, SkillActiveType::Active, 3}};
  d.passiveSkills = std::vector<std::optional<game::SkillData>>{
      game::SkillData{SkillType::Passive_Armor, SkillActiveType::Passive, 1},
      game::SkillData{SkillType::Passive_GoldIncome, SkillActiveType::Passive, 2},
      game::SkillData{SkillType::Passive_AttackBoost, SkillActiveType::Passive, 5}};
  return d;
}

void BM_EncodeSaveData(benchmark::State& state) {
  const game::SaveData d = FullSaveRecord();
  size_t bytes = 0;
  for (auto _ : state) {
    std::vector<uint8_t> out = game::EncodeSaveData(d);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodeSaveData);

void BM_DecodeSaveData(benchmark::State& state) {
  const std::vector<uint8_t> bytes = game::EncodeSaveData(FullSaveRecord());
  // The record is reused, so every pass after the first decodes over one already filled.
  game::SaveData d;
  std::string error;
  for (auto _ : state) {
    bool ok = game::DecodeSaveData(bytes, d, error);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(d.moneyCount);
  }
  // Checks the record left by the last pass, outside the timed loop.
  if (!(d == FullSaveRecord())) state.SkipWithError("decode gave another record");
}
BENCHMARK(BM_DecodeSaveData);

}  // namespace
