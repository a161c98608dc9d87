#pragma once
// The baked art and sounds the game reads at run time: the packed sprites, one packed file
// of frames per unit look, and the clips, found through the index the game is compiled
// with. Each picture is read and decoded alone: a sprite when first drawn (then kept), a
// unit frame each time it is asked for (the renderer keeps what it makes of it). A missing
// or unreadable file is logged once and draws nothing.
//
// The directory is, in order: the one set with SetDirectory (the --assets-dir option), the
// installed one when it holds the index, else the build tree's.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content/assets/Image.h"
#include "content/assets/Sound.h"
#include "content/visuals/UnitLook.h"

namespace app {

// One packed picture (content/assets/PackedPicture.h) of exactly w x h; empty when the bytes
// are anything else.
content::art::Image UnpackPicture(std::span<const uint8_t> data, int w, int h);

class Assets {
 public:
  static Assets& Get();

  void SetDirectory(std::string dir);
  const std::string& Directory();

  // A sprite's baked pixels at its design size; null for an unknown sprite or a file that
  // cannot be read.
  const content::art::Image* Sprite(std::string_view name);
  // A sprite fitted to exactly w x h; a 9-slice sprite keeps its corners at cornerScale
  // times their design size. Empty for an unknown sprite.
  content::art::Image SpriteSized(std::string_view name, int w, int h, float cornerScale = 1.0f);

  // The unit frame of a look (its painted box, baked at content::assets::kUnitFrameSize),
  // and where that box sits in the frame square, decoded from its look's file. Empty when
  // the file cannot be read.
  content::art::Image UnitFrame(const content::art::UnitLook& look, int frame, int& offsetX, int& offsetY);

  // A clip's samples (mono float); false when its file is missing or unreadable.
  bool Clip(std::string_view name, content::art::Sound& out);

  // Files that arrive while the game runs (a browser page streams the art in): `arrived`
  // says whether a file is there yet. A picture or clip whose file is still on its way is
  // empty for now, without a log line and without marking the file unreadable, and its file
  // is asked for at once through `want`. Unset (the default), every file is there.
  void SetStreaming(std::function<bool(const std::string& file)> arrived, std::function<void(const std::string& file)> want);
  // Whether a baked file is still on its way (false when nothing streams).
  bool Pending(const std::string& file);
  // The file that holds a unit look's frames.
  static std::string UnitLookFile(const content::art::UnitLook& look);

  // Bytes of decoded sprite pictures held.
  size_t decodedBytes() const;
  // Forgets every decoded picture (the next use reads the files again).
  void Unload();

 private:
  Assets() = default;
  // One picture of a packed file (content/assets/PackedPicture.h) at [offset, offset + bytes),
  // which must decode to w x h. Empty when it cannot be read: logged once per file when the
  // file cannot be read, once per picture (named `picture`) when only that picture is bad.
  content::art::Image Decode(std::string_view file, std::string_view picture, unsigned offset, unsigned bytes, int w, int h);

  std::string _dir;
  bool _resolved = false;
  std::set<std::string> _badFiles;                          // files found missing or unreadable (logged once)
  std::set<std::pair<std::string, unsigned>> _badPictures;  // damaged pictures: file, offset
  std::function<bool(const std::string&)> _arrived;         // SetStreaming
  std::function<void(const std::string&)> _want;
  // A sprite's baked image and its halvings (each half the size of the one before), so a
  // small copy is resampled from a source near its own size.
  struct SpriteImages {
    std::string name;
    std::vector<content::art::Image> mips;  // empty: could not be read
    uint64_t used = 0;                      // when last asked for
  };
  static constexpr size_t kSpriteBudget = size_t{4} << 20;
  uint64_t _clock = 0;
  SpriteImages* Find(std::string_view name);
  content::art::Image Fit(SpriteImages& s, int w, int h);
  std::vector<SpriteImages> _sprites;
};

}  // namespace app
