#pragma once
// The JSON lines of the scenario dumps.
#include <string>

#include "engine/core/World.h"

namespace app {

// {"dump":"state","frame":..,"time":..,"timeScale":..,"scene":"..", the game's fields
// (content::AppendGameState), "visible":[names of UI objects active in the hierarchy]}.
std::string DumpState(engine::World& world);
// {"dump":"prefs","prefs":{"key":int or "string",...}} sorted by key.
std::string DumpPrefs();
// {"dump":"save","exists":false}, {"dump":"save","exists":true, the record's members in the
// nrbf-peer shape}, or {"dump":"save","exists":true,"error":"..."} for an unreadable file.
std::string DumpSave(const std::string& saveFile);

// Names of the objects with a RectTransform that are active in the hierarchy, in creation
// order, each name once.
std::vector<std::string> VisibleUiNames(engine::World& world);

}  // namespace app
