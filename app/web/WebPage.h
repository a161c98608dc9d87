#pragma once
// What the browser front end asks of its page (app/web/shell/main.js): keeping the data
// directory in IndexedDB, streaming the art in, the first frame's signal and the measuring
// build's figures. Outside a browser build every call is a no-op answering "nothing to wait
// for", so the rules that use them can be tested natively.
#include <string>

namespace app::web {

// Starts copying the data directory into IndexedDB; the game steps no frame until it is done.
void SyncToStorage();
// A copy is under way.
bool Syncing();

// Whether a baked file is in the in-memory file system yet (the page streams them in).
bool AssetArrived(const std::string& file);
// Asks the page to fetch `file` next (before the rest of the background stream).
void WantAsset(const std::string& file);

// The game's first frame of a scene is on screen ("lobby" once the lobby shows).
void SignalFrame(const std::string& what);

// The unit look files the lobby shows ("a.pack,b.pack"), for the next visit's first fetch.
void RememberLobbyLooks(const std::string& files);

// A line for the page's console (the test reads the game's lines there).
void ConsoleLine(const std::string& line);

// The measuring build's figures of one frame: the read-back's wait and the callback's time.
void GpuSample(double gpuMs, double cpuMs);

// Milliseconds since the page started (a monotonic clock).
double NowMs();

}  // namespace app::web
