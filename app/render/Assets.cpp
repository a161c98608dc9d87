/*
 * Loads baked pictures and clips from the assets directory by the names and byte ranges in the
 * compiled-in index. A sprite request goes through Find, which holds decoded sprites within a byte
 * budget, and then through Fit, which resizes from a halved copy near the wanted size; a unit
 * frame goes straight to Decode. Decode reads one byte range, hands it to UnpackPicture and
 * remembers the files and pictures that failed until Unload clears those lists. SetDirectory
 * unloads too, so nothing from the former directory stays in use.
 */
#include "app/render/Assets.h"

#include <SDL.h>
#include <fcntl.h>
#include <libdeflate.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <cerrno>
#include <cstring>

#include "content/assets/PackedPicture.h"
#include "content/assets/AssetIndex.h"
#include "engine/platform/Log.h"

#ifndef MF_INSTALLED_ASSETS_DIR
#define MF_INSTALLED_ASSETS_DIR ""
#endif
#ifndef MF_BUILD_ASSETS_DIR
#define MF_BUILD_ASSETS_DIR ""
#endif

namespace app {

namespace ca = content::art;
namespace as = content::assets;

// Checks the header against the size the index expects, inflates the rest, undoes the row filter
// and packs the bytes into pixels. `img` stays empty until all checks have passed, so an early
// return hands back an empty image and no half-filled one.
ca::Image UnpackPicture(std::span<const uint8_t> data, int w, int h) {
  namespace pk = ca::packed;
  ca::Image img;
  const uint8_t* b = data.data();
  if (data.size() <= pk::kHeaderBytes || !std::equal(pk::kMagic, pk::kMagic + 4, b)) return img;
  // Sizes are stored low byte first: the bytes 44 and 1 give 44 + 256 = 300.
  int pw = b[4] | (b[5] << 8), ph = b[6] | (b[7] << 8);
  uint8_t filter = b[8];
  if (pw != w || ph != h || w <= 0 || h <= 0 || (filter != pk::kFilterNone && filter != pk::kFilterUp)) return img;
  size_t row = static_cast<size_t>(w) * 4, bytes = row * static_cast<size_t>(h);
  std::vector<uint8_t> raw(bytes);
  // One decompressor per thread is made on first use and then reused, because libdeflate does not
  // allow one to serve two threads at the same time.
  thread_local std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(
      libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
  size_t got = 0;
  // The output buffer has exactly the expected size, so data that inflates to more fails in
  // libdeflate, and data that inflates to less is caught by comparing `got`.
  if (!inflater ||
      libdeflate_zlib_decompress(inflater.get(), b + pk::kHeaderBytes, data.size() - pk::kHeaderBytes, raw.data(), bytes, &got) !=
          LIBDEFLATE_SUCCESS ||
      got != bytes)
    return img;
  // Each byte was stored as its difference from the byte one row above. Going front to back
  // matters, since a row adds to the row before it, already restored; sums wrap at 256, so 250 +
  // 10 gives 4.
  if (filter == pk::kFilterUp)
    for (size_t i = row; i < bytes; ++i) raw[i] = static_cast<uint8_t>(raw[i] + raw[i - row]);
  img.w = w;
  img.h = h;
  img.rgba.resize(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < img.rgba.size(); ++i) {
    const uint8_t* p = &raw[i * 4];
    // The first byte lands in the low eight bits, which hold alpha in an Image; red is in the top
    // eight. Shifting single bytes keeps the result independent of the machine's byte order.
    img.rgba[i] = uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
  }
  return img;
}

namespace {

// Reads data.size() bytes at `offset` of a regular file. Opened without blocking and checked
// before reading, so a FIFO or a device in the file's place never stalls the game.
bool ReadRegularFileRange(const std::string& path, unsigned offset, std::vector<char>& data, std::string& why) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  struct stat st;
  bool ok = false;
  if (::fstat(fd, &st) != 0) why = std::strerror(errno);
  else if (!S_ISREG(st.st_mode)) why = "not a regular file";
  else if (static_cast<uint64_t>(st.st_size) < uint64_t{offset} + data.size()) why = "the file is shorter than its index says";
  else ok = true;
  size_t got = 0;
  // pread may deliver less than asked, so the loop goes on from `got`. A signal's interruption is
  // retried; a result of 0 means the file shrank after its size was checked.
  while (ok && got < data.size()) {
    ssize_t n = ::pread(fd, data.data() + got, data.size() - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      why = n < 0 ? std::strerror(errno) : "the file ends early";
      ok = false;
      break;
    }
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  return ok;
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

Assets& Assets::Get() {
  static Assets assets;
  return assets;
}

// Clearing the failure lists gives every file a new chance in the new directory. An empty `dir`
// leaves _resolved false, so Directory() searches again on its next call.
void Assets::SetDirectory(std::string dir) {
  Unload();
  _dir = std::move(dir);
  _resolved = !_dir.empty();
}

// Searches once and keeps the result. The error_code form of exists() is used so that an
// unreadable folder counts as not holding the index instead of throwing.
const std::string& Assets::Directory() {
  if (!_resolved) {
    _resolved = true;
    std::error_code ec;
    auto holdsIndex = [&ec](const std::filesystem::path& dir) {
      return !dir.empty() && std::filesystem::exists(dir / "index.txt", ec);
    };
    // Installed anywhere (a package unpacked into any folder): <bin>/../share/mergefight/assets.
    std::filesystem::path beside;
    if (char* base = SDL_GetBasePath()) {
      beside = std::filesystem::path(base) / ".." / "share" / "mergefight" / "assets";
      SDL_free(base);
    }
    std::string installed = MF_INSTALLED_ASSETS_DIR;
    if (holdsIndex(beside)) _dir = beside.lexically_normal().string();
    else if (holdsIndex(installed)) _dir = installed;
    else _dir = MF_BUILD_ASSETS_DIR;
  }
  return _dir;
}

void Assets::SetStreaming(std::function<bool(const std::string&)> arrived, std::function<void(const std::string&)> want) {
  _arrived = std::move(arrived);
  _want = std::move(want);
}

bool Assets::Pending(const std::string& file) {
  if (!_arrived || _arrived(file)) return false;
  if (_want) _want(file);
  return true;
}

std::string Assets::UnitLookFile(const ca::UnitLook& look) {
  return std::string(as::UnitFile(as::LookIndex(look.kind, look.side, std::clamp(look.level, 1, as::kUnitLevels))));
}

ca::Image Assets::Decode(std::string_view file, std::string_view picture, unsigned offset, unsigned bytes, int w, int h) {
  std::string name(file);
  // Pending comes last because it also requests the file: a picture already known to be bad asks
  // for nothing. Damaged pictures are told apart by file and offset, since many share one file.
  if (bytes == 0 || _badFiles.count(name) || _badPictures.count({name, offset}) || Pending(name)) return {};
  std::string path = (std::filesystem::path(Directory()) / name).string();
  std::vector<char> data(bytes);
  std::string why;
  if (!ReadRegularFileRange(path, offset, data, why)) {
    // The file itself cannot be read: logged once, and not read again until the directory
    // changes.
    engine::Log::Write("Assets: cannot read " + path + ": " + why);
    _badFiles.insert(name);
    return {};
  }
  ca::Image img = UnpackPicture({reinterpret_cast<const uint8_t*>(data.data()), data.size()}, w, h);
  if (img.Empty() || img.w != w || img.h != h) {
    // One damaged picture costs that picture only; the rest of the file still draws.
    engine::Log::Write("Assets: the picture " + std::string(picture) + " in " + path + " is damaged; it is not drawn");
    _badPictures.insert({name, offset});
    return {};
  }
  return img;
}

// The pointer leads into the _sprites vector, so it holds only until the next call that adds or
// drops a sprite.
Assets::SpriteImages* Assets::Find(std::string_view name) {
  ++_clock;
  for (SpriteImages& s : _sprites)
    if (s.name == name) {
      s.used = _clock;
      return &s;
    }
  const as::SpriteEntry* e = as::FindSprite(name);
  if (!e) return nullptr;
  // The canvas keeps what it makes of a sprite; the decoded pictures used longest ago go
  // once they pass the budget (a sprite dropped is decoded again when next needed).
  size_t bytes = decodedBytes();
  // Room is made before the new sprite is decoded, so the newest one cannot be dropped at once,
  // and the total may pass the budget by its size.
  while (bytes > kSpriteBudget && !_sprites.empty()) {
    auto oldest = std::min_element(_sprites.begin(), _sprites.end(),
                                   [](const SpriteImages& a, const SpriteImages& b) { return a.used < b.used; });
    for (const ca::Image& m : oldest->mips) bytes -= m.rgba.size() * 4;
    _sprites.erase(oldest);
  }
  SpriteImages images{std::string(name), {}, _clock};
  ca::Image img = Decode(as::SpriteFile(), name, e->fileOffset, e->fileBytes, e->region.w, e->region.h);
  if (!img.Empty()) images.mips.push_back(std::move(img));
  _sprites.push_back(std::move(images));
  return &_sprites.back();
}

// Needs at least one picture in `s.mips`. Asked for 50 x 50 from a 256 x 256 sprite, it steps to
// 128 and 64, stops because 32 would be too small, and resamples from 64.
ca::Image Assets::Fit(SpriteImages& s, int w, int h) {
  // The smallest halving still at least as large as asked, made when first needed.
  size_t level = 0;
  while (true) {
    // Taken afresh on each turn, since push_back may move the vector's storage and leave an older
    // reference dangling.
    const ca::Image& m = s.mips[level];
    int hw = m.w / 2, hh = m.h / 2;
    if (hw < w || hh < h || hw < 1 || hh < 1) break;
    if (level + 1 == s.mips.size()) s.mips.push_back(ca::Resize(m, hw, hh));
    ++level;
  }
  const ca::Image& src = s.mips[level];
  return (src.w == w && src.h == h) ? src : ca::Resize(src, w, h);
}

const ca::Image* Assets::Sprite(std::string_view name) {
  SpriteImages* s = Find(name);
  return s && !s->mips.empty() ? &s->mips.front() : nullptr;
}

// Plain sprites are stretched to the size asked; those with slices are first scaled as a whole by
// cornerScale and then cut, so their corners keep that scale whatever w and h are.
ca::Image Assets::SpriteSized(std::string_view name, int w, int h, float cornerScale) {
  const as::SpriteEntry* e = as::FindSprite(name);
  SpriteImages* s = Find(name);
  if (!e || !s || s->mips.empty() || w <= 0 || h <= 0) return {};
  w = std::min(w, 8192);
  h = std::min(h, 8192);
  const ca::Image& src = s->mips.front();
  if (e->slices.Empty()) return Fit(*s, w, h);
  // 9-slice: the source at the corner scale, then its edges and centre stretched.
  float cs = std::isfinite(cornerScale) ? std::clamp(cornerScale, 0.05f, 16.0f) : 1.0f;
  int sw = std::max(1, static_cast<int>(std::lround(src.w * cs))), sh = std::max(1, static_cast<int>(std::lround(src.h * cs)));
  ca::Image scaled = Fit(*s, sw, sh);
  // Insets are given in design pixels and follow the size really reached after rounding. With a
  // design width of 100, a scaled width of 50 and a left inset of 20, kx is 0.5 and the inset
  // becomes 10.
  float kx = static_cast<float>(sw) / static_cast<float>(e->w), ky = static_cast<float>(sh) / static_cast<float>(e->h);
  ca::SliceInsets in{static_cast<int>(std::lround(e->slices.left * kx)), static_cast<int>(std::lround(e->slices.top * ky)),
                     static_cast<int>(std::lround(e->slices.right * kx)), static_cast<int>(std::lround(e->slices.bottom * ky))};
  return ca::NineSlice(scaled, in, w, h, 1.0f);
}

// All poses of a look lie in one run of frames, so the index is the pose's first frame plus the
// clamped frame number. The offsets stay 0 when the picture comes back empty.
ca::Image Assets::UnitFrame(const ca::UnitLook& look, int frame, int& offsetX, int& offsetY) {
  offsetX = offsetY = 0;
  int lookIndex = as::LookIndex(look.kind, look.side, look.level);
  int pose = std::clamp(static_cast<int>(look.pose), 0, as::kUnitPoseCount - 1);
  auto p = static_cast<ca::UnitPose>(pose);
  frame = std::clamp(frame, 0, as::FramesInPose(p) - 1);
  const as::UnitFrameEntry& e = as::UnitFrame(lookIndex, as::PoseFrameOffset(p) + frame);
  // Only this frame's bytes are read and decoded; the picture is not kept (the renderer
  // keeps what it makes of it).
  ca::Image img = Decode(as::UnitFile(lookIndex), "unit frame " + std::to_string(as::PoseFrameOffset(p) + frame), e.fileOffset,
                         e.fileBytes, e.region.w, e.region.h);
  if (img.Empty()) return {};
  offsetX = e.offsetX;
  offsetY = e.offsetY;
  return img;
}

// Mixes all channels down to one by averaging them. `out` is emptied first, so a failed call does
// not leave an earlier clip's samples behind.
bool Assets::Clip(std::string_view name, ca::Sound& out) {
  out = {};
  const as::ClipEntry* c = as::FindClip(name);
  if (!c || Pending(std::string(c->file))) return false;
  std::string path = (std::filesystem::path(Directory()) / std::string(c->file)).string();
  SDL_AudioSpec wav;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  // SDL opens the file blocking: a FIFO in its place would stall the game.
  if (!IsRegularFile(path) || !SDL_LoadWAV(path.c_str(), &wav, &buf, &len)) {
    engine::Log::Write("Assets: cannot read " + path);
    return false;
  }
  bool ok = wav.format == AUDIO_S16LSB && wav.channels >= 1;
  if (ok) {
    // Two bytes per sample and channel: 4000 bytes of stereo are 1000 frames. A trailing part of a
    // frame is dropped by the division.
    size_t frames = len / (2u * wav.channels);
    const auto* s = reinterpret_cast<const int16_t*>(buf);
    out.rate = wav.freq;
    out.samples.resize(frames);
    for (size_t i = 0; i < frames; ++i) {
      float sum = 0;
      for (int ch = 0; ch < wav.channels; ++ch) sum += static_cast<float>(s[i * wav.channels + ch]) / 32767.0f;
      out.samples[i] = sum / static_cast<float>(wav.channels);
    }
  } else {
    engine::Log::Write("Assets: " + path + " is not 16-bit PCM");
  }
  // Reached for a refused format as well, so the buffer SDL allocated is released on both ways
  // out.
  SDL_FreeWAV(buf);
  return ok;
}

size_t Assets::decodedBytes() const {
  size_t n = 0;
  for (const SpriteImages& s : _sprites)
    for (const ca::Image& m : s.mips) n += m.rgba.size() * 4;
  return n;
}

// Pointers handed out by Sprite() are dead after this call. Dropping the failure lists too means
// missing files are tried, and logged, again.
void Assets::Unload() {
  _badFiles.clear();
  _badPictures.clear();
  _sprites.clear();
}

}  // namespace app
