/*
 * Forwards each request to the page's MF object in a browser build, and gives fixed answers in a
 * native one. Nothing here waits: a caller starts a copy or a fetch, then polls Syncing or
 * AssetArrived on later frames.
 */
#include "app/web/WebPage.h"

#include <chrono>
#include <cstdio>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page's side lives in shell/main.js as the global MF.
EM_JS(void, mf_page_sync, (), { MF.sync(); });
EM_JS(int, mf_page_syncing, (), { return MF.syncing() ? 1 : 0; });
// The C string is decoded inside the call, since a pointer from c_str() lasts only as long as the
// caller's string.
EM_JS(int, mf_page_asset_arrived, (const char* file), { return MF.assetArrived(UTF8ToString(file)) ? 1 : 0; });
EM_JS(void, mf_page_want_asset, (const char* file), { MF.wantAsset(UTF8ToString(file)); });
EM_JS(void, mf_page_signal_frame, (const char* what), { MF.frameShown(UTF8ToString(what)); });
EM_JS(void, mf_page_console_line, (const char* line), { MF.gameLine(UTF8ToString(line)); });
EM_JS(void, mf_page_remember_looks, (const char* files), { MF.rememberLooks(UTF8ToString(files)); });
EM_JS(void, mf_page_gpu_sample, (double gpu, double cpu), { MF.gpuSample(gpu, cpu); });
#endif

namespace app::web {

#ifdef __EMSCRIPTEN__
void SyncToStorage() { mf_page_sync(); }
bool Syncing() { return mf_page_syncing() != 0; }
bool AssetArrived(const std::string& file) { return mf_page_asset_arrived(file.c_str()) != 0; }
void WantAsset(const std::string& file) { mf_page_want_asset(file.c_str()); }
void SignalFrame(const std::string& what) { mf_page_signal_frame(what.c_str()); }
void ConsoleLine(const std::string& line) { mf_page_console_line(line.c_str()); }
double NowMs() { return emscripten_get_now(); }
void GpuSample(double gpuMs, double cpuMs) { mf_page_gpu_sample(gpuMs, cpuMs); }
void RememberLobbyLooks(const std::string& files) { mf_page_remember_looks(files.c_str()); }
#else
void SyncToStorage() {}
// Never busy, and below every asset has arrived, so a native frame loop is not held up.
bool Syncing() { return false; }
bool AssetArrived(const std::string&) { return true; }
void WantAsset(const std::string&) {}
void SignalFrame(const std::string&) {}
void ConsoleLine(const std::string& line) { std::puts(line.c_str()); }
void GpuSample(double, double) {}
void RememberLobbyLooks(const std::string&) {}
// The clock starts at the first call, which returns about 0, so only differences between two
// readings carry meaning.
double NowMs() {
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
#endif

}  // namespace app::web
