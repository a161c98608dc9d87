#include "app/headless/Dumps.h"

#include <set>
#include <variant>
#include <vector>

#include "content/gameplay/Gameplay.h"
#include "engine/platform/files/Files.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "engine/serialization/json/Writer.h"
#include "engine/ui/RectTransform.h"
#include "game/data/SaveDataRecord.h"

namespace app {

std::vector<std::string> VisibleUiNames(engine::World& world) {
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (engine::GameObject* go : world.AllObjects()) {
    if (!go->activeInHierarchy() || !go->GetComponent<engine::RectTransform>()) continue;
    if (seen.insert(go->name).second) names.push_back(go->name);
  }
  return names;
}

std::string DumpState(engine::World& world) {
  const engine::TimeState& t = world.time();
  std::string game;
  content::AppendGameState(world, game);
  engine::json::Writer w;
  w.BeginObject()
      .Key("dump").String("state")
      .Key("frame").Int(t.frameCount)
      .Key("time").Number(t.time)
      .Key("timeScale").Number(t.timeScale)
      .Key("scene").String(world.activeSceneName())
      .RawMembers(game)
      .Key("visible").BeginArray();
  for (const std::string& name : VisibleUiNames(world)) w.String(name);
  w.EndArray().EndObject();
  return w.Take();
}

std::string DumpPrefs() {
  engine::json::Writer w;
  w.BeginObject().Key("dump").String("prefs").Key("prefs").BeginObject();
  for (auto& [key, value] : engine::PlayerPrefs::All()) {
    w.Key(key);
    if (const int32_t* i = std::get_if<int32_t>(&value)) w.Int(*i);
    else w.String(std::get<std::string>(value));
  }
  w.EndObject().EndObject();
  return w.Take();
}

std::string DumpSave(const std::string& saveFile) {
  engine::json::Writer w;
  w.BeginObject().Key("dump").String("save");
  if (!engine::Files::Exists(saveFile)) {
    w.Key("exists").Bool(false).EndObject();
    return w.Take();
  }
  w.Key("exists").Bool(true);
  std::vector<uint8_t> bytes;
  std::string error;
  game::SaveData record;
  if (!engine::Files::ReadAll(saveFile, bytes, error) || !game::DecodeSaveData(bytes, record, error)) {
    w.Key("error").String(error).EndObject();
    return w.Take();
  }
  // The record's own JSON object, its members spliced in after "exists".
  std::string members = game::SaveDataToJson(record);
  if (members.size() >= 2) members = "," + members.substr(1, members.size() - 2);
  w.RawMembers(members).EndObject();
  return w.Take();
}

}  // namespace app
