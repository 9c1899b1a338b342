// Texts as textures: the runs of a label laid out into lines (wrapped at a width, Chinese
// breaking between any two characters, words elsewhere), each line aligned, rendered once and
// kept by (text, size, colour, wrap width, alignment). A texture unused for a while is dropped.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/ui/rich_text.hpp"
#include "frontend/font_library.hpp"
#include "frontend/sdl.hpp"

namespace fe {

struct TextKey {
  std::string text;   // as written, tags included
  bool richText = true;
  int pixels = 0;     // font size in pixels
  uint32_t rgb = 0;   // the label's own colour; its alpha is applied when drawn
  int wrapWidth = 0;  // pixels; 0 does not wrap
  int align = 0;      // 0 left, 1 centre, 2 right
  float scale = 1;    // pixels per UI unit, for size tags
  auto Tie() const { return std::tie(text, richText, pixels, rgb, wrapWidth, align, scale); }
  bool operator<(const TextKey& o) const { return Tie() < o.Tie(); }
};

class TextCache {
 public:
  struct Entry {
    SDL_Texture* texture = nullptr;  // null for an empty text
    int width = 0, height = 0;
    int64_t lastUsed = 0;
  };

  TextCache(SDL_Renderer* renderer, FontLibrary& fonts) : renderer_(renderer), fonts_(fonts) {}
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // The rendered text; null when there is no font.
  const Entry* Get(const TextKey& key, eng::Color colour);
  // Ends a frame: textures unused for more than keepFrames frames are dropped.
  void EndFrame();

  int keepFrames = 150;
  // How many texts were rendered so far (an unchanged text is rendered once).
  int RenderCount() const { return renders_; }
  size_t Size() const { return entries_.size(); }

 private:
  Entry Render(const TextKey& key, eng::Color colour);

  SDL_Renderer* renderer_;
  FontLibrary& fonts_;
  std::map<TextKey, Entry> entries_;
  int64_t frame_ = 0;
  int renders_ = 0;
};

}  // namespace fe
