/*
 * Turns the running world, the preferences and the save file into JSON text for the scenario's
 * dump commands. Each dump function fills a Writer of its own, starts the object with a "dump" key
 * naming the kind, and returns the text without a line end. The state, ui and board dumps look at
 * the live world. DumpPrefs and DumpSave need no world: one lists the process-wide preference
 * store, the other reads the file on disk, so it shows what has been written rather than what the
 * game holds in memory.
 */
#include "app/headless/Dumps.h"

#include <string_view>
#include <unordered_set>
#include <variant>
#include <vector>

#include "content/gameplay/Gameplay.h"
#include "engine/platform/files/Files.h"
#include "engine/platform/prefs/PlayerPrefs.h"
#include "engine/serialization/json/Writer.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"
#include "game/data/SaveDataRecord.h"

namespace app {

std::vector<std::string> VisibleUiNames(engine::World& world) {
  std::vector<std::string> names;
  std::unordered_set<std::string_view> seen;  // views of the objects' names, alive meanwhile
  for (engine::GameObject* go : world.AllObjects()) {
    if (!go->activeInHierarchy() || !go->GetComponent<engine::RectTransform>()) continue;
    // The set is keyed on the object's own name and not on the copy in `names`, because a growing
    // vector moves its strings and would leave views of them dangling.
    if (seen.insert(go->name).second) names.push_back(go->name);
  }
  return names;
}

std::string DumpState(engine::World& world) {
  const engine::TimeState& t = world.time();
  engine::json::Writer w;
  w.BeginObject()
      .Key("dump")
      .String("state")
      .Key("frame")
      .Int(t.frameCount)
      .Key("time")
      .Number(t.time)
      .Key("timeScale")
      .Number(t.timeScale)
      .Key("scene")
      .String(world.activeSceneName());
  // Adds its keys to the object that is still open, so it must come before the closing EndObject,
  // and its keys must differ from the ones written here.
  content::WriteGameState(world, w);
  w.Key("visible").BeginArray();
  for (const std::string& name : VisibleUiNames(world)) w.String(name);
  w.EndArray().EndObject();
  return w.Take();
}

namespace {

void Point(engine::json::Writer& w, engine::Vec2 p) { w.BeginArray().Number(p.x).Number(p.y).EndArray(); }

// Writes only the array, as the value of a key the caller has just written; no slots give an empty
// array.
void Slots(engine::json::Writer& w, const std::vector<content::SlotOnScreen>& slots) {
  w.BeginArray();
  for (const content::SlotOnScreen& s : slots) {
    w.BeginObject().Key("index").Int(s.index).Key("screen");
    Point(w, s.screen);
    w.Key("unit");
    if (!s.unit) {
      w.Null();
    } else {
      w.BeginObject().Key("type").String(s.unit->type).Key("level").Int(s.unit->level).Key("screen");
      Point(w, s.unit->screen);
      w.EndObject();
    }
    w.EndObject();
  }
  w.EndArray();
}

}  // namespace

std::string DumpUi(engine::World& world) {
  const float width = static_cast<float>(engine::Screen::width());
  const float height = static_cast<float>(engine::Screen::height());
  engine::json::Writer w;
  w.BeginObject().Key("dump").String("ui").Key("controls").BeginArray();
  for (const engine::UIControlOnScreen& c : engine::UI::CollectControls(world)) {
    const engine::Rect& r = c.screenRect;
    engine::Vec2 centre = r.center();
    // The right and top edges are off the screen: at width 1080 a centre at x = 1079.5 counts and
    // one at 1080 does not.
    bool onScreen = centre.x >= 0 && centre.y >= 0 && centre.x < width && centre.y < height;
    // The hit test must return this very control; one covered by another at its centre is listed
    // with tappable false. Off-screen centres are not tested at all.
    bool tappable = onScreen && engine::UI::HitTest(world, centre) == c.control;
    w.BeginObject()
        .Key("name")
        .String(c.control->gameObject()->name)
        .Key("rect")
        .BeginArray()
        .Number(r.x)
        .Number(r.y)
        .Number(r.w)
        .Number(r.h)
        .EndArray()
        .Key("interactable")
        .Bool(c.control->IsInteractable())
        .Key("tappable")
        .Bool(tappable)
        .EndObject();
  }
  w.EndArray().EndObject();
  return w.Take();
}

std::string DumpBoard(engine::World& world) {
  engine::json::Writer w;
  w.BeginObject().Key("dump").String("board").Key("slots");
  Slots(w, content::BoardSlotsOnScreen(world));
  w.Key("enemySlots");
  Slots(w, content::EnemySlotsOnScreen(world));
  w.EndObject();
  return w.Take();
}

std::string DumpPrefs() {
  engine::json::Writer w;
  w.BeginObject().Key("dump").String("prefs").Key("prefs").BeginObject();
  for (auto& [key, value] : engine::PlayerPrefs::All()) {
    w.Key(key);
    // A value that is not an int must be a string, as std::get throws for any other type.
    if (const int32_t* i = std::get_if<int32_t>(&value)) w.Int(*i);
    else w.String(std::get<std::string>(value));
  }
  w.EndObject().EndObject();
  return w.Take();
}

std::string DumpSave(const std::string& saveFile) {
  engine::json::Writer w;
  w.BeginObject().Key("dump").String("save");
  // A missing file is a normal answer, without an "error" key.
  if (!engine::Files::Exists(saveFile)) {
    w.Key("exists").Bool(false).EndObject();
    return w.Take();
  }
  w.Key("exists").Bool(true);
  std::vector<uint8_t> bytes;
  std::string error;
  game::SaveData record;
  // Decoding runs only after a successful read, and both report through the same `error`. Members
  // are written only for a fully decoded record, so they never appear beside an error.
  if (!engine::Files::ReadAll(saveFile, bytes, error) || !game::DecodeSaveData(bytes, record, error)) {
    w.Key("error").String(error).EndObject();
    return w.Take();
  }
  game::WriteSaveDataMembers(record, w);
  w.EndObject();
  return w.Take();
}

}  // namespace app
