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

// {"dump":"ui","controls":[{"name":..,"rect":[x,y,w,h],"interactable":..,"tappable":..},...]}:
// every control active in the hierarchy under a drawn canvas, in draw order; rects in screen
// pixels from the bottom-left; tappable = a tap at the rect's centre reaches the control.
std::string DumpUi(engine::World& world);
// {"dump":"board","slots":[{"index":0,"screen":[x,y],"unit":null|{"type":..,"level":..,
// "screen":[x,y]}},...],"enemySlots":[same]}: where the board's slots and units appear.
std::string DumpBoard(engine::World& world);

// Names of the objects with a RectTransform that are active in the hierarchy, in creation
// order, each name once.
std::vector<std::string> VisibleUiNames(engine::World& world);

}  // namespace app
