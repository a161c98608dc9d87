#pragma once
// The baked art and sounds the game reads at run time: the sprite atlas pages, one page per
// unit look, and the clips, found through the index the game is compiled with. Pages are
// decoded on first use and kept; a missing or unreadable file is logged once and draws
// nothing.
//
// The directory is, in order: the one set with SetDirectory (the --assets-dir option), the
// installed one when it holds the index, else the build tree's.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/art/Image.h"
#include "content/art/Sound.h"
#include "content/art/UnitLook.h"

namespace app {

class Assets {
 public:
  static Assets& Get();

  void SetDirectory(std::string dir);
  const std::string& Directory();

  // A sprite's baked pixels at its design size; null for an unknown sprite or a page that
  // cannot be read.
  const content::art::Image* Sprite(std::string_view name);
  // A sprite fitted to exactly w x h; a 9-slice sprite keeps its corners at cornerScale
  // times their design size. Empty for an unknown sprite.
  content::art::Image SpriteSized(std::string_view name, int w, int h, float cornerScale = 1.0f);

  // The unit frame of a look (its painted box, baked at content::assets::kUnitFrameSize),
  // and where that box sits in the frame square. Empty when the page cannot be read.
  content::art::Image UnitFrame(const content::art::UnitLook& look, int frame, int& offsetX, int& offsetY);

  // A clip's samples (mono float); false when its file is missing or unreadable.
  bool Clip(std::string_view name, content::art::Sound& out);

  // Bytes of decoded pages held.
  size_t decodedBytes() const;
  // Forgets every decoded page (the next use reads the files again).
  void Unload();

 private:
  Assets() = default;
  const content::art::Image* LoadPage(const std::string& file);

  std::string _dir;
  bool _resolved = false;
  struct PageEntry {
    std::string file;
    std::unique_ptr<content::art::Image> image;  // null: could not be read
    bool unit = false;                           // a unit page: dropped when over budget
    uint64_t used = 0;                           // when last asked for
  };
  // Decoded unit pages kept at most (the frames cut from them live on in the renderer's
  // caches; a page dropped is read again when a frame of it is needed anew).
  static constexpr size_t kUnitPageBudget = size_t{24} << 20;
  uint64_t _clock = 0;
  std::vector<PageEntry> _pages;
  // A sprite's baked image and its halvings (each half the size of the one before), so a
  // small copy is resampled from a source near its own size.
  struct SpriteImages {
    std::string name;
    std::vector<content::art::Image> mips;  // empty: not in the pages
  };
  SpriteImages* Find(std::string_view name);
  content::art::Image Fit(SpriteImages& s, int w, int h);
  std::vector<SpriteImages> _sprites;
};

}  // namespace app
