#include "app/render/Assets.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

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

namespace {

ca::Image FromSurface(SDL_Surface* loaded) {
  ca::Image img;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA8888, 0);
  if (!s) return img;
  img.w = s->w;
  img.h = s->h;
  img.rgba.resize(static_cast<size_t>(img.w) * img.h);
  for (int y = 0; y < img.h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    std::copy(row, row + img.w, img.rgba.begin() + static_cast<std::ptrdiff_t>(y) * img.w);
  }
  SDL_FreeSurface(s);
  return img;
}

ca::Image Cut(const ca::Image& page, const as::Region& r) {
  ca::Image out;
  if (r.w <= 0 || r.h <= 0 || r.x < 0 || r.y < 0 || r.x + r.w > page.w || r.y + r.h > page.h) return out;
  out.w = r.w;
  out.h = r.h;
  out.rgba.resize(static_cast<size_t>(r.w) * r.h);
  for (int j = 0; j < r.h; ++j) {
    auto from = page.rgba.begin() + static_cast<std::ptrdiff_t>(r.y + j) * page.w + r.x;
    std::copy(from, from + r.w, out.rgba.begin() + static_cast<std::ptrdiff_t>(j) * r.w);
  }
  return out;
}

}  // namespace

Assets& Assets::Get() {
  static Assets assets;
  return assets;
}

void Assets::SetDirectory(std::string dir) {
  Unload();
  _dir = std::move(dir);
  _resolved = !_dir.empty();
}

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
    if (holdsIndex(beside))
      _dir = beside.lexically_normal().string();
    else if (holdsIndex(installed))
      _dir = installed;
    else
      _dir = MF_BUILD_ASSETS_DIR;
  }
  return _dir;
}

const ca::Image* Assets::LoadPage(const std::string& file) {
  ++_clock;
  for (PageEntry& p : _pages)
    if (p.file == file) {
      p.used = _clock;
      return p.image.get();
    }
  PageEntry page{file, nullptr, file.rfind("unit_", 0) == 0, _clock};
  std::string path = (std::filesystem::path(Directory()) / file).string();
  if (SDL_Surface* s = IMG_Load(path.c_str())) {
    page.image = std::make_unique<ca::Image>(FromSurface(s));
    SDL_FreeSurface(s);
    if (page.image->Empty()) page.image.reset();
  }
  if (!page.image) engine::Log::Write("Assets: cannot read " + path);
  // Over budget, the unit pages used longest ago go first (a failed read stays remembered).
  size_t bytes = page.unit && page.image ? page.image->rgba.size() * 4 : 0;
  for (const PageEntry& p : _pages)
    if (p.unit && p.image) bytes += p.image->rgba.size() * 4;
  while (bytes > kUnitPageBudget) {
    auto oldest = _pages.end();
    for (auto it = _pages.begin(); it != _pages.end(); ++it)
      if (it->unit && it->image && (oldest == _pages.end() || it->used < oldest->used)) oldest = it;
    if (oldest == _pages.end()) break;
    bytes -= oldest->image->rgba.size() * 4;
    _pages.erase(oldest);
  }
  _pages.push_back(std::move(page));
  return _pages.back().image.get();
}

Assets::SpriteImages* Assets::Find(std::string_view name) {
  for (SpriteImages& s : _sprites)
    if (s.name == name) return &s;
  const as::SpriteEntry* e = as::FindSprite(name);
  if (!e) return nullptr;
  auto pages = as::SpritePages();
  SpriteImages images{std::string(name), {}};
  if (e->region.page >= 0 && static_cast<size_t>(e->region.page) < pages.size())
    if (const ca::Image* page = LoadPage(std::string(pages[static_cast<size_t>(e->region.page)]))) {
      ca::Image img = Cut(*page, e->region);
      if (!img.Empty()) images.mips.push_back(std::move(img));
    }
  _sprites.push_back(std::move(images));
  return &_sprites.back();
}

ca::Image Assets::Fit(SpriteImages& s, int w, int h) {
  // The smallest halving still at least as large as asked, made when first needed.
  size_t level = 0;
  while (true) {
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
  float kx = static_cast<float>(sw) / static_cast<float>(e->w), ky = static_cast<float>(sh) / static_cast<float>(e->h);
  ca::SliceInsets in{static_cast<int>(std::lround(e->slices.left * kx)), static_cast<int>(std::lround(e->slices.top * ky)),
                     static_cast<int>(std::lround(e->slices.right * kx)), static_cast<int>(std::lround(e->slices.bottom * ky))};
  return ca::NineSlice(scaled, in, w, h, 1.0f);
}

ca::Image Assets::UnitFrame(const ca::UnitLook& look, int frame, int& offsetX, int& offsetY) {
  offsetX = offsetY = 0;
  int lookIndex = as::LookIndex(look.kind, look.side, look.level);
  int pose = std::clamp(static_cast<int>(look.pose), 0, as::kUnitPoseCount - 1);
  auto p = static_cast<ca::UnitPose>(pose);
  frame = std::clamp(frame, 0, as::FramesInPose(p) - 1);
  const as::UnitFrameEntry& e = as::UnitFrame(lookIndex, as::PoseFrameOffset(p) + frame);
  const ca::Image* page = LoadPage(std::string(as::UnitPage(lookIndex, p)));
  if (!page) return {};
  offsetX = e.offsetX;
  offsetY = e.offsetY;
  return Cut(*page, e.region);
}

bool Assets::Clip(std::string_view name, ca::Sound& out) {
  out = {};
  const as::ClipEntry* c = as::FindClip(name);
  if (!c) return false;
  std::string path = (std::filesystem::path(Directory()) / std::string(c->file)).string();
  SDL_AudioSpec spec;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV(path.c_str(), &spec, &buf, &len)) {
    engine::Log::Write("Assets: cannot read " + path);
    return false;
  }
  bool ok = spec.format == AUDIO_S16LSB && spec.channels >= 1;
  if (ok) {
    size_t frames = len / (2u * spec.channels);
    const auto* s = reinterpret_cast<const int16_t*>(buf);
    out.rate = spec.freq;
    out.samples.resize(frames);
    for (size_t i = 0; i < frames; ++i) {
      float sum = 0;
      for (int ch = 0; ch < spec.channels; ++ch) sum += static_cast<float>(s[i * spec.channels + ch]) / 32767.0f;
      out.samples[i] = sum / static_cast<float>(spec.channels);
    }
  } else {
    engine::Log::Write("Assets: " + path + " is not 16-bit PCM");
  }
  SDL_FreeWAV(buf);
  return ok;
}

size_t Assets::decodedBytes() const {
  size_t n = 0;
  for (const PageEntry& p : _pages)
    if (p.image) n += p.image->rgba.size() * 4;
  for (const SpriteImages& s : _sprites)
    for (const ca::Image& m : s.mips) n += m.rgba.size() * 4;
  return n;
}

void Assets::Unload() {
  _pages.clear();
  _sprites.clear();
}

}  // namespace app
