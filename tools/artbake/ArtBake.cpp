// The art bake: runs the game's painters and synthesiser once, at build time, and writes
// what the game loads at start - the sprites and the frames of each unit look (pictures
// in the packed form of content/assets/PackedPicture.h, packed into one file each, every
// picture decodable on its own), the
// sound clips (WAV) - with the index the game is compiled with (a C++ source of tables)
// and a plain-text copy of it. A PNG or WAV in the overrides folder replaces the baked
// image or clip of the same name. The output is the same bytes on every run.
//
//   mf_artbake --out DIR --index-source FILE --ids-header FILE --sound-ids-header FILE [--overrides DIR] [--jobs N]
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "content/assets/Image.h"
#include "content/assets/PackedPicture.h"
#include "tools/artbake/paint/Sounds.h"
#include "tools/artbake/paint/Sprites.h"
#include "tools/artbake/paint/UnitArt.h"
#include "content/assets/AssetIndex.h"
#include "tools/artbake/Pack.h"

namespace fs = std::filesystem;
namespace ca = content::art;
namespace as = content::assets;

namespace {

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "artbake: %s\n", what.c_str());
  std::exit(1);
}

// --- files ------------------------------------------------------------------------------

bool ReadPng(const fs::path& path, ca::Image& out) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
  img.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, bytes.data(), 0, nullptr)) return false;
  out.w = static_cast<int>(img.width);
  out.h = static_cast<int>(img.height);
  out.rgba.resize(static_cast<size_t>(out.w) * out.h);
  for (size_t i = 0; i < out.rgba.size(); ++i)
    out.rgba[i] = (uint32_t{bytes[i * 4]} << 24) | (uint32_t{bytes[i * 4 + 1]} << 16) | (uint32_t{bytes[i * 4 + 2]} << 8) |
                  bytes[i * 4 + 3];
  return true;
}

// A picture in the packed form the game reads (content/assets/PackedPicture.h): of the rows
// as they are and as differences from the row above, the one that compresses smaller.
std::vector<uint8_t> EncodePicture(const ca::Image& image) {
  namespace pk = ca::packed;
  if (image.w > pk::kMaxSide || image.h > pk::kMaxSide) Fail("a picture is too large to pack");
  size_t row = static_cast<size_t>(image.w) * 4;
  std::vector<uint8_t> raw(row * static_cast<size_t>(image.h));
  for (size_t i = 0; i < image.rgba.size(); ++i)
    for (int k = 0; k < 4; ++k) raw[i * 4 + static_cast<size_t>(k)] = static_cast<uint8_t>(image.rgba[i] >> (8 * k));
  std::vector<uint8_t> up(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) up[i] = static_cast<uint8_t>(raw[i] - (i >= row ? raw[i - row] : 0));
  auto pack = [&](const std::vector<uint8_t>& bytes, uint8_t filter) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<uint8_t> out(pk::kHeaderBytes + size);
    if (compress2(out.data() + pk::kHeaderBytes, &size, bytes.data(), static_cast<uLong>(bytes.size()), 6) != Z_OK)
      Fail("cannot compress a picture");
    out.resize(pk::kHeaderBytes + size);
    std::copy(pk::kMagic, pk::kMagic + 4, out.begin());
    out[4] = static_cast<uint8_t>(image.w);
    out[5] = static_cast<uint8_t>(image.w >> 8);
    out[6] = static_cast<uint8_t>(image.h);
    out[7] = static_cast<uint8_t>(image.h >> 8);
    out[8] = filter;
    return out;
  };
  std::vector<uint8_t> plain = pack(raw, pk::kFilterNone), delta = pack(up, pk::kFilterUp);
  return delta.size() < plain.size() ? delta : plain;
}

void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// 16-bit mono PCM.
std::vector<uint8_t> EncodeWav(const ca::Sound& s) {
  std::vector<uint8_t> b;
  uint32_t data = static_cast<uint32_t>(s.samples.size() * 2);
  for (char c : std::string("RIFF")) b.push_back(static_cast<uint8_t>(c));
  Put32(b, 36 + data);
  for (char c : std::string("WAVEfmt ")) b.push_back(static_cast<uint8_t>(c));
  Put32(b, 16);
  Put16(b, 1);
  Put16(b, 1);
  Put32(b, static_cast<uint32_t>(s.rate));
  Put32(b, static_cast<uint32_t>(s.rate) * 2);
  Put16(b, 2);
  Put16(b, 16);
  for (char c : std::string("data")) b.push_back(static_cast<uint8_t>(c));
  Put32(b, data);
  for (float f : s.samples) {
    float v = std::clamp(f, -1.0f, 1.0f) * 32767.0f;
    auto i = static_cast<int16_t>(std::lround(v));
    Put16(b, static_cast<uint16_t>(i));
  }
  return b;
}

// A 16-bit PCM WAV (mono or stereo, mixed down): its rate and sample count.
bool ReadWavHeader(const std::vector<uint8_t>& b, int& rate, int& samples) {
  auto u16 = [&](size_t at) { return static_cast<uint32_t>(b[at] | (b[at + 1] << 8)); };
  auto u32 = [&](size_t at) { return u16(at) | (u16(at + 2) << 16); };
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) return false;
  int channels = 0, bits = 0;
  rate = 0;
  for (size_t at = 12; at + 8 <= b.size();) {
    uint32_t len = u32(at + 4);
    if (at + 8 + len > b.size()) return false;
    if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && len >= 16) {
      if (u16(at + 8) != 1) return false;
      channels = static_cast<int>(u16(at + 10));
      rate = static_cast<int>(u32(at + 12));
      bits = static_cast<int>(u16(at + 22));
    } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
      if (channels < 1 || channels > 2 || bits != 16 || rate <= 0) return false;
      samples = static_cast<int>(len / (2u * static_cast<uint32_t>(channels)));
      return true;
    }
    at += 8 + len + (len & 1);
  }
  return false;
}

std::vector<uint8_t> ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes only when the bytes differ, so an unchanged bake leaves the files' times alone.
void WriteFile(const fs::path& p, const std::vector<uint8_t>& bytes) {
  if (fs::exists(p) && ReadFile(p) == bytes) return;
  fs::path tmp = p;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) Fail("cannot write " + tmp.string());
  }
  fs::rename(tmp, p);
}
void WriteText(const fs::path& p, const std::string& s) { WriteFile(p, std::vector<uint8_t>(s.begin(), s.end())); }

uint64_t Fnv(uint64_t h, const std::vector<uint8_t>& bytes) {
  for (uint8_t b : bytes) {
    h ^= b;
    h *= 1099511628211ull;
  }
  return h;
}

// Runs work(i) for i in [0, n) on `jobs` threads; results go to slots the work owns.
void Parallel(int n, int jobs, const std::function<void(int)>& work) {
  std::atomic<int> next{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < std::max(1, jobs); ++t)
    threads.emplace_back([&] {
      for (int i = next++; i < n; i = next++) work(i);
    });
  for (auto& t : threads) t.join();
}

const char* KindName(ca::UnitKind k) { return k == ca::UnitKind::Archer ? "archer" : "fighter"; }
const char* SideName(ca::UnitSide s) { return s == ca::UnitSide::Enemy ? "enemy" : "player"; }
const char* PoseName(ca::UnitPose p) {
  switch (p) {
    case ca::UnitPose::Idle:
      return "idle";
    case ca::UnitPose::Walk:
      return "walk";
    case ca::UnitPose::Attack:
      return "attack";
    case ca::UnitPose::Death:
      return "death";
    case ca::UnitPose::MergeHide:
      return "mergehide";
  }
  return "idle";
}

std::string Float(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.4ff", static_cast<double>(v));
  return b;
}

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

}  // namespace

int main(int argc, char** argv) {
  fs::path out, indexSource, idsHeader, soundIdsHeader, overrides;
  int jobs = 2;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) Fail("missing value after " + a);
      return argv[++i];
    };
    if (a == "--out") out = value();
    else if (a == "--index-source") indexSource = value();
    else if (a == "--overrides") overrides = value();
    else if (a == "--ids-header") idsHeader = value();
    else if (a == "--sound-ids-header") soundIdsHeader = value();
    else if (a == "--jobs") jobs = std::clamp(std::atoi(value().c_str()), 1, 16);
    else Fail("unknown option " + a);
  }
  if (out.empty() || indexSource.empty() || idsHeader.empty() || soundIdsHeader.empty())
    Fail(
        "usage: mf_artbake --out DIR --index-source FILE --ids-header FILE --sound-ids-header FILE [--overrides DIR] "
        "[--jobs N]");
  std::error_code ec;
  fs::create_directories(out, ec);
  if (ec) Fail("cannot create " + out.string());

  auto overrideImage = [&](const std::string& name, int w, int h, ca::Image& img) {
    if (overrides.empty()) return false;
    fs::path p = overrides / (name + ".png");
    if (!fs::exists(p)) return false;
    ca::Image src;
    if (!ReadPng(p, src) || src.Empty()) Fail("cannot read " + p.string());
    img = (src.w == w && src.h == h) ? src : ca::Resize(src, w, h);
    return true;
  };

  std::vector<std::string> files;  // every file written, in order (for the hash)
  std::map<std::string, std::vector<uint8_t>> written;
  auto emit = [&](const std::string& name, std::vector<uint8_t> bytes) {
    WriteFile(out / name, bytes);
    files.push_back(name);
    written[name] = std::move(bytes);
  };

  // --- sprites ----------------------------------------------------------------------------
  auto infos = ca::Sprites();
  std::vector<ca::Image> sprites(infos.size());
  Parallel(static_cast<int>(infos.size()), jobs, [&](int i) {
    const ca::SpriteInfo& info = infos[static_cast<size_t>(i)];
    if (!overrideImage(std::string(info.name), info.w, info.h, sprites[static_cast<size_t>(i)]))
      sprites[static_cast<size_t>(i)] = ca::MakeSpriteSized(info.name, info.w, info.h, 1.0f);
  });
  // One file of every sprite's picture, one after another: a sprite is decoded alone, when
  // it is first drawn.
  const std::string spriteFile = "sprites.pack";
  std::vector<std::pair<size_t, size_t>> spriteBytes(sprites.size());  // offset, size
  {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < sprites.size(); ++i) {
      if (sprites[i].Empty()) Fail("sprite " + std::string(infos[i].name) + " is empty");
      std::vector<uint8_t> pic = EncodePicture(sprites[i]);
      spriteBytes[i] = {bytes.size(), pic.size()};
      bytes.insert(bytes.end(), pic.begin(), pic.end());
    }
    emit(spriteFile, std::move(bytes));
  }

  // --- unit looks -------------------------------------------------------------------------
  struct Frame {
    ca::Image image;  // the painted box
    int ox = 0, oy = 0;
    std::vector<uint8_t> packed;  // its picture as the game reads it (empty: nothing painted)
  };
  std::vector<Frame> frames(static_cast<size_t>(as::kUnitLookCount) * as::kFramesPerLook);
  auto lookOf = [](int look) {
    ca::UnitLook l;
    l.level = look % as::kUnitLevels + 1;
    l.side = static_cast<ca::UnitSide>((look / as::kUnitLevels) % 2);
    l.kind = static_cast<ca::UnitKind>(look / (2 * as::kUnitLevels));
    return l;
  };
  auto poseOf = [](int frameInLook, int& frame) {
    for (int p = 0; p < as::kUnitPoseCount; ++p) {
      auto pose = static_cast<ca::UnitPose>(p);
      if (frameInLook < as::PoseFrameOffset(pose) + as::FramesInPose(pose)) {
        frame = frameInLook - as::PoseFrameOffset(pose);
        return pose;
      }
    }
    frame = 0;
    return ca::UnitPose::Idle;
  };
  auto frameName = [&](int look, int frameInLook) {
    ca::UnitLook l = lookOf(look);
    int f = 0;
    ca::UnitPose pose = poseOf(frameInLook, f);
    return std::string("unit_") + KindName(l.kind) + "_" + SideName(l.side) + "_" + std::to_string(l.level) + "_" +
           PoseName(pose) + "_" + std::to_string(f);
  };
  Parallel(static_cast<int>(frames.size()), jobs, [&](int i) {
    int look = i / as::kFramesPerLook, inLook = i % as::kFramesPerLook;
    ca::UnitLook l = lookOf(look);
    int f = 0;
    l.pose = poseOf(inLook, f);
    l.phase = static_cast<float>(f) / as::kUnitFramesPerPose;
    ca::Image img;
    if (!overrideImage(frameName(look, inLook), as::kUnitFrameSize, as::kUnitFrameSize, img))
      img = ca::MakeUnitFrame(l, as::kUnitFrameSize);
    Frame& out = frames[static_cast<size_t>(i)];
    artbake::Crop(img, out.image, out.ox, out.oy);
    if (!out.image.Empty()) out.packed = EncodePicture(out.image);
  });
  // One file per look: its frames' pictures one after another, each decodable on its own
  // from its byte range, so drawing a frame decodes that frame alone.
  std::vector<std::string> unitFiles(static_cast<size_t>(as::kUnitLookCount));
  std::vector<std::pair<size_t, size_t>> frameBytes(frames.size());  // offset, size
  for (int look = 0; look < as::kUnitLookCount; ++look) {
    std::vector<uint8_t> bytes;
    for (int f = 0; f < as::kFramesPerLook; ++f) {
      size_t i = static_cast<size_t>(look * as::kFramesPerLook + f);
      // A frame with nothing painted (the end of the merge hide) has no picture.
      const std::vector<uint8_t>& pic = frames[i].packed;
      frameBytes[i] = {bytes.size(), pic.size()};
      bytes.insert(bytes.end(), pic.begin(), pic.end());
    }
    ca::UnitLook l = lookOf(look);
    std::string name = std::string("unit_") + KindName(l.kind) + "_" + SideName(l.side) + "_" + std::to_string(l.level) + ".pack";
    unitFiles[static_cast<size_t>(look)] = name;
    emit(name, std::move(bytes));
  }

  // --- sounds -----------------------------------------------------------------------------
  auto names = ca::SoundNames();
  struct Clip {
    std::vector<uint8_t> wav;
    int rate = 0, samples = 0;
  };
  std::vector<Clip> clips(names.size());
  Parallel(static_cast<int>(names.size()), jobs, [&](int i) {
    std::string name(names[static_cast<size_t>(i)]);
    Clip& c = clips[static_cast<size_t>(i)];
    fs::path p = overrides.empty() ? fs::path() : overrides / (name + ".wav");
    if (!p.empty() && fs::exists(p)) {
      c.wav = ReadFile(p);
      if (!ReadWavHeader(c.wav, c.rate, c.samples)) Fail(p.string() + ": not a 16-bit PCM WAV");
    } else {
      ca::Sound s = ca::MakeSound(name);
      c.rate = s.rate;
      c.samples = static_cast<int>(s.samples.size());
      c.wav = EncodeWav(s);
    }
  });
  for (size_t i = 0; i < names.size(); ++i) emit(std::string(names[i]) + ".wav", clips[i].wav);

  // --- the index ----------------------------------------------------------------------------
  uint64_t hash = 1469598103934665603ull;
  for (const std::string& f : files) {
    hash = Fnv(hash, std::vector<uint8_t>(f.begin(), f.end()));
    hash = Fnv(hash, written[f]);
  }
  char hashText[17];
  std::snprintf(hashText, sizeof hashText, "%016llx", static_cast<unsigned long long>(hash));

  std::ostringstream src, txt;
  src << "// Written by the art bake; do not edit.\n#include \"content/assets/AssetIndex.h\"\n\nnamespace content::assets "
         "{\n\nnamespace {\n\n";
  src << "const SpriteEntry kSprites[] = {\n";
  txt << "hash " << hashText << "\n";
  for (size_t i = 0; i < infos.size(); ++i) {
    const ca::SpriteInfo& in = infos[i];
    src << "    {" << Quote(in.name) << ", " << in.w << ", " << in.h << ", {" << in.slices.left << ", " << in.slices.top << ", "
        << in.slices.right << ", " << in.slices.bottom << "}, {" << Float(in.pivot.x) << ", " << Float(in.pivot.y)
        << "}, {0, 0, 0, " << sprites[i].w << ", " << sprites[i].h << "}, " << spriteBytes[i].first << "u, "
        << spriteBytes[i].second << "u},\n";
    txt << "sprite " << in.name << " file " << spriteFile << " bytes " << spriteBytes[i].first << " " << spriteBytes[i].second
        << " size " << sprites[i].w << " " << sprites[i].h << " slices " << in.slices.left << " " << in.slices.top << " "
        << in.slices.right << " " << in.slices.bottom << " pivot " << in.pivot.x << " " << in.pivot.y << "\n";
  }
  src << "};\n\nconstexpr std::string_view kUnitFiles[] = {\n";
  for (const auto& n : unitFiles) src << "    " << Quote(n) << ",\n";
  src << "};\n\nconst UnitFrameEntry kUnitFrames[] = {\n";
  for (size_t i = 0; i < frames.size(); ++i) {
    const Frame& f = frames[i];
    src << "    {{0, 0, 0, " << f.image.w << ", " << f.image.h << "}, " << f.ox << ", " << f.oy << ", " << frameBytes[i].first
        << "u, " << frameBytes[i].second << "u},\n";
    txt << "frame " << frameName(static_cast<int>(i) / as::kFramesPerLook, static_cast<int>(i) % as::kFramesPerLook) << " file "
        << unitFiles[i / as::kFramesPerLook] << " bytes " << frameBytes[i].first << " " << frameBytes[i].second << " size "
        << f.image.w << " " << f.image.h << " offset " << f.ox << " " << f.oy << "\n";
  }
  src << "};\n\nconst ClipEntry kClips[] = {\n";
  for (size_t i = 0; i < names.size(); ++i) {
    src << "    {" << Quote(names[i]) << ", " << Quote(std::string(names[i]) + ".wav") << ", " << clips[i].rate << ", "
        << clips[i].samples << ", " << (ca::SoundLoops(names[i]) ? "true" : "false") << "},\n";
    txt << "clip " << names[i] << " file " << names[i] << ".wav rate " << clips[i].rate << " samples " << clips[i].samples
        << (ca::SoundLoops(names[i]) ? " loops" : "") << "\n";
  }
  src << "};\n\n}  // namespace\n\n"
      << "std::span<const SpriteEntry> Sprites() { return kSprites; }\n"
      << "std::string_view SpriteFile() { return \"" << spriteFile << "\"; }\n"
      << "std::string_view UnitFile(int look) {\n"
      << "  if (look < 0 || look >= kUnitLookCount) return {};\n"
      << "  return kUnitFiles[look];\n}\n"
      << "const UnitFrameEntry& UnitFrame(int look, int frame) {\n"
      << "  if (look < 0 || look >= kUnitLookCount) look = 0;\n"
      << "  if (frame < 0 || frame >= kFramesPerLook) frame = 0;\n"
      << "  return kUnitFrames[look * kFramesPerLook + frame];\n}\n"
      << "std::span<const ClipEntry> Clips() { return kClips; }\n"
      << "std::string_view BakeHash() { return \"" << hashText << "\"; }\n\n}  // namespace content::assets\n";
  WriteText(indexSource, src.str());
  // A constant for every sprite and every clip, named as it, so content that names a
  // sprite or a clip the art lacks does not build.
  auto identifier = [](std::string_view what, std::string_view n) {
    bool ok = !n.empty() && !std::isdigit(static_cast<unsigned char>(n[0]));
    for (char c : n)
      ok = ok && (std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_');
    if (!ok) Fail(std::string(what) + " name " + std::string(n) + " is not a lower-case identifier");
    return n;
  };
  std::ostringstream ids;
  ids << "// Written by the art bake; do not edit.\n#pragma once\n#include \"content/assets/SpriteId.h\"\n\n"
      << "namespace content::assets::sprite {\n\n";
  for (size_t i = 0; i < infos.size(); ++i)
    ids << "inline constexpr SpriteId " << identifier("sprite", infos[i].name) << "{" << i << "};\n";
  ids << "\n}  // namespace content::assets::sprite\n";
  WriteText(idsHeader, ids.str());
  std::ostringstream soundIds;
  soundIds << "// Written by the art bake; do not edit.\n#pragma once\n#include \"content/assets/SoundId.h\"\n\n"
           << "namespace content::assets::sound {\n\n";
  for (size_t i = 0; i < names.size(); ++i)
    soundIds << "inline constexpr SoundId " << identifier("clip", names[i]) << "{" << i << "};\n";
  soundIds << "\n}  // namespace content::assets::sound\n";
  WriteText(soundIdsHeader, soundIds.str());
  WriteText(out / "index.txt", txt.str());
  // Files of an earlier bake that this one no longer makes would be installed with the rest.
  for (const auto& entry : fs::directory_iterator(out)) {
    std::string name = entry.path().filename().string(), ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".png" || ext == ".wav" || ext == ".pack") && !written.count(name))
      fs::remove(entry.path(), ec);
  }
  std::printf("artbake: %zu files, hash %s\n", files.size(), hashText);
  return 0;
}
